// The adjustment report reader against the reports that the engine writes
// (through qjob) for the free and the constrained fixture networks.
#include "reader_test_util.h"

namespace qv::readertest {
namespace {

// The tests read an empty result as a failed job. DeviationLimit=10 produces the deviation table
// and its limit line, which the first test checks.
std::string FreeReport(const ScratchDir& dir) {
  return RunJob(dir, "adjust-plan", EngineFixture("plan/free.txt"), "free.txt",
                "NetworkType=2 AdjustMethod=1 DeviationLimit=10 ScaleFactorK0=1 time=08:30:15", "FREE.BS",
                {{EngineFixture("plan/free.xy"), "FREE.XY"}});
}

// The scale factor and the two correction switches reappear in the parameter table checked by the
// second test, as "0.9999" and "/Cạnh đo hai chiều/Có".
std::string ConstrainedReport(const ScratchDir& dir) {
  return RunJob(dir, "adjust-plan", EngineFixture("plan/constrained.txt"), "net.txt",
                "NetworkType=2 AdjustMethod=2 ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1 time=08:30:15", "NET.BS",
                {{EngineFixture("plan/constrained.xy"), "NET.XY"}});
}

// The column-1 spans of a relative-position table: one per group of more than one row.
std::set<Span> GroupSpans(const std::vector<std::pair<int, int>>& groups) {
  // A span is {first row, first column, last row, last column}. The pair {2, 4} gives {2, 1, 4,
  // 1}: rows 2 to 4 merged in column 1.
  std::set<Span> out;
  for (const auto& [first, last] : groups) out.insert({first, 1, last, 1});
  return out;
}

// The header merges: columns 1 and 2 span both header rows, and each multi-column heading spans
// its columns in row 1. The coordinate table adds row 1, columns 5 to 7.
const std::set<Span> kKnownSpans = {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 4}};
const std::set<Span> kCoordinateSpans = {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 4}, {1, 5, 1, 7}};
const std::set<Span> kAngleSpans = {{1, 1, 2, 1}, {1, 2, 1, 4}, {1, 5, 2, 5}, {1, 6, 2, 6}, {1, 7, 2, 7}};
const std::set<Span> kDistanceSpans = {{1, 1, 2, 1}, {1, 2, 1, 3}, {1, 4, 2, 4},
                                       {1, 5, 1, 6}, {1, 7, 2, 7}, {1, 8, 2, 8}};

// Each shape is {rows, columns}. Seven tables in this order fix the numbering that the titles
// below check.
TEST(AdjustmentReader, FreeNetworkNumbersItsDeviationTable4AndRelativePositions5) {
  ScratchDir dir;
  const std::string report = FreeReport(dir);
  ASSERT_FALSE(report.empty());
  const Document doc = ConvertAndDump(dir, report);
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  // The document name is the report name up to its last "." followed by "_BS.DOC".
  EXPECT_EQ(fs::path(Convert(report).document).filename(), "FREE_BS.DOC");

  // No azimuths: no azimuth table.
  ASSERT_EQ(Shapes(doc), (std::vector<std::pair<int, int>>{
                             {13, 3}, {6, 4}, {10, 7}, {6, 6}, {23, 7}, {15, 7}, {13, 8}}));
  const std::vector<std::string> titles = {"BẢNG 1. CHỈ TIÊU KỸ THUẬT LƯỚI",
                                           "BẢNG 2: SỐ LIỆU KHỞI TÍNH",
                                           "BẢNG 3: THÀNH QUẢ TỌA ĐỘ BÌNH SAI",
                                           "BẢNG 4: ĐÁNH GIÁ ĐỘ LỆCH TỌA ĐỘ ĐIỂM",
                                           "BẢNG 5: TƯƠNG HỖ VỊ TRÍ ĐIỂM",
                                           "BẢNG 6: TRỊ ĐO, SỐ HIỆU CHỈNH VÀ TRỊ BÌNH SAI GÓC",
                                           "BẢNG 7: TRỊ ĐO, SỐ HIỆU CHỈNH VÀ TRỊ BÌNH SAI CẠNH"};
  // `TitleOf(k)` is the title of table k, counted from 0.
  for (size_t k = 0; k < titles.size(); ++k) EXPECT_EQ(doc.TitleOf(k), titles[k]) << k;
  EXPECT_EQ(doc.paragraphs[0].text, "THÀNH QUẢ TÍNH TOÁN BÌNH SAI LƯỚI MẶT BẰNG");
  EXPECT_EQ(doc.paragraphs[1].text, "Lưới tự do kiểm tra điểm gốc");  // the name keeps its case

  const DocTable& parameters = doc.tables[0];
  EXPECT_TRUE(parameters.spans.empty());
  EXPECT_EQ(parameters.Text(10, 2), "Hệ tọa độ");
  EXPECT_EQ(parameters.Text(10, 3), "HN 1972");
  EXPECT_EQ(parameters.Text(12, 3), "Tự do");
  // Each "/" in these expected texts separates the lines of one cell as the dump shows them.
  EXPECT_EQ(parameters.Text(13, 2), "Hiệu chỉnh cạnh:/   - Elip/   - Mặt phẳng");
  EXPECT_EQ(parameters.Text(13, 3), "/Không/Không");

  EXPECT_EQ(doc.tables[1].spans, kKnownSpans);
  EXPECT_EQ(doc.tables[2].spans, kCoordinateSpans);
  EXPECT_EQ(doc.tables[2].Text(1, 5), "Sai số vị trí điểm (m)");
  // Data cells are not trimmed, so the point name keeps its padding to eight characters.
  EXPECT_EQ(doc.tables[2].Text(3, 2), "Đ1      ");  // Vietnamese point names read as such
  EXPECT_EQ(doc.tables[3].spans, (std::set<Span>{{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 5}, {1, 6, 2, 6}}));
  EXPECT_EQ(Trimmed(doc.tables[3].Text(4, 6)), "Không ổn định");
  // The deviation-limit line follows the deviation table.
  EXPECT_EQ(doc.paragraphs[doc.tables[3].paragraphsBefore].text, "Độ lệch giới hạn:   10.0(mm)");

  // Relative positions: each point's name over its group, dotted lines inside a group only.
  const DocTable& relative = doc.tables[4];
  // Row 1 is the single header row. Each pair gives the first and last row of one point's group,
  // and groups follow each other without gaps.
  EXPECT_EQ(relative.spans, GroupSpans({{2, 4}, {5, 8}, {9, 12}, {13, 15}, {16, 17}, {18, 19}, {20, 21}, {22, 23}}));
  EXPECT_EQ(relative.Text(2, 1), "Đ1      ");
  EXPECT_EQ(relative.Text(1, 6), "Phương vị/(o    '      \")");
  EXPECT_TRUE(relative.Dotted(3, 2));
  EXPECT_FALSE(relative.Dotted(4, 2, 'b'));  // the line between two groups stays solid

  EXPECT_EQ(doc.tables[5].spans, kAngleSpans);
  EXPECT_EQ(doc.tables[5].Text(1, 5), "Góc đo/(o     '      \")");
  EXPECT_EQ(doc.tables[6].spans, kDistanceSpans);
  EXPECT_EQ(Trimmed(doc.tables[6].Text(2, 6)), "Gauss");

  // The accuracy results, names converted, and the closing block.
  const std::vector<std::string> texts = doc.Texts();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  EXPECT_TRUE(has("KẾT QUẢ ĐÁNH GIÁ ĐỘ CHÍNH XÁC LƯỚI"));
  EXPECT_TRUE(has("\t1. Sai số trọng số đơn vị: M = 1.74\""));
  EXPECT_TRUE(has("\t3. Chiều dài cạnh yếu: (Đ4      _Đ2      ) ms/S = 71600"));
  EXPECT_EQ(doc.Count(std::string(87, '-')), 2u);
  EXPECT_EQ(doc.Count("2. Người thực hiện tính toán:"), 1u);
}

// With no deviation table, relative positions become table 4, and the later tables move down by
// one.
TEST(AdjustmentReader, ConstrainedNetworkHasNoDeviationTableAndItsZoneLines) {
  ScratchDir dir;
  const std::string report = ConstrainedReport(dir);
  ASSERT_FALSE(report.empty());
  const Document doc = ConvertAndDump(dir, report);
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  ASSERT_EQ(Shapes(doc), (std::vector<std::pair<int, int>>{
                             {13, 3}, {5, 4}, {7, 7}, {25, 7}, {16, 7}, {13, 8}, {3, 6}}));
  EXPECT_EQ(doc.TitleOf(3), "BẢNG 4: TƯƠNG HỖ VỊ TRÍ ĐIỂM");
  EXPECT_EQ(doc.TitleOf(6), "BẢNG 7: TRỊ ĐO, SỐ HIỆU CHỈNH VÀ TRỊ BÌNH SAI PHƯƠNG VỊ");
  const DocTable& parameters = doc.tables[0];
  EXPECT_EQ(parameters.Text(10, 2), "Hệ tọa độ:/   - Múi chiếu/   - Hệ số Ko");
  EXPECT_EQ(parameters.Text(10, 3), "VN 2000/3 độ/0.9999");
  EXPECT_EQ(parameters.Text(12, 3), "Phụ thuộc");
  EXPECT_EQ(parameters.Text(13, 3), "/Cạnh đo hai chiều/Có");
  EXPECT_EQ(Trimmed(doc.tables[5].Text(2, 6)), "UTM");
  // The last observation table has one merged heading fewer than the distance table of the free
  // network.
  EXPECT_EQ(doc.tables[6].spans,
            (std::set<Span>{{1, 1, 2, 1}, {1, 2, 1, 3}, {1, 4, 2, 4}, {1, 5, 2, 5}, {1, 6, 2, 6}}));
}

// A report whose cells were written with fewer decimals than the format asks
// ("0.00000": the sides of over 1 km keep four in their 9 columns) keeps its
// columns, so the document holds every value of every table row as printed.
TEST(AdjustmentReader, ShortenedCellsAreReadBackEveryOne) {
  ScratchDir dir;
  // nDecimal=0.00000 asks for more decimals than the nine-character columns hold, so long sides
  // are printed with four decimals.
  const std::string report =
      RunJob(dir, "adjust-plan", EngineFixture("plan/constrained.txt"), "net.txt",
             "NetworkType=2 AdjustMethod=2 ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1 "
             "nDecimal=0.00000 time=08:30:15",
             "NET.BS", {{EngineFixture("plan/constrained.xy"), "NET.XY"}});
  ASSERT_FALSE(report.empty());
  // The report is TCVN3 bytes and is converted to UTF-8 to compare it with the dump.
  const std::string text = Tcvn3ToUtf8(ReadAll(report));
  // This guard confirms the report really holds a shortened value before the test relies on one.
  ASSERT_NE(text.find("|DC1     |DC3     |1056.8900|"), std::string::npos);
  const Document doc = ConvertAndDump(dir, report);
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);

  std::multiset<std::string> inDocument;
  for (const DocTable& table : doc.tables)
    for (const auto& [at, cell] : table.cells) inDocument.insert(Trimmed(cell.text));
  // Every number between two bars of a table row.
  std::multiset<std::string> printed;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Only lines with at least two bars count, and only the text between the first and last bar is
    // split into cells.
    const size_t first = line.find('|'), last = line.rfind('|');
    if (first == std::string::npos || first == last) continue;
    std::istringstream cells(line.substr(first + 1, last - first - 1));
    for (std::string cell; std::getline(cells, cell, '|');) {
      cell = Trimmed(cell);
      // Only digits, "-" and "." are allowed, with at least one digit, so rulings of "-" and text
      // cells are left out.
      if (!cell.empty() && cell.find_first_not_of("-.0123456789") == std::string::npos &&
          cell.find_first_of("0123456789") != std::string::npos)
        printed.insert(cell);
    }
  }
  // These lower bounds keep the comparison from passing on an empty or unshortened report.
  ASSERT_GT(printed.size(), 150u);
  ASSERT_GT(printed.count("1056.8900"), 0u);
  // The document must hold each printed value at least as often as the report does. Extra copies
  // in the document are allowed.
  for (const std::string& value : printed)
    EXPECT_GE(inDocument.count(value), printed.count(value)) << value;
}

}  // namespace
}  // namespace qv::readertest
