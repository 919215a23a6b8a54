// Reading a data file where no job holds its folders: a check, or a job that
// writes nothing beside its input, reads it as a job reads its input.
#pragma once

#include <string>
#include <vector>

#include "textfile.h"

namespace qv {

// The lines (LinesOfFile) of the data file `path` names, read as
// PendingFiles::Read reads a job's input: a link followed only where a save
// would follow it, a name that is no regular file or a file larger than
// kLargestDataFile refused at once. False, with the reason in `why`, when it
// cannot be read; an empty path is a missing file.
bool ReadDataFile(const std::string& path, std::vector<std::string>& lines, ReadRefusal& why);

// What a reader of a named file takes at the most.
struct ReadBound {
  off_t bytes = kLargestDataFile;  // a larger file is refused before it is read
  bool lines = true;               // a text of more than kMostDataLines lines is
                                   // refused too (not for a drawing or a binary table)
};
// The whole content of the file `path` names, read as ReadDataFile reads it
// (the same link rule, the same refusal of a name that is no regular file),
// within `bound`. Every window reads a file its user names through here or
// ReadDataFile. False, with the reason in `why`; an empty path is a missing file.
bool ReadDataBytes(const std::string& path, std::string& content, ReadRefusal& why, ReadBound bound = {});

}  // namespace qv
