// The preliminary computation's check report (.KL) as a document: the parameter
// and known-point tables, then the check sections copied line by line, each
// line written by what it contains.
#include "plan_sections.h"

namespace qv::wordconv {

namespace {

void CopyCheckSections(WordSession& s, ReportFile& file) {
  const std::string end = Repeat('=', 57);
  std::string line;
  while (file.TryReadLine(line)) {
    if (Contains(line, end)) return;
    if (Contains(line, T("Kiểm tra sai số khép tọa độ"))) {
      Write(s, Caps(Trimmed(line)), kCentre);
    } else if (Contains(line, Repeat('=', 27))) {
      Write(s, Text(Trimmed(line)), kCentre);
    } else if (Contains(line, T("Dự báo"))) {
      Write(s, Caps(line), kCentre);
    } else if (Contains(line, Repeat('-', 14))) {
      Write(s, Text(Trimmed(line)), kCentre);
    } else if (Contains(line, "fp")) {
      Write(s, Text(Repeat(' ', 8) + line), kLeft);
    } else if (EndsWith(line, '_')) {
      CopyRoute(s, file, line);
    } else {
      Write(s, Text(TrimmedRight(line)), kLeft);
    }
  }
}

}  // namespace

void ConvertCheckReport(WordSession& s, const std::string& path) {
  ReportFile file;
  OpenReport(s, file, path);
  int table = 0;
  PlanTitle(s, file, table, "Kết quả tính kiểm tra lưới mặt bằng", "Kết quả tính kiểm tra", NameLine::Capitals,
            35);
  const PlanCounts counts = PlanParameterTable(s, file, false);
  KnownPointTable(s, file, table, counts.known, false);
  std::string closingRule;  // of the known-point table
  file.TryReadLine(closingRule);
  CopyCheckSections(s, file);
  Write(s, DocText(), kCentre);
  WriteSignatureBlock(s);
  Write(s, Repeat('-', 87), kCentre);
  s.SaveWordDocument(DocumentPath(path, ReportKind::Check), true, false);
}

}  // namespace qv::wordconv
