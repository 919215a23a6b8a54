// Tables that strain the page: every report kind with a 10-character coordinate
// in every cell of its tables, and a report of 12 000 observations. The written
// document is read back (fixtures/read_docx.py --words) and measured with the
// measures of Times New Roman, the face the documents name.
#include <regex>

#include "document.h"
#include "reader_test_util.h"
#include "tcvn3.h"

namespace qv::readertest {
namespace {

// Lines of a report with their CR LF ends taken off.
std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> out;
  std::istringstream in(content);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Every table row of the report that holds a decimal number (its data rows)
// with each non-empty cell replaced by a 10-character coordinate.
std::string Widened(const std::string& report) {
  static const std::regex decimal("[0-9]\\.[0-9]");
  std::vector<std::string> lines = Lines(report);
  for (std::string& line : lines) {
    if (std::count(line.begin(), line.end(), '|') < 3 || !std::regex_search(line, decimal)) continue;
    const size_t first = line.find('|'), last = line.rfind('|');
    std::string out = line.substr(0, first + 1);
    for (size_t start = first + 1; start <= last;) {
      const size_t end = line.find('|', start);
      const std::string cell = line.substr(start, end - start);
      out += (cell.find_first_not_of(' ') == std::string::npos ? cell : std::string("5741671.48")) + "|";
      start = end + 1;
    }
    line = out + line.substr(last + 1);
  }
  return Joined(lines);
}

// A document's tables as read_docx.py --words lists them.
struct WordsTable {
  int rows = 0, cols = 0, header = 0;
  std::vector<int> widths;  // twips, from column 1
  struct Paragraph {
    int first = 0, last = 0;  // grid columns of its cell
    bool bold = false;
    double points = 0;
    std::string text;  // UTF-8
  };
  std::vector<Paragraph> paragraphs;
};

std::vector<WordsTable> ReadWords(const std::string& docPath, const std::string& scratch, bool& skip) {
  std::vector<WordsTable> tables;
  const std::string out = scratch + ".words";
  const int status = RunCommand(
      {"/usr/bin/python3", std::string(QUORVIL_WORDCONV_FIXTURES) + "/read_docx.py", docPath, "--words"},
      out);
  skip = status == 77 || status == 127;
  if (skip) return tables;
  EXPECT_EQ(status, 0) << ReadAll(out);
  std::istringstream in(ReadAll(out));
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("T ", 0) == 0) {
      tables.emplace_back();
      std::istringstream t(line.substr(2));
      std::string word;
      t >> tables.back().rows >> tables.back().cols >> word >> tables.back().header >> word;
      for (int w = 0; t >> w;) tables.back().widths.push_back(w);
    } else if (line.rfind("W ", 0) == 0 && !tables.empty()) {
      WordsTable::Paragraph p;
      char bold = 0;
      int half = 0;
      std::istringstream w(line.substr(2));
      w >> p.first >> p.last >> bold >> half;
      p.bold = bold == 'B';
      p.points = half / 2.0;
      const size_t a = line.find('|'), b = line.rfind('|');
      p.text = line.substr(a + 1, b - a - 1);
      tables.back().paragraphs.push_back(p);
    }
  }
  return tables;
}

// Room for the text in a cell: its columns less the cell margins the document
// writes (108 twips a side) and half a point of border line.
constexpr int kCellMargins = 2 * 108 + 10;

// Every word of every cell fits its columns at the size it is written in, and
// no table is set below 9 pt.
void ExpectWordsFit(const std::vector<WordsTable>& tables) {
  for (size_t k = 0; k < tables.size(); ++k) {
    const WordsTable& t = tables[k];
    ASSERT_EQ(static_cast<int>(t.widths.size()), t.cols) << "table " << k + 1;
    for (const WordsTable::Paragraph& p : t.paragraphs) {
      int room = -kCellMargins;
      for (int c = p.first; c <= p.last; ++c) room += t.widths[static_cast<size_t>(c - 1)];
      const int word = wordconv::WidestWordTwips(Utf8ToU32(p.text), p.points, p.bold);
      EXPECT_LE(word, room) << "table " << k + 1 << ", columns " << p.first << "-" << p.last << ", " << p.points
                            << " pt: \"" << p.text << "\"";
      EXPECT_GE(p.points, 9.0) << "table " << k + 1;
    }
  }
}

TEST(WideTables, EveryWordFitsItsColumnInEveryReportKind) {
  struct Case {
    const char* job;
    std::string fixture;
    const char* input;
    const char* options;
    const char* report;
    std::vector<std::pair<std::string, std::string>> extra;
  };
  const Case cases[] = {
      {"adjust-level", EngineFixture("level/constrained.txt"), "level.txt",
       "AdjustMethod=2 dcKieuLuoi=2 nDecimal=0.000", "LEVEL.DC", {}},
      {"adjust-level", EngineFixture("level/free.txt"), "lfree.txt", "AdjustMethod=1 DeviationLimit=0.003",
       "LFREE.DC", {}},
      {"adjust-plan", EngineFixture("plan/free.txt"), "free.txt",
       "NetworkType=2 AdjustMethod=1 DeviationLimit=10 ScaleFactorK0=1", "FREE.BS",
       {{EngineFixture("plan/free.xy"), "FREE.XY"}}},
      {"adjust-plan", EngineFixture("plan/constrained.txt"), "constrained.txt",
       "NetworkType=2 AdjustMethod=2 ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1", "CONSTRAINED.BS",
       {{EngineFixture("plan/constrained.xy"), "CONSTRAINED.XY"}}},
      {"design-plan", EngineFixture("plan/design.txt"), "design.txt", "", "DESIGN.DCX",
       {{EngineFixture("plan/design.xy"), "DESIGN.XY"}}},
      {"prelim", EngineFixture("prelim/closures.txt"), "closures.txt",
       "ScaleFactorK0=0.9999 HC_Elip=2 HC_MP=1 AdjustMethod=1 ProjectionHeight=10 nDecimal=0.0000", "CLOSURES.KL",
       {}},
      {"zone", TransformFixture("zone_xy_xy.txt"), "zone.txt",
       "mode=0 'system=VN 2000' KoTC1=0.9999 KoTC2=0.9999 HoTC1=0 HoTC2=250 nDecimal=0.000", "ZONE.TC", {}},
      {"plane", TransformFixture("plane_points.txt"), "plane.txt", "method=2 nDecimal=0.000", "PLANE.TC", {}},
      {"plane", TransformFixture("plane_points.txt"), "affine.txt", "method=3 nDecimal=0.000", "AFFINE.TC", {}},
      {"spatial", TransformFixture("spatial_points.txt"), "spatial.txt", "nDecimal=0.000", "SPATIAL.TC", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    ScratchDir dir;
    const std::string report = RunJob(dir, c.job, c.fixture, c.input, c.options, c.report, c.extra);
    ASSERT_FALSE(report.empty());
    const std::string wide = Widened(ReadAll(report));
    ASSERT_NE(wide, ReadAll(report));
    WriteAll(report, wide);
    const Conversion conversion = Convert(report);
    ASSERT_EQ(conversion.outcome, wordconv::ConvertOutcome::Saved)
        << (conversion.messages.empty() ? "" : conversion.messages[0]);
    bool skip = false;
    const std::vector<WordsTable> tables = ReadWords(conversion.document, dir.Path("doc"), skip);
    if (skip) GTEST_SKIP() << "python3-docx is not installed";
    ASSERT_FALSE(tables.empty());
    ExpectWordsFit(tables);
    if (std::string(c.job) == "design-plan") {
      // The design tables' fixed 2.5 cm columns keep their width: the tables
      // are set smaller instead.
      const WordsTable& angles = tables[4];
      ASSERT_EQ(angles.cols, 5);
      EXPECT_EQ(std::vector<int>(angles.widths.begin() + 1, angles.widths.end() - 1),
                (std::vector<int>{1418, 1418, 1418}));
      EXPECT_LT(angles.paragraphs.back().points, 14.0);
    }
  }
}

TEST(WideTables, TwelveThousandObservationsAreAllConverted) {
  ScratchDir dir;
  const std::string report = RunJob(dir, "adjust-level", EngineFixture("level/constrained.txt"), "level.txt",
                                    "AdjustMethod=2 dcKieuLuoi=2 nDecimal=0.000", "LEVEL.DC");
  ASSERT_FALSE(report.empty());
  // The observation table's rows follow the ruler under its header; its first
  // row, renumbered, becomes 12 000 rows.
  std::vector<std::string> lines = Lines(ReadAll(report));
  const auto ruler = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("|----|--------") != std::string::npos; });
  ASSERT_NE(ruler, lines.end());
  const size_t at = static_cast<size_t>(ruler - lines.begin()) + 1;
  const std::string first = lines[at];
  const size_t a = first.find('|'), b = first.find('|', a + 1);
  size_t rows = 0;
  while (at + rows < lines.size() && std::count(lines[at + rows].begin(), lines[at + rows].end(), '|') >= 8) ++rows;
  ASSERT_GT(rows, 0u);
  std::vector<std::string> many;
  for (int i = 1; i <= 12000; ++i) many.push_back(first.substr(0, a + 1) + std::to_string(i) + first.substr(b));
  lines.erase(lines.begin() + static_cast<long>(at), lines.begin() + static_cast<long>(at + rows));
  lines.insert(lines.begin() + static_cast<long>(at), many.begin(), many.end());
  WriteAll(report, Joined(lines));

  const Conversion conversion = Convert(report);
  ASSERT_EQ(conversion.outcome, wordconv::ConvertOutcome::Saved)
      << (conversion.messages.empty() ? "" : conversion.messages[0]);
  bool skip = false;
  const std::vector<WordsTable> tables = ReadWords(conversion.document, dir.Path("doc"), skip);
  if (skip) GTEST_SKIP() << "python3-docx is not installed";
  ASSERT_EQ(tables.size(), 4u);
  const WordsTable& observations = tables[3];
  EXPECT_EQ(observations.rows, 2 + 12000);
  // Its two header rows repeat on every page it runs onto.
  EXPECT_EQ(observations.header, 2);
  const auto lastNumber =
      std::find_if(observations.paragraphs.rbegin(), observations.paragraphs.rend(),
                   [](const WordsTable::Paragraph& p) { return p.first == 1; });
  ASSERT_NE(lastNumber, observations.paragraphs.rend());
  EXPECT_EQ(lastNumber->text, "12000");
  ExpectWordsFit(tables);
}

}  // namespace
}  // namespace qv::readertest
