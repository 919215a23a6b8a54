// Reports that end too early or hold a line the reader cannot use: the
// conversion ends with a message naming the report and the missing line, and
// no document is written.
#include "reader_test_util.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv::readertest {
namespace {

std::string Tcvn3(const std::string& utf8) {
  std::string out;
  EXPECT_TRUE(Utf8ToTcvn3(utf8, out));
  return out;
}

// The report cut off before the first line that contains `marker` (UTF-8).
std::string CutBefore(const std::string& report, const std::string& marker) {
  const size_t at = report.find(Tcvn3(marker));
  EXPECT_NE(at, std::string::npos) << marker;
  const size_t lineStart = report.rfind('\n', at);
  return report.substr(0, lineStart == std::string::npos ? 0 : lineStart + 1);
}

TEST(ReaderFailures, MissingLinesAndBadCountsEndTheConversionWithAMessage) {
  const std::string adjustment = ReadAll(EngineFixture("plan/free.expected.BS"));
  std::string badCount = adjustment;
  const std::string known = Tcvn3("2. Số điểm gốc     :    4");
  ASSERT_NE(badCount.find(known), std::string::npos);
  badCount.replace(badCount.find(known), known.size(), Tcvn3("2. Số điểm gốc     :    x"));
  struct Case {
    const char* name;
    std::string report;
    std::string message;  // a part of the message besides the report's path
  };
  const Case cases[] = {
      {"NET.DC", CutBefore(ReadAll(EngineFixture("level/constrained_dc.golden")), "Sai số trọng số đơn vị"),
       "thiếu dòng \"Sai số trọng số đơn vị\""},
      {"NET.BS", CutBefore(adjustment, "Kết quả đánh giá độ chính xác"),
       "thiếu dòng \"Kết quả đánh giá độ chính xác\""},
      {"NET.DCX", CutBefore(ReadAll(EngineFixture("plan/design.expected.DCX")), "|======|============|"),
       "thiếu dòng \"|======|============|============|================|\""},
      {"NET.KL", CutBefore(ReadAll(EngineFixture("prelim/CLOSURES.KL")), "|====|===="),
       "thiếu dòng \"|====|======================================|\""},
      {"NET.TC", CutBefore(Tcvn3(ReadAll(TransformFixture("plane_helmert.golden"))), "Bảng 3"),
       "thiếu dòng \"Bảng 3\""},
      // The report ends inside the parameter block.
      {"CUT.BS", CutBefore(adjustment, "5. Số lượng cạnh đo"), "kết thúc sớm"},
      {"BAD.BS", badCount, "dòng sai dạng: \"2. Số điểm gốc     :    x\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.Path(c.name);
    WriteAll(path, c.report);
    const Conversion r = Convert(path);
    EXPECT_EQ(r.outcome, wordconv::ConvertOutcome::Failed);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_NE(r.messages[0].find("\"" + Tcvn3ToUtf8(PathForMessage(path)) + "\""), std::string::npos)
        << r.messages[0];
    EXPECT_NE(r.messages[0].find(c.message), std::string::npos) << r.messages[0];
    EXPECT_FALSE(fs::exists(r.document)) << r.document;
  }
}

}  // namespace
}  // namespace qv::readertest
