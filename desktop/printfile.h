// A print to a file saved as every other file is: the printer paints into a
// file of its own in a private temporary folder, and the whole PDF then takes
// the output file's name through the save (WriteFileAtomic). A printer writing
// its output file itself would empty it first: a full disk, or a stick that
// will not shorten a file, would lose the earlier print without a word.
#pragma once

#include <functional>
#include <string>

class QPrinter;

namespace qv {

// How a print through PrintSavingFile ended.
struct PrintedFile {
  // Every page reached the printer, or, printing to a file, the file holds the
  // whole print under its name.
  bool done = false;
  // The printer's output file (its bytes as the system names it); empty when
  // the printer prints on paper.
  std::string file;
  // TCVN3, where the file could not be written: what a message puts after the
  // file's name, as SaveFailureNote gives it: the reason in brackets, then the
  // save's notice on lines of its own. The file then holds what it held.
  std::string note;
  // TCVN3, once the file is written: what the save tells besides (copies of
  // the file's earlier text that interrupted saves left); empty when nothing.
  std::string notice;
};

// Runs `paint`, which opens `printer`, paints every page and ends, returning
// whether the printer took them all. A printer without an output file prints
// as it is. One with an output file paints into a file of the same name in a
// folder of its user's alone (mode 0700) under the temporary folder; only a
// print come out whole is saved under the output file's name. The printer
// keeps its output file name, and the temporary folder goes however the
// print ends.
PrintedFile PrintSavingFile(QPrinter& printer, const std::function<bool()>& paint);

}  // namespace qv
