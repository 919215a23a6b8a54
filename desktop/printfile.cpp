#include "printfile.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPrinter>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "resultpath.h"
#include "savejob.h"
#include "savereason.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {
namespace {

// Whether `pdf` came out whole: it begins as a PDF, ends with its end mark, and
// its cross-reference table stands where its last lines say, which it does not
// where a write before it was lost.
bool WholePdf(const std::string& pdf) {
  if (pdf.rfind("%PDF-", 0) != 0) return false;
  const size_t last = pdf.find_last_not_of(" \r\n");
  if (last == std::string::npos || last < 4 || pdf.compare(last - 4, 5, "%%EOF") != 0) return false;
  const size_t mark = pdf.rfind("startxref", last);
  if (mark == std::string::npos) return false;
  size_t at = pdf.find_first_not_of(" \r\n", mark + 9);
  if (at == std::string::npos) return false;
  size_t table = 0;
  const auto [end, error] = std::from_chars(pdf.data() + at, pdf.data() + last, table);
  if (error != std::errc() || end == pdf.data() + at) return false;
  return table < mark && pdf.compare(table, 4, "xref") == 0;
}

// The private folder a print to a file is painted in, removed with all it
// holds when this goes.
class PrintFolder {
 public:
  explicit PrintFolder(std::string root) : root_(std::move(root)) {
    std::string name = root_ + "/quorvil-print-XXXXXX";
    if (::mkdtemp(name.data())) path_ = std::move(name);
  }
  ~PrintFolder() {
    if (!path_.empty()) QDir(QFile::decodeName(path_.c_str())).removeRecursively();
  }
  PrintFolder(const PrintFolder&) = delete;
  PrintFolder& operator=(const PrintFolder&) = delete;
  // Empty where it could not be made (errno says why).
  const std::string& Path() const { return path_; }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
  std::string path_;
};

// Puts the printer's output file name back however painting ends.
class OutputName {
 public:
  OutputName(QPrinter& printer, const QString& name) : printer_(printer), kept_(printer.outputFileName()) {
    printer_.setOutputFileName(name);
  }
  ~OutputName() { printer_.setOutputFileName(kept_); }
  OutputName(const OutputName&) = delete;
  OutputName& operator=(const OutputName&) = delete;

 private:
  QPrinter& printer_;
  QString kept_;
};

// TCVN3: the note of a print that could not be painted in the temporary
// folder under `root`: why, where the system said (`error`), or where the
// folder's disk has no room left; no reason where neither tells.
std::string TemporaryNote(const std::string& root, const std::string& folder, int error) {
  struct statvfs disk {};
  if (error == 0 && ::statvfs((folder.empty() ? root : folder).c_str(), &disk) == 0 && disk.f_bavail == 0)
    error = ENOSPC;
  std::string note = T(" (không ghi được bản in tạm vào thư mục ") + PathForMessage(root);
  if (error != 0) note += ": " + SaveReasonText(FailureOf(error));
  return note + ")";
}

}  // namespace

PrintedFile PrintSavingFile(QPrinter& printer, const std::function<bool()>& paint) {
  PrintedFile printed;
  const QString output = printer.outputFileName();
  if (output.isEmpty()) {
    printed.done = paint();
    return printed;
  }
  printed.file = QFile::encodeName(output).toStdString();
  PrintFolder folder(QFile::encodeName(QDir::tempPath()).toStdString());
  if (folder.Path().empty()) {
    const int error = errno;
    printed.note = TemporaryNote(folder.Root(), {}, error);
    return printed;
  }
  // The same name, so that its ending chooses the printer's output as the
  // output file's does.
  std::string base = printed.file.substr(printed.file.rfind('/') + 1);
  if (base.empty()) base = "print.pdf";  // a folder's name: the save says why it is refused
  const std::string painted = folder.Path() + "/" + base;
  const int fd = ::open(painted.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    printed.note = TemporaryNote(folder.Root(), folder.Path(), error);
    return printed;
  }
  ::close(fd);
  bool whole;
  {
    OutputName name(printer, QFile::decodeName(painted.c_str()));
    whole = paint();
  }
  std::string bytes;
  ReadRefusal unread;
  // A print is as large as its drawing makes it: no data file's bound.
  if (whole && !ReadFileBytes(painted, bytes, &unread, std::numeric_limits<off_t>::max())) {
    printed.note = TemporaryNote(folder.Root(), folder.Path(), unread.error);
    return printed;
  }
  if (!whole || !WholePdf(bytes)) {
    printed.note = TemporaryNote(folder.Root(), folder.Path(), 0);
    return printed;
  }
  SaveFailure why;
  if (!WriteFileAtomic(printed.file, bytes, &why)) {
    printed.note = SaveFailureNote(why);
    return printed;
  }
  printed.done = true;
  printed.notice = why.notice;
  return printed;
}

}  // namespace qv
