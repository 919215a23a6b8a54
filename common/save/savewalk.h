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

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <string>

#include "savereason.h"

namespace qv {

// Where a file of a save is: the folder its path led to, held open by the
// save, and the file's name in it. Every step of a save names the file through
// `dir`, so that nothing done to the path meanwhile sends a step elsewhere.
struct Place {
  int dir = -1;        // the folder, open (O_PATH is enough); the caller's
  std::string folder;  // as messages name it, with its final "/" ("" for the
                       // current folder)
  std::string name;    // the file's name in the folder
};

// A save follows a link only where no one but the saver and root can have put
// it: where it stands in a folder that no one but they may write (see
// access::OthersMayWrite). In a folder others may write, any of them may have
// put the link there, or moved it in (a rename keeps who made it), so no
// question about the link itself can make it safe. A sticky folder is no
// exception: it stops others from moving links out, not in.
// At the folder open as `dir` (O_PATH is enough) that holds a link: false,
// with `why`, when its links are not followed (kForeignLink), or when the
// folder's status or ACL cannot be read.
bool MayFollowLink(int dir, SaveFailure& why);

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
  friend bool WalkToFolder(const std::string&, Place&, SaveFailure&, Walks*);
  struct Folder {
    int dir;
    std::string shown;
  };
  std::map<std::string, Folder> folders_;
};

// Walks `path` to the folder that holds the file it names and the file's name
// there (the file need not exist). `place.dir` is then the folder, open with
// O_PATH, for the caller to close; `place.folder` names it in messages, links
// read into it as the walk read them. False, with `why`, when the path is
// refused (see above); nothing is then held open. With `walks`, a folder
// named as an earlier walk of the job named it is not walked again.
bool WalkToFile(const std::string& path, Place& place, SaveFailure& why, Walks* walks = nullptr);
// The first half of that walk, for a file that is read, not saved: the folder
// held as WalkToFile holds it, and in `place.name` the path's last name as it
// stands, not walked (a reader follows its links as any reader does). "" for
// a path that ends in "/".
bool WalkToFolder(const std::string& path, Place& place, SaveFailure& why, Walks* walks = nullptr);

}  // namespace qv
