// How a save puts a file under a name: the two names exchanged in one step,
// so that what the name held comes out under the other, or, for a name that
// holds no file, a rename that never replaces one. Each is looked at by
// identity before and after: the file must be under its own name before, and
// have the name after; where another file is there, nothing is done, or it is
// undone.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "newtext.h"

namespace qv::putname {

// What came of putting a file under a name by exchanging the two names.
enum class Swap {
  kDone,        // the name holds the file, and `from` what the name held
  kNotThere,    // `from` held another file than the one meant: nothing done
                // (errno EBUSY; or as the system says where it held none)
  kOther,       // the name held another file than the one meant: undone, and
                // the file is back under `from`
  kStrayed,     // undone, but `from` holds another file than the one meant:
                // one put under either name meanwhile
  kStuck,       // another file was there, and the undoing failed: each name
                // holds what the exchange gave it
  kFailed,      // nothing exchanged (errno set; ENOENT: the name holds none)
  kNoExchange,  // the file system exchanges no names
};
// Exchanges the names `from` (of the file of status `arriving`) and `name` of
// the folder `dir` in one step, its step `step`, then looks at what each
// holds: `name` the arriving file, `from` the file of status `leaving`; where
// either holds another, exchanges them back and looks again.
Swap SwapNames(int dir, const std::string& from, const std::string& name, const struct stat& leaving,
               const struct stat& arriving, const char* step);

// What came of putting a file under a name by a rename.
enum class Moved {
  kDone,      // the name holds the file; `from` is gone
  kNotThere,  // `from` held another file than the one meant: nothing done
  kTaken,     // the name held another file than `leaving`: nothing done
  kOther,     // renamed, but the name then held another file (one put under
              // `from` meanwhile): moved off it again, to `kept`
  kFailed,    // nothing renamed (errno set)
};
// Renames `from` (of the file of status `arriving`) to `name` of the folder
// `dir`, its step `step`, where the name holds the file of status `leaving`
// (null: none). A name that holds none is taken by a rename that never
// replaces a file. Where the disk has no such rename (some network shares),
// and for a name that holds a file (the caller found no exchange), the name
// is looked at and then renamed over: a file put under it in between is lost
// to the name. The name is looked at after the rename, and another file found
// there is moved off it to a fresh name `others` makes (`kept`; `name` where
// it could not be moved).
Moved PutByRename(int dir, const std::string& from, const std::string& name, const struct stat* leaving,
                  const struct stat& arriving, const char* step, const newtext::Namer& others, std::string& kept);

}  // namespace qv::putname
