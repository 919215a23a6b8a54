// The levelling report reader against reports that the engine writes (through
// qjob) for the levelling fixture networks, read back with python-docx.
#include "reader_test_util.h"

namespace qv::readertest {
namespace {

struct LevellingCase {
  const char* job;
  const char* fixture;
  const char* options;
  std::vector<std::pair<int, int>> shapes;
  std::set<Span> observationSpans;
  const char* heightsTitle;
  const char* observationsTitle;
};

const Span kSpans7[] = {{1, 1, 2, 1}, {1, 2, 1, 3}, {1, 4, 2, 4}, {1, 5, 2, 5}, {1, 6, 2, 6}, {1, 7, 2, 7}};
const Span kSpans5[] = {{1, 1, 2, 1}, {1, 2, 1, 3}, {1, 4, 2, 4}, {1, 5, 2, 5}};

TEST(LevellingReader, TablesOfAdjustmentAndDesignReports) {
  const LevellingCase cases[] = {
      // Constrained adjustment: six figure rows (with the method), seven observation columns.
      {"adjust-level", "level/constrained.txt", "AdjustMethod=2 dcKieuLuoi=2 nDecimal=0.000",
       {{6, 3}, {3, 3}, {2, 4}, {4, 7}}, {std::begin(kSpans7), std::end(kSpans7)},
       "BẢNG 3: THÀNH QUẢ ĐỘ CAO BÌNH SAI", "BẢNG 4: TRỊ ĐO VÀ CÁC ĐẠI LƯỢNG BÌNH SAI"},
      // Free adjustment: the deviation column of the heights is left out.
      {"adjust-level", "level/free.txt",
       "AdjustMethod=1 dcKieuLuoi=1 dcDonVi_H=1000 dcDonVi_hh=1000 DeviationLimit=0.010 nDecimal=0.0000",
       {{6, 3}, {5, 3}, {8, 4}, {11, 7}}, {std::begin(kSpans7), std::end(kSpans7)},
       "BẢNG 3: THÀNH QUẢ ĐỘ CAO BÌNH SAI", "BẢNG 4: TRỊ ĐO VÀ CÁC ĐẠI LƯỢNG BÌNH SAI"},
      // Design: five figure rows, five observation columns.
      {"design-level", "level/design.txt", "AdjustMethod=2 dcKieuLuoi=3 nDecimal=0.000",
       {{5, 3}, {3, 3}, {3, 4}, {6, 5}}, {std::begin(kSpans5), std::end(kSpans5)},
       "BẢNG 3: SAI SỐ ĐỘ CAO THIẾT KẾ", "BẢNG 4: KÝ HIỆU CHÊNH CAO THIẾT KẾ"},
  };
  for (const LevellingCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    ScratchDir dir;
    const std::string report = RunJob(dir, c.job, EngineFixture(c.fixture), "net.txt",
                                      std::string(c.options) + " time=08:15:00", "NET.DC");
    ASSERT_FALSE(report.empty());
    const Document doc = ConvertAndDump(dir, report);
    QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
    EXPECT_EQ(fs::path(Convert(report).document).filename(), "NET.DOC");

    ASSERT_EQ(Shapes(doc), c.shapes);
    EXPECT_EQ(doc.TitleOf(0), "BẢNG 1. CHỈ TIÊU KỸ THUẬT LƯỚI");
    EXPECT_EQ(doc.TitleOf(1), "BẢNG 2: SỐ LIỆU KHỞI TÍNH");
    EXPECT_EQ(doc.TitleOf(2), c.heightsTitle);
    EXPECT_EQ(doc.TitleOf(3), c.observationsTitle);

    const DocTable& figures = doc.tables[0];
    EXPECT_EQ(figures.Text(1, 2), "Tên tham số");
    EXPECT_EQ(figures.Cell(1, 2).bold, '1');
    EXPECT_EQ(figures.Text(5, 2), "Số chênh cao đo");
    if (figures.rows == 6) {
      EXPECT_EQ(figures.Text(6, 2), "Phương pháp tính");
    }
    EXPECT_EQ(figures.widths, (std::map<int, int>{{1, 851}, {2, 2835}, {3, 1134}}));
    EXPECT_TRUE(figures.Dotted(2, 2));

    EXPECT_EQ(doc.tables[1].Text(1, 3), "Độ  cao/H (m)");
    EXPECT_EQ(doc.tables[2].Text(1, 4), "Sai số/mH(mm)");

    const DocTable& observations = doc.tables[3];
    EXPECT_EQ(observations.spans, c.observationSpans);
    EXPECT_EQ(Trimmed(observations.Text(1, 2)), "Ký hiệu đoạn đo");
    EXPECT_EQ(observations.Text(2, 2).rfind("Đầu", 0), 0u);
    EXPECT_FALSE(observations.Dotted(1, 1));
    EXPECT_TRUE(observations.Dotted(3, 1));

    // The closing block is the converter's own, once.
    EXPECT_EQ(doc.Count("Ngày . . . tháng . . . năm . . ."), 1u);
    EXPECT_EQ(doc.Count("*** Tính theo chương trình Quorvil 3.0 for Windows ***"), 1u);
    EXPECT_EQ(doc.paragraphs[0].align, '1');
  }
}

TEST(LevellingReader, VietnameseNamesAndTheClosureSection) {
  ScratchDir dir;
  const std::string report = RunJob(
      dir, "adjust-level", EngineFixture("level/free.txt"), "net.txt",
      "AdjustMethod=1 dcKieuLuoi=1 dcDonVi_H=1000 dcDonVi_hh=1000 DeviationLimit=0.010 nDecimal=0.0000",
      "NET.DC");
  ASSERT_FALSE(report.empty());
  const Document doc = ConvertAndDump(dir, report);
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  // Point names of the report's tables read as Vietnamese, their case kept.
  EXPECT_EQ(doc.tables[1].Text(5, 2), "Mốc4    ");
  EXPECT_EQ(doc.paragraphs[1].text, "LƯỚI ĐỘ CAO TỰ DO - CHU KỲ 1");
  const std::vector<std::string> texts = doc.Texts();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("KẾT QUẢ KIỂM TRA SAI SỐ KHÉP"));
  EXPECT_TRUE(has(std::string(18, ' ') + std::string(57, '-')));
  // The engine pads its route lines, so a route over two lines stays two paragraphs.
  EXPECT_TRUE(has("            1.Tuyến: BM1_N1_N2_BM2_BM3_LONGNAME_N1_N2_N1_"));
  EXPECT_TRUE(has("                     BM1"));
  EXPECT_TRUE(has("                              BM1      - Mốc4"));
  EXPECT_TRUE(has("\t"));
  EXPECT_FALSE(has("BẢNG 1: SỐ LIỆU KHỞI TÍNH"));
}

TEST(LevellingReader, RouteLinesEndingWithUnderscoreMakeOneParagraph) {
  // The closure section of a report whose route lines are not padded.
  ScratchDir dir;
  std::string report = ReadAll(EngineFixture("level/constrained_dc.golden"));
  const std::string route = "            1.Tuy\xd5n: A_P_B";
  const size_t at = report.find(route);
  ASSERT_NE(at, std::string::npos);
  report.replace(at, report.find("\r\n", at) - at, "   R1_\r\n      R2_\r\n      R3  \r\n   S1_   ");
  WriteAll(dir.Path("NET.DC"), report);
  const Document doc = ConvertAndDump(dir, dir.Path("NET.DC"));
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  const std::vector<std::string> texts = doc.Texts();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("   R1_R2_R3"));
  EXPECT_TRUE(has("   S1_"));  // padded after its "_": a paragraph of its own
}

}  // namespace
}  // namespace qv::readertest
