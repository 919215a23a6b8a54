// The check report reader against the report that the preliminary computation
// writes (through qjob) for its closures fixture network.
#include "reader_test_util.h"

namespace qv::readertest {
namespace {

TEST(CheckReader, TablesThenTheCheckSectionsLineByLine) {
  ScratchDir dir;
  const std::string report =
      RunJob(dir, "prelim", EngineFixture("prelim/closures.txt"), "kl.txt",
             "ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1 AdjustMethod=1 ProjectionHeight=10 nDecimal=0.0000 "
             "time=08:15:00",
             "KL.KL");
  ASSERT_FALSE(report.empty());
  const Document doc = ConvertAndDump(dir, report);
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  EXPECT_EQ(fs::path(Convert(report).document).filename(), "KL_KL.DOC");

  ASSERT_EQ(Shapes(doc), (std::vector<std::pair<int, int>>{{13, 3}, {7, 4}}));
  EXPECT_EQ(doc.tables[1].spans, (std::set<Span>{{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 4}}));
  EXPECT_EQ(doc.tables[1].Text(7, 2), "LongName");
  EXPECT_EQ(doc.TitleOf(1), "BẢNG 2: SỐ LIỆU KHỞI TÍNH");

  const std::vector<std::string> texts = doc.Texts();
  auto at = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) - texts.begin(); };
  auto has = [&](const std::string& t) { return at(t) < static_cast<long>(texts.size()); };
  auto align = [&](const std::string& t) { return doc.paragraphs[static_cast<size_t>(at(t))].align; };
  EXPECT_EQ(texts[1], "LUOI KIEM TRA KHAI LUOC 2");  // the name line in capitals
  EXPECT_EQ(texts[2], std::string(35, '='));
  EXPECT_TRUE(has("KIỂM TRA SAI SỐ KHÉP TỌA ĐỘ"));
  EXPECT_EQ(align("==========================="), '1');
  // "Dự báo" keeps its blanks, in capitals; the dashes under it are trimmed.
  bool forecast = false;
  for (const DocParagraph& p : doc.paragraphs) {
    if (p.text.find("DỰ BÁO") != std::string::npos) {
      forecast = true;
      EXPECT_EQ(Trimmed(p.text), "DỰ BÁO");
      EXPECT_GT(p.text.size(), Trimmed(p.text).size());
      EXPECT_EQ(p.align, '1');
    }
  }
  EXPECT_TRUE(forecast);
  EXPECT_EQ(align("--------------"), '1');
  // A closure line with "fp": 8 blanks before the whole line, left-aligned.
  bool fp = false;
  for (const DocParagraph& p : doc.paragraphs) {
    if (p.text.rfind(std::string(8 + 28, ' ') + "fp = 4.691", 0) == 0) {
      fp = true;
      EXPECT_EQ(p.align, '0');
    }
  }
  EXPECT_TRUE(fp);
  // A route over two report lines is one paragraph; other lines keep their leading blanks.
  EXPECT_TRUE(has("     4.Tuyến : DC-10001_DC-10002_N1_N2_DC-10003_DC-10004_LongName5_N5"));
  EXPECT_EQ(align("     4.Tuyến : DC-10001_DC-10002_N1_N2_DC-10003_DC-10004_LongName5_N5"), '0');
  EXPECT_TRUE(has("         Không tìm thấy cạnh: N6 DC-10003"));
  EXPECT_TRUE(has("\t"));
  // Copying ends at the line of 57 "=", which is not written; then the closing block.
  EXPECT_FALSE(has(std::string(57, '=')));
  EXPECT_EQ(doc.Count("Ngày . . . tháng . . . năm . . ."), 1u);
  EXPECT_EQ(texts.back().empty() ? texts[texts.size() - 2] : texts.back(), std::string(87, '-'));
}

}  // namespace
}  // namespace qv::readertest
