// Where a save of a path goes, and which links it follows on the way there.
//
// The path is walked one name at a time from a folder held open; it is never
// handed whole to the system, so a link is judged on the very link that is
// then read, and the walk ends at a folder that stays what it was found to be
// whatever is later done to the path. Each folder is opened as a folder, so
// that an automounted share that has gone idle is mounted as any lookup would.
// - Followed: links as MayFollowLink says, whether they stand for a folder of
//   the path or for the file.
// - Refused, nothing written: any other link (kForeignLink); more than 40
//   links (kNotRegularFile); a folder of the path that is missing or no folder
//   (kNoFolder); a path that names a folder (kNotRegularFile); a folder the
//   user may not pass, or whose status cannot be read (as the system says).
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "earliercopy.h"
#include "textfile.h"

namespace qv {

// A save follows a link that the saver or root made, or that stands in a
// folder no one but the saver and root may write; any other link only to
// what the user who made it may write himself: the file it names (where none
// stands yet, its folder), or the folder it stands for.
// At the link, open as `link` in the folder open as `dir` (O_PATH is enough):
// false, with `why`, when the folder's status or ACL cannot be read;
// otherwise true, with `maker` the user to whom what the link leads to must be
// writable, or kNoMaker when the link is followed whatever it leads to.
constexpr uid_t kNoMaker = static_cast<uid_t>(-1);
bool MayFollowLink(int dir, const struct stat& link, uid_t& maker, SaveFailure& why);
// At what it leads to, of status `st` and ACL `acl`: false, with `why`
// (kForeignLink), when `maker` may not write it.
bool MakerMayWrite(uid_t maker, const struct stat& st, const std::string& acl, SaveFailure& why);

// The folders one job's walks reached, by the text that named them, so that
// results named in one folder land in one folder whatever is done to the
// path between their walks.
class Walks {
 public:
  Walks() = default;
  ~Walks();
  Walks(const Walks&) = delete;
  Walks& operator=(const Walks&) = delete;

 private:
  friend bool WalkToFile(const std::string&, earlier::Place&, SaveFailure&, Walks*);
  struct Folder {
    int dir;
    std::string shown;
  };
  std::map<std::string, Folder> folders_;
};

// Walks `path` to the folder that holds the file it names and the file's name
// there (the file need not exist). `place.dir` is then the folder, open with
// O_PATH, for the caller to close; `place.folder` names it in messages, links
// read into it as the walk read them; `place.makers` the users whose links
// led to the file, for the caller to judge with MakerMayWrite once it has the
// file (or, where none exists, its folder). False, with `why`, when the path
// is refused (see above); nothing is then held open. With `walks`, a folder
// named as an earlier walk of the job named it is not walked again.
bool WalkToFile(const std::string& path, earlier::Place& place, SaveFailure& why, Walks* walks = nullptr);

}  // namespace qv
