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
      // Free adjustment: the heights with the deviations of the known points.
      {"adjust-level", "level/free.txt",
       "AdjustMethod=1 dcKieuLuoi=1 dcDonVi_H=1000 dcDonVi_hh=1000 DeviationLimit=0.010 nDecimal=0.0000",
       {{6, 3}, {5, 3}, {8, 5}, {11, 7}}, {std::begin(kSpans7), std::end(kSpans7)},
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

// A free adjustment is run to find how far each known point lies from its
// given height: its document holds the deviation S of every known point and the
// limit they were judged against, as the report does. A constrained
// adjustment's document keeps its four columns.
TEST(LevellingReader, FreeNetworkDeviationsAndTheirLimit) {
  const struct {
    const char* options;
    double limitMm;  // the Smax line's value; negative: the report has no such line
    int cols;
  } cases[] = {
      {"AdjustMethod=1 DeviationLimit=0.003", 3.0, 5},
      {"AdjustMethod=1 DeviationLimit=0", -1, 5},
      {"AdjustMethod=2", -1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    ScratchDir dir;
    const std::string report = RunJob(dir, "adjust-level", EngineFixture("level/free.txt"), "net.txt",
                                      std::string(c.options) + " nDecimal=0.0000", "NET.DC");
    ASSERT_FALSE(report.empty());
    const Document doc = ConvertAndDump(dir, report);
    QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
    ASSERT_EQ(doc.tables.size(), 4u);
    const DocTable& heights = doc.tables[2];
    ASSERT_EQ(heights.cols, c.cols);
    const DocParagraph& after = doc.paragraphs[heights.paragraphsBefore];
    if (c.limitMm >= 0) {
      char limit[64];
      std::snprintf(limit, sizeof limit, "%6.1f", c.limitMm);
      EXPECT_EQ(after.text, "Tiêu chuẩn đánh giá độ lệch: Smax =" + std::string(limit) + " (mm)");
      EXPECT_EQ(after.align, '1');
    } else {
      for (const std::string& text : doc.Texts()) EXPECT_EQ(text.find("Tiêu chuẩn"), std::string::npos) << text;
    }
    EXPECT_EQ(doc.TitleOf(3), "BẢNG 4: TRỊ ĐO VÀ CÁC ĐẠI LƯỢNG BÌNH SAI");
    if (c.cols == 4) continue;

    EXPECT_EQ(heights.Text(1, 5), "Độ lệch/S(mm)");
    EXPECT_EQ(heights.widths.at(5), 1701);
    EXPECT_TRUE(heights.Dotted(2, 5, 'b'));
    // The report's own deviation cells, by the row's number.
    std::map<std::string, std::string> reportS;
    std::istringstream lines(ReadAll(report));
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("|====|========================|==========|=========|") != std::string::npos) {
        inTable = true;
      } else if (inTable) {
        std::vector<std::string> cells;
        std::istringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trimmed(cell));
        if (cells.size() < 6) break;
        reportS[cells[1]] = cells[5];
      }
    }
    ASSERT_EQ(reportS.size(), static_cast<size_t>(heights.rows - 1));
    // S = given minus adjusted height, in millimetres, for the known points only.
    std::map<std::string, double> given;
    for (int r = 2; r <= doc.tables[1].rows; ++r)
      given[Trimmed(doc.tables[1].Text(r, 2))] = std::stod(doc.tables[1].Text(r, 3));
    int known = 0;
    for (int r = 2; r <= heights.rows; ++r) {
      const std::string name = Trimmed(heights.Text(r, 2)), s = Trimmed(heights.Text(r, 5));
      SCOPED_TRACE(name);
      EXPECT_EQ(s, reportS[Trimmed(heights.Text(r, 1))]);
      const auto g = given.find(name);
      if (g == given.end()) {
        EXPECT_EQ(s, "");
        continue;
      }
      ++known;
      ASSERT_FALSE(s.empty());
      // S is printed to 0.1 mm and the heights to 0.1 mm.
      EXPECT_NEAR(std::stod(s), (g->second - std::stod(heights.Text(r, 3))) * 1000, 0.1 + 1e-6);
    }
    EXPECT_EQ(known, 4);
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
