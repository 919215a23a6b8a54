#include <cctype>
#include <cerrno>

#include "jobinput.h"
#include "readers.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv::wordconv {

namespace {

std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Nothing is under the name, as a job's read finds it: a name that holds
// something else than a report is refused by the reader, which says what it
// holds, and so is a link the read may not follow, wherever it leads. Asked
// with a bound of no bytes, the read judges the name without reading the report.
bool Missing(const std::string& path) {
  std::string none;
  ReadRefusal why;
  return !ReadDataBytes(path, none, why, {0, false}) && ReportMissing(why);
}

}  // namespace

bool ReportMissing(const ReadRefusal& why) {
  return NothingThere(why) || (why.error == ENOTDIR && why.type == 0 && why.said.empty());
}

ReportKind KindOfReport(std::string_view path) {
  // The kind is read from the file name only: a "." in a folder names no kind.
  const std::string_view name = FileNameOf(path);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return ReportKind::Unsupported;
  std::string kind(TrimBlanks(name.substr(dot)));
  for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (kind == ".kl") return ReportKind::Check;
  if (kind == ".bs") return ReportKind::Adjustment;
  if (kind == ".dcx") return ReportKind::Design;
  if (kind == ".dc") return ReportKind::Levelling;
  if (kind == ".tc") return ReportKind::Transformation;
  return ReportKind::Unsupported;
}

std::string DocumentPath(std::string_view reportPath, ReportKind kind) {
  const char* suffix = nullptr;
  switch (kind) {
    case ReportKind::Check: suffix = "_KL.DOC"; break;
    case ReportKind::Adjustment: suffix = "_BS.DOC"; break;
    case ReportKind::Design: suffix = "_DCX.DOC"; break;
    case ReportKind::Levelling:
    case ReportKind::Transformation: suffix = ".DOC"; break;
    case ReportKind::Unsupported: return {};
  }
  // The shared naming gives the name up to and including its last "." with the
  // file name upper-cased; the suffix then replaces that ".".
  const ResultPathResult named = ResultPath(reportPath, "DOC");
  if (!named.Ok()) return {};
  std::string path = named.Path.substr(0, named.Path.size() - 4);
  return path + suffix;
}

ExportRequest ParseExportRequest(std::string_view text) {
  ExportRequest r;
  const size_t start = text.find_first_not_of(' ');
  const std::string_view rest = start == std::string_view::npos ? std::string_view() : text.substr(start);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos) {
    r.Title = std::string(TrimBlanks(rest));
    return r;
  }
  r.Title = std::string(rest.substr(0, slash));
  r.Path = std::string(TrimBlanks(rest.substr(slash + 1)));
  return r;
}

std::string ConversionLabel(std::string_view path) {
  return T("Chuyển tệp ") + Quoted(path) + T(" sang Word!");
}

ConvertOutcome ConvertReportFile(const std::string& path, ConverterHost& host) {
  if (Missing(path)) {
    host.ShowMessage(T("Tệp ") + Quoted(path) + T(" không tồn tại!"));
    return ConvertOutcome::MissingFile;
  }
  const ReportKind kind = KindOfReport(path);
  if (kind == ReportKind::Unsupported || DocumentPath(path, kind).empty()) {
    host.ShowMessage("File " + Quoted(path) + " not support!");
    return ConvertOutcome::Unsupported;
  }
  WordSession session(host);
  ResetTableRows(session.Rows);
  try {
    session.Reach(path, DocumentPath(path, kind));
    switch (kind) {
      case ReportKind::Check: ConvertCheckReport(session, path); break;
      case ReportKind::Adjustment: ConvertAdjustmentReport(session, path); break;
      case ReportKind::Design: ConvertDesignReport(session, path); break;
      case ReportKind::Levelling: ConvertLevellingReport(session, path); break;
      case ReportKind::Transformation: ConvertTransformationReport(session, path); break;
      case ReportKind::Unsupported: break;
    }
  } catch (const ConversionError& e) {
    host.ShowMessage(e.Message);
    return ConvertOutcome::Failed;
  }
  // A reader that returned without saving (it should not) has written nothing.
  if (session.IsOpen()) {
    host.ShowMessage(T("Tệp ") + Quoted(path) + T(" chưa được chuyển sang Word!"));
    return ConvertOutcome::Failed;
  }
  return ConvertOutcome::Saved;
}

}  // namespace qv::wordconv
