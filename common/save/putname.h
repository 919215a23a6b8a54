// How a save puts a file under a name: the two names exchanged in one step,
// so that what the name held comes out under the other and is looked at by
// what it is; where it is not the file meant, the exchange is undone.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace qv::putname {

// What came of putting a file under a name by exchanging the two names.
enum class Swap {
  kDone,        // the file has the name, and what the name held has the file's
  kOther,       // the name held another file than the one meant: undone, and
                // the file is back under its own name
  kStrayed,     // undone, but what came back is neither: a file put under the
                // name meanwhile, now under the file's own name
  kStuck,       // it held another file, and the undoing failed: that file
                // has the file's name, and the file the name
  kFailed,      // nothing exchanged (errno set)
  kNoExchange,  // the file system exchanges no names
};
// Exchanges the names `from` (of the file of status `arriving`) and `name` of
// the folder `dir` in one step, then looks at what came out under `from`:
// where it is not the file of status `leaving`, exchanges them back and looks
// again.
Swap SwapNames(int dir, const std::string& from, const std::string& name, const struct stat& leaving,
               const struct stat& arriving);

}  // namespace qv::putname
