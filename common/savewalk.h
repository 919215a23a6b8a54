// Where a save of a path goes, and which links it follows on the way there.
//
// The path is walked one name at a time from a folder held open; it is never
// handed whole to the system, so a link is judged on the very link that is
// then read, and the walk ends at a folder that stays what it was found to be
// whatever is later done to the path.
// - Followed: any link, whether it stands for a folder of the path or for the
//   file, in a folder no user but the saver, the folder's owner and root may
//   write; in a folder others may write (sticky or not), only a link of the
//   saver's, of the folder's owner or of root.
// - Refused, nothing written: any other link (kForeignLink); more than 40
//   links (kNotRegularFile); a folder of the path that is missing or no folder
//   (kNoFolder); a path that names a folder (kNotRegularFile); a folder the
//   user may not pass, or whose status cannot be read (as the system says).
#pragma once

#include <string>

#include "earliercopy.h"
#include "textfile.h"

namespace qv {

// Whether a save by the current user may follow the link of status `link`
// that stands in the folder open as `dir` (O_PATH is enough). False with
// `why` set when not, or when the folder's status or ACL cannot be read.
bool MayFollowLink(int dir, const struct stat& link, SaveFailure& why);

// Walks `path` to the folder that holds the file it names and the file's name
// there (the file need not exist). `place.dir` is then the folder, open with
// O_PATH, for the caller to close; `place.folder` names it in messages, links
// read into it as the walk read them. False, with `why`, when the path is
// refused (see above); nothing is then held open.
bool WalkToFile(const std::string& path, earlier::Place& place, SaveFailure& why);

// What a save of one file met, in the user's terms.
SaveFailure FailureOf(int error);

}  // namespace qv
