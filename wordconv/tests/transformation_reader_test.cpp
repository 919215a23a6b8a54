// The transformation report reader against the reports that the zone, plane
// and spatial transformations write (through qjob) for their fixture points.
#include "reader_test_util.h"
#include "tcvn3.h"

namespace qv::readertest {
namespace {

// The two helpers name different reports (ZONE.TC, PLANE.TC), so both can be made in one scratch
// folder and joined into one file by the combined test.
std::string ZoneReport(const ScratchDir& dir, const std::string& input) {
  return RunJob(dir, "zone", TransformFixture("zone_xy_xy.txt"), input,
                "mode=0 'system=VN 2000' KoTC1=0.9999 KoTC2=0.9999 HoTC1=0 HoTC2=250 nDecimal=0.000", "ZONE.TC");
}
std::string PlaneReport(const ScratchDir& dir, const std::string& input) {
  return RunJob(dir, "plane", TransformFixture("plane_points.txt"), input, "method=2 nDecimal=0.000", "PLANE.TC");
}

// In both forms the first two columns span header rows 1 and 2; the two coordinate headings each
// span two grid columns in the six-column form and three in the eight-column form.
const std::set<Span> kSixColumnSpans = {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 4}, {1, 5, 1, 6}};
const std::set<Span> kEightColumnSpans = {{1, 1, 2, 1}, {1, 2, 2, 2}, {1, 3, 1, 5}, {1, 6, 1, 8}};

TEST(TransformationReader, EachKindOfSection) {
  struct Case {
    const char* job;
    const char* fixture;
    const char* options;
    std::vector<std::pair<int, int>> shapes;
    const char* title;
    const char* firstCoordinateHeading;
  };
  // Zone writes two tables; plane and spatial write three, and their coordinate table comes first.
  const Case cases[] = {
      {"zone", "zone_xy_xy.txt",
       "mode=0 'system=VN 2000' KoTC1=0.9999 KoTC2=0.9999 HoTC1=0 HoTC2=250 nDecimal=0.000",
       {{4, 4}, {5, 6}}, "KẾT QUẢ TÍNH CHUYỂN MÚI TỌA ĐỘ", "Múi thứ nhất"},
      {"plane", "plane_points.txt", "method=2 nDecimal=0.000", {{12, 6}, {5, 3}, {5, 6}},
       "KẾT QUẢ TÍNH CHUYỂN TỌA ĐỘ PHẲNG THEO PHƯƠNG PHÁP HELMERT", "Tọa độ trong hệ cũ"},
      {"spatial", "spatial_points.txt", "nDecimal=0.000", {{8, 8}, {8, 3}, {4, 8}},
       "KẾT QUẢ TÍNH CHUYỂN TỌA ĐỘ KHÔNG GIAN THEO MÔ HÌNH 7 THAM SỐ", "Tọa độ trong hệ cũ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    ScratchDir dir;
    const std::string report = RunJob(dir, c.job, TransformFixture(c.fixture), "pts.txt", c.options, "PTS.TC");
    ASSERT_FALSE(report.empty());
    const Document doc = ConvertAndDump(dir, report);
    QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
    EXPECT_EQ(fs::path(Convert(report).document).filename(), "PTS.DOC");
    ASSERT_EQ(Shapes(doc), c.shapes);
    EXPECT_EQ(doc.paragraphs[0].text, c.title);
    EXPECT_EQ(doc.paragraphs[1].text, std::string(31, '='));

    // The coordinate table is the second of two tables but the first of three.
    const DocTable& coordinates = doc.tables[doc.tables.size() == 2 ? 1 : 0];
    EXPECT_EQ(coordinates.Text(1, 3), c.firstCoordinateHeading);
    EXPECT_EQ(Trimmed(coordinates.Text(2, 3)), "X");
    // Eight-column tables hold one span beyond the four checked below: in the spatial case it is
    // the centroid row's {8,1,8,2}, checked in the next test.
    EXPECT_EQ(coordinates.spans.size(), coordinates.cols == 8 ? 5u : 4u);
    for (const Span& s : coordinates.cols == 8 ? kEightColumnSpans : kSixColumnSpans)
      EXPECT_EQ(coordinates.spans.count(s), 1u) << s[0] << "," << s[1] << "-" << s[2] << "," << s[3];
    EXPECT_TRUE(coordinates.Dotted(3, 1));

    // paragraphsBefore of the parameter table indexes the first paragraph written after that
    // table.
    if (doc.tables.size() == 3) {
      const DocTable& parameters = doc.tables[1];
      EXPECT_EQ(parameters.Text(1, 1), "Số TT");
      EXPECT_EQ(parameters.widths, (std::map<int, int>{{1, 1134}, {2, 2835}, {3, 2835}}));
      // The accuracy line follows the parameter table.
      EXPECT_EQ(doc.paragraphs[parameters.paragraphsBefore].text.rfind("Sai số trung phương trọng số đơn vị: ", 0),
                0u);
    }
    EXPECT_EQ(doc.Count("Ngày . . . tháng . . . năm . . ."), 1u);
  }
}

TEST(TransformationReader, SpatialCentroidRowSpansTwoColumns) {
  ScratchDir dir;
  const std::string report =
      RunJob(dir, "spatial", TransformFixture("spatial_points.txt"), "pts.txt", "nDecimal=0.000", "PTS.TC");
  ASSERT_FALSE(report.empty());
  const Document doc = ConvertAndDump(dir, report);
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  const DocTable& common = doc.tables[0];
  // The spatial table has 8 rows: two header rows, points in rows 3 to 7, and the centroid in row
  // 8.
  EXPECT_EQ(common.spans.count({8, 1, 8, 2}), 1u);
  EXPECT_EQ(Trimmed(common.Text(8, 1)), "Trọng tâm");
  EXPECT_EQ(Trimmed(common.Text(8, 3)), "-1627425.270");
  // Dotted lines from row 3 to the last but one; the centroid row keeps solid lines.
  EXPECT_TRUE(common.Dotted(6, 1, 'b'));
  // The last point row has a solid bottom line, which sets it apart from the centroid row.
  EXPECT_FALSE(common.Dotted(7, 1, 'b'));
  EXPECT_FALSE(common.Dotted(8, 1));
}

// The affine reports write the centroid of the common points in both systems
// under them, and their parameters apply to coordinates reduced to it, so the
// document carries that row too. The Helmert report has none and its document
// adds none.
TEST(TransformationReader, PlaneCentroidRowWhereTheReportHasOne) {
  // The centroid from the fixture's common points: their mean (weights play no
  // part in it) shifted by 0.00001, in old x, y and new X, Y.
  std::istringstream points(ReadAll(TransformFixture("plane_points.txt")));
  int common = 0;
  // The fixture begins with the count of common points. The getline below discards the rest of
  // that line, and each point line then holds a number, a name and four coordinates.
  points >> common;
  ASSERT_GT(common, 0);
  std::array<double, 4> centroid{};
  std::string line;
  std::getline(points, line);
  for (int k = 0; k < common; ++k) {
    ASSERT_TRUE(std::getline(points, line));
    std::istringstream fields(line);
    std::string number, name;
    fields >> number >> name;
    for (double& c : centroid) {
      double v = 0;
      fields >> v;
      // Dividing each value before adding it builds the mean directly.
      c += v / common;
    }
  }
  for (double& c : centroid) c += 0.00001;

  const struct {
    const char* options;
    bool centroid;
  } cases[] = {
      {"method=3", true}, {"method=6", true}, {"method=10", true}, {"method=2", false}, {"method=2 fixscale=1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    ScratchDir dir;
    const std::string report = RunJob(dir, "plane", TransformFixture("plane_points.txt"), "pts.txt",
                                      std::string(c.options) + " nDecimal=0.00000", "PTS.TC");
    ASSERT_FALSE(report.empty());
    const Document doc = ConvertAndDump(dir, report);
    QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
    ASSERT_EQ(doc.tables.size(), 3u);
    const DocTable& table = doc.tables[0];
    // Two header rows plus one row per common point; the 12-row first table of the method=2 case
    // in EachKindOfSection fits ten common points.
    const int points = 2 + common;
    // The third table is two header rows and three transformed points, whichever method is used.
    EXPECT_EQ(doc.tables[2].rows, 2 + 3);  // the points transformed: no centroid row
    if (!c.centroid) {
      EXPECT_EQ(table.rows, points);
      for (const auto& [at, cell] : table.cells) EXPECT_EQ(cell.text.find("Trọng tâm"), std::string::npos);
      continue;
    }
    ASSERT_EQ(table.rows, points + 1);
    const int row = table.rows;
    EXPECT_EQ(table.spans.count({row, 1, row, 2}), 1u);
    EXPECT_EQ(Trimmed(table.Text(row, 1)), "Trọng tâm");
    // The report's own cells, and the numbers they hold.
    const std::string reportText = ReadAll(report);
    const size_t at = reportText.find(T("Trọng tâm"));
    ASSERT_NE(at, std::string::npos);
    // The row runs from the '\n' before the label to the '\r' of its CRLF ending, and the report
    // text is searched in its TCVN3 form.
    const size_t begin = reportText.rfind('\n', at) + 1;
    std::istringstream reportRow(reportText.substr(begin, reportText.find('\r', at) - begin));
    std::vector<std::string> reportCells;
    for (std::string cell; std::getline(reportRow, cell, '|');) reportCells.push_back(Trimmed(cell));
    ASSERT_GE(reportCells.size(), 7u);
    for (int j = 3; j <= 6; ++j) {
      SCOPED_TRACE(j);
      // Document column j is compared with report cell j-1; the shift fits a row that opens with
      // "|" (an empty first piece) and whose label fills columns 1 and 2 as one report cell.
      EXPECT_EQ(Trimmed(table.Text(row, j)), reportCells[static_cast<size_t>(j - 1)]);
      // nDecimal=0.00000 prints five decimals, so the allowed error is half of the last digit,
      // 0.000005, plus a little slack for rounding.
      EXPECT_NEAR(std::stod(table.Text(row, j)), centroid[static_cast<size_t>(j - 3)], 0.000005 + 1e-9);
      EXPECT_EQ(table.Cell(row, j).align, '2');
    }
    // Dotted lines between the points; the centroid row keeps solid lines.
    EXPECT_TRUE(table.Dotted(points - 1, 1, 'b'));
    EXPECT_FALSE(table.Dotted(points, 1, 'b'));
    EXPECT_FALSE(table.Dotted(row, 1));
  }
}

TEST(TransformationReader, TwoResultsGiveBothSectionsAndOneClosingBlock) {
  ScratchDir dir;
  const std::string zone = ZoneReport(dir, "zone.txt");
  const std::string plane = PlaneReport(dir, "plane.txt");
  ASSERT_FALSE(zone.empty());
  ASSERT_FALSE(plane.empty());
  // The two reports are joined into one .TC file, which must yield the zone tables, then the plane
  // tables, each title once and a single closing block at the end.
  WriteAll(dir.Path("BOTH.TC"), ReadAll(zone) + ReadAll(plane));
  const Document doc = ConvertAndDump(dir, dir.Path("BOTH.TC"));
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  ASSERT_EQ(Shapes(doc), (std::vector<std::pair<int, int>>{{4, 4}, {5, 6}, {12, 6}, {5, 3}, {5, 6}}));
  EXPECT_EQ(doc.Count("KẾT QUẢ TÍNH CHUYỂN MÚI TỌA ĐỘ"), 1u);
  EXPECT_EQ(doc.Count("KẾT QUẢ TÍNH CHUYỂN TỌA ĐỘ PHẲNG THEO PHƯƠNG PHÁP HELMERT"), 1u);
  EXPECT_EQ(doc.Count("Ngày . . . tháng . . . năm . . ."), 1u);
  EXPECT_EQ(doc.Count("*** Tính theo chương trình Quorvil 3.0 for Windows ***"), 1u);
}

// A report with no recognisable section still converts to a saved document, holding no table and
// only the closing block.
TEST(TransformationReader, ReportWithoutSectionsGivesTheClosingBlockAlone) {
  ScratchDir dir;
  WriteAll(dir.Path("EMPTY.TC"), "\r\nnothing here\r\n");
  const Document doc = ConvertAndDump(dir, dir.Path("EMPTY.TC"));
  QV_SKIP_WITHOUT_PYTHON_DOCX(doc);
  EXPECT_TRUE(doc.tables.empty());
  EXPECT_EQ(doc.Count("Ngày . . . tháng . . . năm . . ."), 1u);
}

}  // namespace
}  // namespace qv::readertest
