// The converter's dispatch and its five report readers. Each reader takes the
// path of an existing report (file-system bytes), builds one document through
// the operations of `session` and saves it under DocumentPath(path, its kind).
// A reader that meets a report it cannot read throws ConversionError with the
// message to show; nothing is saved then.
#pragma once

#include <string>
#include <string_view>

#include "wordops.h"

namespace qv::wordconv {

enum class ReportKind { Unsupported, Check, Adjustment, Design, Levelling, Transformation };

// The kind of a report from the extension of its file name (".kl", ".bs",
// ".dcx", ".dc", ".tc", compared whole after trimming blanks and lower-casing).
ReportKind KindOfReport(std::string_view path);

// The document of a report: ".kl", ".bs", ".dcx" give the name up to its last
// "." followed by "_KL.DOC", "_BS.DOC", "_DCX.DOC"; ".dc" and ".tc" the name up
// to and including its last "." followed by "DOC". Only the file name is
// upper-cased; the folders stay. Empty for an unsupported kind.
std::string DocumentPath(std::string_view reportPath, ReportKind kind);

// The hand-off text "title/path", split at its first "/": the title holds none,
// the path may hold many. Blanks before each part and after the path are
// dropped. Without "/" the path is empty.
struct ExportRequest {
  std::string Title;
  std::string Path;
};
ExportRequest ParseExportRequest(std::string_view clipboardText);

// The label of the converter's window (TCVN3 around the path as given).
std::string ConversionLabel(std::string_view path);

enum class ConvertOutcome { Saved, MissingFile, Unsupported, Failed };

// Whether a read of the report refused for `why` found nothing under its name
// (nor a folder to hold it): the one refusal told as a missing report. A link
// the read may not follow is refused for the link, wherever it leads.
bool ReportMissing(const ReadRefusal& why);

// Checks that something is under the report's name (ReportMissing, judged as
// a job's read judges it), makes the staging rows
// fresh, finds the document's folder (WordSession::Reach) and calls the reader
// of its kind; a missing file, an unsupported kind, a report that cannot be
// read (a folder, a FIFO, a device, a file too large, a link the save would
// not follow: ReadRefusalMessage says which), a document that cannot be
// written or a reader that stops is told through host.ShowMessage.
ConvertOutcome ConvertReportFile(const std::string& path, ConverterHost& host);

// The readers, one per report kind.
void ConvertCheckReport(WordSession& session, const std::string& path);           // .kl
void ConvertAdjustmentReport(WordSession& session, const std::string& path);      // .bs
void ConvertDesignReport(WordSession& session, const std::string& path);          // .dcx
void ConvertLevellingReport(WordSession& session, const std::string& path);       // .dc
void ConvertTransformationReport(WordSession& session, const std::string& path);  // .tc

}  // namespace qv::wordconv
