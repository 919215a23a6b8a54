// The names a save makes beside the files it writes, and the copies of a
// file's earlier text that it keeps on disk until the new text is: where they
// go, who may read them, and how a later save or opening finds them again.
//
// How the new text itself is written, and the one way a save removes a name
// of its own, are below this, in newtext.h.
//
// A copy of the file NET.DC is NET.DC.<token>.earlier beside it, visible to
// the user. Where the folder takes none, for whatever reason (no right to
// make a file there, a full disk, ...), it goes to a folder of the user's
// own: $XDG_STATE_HOME/quorvil/earlier (~/.local/state/...), else
// /var/tmp/quorvil-<uid> (or, where another user holds that name,
// /var/tmp/quorvil-<uid>-<token>), named NET.DC.<hash of what the file's
// folder is>.<token>.earlier. A name too long for that gets qv-<hash> in place
// of the file's name. All copies of one save share its token, so that a save
// of several files stopped midway can be told whole from any one of them.
// A copy has one name once its save has ended: a file with more names is
// never taken for one. Tokens come from the system's random source, so that
// no one can foretell a save's names.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "newtext.h"
#include "savereason.h"
#include "savewalk.h"

namespace qv {

// Tests only: the folder that stands for /var/tmp, when not null.
extern const char* gVarTmpForTest;
// Tests only: called with a folder's name (as messages name it) each time a
// save or an opening lists that folder.
extern void (*gFolderListedForTest)(const std::string& folder);

namespace earlier {

// Makes `copy` (a name in the folder) a second name of the file at `place`,
// open as `fd` (status `st`, which the caller holds locked), as the copy of
// its earlier text, named with `token`, through the descriptor, never by the
// file's name. False (errno set) when the folder takes no link, or there is
// no /proc to link the descriptor by (ENOENT); EOPNOTSUPP where the disk shows
// the new name as a file apart (a network folder), which is then removed
// (where it cannot be, `copy` keeps the name, `other` is empty, errno says
// why); EEXIST when the name is taken; EBUSY when the name then held another
// file, which is moved off it: `other` then says where it is now, and `copy`
// is the name it had.
bool LinkCopy(const Place& place, int fd, const struct stat& st, const std::string& token,
              std::string& copy, std::string& other);

// The names of copies of `stem`: a copy's earlier text moved aside keeps a
// copy's name, so that a save stopped just then leaves it named.
newtext::Namer CopyNames(const std::string& stem);

enum class CopyResult { kMade, kTaken, kNowhere, kNoRandom };
// A place that took no copy, and the system's error number that said why.
struct Refused {
  std::string place;
  int error;
};
// A descriptor, closed when its holder goes or takes another.
class Held {
 public:
  Held() = default;
  explicit Held(int fd) : fd_(fd) {}
  Held(Held&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Held& operator=(Held&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Held() { Close(); }

 private:
  void Close();
  int fd_ = -1;
};
// A copy of a file's earlier text: beside the file (`dir` its folder, `name`
// a name there), or in one of the user's own folders (`dir` -1, `name` a
// whole path). `shown` names it in messages.
struct Copy {
  int dir = -1;
  std::string name, shown;
  std::string stem;    // what the save's hidden names beside it begin with
  struct stat st {};   // the copy, as it was made: removed only while it is so
  // A copy written from the earlier bytes, held open until it goes: a FUSE
  // disk's client numbers the files it knows, and may number one that
  // nothing holds anew when it finds it again (under the name the save moves
  // it to before its removal), so that the save's own copy would look like
  // another file.
  Held held;
  bool Empty() const { return name.empty(); }
};
// Removes the copy `copy` a save made, beside its file or in the user's
// folders, where its name still holds it, and empties it. `kept`: where
// another file put under the name is now, when not back under it.
newtext::Took RemoveCopy(Copy& copy, std::string& kept);

// What saves stopped midway left beside a job's files and in the user's own
// folders. Each folder is listed once, when the survey is taken; what a
// notice then needs of the names found is looked at again, not listed again.
class Survey {
 public:
  // Lists the folder of each of `places` once (places of one folder share
  // it) and the user's own folders once.
  explicit Survey(const std::vector<Place>& places);
  ~Survey();
  Survey(const Survey&) = delete;
  Survey& operator=(const Survey&) = delete;

  // TCVN3, a line each: the copies of the earlier text of the file at
  // `place` (status `st`, named `path` by the caller) that interrupted saves
  // left, and, for a save of several files stopped midway, which of its files
  // it replaced and which it did not (said only of a file nothing has changed
  // since). Only a regular file of one name that belongs to a user who may
  // write the file (in the user's own folders: to the user) counts as a copy.
  std::string Notice(const std::string& path, const Place& place, const struct stat& st) const;

  // Removes what interrupted saves of the file at `place` (status `st`,
  // locked by the caller; null when the file does not exist yet) left that
  // holds no earlier text: the user's own temporary files, and, where the
  // file is the user's, copies that are the file itself (a save of several
  // files stopped before it replaced this one). TCVN3: names what could not
  // be removed, and another user's temporary files where that user may write
  // the file; anyone else's are left alone.
  std::string Tidy(const std::string& path, const Place& place, const struct stat* st);

  // Writes `bytes`, the earlier text of the file at `place` (status `st`, ACL
  // `acl`), whole and flushed to a copy named with `token` that no one may
  // read who may not read the file: beside it (unless `beside` is false: a
  // folder no later save could list), else in the user's own folders, those
  // under /var/tmp as the survey found them.
  // Whatever stops one place sends the copy on to the next. kTaken (errno
  // EEXIST) when the name with `token` is someone else's: the caller draws
  // another token. kNowhere when no place took it, `tried` then naming each
  // place and why; kNoRandom when no temporary name could be drawn.
  CopyResult MakeCopy(const Place& place, const struct stat& st, const std::string& acl, std::string_view bytes,
                      const std::string& token, bool beside, Copy& copy, std::vector<Refused>& tried);

 private:
  struct Data;
  Data* data_;
};

}  // namespace earlier
}  // namespace qv
