#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <numeric>

#include "../../common/save/tests/interrupted_save.h"
#include "../../common/tests/run_program.h"
#include "../../common/tests/temp_folder.h"
#include "document.h"
#include "readers.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "wordconv_test_util.h"

namespace qv::wordconv {
namespace {

using test::RecordingHost;
using test::Utf8;

// ---------------------------------------------------------------------------
// TCVN3 to Unicode

TEST(Tcvn3ToUnicode, LettersCapitalsAndOtherBytes) {
  struct Case {
    std::string in;
    bool upper;
    std::string want;
  } cases[] = {
      {T("Kết quả"), false, "Kết quả"},
      {T("Kết quả"), true, "KẾT QUẢ"},
      {"\xAE", false, "đ"},
      {"\xAE", true, "Đ"},
      {"\xA7", false, "Đ"},
      {"\xA7", true, "Đ"},
      {"\xA1\xA2\xA3\xA4\xA5\xA6", false, "ĂÂÊÔƠƯ"},
      {"\xA1\xA2\xA3\xA4\xA5\xA6", true, "ĂÂÊÔƠƯ"},
      {"Net1 | 12.5 x", false, "Net1 | 12.5 x"},
      {"Net1 | 12.5 x", true, "NET1 | 12.5 X"},
      {"", true, ""},
      // Bytes that are no letter: their code-page character (0x80 is the euro sign).
      {"\x80\xE0", false, "€à"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8(Tcvn3ToUnicode(c.in, c.upper)), c.want) << c.want;
    // The same text staged unconverted and converted in the document later.
    EXPECT_EQ(Utf8(Tcvn3ToUnicode(std::u32string_view(CodePageToUnicode(c.in)), c.upper)), c.want) << c.want;
  }
}

TEST(Tcvn3ToUnicode, EveryByteGivesOneCharacterAndLettersLeaveTheCodePage) {
  int letters = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::u32string conv = Tcvn3ToUnicode(byte, false);
    ASSERT_EQ(conv.size(), 1u);
    // 0xFD is "ý" in both codes; its capital tells it from a plain byte.
    if (b >= 0x80 && (conv != CodePageToUnicode(byte) || Tcvn3ToUnicode(byte, true) != conv)) ++letters;
  }
  EXPECT_EQ(letters, 74);
  EXPECT_EQ(Utf8(Tcvn3ToUnicode("\xFD", true)), "Ý");
  // Unconverted report bytes are one to one with their characters.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::u32string chars = CodePageToUnicode(all);
  std::sort(chars.begin(), chars.end());
  EXPECT_EQ(std::unique(chars.begin(), chars.end()), chars.end());
}

// ---------------------------------------------------------------------------
// Report lines and staging rows

class ReportFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& content) {
    const std::string path = dir_.Path("r.dc");
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  qv::test::TempFolder dir_{"qv_wordops"};
};

TEST_F(ReportFileTest, SkipToLineFindsTheMarkerInsideALineAndKeepsCase) {
  ReportFile f;
  ASSERT_TRUE(f.Open(Write("one\r\n  Bang 1: heights  \r\nbang 2\nBang 2: x\r\nlast")));
  std::string line = "Bang 1";
  ASSERT_TRUE(SkipToLine(f, line));
  EXPECT_EQ(line, "  Bang 1: heights  ");
  line = "Bang 2";  // "bang 2" in other case is passed over
  ASSERT_TRUE(SkipToLine(f, line));
  EXPECT_EQ(line, "Bang 2: x");
  line = "";  // an empty marker is the next line
  ASSERT_TRUE(SkipToLine(f, line));
  EXPECT_EQ(line, "last");
  line = "last";  // at the end: false at once, the marker stays
  EXPECT_FALSE(SkipToLine(f, line));
  EXPECT_EQ(line, "last");
  EXPECT_THROW(f.ReadLine(), ConversionError);
}

TEST_F(ReportFileTest, MissingMarkerNamesTheReport) {
  ReportFile f;
  const std::string path = Write("a\nb\n");
  ASSERT_TRUE(f.Open(path));
  try {
    SkipToMarker(f, "Sai so");
    FAIL();
  } catch (const ConversionError& e) {
    const std::string msg = Tcvn3ToUtf8(e.Message);
    EXPECT_NE(msg.find("\"" + Tcvn3ToUtf8(PathForMessage(path)) + "\""), std::string::npos) << msg;
    EXPECT_NE(msg.find("Sai so"), std::string::npos) << msg;
  }
}

TEST(TableRows, GrowthKeepsStagedRowsAndStageRowEmptiesTheRow) {
  TableRows rows;
  ResetTableRows(rows);
  ASSERT_EQ(rows.size(), 1001u);
  rows[5].Cell[2] = "kept";
  GrowTableRows(rows, 980);  // highest 1000 >= 1000: no growth
  EXPECT_EQ(rows.size(), 1001u);
  GrowTableRows(rows, 981);  // highest 1000 < 1001: up to 981 + 500
  EXPECT_EQ(rows.size(), 1482u);
  EXPECT_EQ(rows[5].Cell[2], DocText("kept"));
  rows[7].Cell[3] = "old";
  TableRow& r = StageRow(rows, 7);
  EXPECT_TRUE(r.Cell[3].empty());
}

// ---------------------------------------------------------------------------
// Document operations

class SessionTest : public ::testing::Test {
 protected:
  RecordingHost host;
  WordSession s{host};
  void SetUp() override {
    ResetTableRows(s.Rows);
    s.OpenWordDocument(false);
  }
  // Stages a table of texts (row 0: alignments).
  void Stage(const std::vector<std::vector<std::string>>& rows) {
    for (size_t i = 0; i < rows.size(); ++i)
      for (size_t j = 0; j < rows[i].size(); ++j) s.Rows[i].Cell[j + 1] = rows[i][j];
  }
  const Table& Last() { return *s.LastTable(); }
  std::string CellText(int r, int c) { return Utf8(Last().CellAt(r, c)->Text()); }
  std::vector<const Paragraph*> Paragraphs() {
    std::vector<const Paragraph*> out;
    for (const Block& b : s.Doc().Body())
      if (const auto* p = std::get_if<Paragraph>(&b)) out.push_back(p);
    return out;
  }
};

TEST_F(SessionTest, NoBreakJoinsOneParagraphAndTablesComeAfterIt) {
  s.WriteParagraph("a", 0, true);
  s.WriteParagraph("b\tc", 0, true);
  s.WriteParagraph("d", 2, true);
  s.WriteParagraph("", 0);
  s.WriteParagraph(Tcvn3ToUnicode(T("Bảng 1"), true), 1);
  Stage({{"1"}, {"x"}});
  s.AddTable(1, 1, 1, s.Rows);
  s.WriteParagraph("after", 0);
  const auto& body = s.Doc().Body();
  ASSERT_EQ(body.size(), 5u);  // joined, title, table, "after", the open end
  EXPECT_EQ(Utf8(std::get<Paragraph>(body[0]).Text), "ab\tcd");
  EXPECT_EQ(std::get<Paragraph>(body[0]).Alignment, 0);
  EXPECT_EQ(Utf8(std::get<Paragraph>(body[1]).Text), "BẢNG 1");
  EXPECT_EQ(std::get<Paragraph>(body[1]).Alignment, 1);
  EXPECT_TRUE(std::holds_alternative<Table>(body[2]));
  EXPECT_EQ(Utf8(std::get<Paragraph>(body[3]).Text), "after");
}

TEST_F(SessionTest, AddTableAlignsColumnsFillsCellsAndYieldsPerRow) {
  Stage({{"1", "", "2x", "7"}, {"a", "b", "c", "d"}, {"S\xE8", "", "3\r\nTT", ""}});
  s.AddTable(1, 2, 4, s.Rows, 10.0);
  EXPECT_EQ(host.yields, 2);
  const Table& t = Last();
  const int want[] = {1, 0, 2, 0};  // empty and unknown codes: left
  for (int c = 1; c <= 4; ++c)
    EXPECT_EQ(t.CellAt(2, c)->Paragraphs.front().Alignment, want[c - 1]) << c;
  EXPECT_EQ(CellText(2, 1), "Sè");  // unconverted: the code page's character
  EXPECT_EQ(t.CellAt(2, 3)->Paragraphs.size(), 2u);
  EXPECT_EQ(CellText(2, 3), "3\r\nTT");
  EXPECT_EQ(t.CellAt(1, 1)->Paragraphs.front().FontSize, 10.0);
}

TEST_F(SessionTest, ShapingTheLastTable) {
  Stage({{"1", "0", "2"}, {"S\xe8", "T\xaan", ""}, {"TT", "", "H"}, {"1", "A", "2.5"}, {"2", "B", "3.5"}});
  s.AddTable(1, 4, 3, s.Rows);
  s.ConvertCellRange(1, 1, 2, 3, false);
  s.FormatHeaderRows(2);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_TRUE(Last().CellAt(r, c)->Paragraphs.front().Bold);
      EXPECT_EQ(Last().CellAt(r, c)->Paragraphs.front().Alignment, 1);
    }
  EXPECT_FALSE(Last().CellAt(3, 1)->Paragraphs.front().Bold);
  EXPECT_TRUE(Last().AutoFit());
  s.SetColumnWidth(2, 5);
  EXPECT_EQ(Last().ColumnWidth(2), 2835);
  s.SetCellsVerticalAlignment(1, 1, 2, 3, 1);
  s.MergeCells(1, 1, 2, 1);  // vertical: both texts kept
  EXPECT_EQ(CellText(1, 1), "Số\r\nTT");
  EXPECT_EQ(CellText(2, 1), "Số\r\nTT");  // the block counts in both rows
  s.MergeCells(1, 2, 1, 3);  // horizontal: the empty cell adds nothing
  EXPECT_EQ(CellText(1, 2), "Tên");
  EXPECT_EQ(Last().CellAt(1, 3), nullptr);
  EXPECT_EQ(Last().CellAt(1, 1)->VerticalAlignment, 1);
  s.SetInsideBorders(3, 1, 4, 3);
  EXPECT_EQ(Last().Edges(3, 1), (DottedEdges{false, true, false, true}));
  EXPECT_EQ(Last().Edges(4, 2), (DottedEdges{true, false, true, true}));
  EXPECT_EQ(Last().Edges(2, 2), DottedEdges{});
  // A block below the last row changes nothing; a cell that is gone ends the run.
  s.SetInsideBorders(5, 1, 4, 3);
  s.SetCellsVerticalAlignment(5, 1, 5, 3, 1);
  EXPECT_THROW(s.MergeCells(1, 3, 2, 3), ConversionError);
  s.ConvertCellRange(3, 1, 3, 3, true);  // no letters: unchanged
  EXPECT_EQ(CellText(3, 2), "A");
}

TEST_F(SessionTest, SaveWritesOpensAndRefusesAnUnwritableName) {
  s.WriteParagraph("x", 0);
  const qv::test::TempFolder folder("qv_wordsave");
  const std::filesystem::path& dir = folder.Dir();
  const std::string ok = (dir / "NET1.DOC").string();
  s.SaveWordDocument(ok, true, false);
  EXPECT_TRUE(std::filesystem::is_regular_file(ok));
  EXPECT_EQ(host.opened, std::vector<std::string>{ok});
  EXPECT_FALSE(s.IsOpen());
  s.OpenWordDocument(false);
  EXPECT_THROW(s.SaveWordDocument((dir / "no such" / "A.DOC").string(), true, false), ConversionError);
  // A name taken by a folder: the document cannot replace it, nothing is opened
  // and no temporary file is left behind.
  // The message says why, in the program's words.
  std::filesystem::create_directories(dir / "B.DOC");
  s.OpenWordDocument(false);
  std::string said;
  try {
    s.SaveWordDocument((dir / "B.DOC").string(), true, false);
  } catch (const ConversionError& e) {
    said = e.Message;
  }
  EXPECT_EQ(said, T("Không ghi được tệp \"") + PathForMessage((dir / "B.DOC").string()) +
                      T("\" (tên này không dẫn tới một tệp thông thường)!"));
  EXPECT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
}

TEST_F(SessionTest, DocumentsTakeThePermissionsTheUmaskGives) {
  const qv::test::TempFolder folder("qv_wordmode");
  const std::filesystem::path& dir = folder.Dir();
  const struct {
    mode_t umask;
    mode_t mode;
  } cases[] = {{022, 0644}, {027, 0640}, {002, 0664}};
  for (const auto& c : cases) {
    const std::string path = (dir / "NET1.DOC").string();
    // A new document each time: one that replaces another keeps that one's
    // permissions.
    std::filesystem::remove(path);
    const mode_t old = ::umask(c.umask);
    s.OpenWordDocument(false);
    s.WriteParagraph("x", 0);
    s.SaveWordDocument(path, false, false);
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.mode) << std::oct << c.umask;
  }
}

// ---------------------------------------------------------------------------
// Column widths and the table's size

// A table of `rows` x `cols` holding `text` in every cell, the document's 14 pt
// unless `points` is given.
Table FilledTable(int rows, int cols, const std::u32string& text, double points = 0) {
  Table t(rows, cols, Paragraph{});
  if (points > 0) t.SetFontSize(points);
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) t.SlotCell(r, c).Paragraphs.front().Text = text;
  return t;
}

// Room for the widest word of every cell of the table at the laid-out size.
void ExpectWordsFit(const Table& t, const Table::Layout& layout) {
  for (int r = 1; r <= t.Rows(); ++r)
    for (int c = 1; c <= t.Cols(); ++c) {
      int orow = 0, ocol = 0;
      t.SlotOrigin(r, c, orow, ocol);
      if (orow != r || ocol != c) continue;
      const TableCell& cell = t.SlotCell(r, c);
      int room = -Table::kCellPadding;
      for (int k = 0; k < cell.ColSpan; ++k) room += layout.Widths[static_cast<size_t>(c - 1 + k)];
      for (const Paragraph& p : cell.Paragraphs)
        EXPECT_LE(WidestWordTwips(p.Text, layout.FontSize, p.Bold), room) << r << "," << c;
    }
}

int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

TEST(TableLayout, NarrowTablesKeepTheirSizeAndFittedWidths) {
  // At 50 pt a twip is a thousandth of an em: digits are half an em, a point
  // and a blank a quarter.
  const struct {
    std::u32string text;
    int word;
  } words[] = {
      {U"5741671.48", 4750},
      {U"Chiều dài 5741671.48 m", 4750},
      {U"287 39 39.20", 5250},  // an angle is read on one line
      {U"1/ 321500", 4028},
      {U"DC1 DC2", 1890},
      {U"A 12", 1000},
      {U"12\t34", 1000},
  };
  for (const auto& w : words) EXPECT_EQ(WidestWordTwips(w.text, 50, false), w.word) << Utf8(w.text);
  EXPECT_EQ(WidestWordTwips(U"5741671.48", 14, false), 1330);
  EXPECT_EQ(TextTwips(U"ab cd", 10, false), TextTwips(U"ab", 10, false) + TextTwips(U" cd", 10, false));
  Table t = FilledTable(3, 3, U"5741671.48");
  t.SetAutoFit(true);
  const Table::Layout layout = t.LayoutFor(Document::kTextWidth);
  EXPECT_EQ(layout.FontSize, 14);
  EXPECT_EQ(layout.Widths, std::vector<int>(3, 1330 + Table::kCellPadding));
}

TEST(TableLayout, WideTablesAreSetSmallerBeforeAWordBreaks) {
  struct Case {
    const char* what;
    int cols;
    std::vector<double> fixedCm;  // leading fixed columns
    double size;                  // the table's own size; 0: the document's
    double wantSize;
    bool fitsText;  // within the text width
  } cases[] = {
      // Seven fitted columns of coordinates: 11 pt is the largest size at
      // which all seven fit the text width.
      {"seven fitted", 7, {}, 0, 11, true},
      // The design columns of 2.5 cm keep their width: 12 pt fits the word
      // into them; the 1.5 cm column cannot hold it even at 9 pt and widens.
      {"fixed design columns", 5, {1.5, 2.5, 2.5, 2.5, 3.5}, 0, 12, true},
      // A 10 pt table of eight columns goes down to 9.5 pt.
      {"eight at 10 pt", 8, {}, 10, 9.5, true},
      // Ten columns do not fit even at 9 pt: the words stay whole and the
      // table is wider than the text.
      {"ten", 10, {}, 0, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t = FilledTable(4, c.cols, U"5741671.48", c.size);
    t.SetAutoFit(true);
    for (size_t k = 0; k < c.fixedCm.size(); ++k)
      t.SetColumnWidth(static_cast<int>(k + 1), static_cast<int>(std::lround(c.fixedCm[k] * 28.35 * 20)));
    const Table::Layout layout = t.LayoutFor(Document::kTextWidth);
    EXPECT_EQ(layout.FontSize, c.wantSize);
    EXPECT_EQ(Sum(layout.Widths) <= Document::kTextWidth, c.fitsText) << Sum(layout.Widths);
    ExpectWordsFit(t, layout);
    for (size_t k = 1; k < c.fixedCm.size(); ++k) EXPECT_EQ(layout.Widths[k], t.ColumnWidth(static_cast<int>(k + 1)));
  }
}

TEST(TableLayout, ColumnsGiveUpRoomDownToTheirWords) {
  // Two long sentences want more than the text width; they give up room,
  // while the coordinates' column and two short columns under a merged
  // heading keep their words whole: the heading's word widens its columns.
  Table t(3, 4, Paragraph{});
  const std::u32string sentence = U"a long sentence of many words that wants a whole line of its own";
  t.SlotCell(2, 1).Paragraphs.front().Text = U"5741671.48";
  t.SlotCell(2, 2).Paragraphs.front().Text = sentence;
  t.SlotCell(3, 2).Paragraphs.front().Text = sentence + sentence;
  t.SlotCell(2, 3).Paragraphs.front().Text = U"x";
  t.SlotCell(2, 4).Paragraphs.front().Text = U"y";
  t.SlotCell(1, 3).Paragraphs.front().Text = U"Unbreakable-heading-over-two-columns";
  t.SlotCell(1, 3).Paragraphs.front().Bold = true;
  ASSERT_TRUE(t.MergeSlots(1, 3, 1, 4));
  t.SetAutoFit(true);
  const Table::Layout layout = t.LayoutFor(Document::kTextWidth);
  EXPECT_EQ(layout.FontSize, 14);
  EXPECT_LE(Sum(layout.Widths), Document::kTextWidth);
  EXPECT_GE(Sum(layout.Widths), Document::kTextWidth - 4);  // rounded down per column
  EXPECT_EQ(layout.Widths[0], 1330 + Table::kCellPadding);  // wants no more than its word
  EXPECT_GT(layout.Widths[2] + layout.Widths[3], 2 * (TextTwips(U"x", 14, false) + Table::kCellPadding) + 1000);
  ExpectWordsFit(t, layout);
  // Without fitting to contents the columns share the text width, and still
  // hold their words.
  t.SetAutoFit(false);
  const Table::Layout shared = t.LayoutFor(Document::kTextWidth);
  EXPECT_EQ(shared.FontSize, 14);
  ExpectWordsFit(t, shared);
}

// ---------------------------------------------------------------------------
// Hand-off and dispatch

TEST(Dispatch, KindsAndDocumentNames) {
  struct Case {
    const char* path;
    ReportKind kind;
    const char* doc;
  } cases[] = {
      {"/home/u/Data/Net1.DC", ReportKind::Levelling, "/home/u/Data/NET1.DOC"},
      {"/home/u/Data/Net1.dc", ReportKind::Levelling, "/home/u/Data/NET1.DOC"},
      {"/home/u/Data/net1.tc", ReportKind::Transformation, "/home/u/Data/NET1.DOC"},
      {"/d/Luoi/abc.bs", ReportKind::Adjustment, "/d/Luoi/ABC_BS.DOC"},
      {"/d/Luoi/abc.Kl", ReportKind::Check, "/d/Luoi/ABC_KL.DOC"},
      {"/d/Luoi/tk1.DCX", ReportKind::Design, "/d/Luoi/TK1_DCX.DOC"},
      {"/d/Luoi/a.b.dc ", ReportKind::Levelling, "/d/Luoi/A.B.DOC"},
      {"/d/Luoi/Net1.txt", ReportKind::Unsupported, ""},
      {"/d/My.Data/Net1", ReportKind::Unsupported, ""},
      {"/d/Luoi/Net1.dcxx", ReportKind::Unsupported, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfReport(c.path), c.kind) << c.path;
    EXPECT_EQ(DocumentPath(c.path, c.kind), c.doc) << c.path;
  }
}

TEST(Dispatch, RequestSplitsAtTheFirstSlash) {
  struct Case {
    const char* text;
    const char* title;
    const char* path;
  } cases[] = {
      {"Quorvil 3.0 for Windows//home/u/Data/Net1.DC", "Quorvil 3.0 for Windows", "/home/u/Data/Net1.DC"},
      {"  T/  /a b/c.bs  ", "T", "/a b/c.bs"},
      {"T/", "T", ""},
      {"no slash", "no slash", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const ExportRequest r = ParseExportRequest(c.text);
    EXPECT_EQ(r.Title, c.title) << c.text;
    EXPECT_EQ(r.Path, c.path) << c.text;
  }
  EXPECT_EQ(Tcvn3ToUtf8(ConversionLabel("/x/Net1.DC")), "Chuyển tệp \"/x/Net1.DC\" sang Word!");
}

TEST(Dispatch, MissingAndUnsupportedReportsWriteNothing) {
  const qv::test::TempFolder folder("qv_dispatch");
  const std::filesystem::path& dir = folder.Dir();
  std::filesystem::create_directories(dir / "sub.dc");
  std::ofstream((dir / "Net1.txt").string()) << "x";
  // A path as the messages name it.
  const auto shown = [](const std::filesystem::path& p) { return Tcvn3ToUtf8(PathForMessage(p.string())); };
  // A teammate's link in the team's folder (anyone may write it) to a report
  // of the user's that is not there.
  const std::filesystem::path team = dir / "nhóm", link = team / "NET.DC", gone = dir / "NET.DC";
  std::filesystem::create_directory(team);
  std::filesystem::permissions(team, std::filesystem::perms::all);
  std::filesystem::create_symlink(gone, link);
  struct Case {
    std::string path;
    ConvertOutcome outcome;
    std::string message;
  } cases[] = {
      {"", ConvertOutcome::MissingFile, "Tệp \"\" không tồn tại!"},
      {(dir / "none.dc").string(), ConvertOutcome::MissingFile, "Tệp \"" + shown(dir / "none.dc") + "\" không tồn tại!"},
      // Something is there: it is called what it is.
      {(dir / "sub.dc").string(), ConvertOutcome::Failed,
       "Không đọc được tệp: " + shown(dir / "sub.dc") + " (là một thư mục, không phải tệp)"},
      {(dir / "Net1.txt").string(), ConvertOutcome::Unsupported, "File \"" + shown(dir / "Net1.txt") + "\" not support!"},
      // Refused for the link, wherever it leads: not said to be missing.
      {link.string(), ConvertOutcome::Failed,
       "Không đọc được tệp: " + shown(link) + " (liên kết " + shown(link) +
           " nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: " + shown(gone) + ")"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    EXPECT_EQ(ConvertReportFile(c.path, host), c.outcome) << c.path;
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(host.opened.empty());
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(team), {}), 1);
}

// A save of a document that was interrupted leaves it part new, part earlier,
// and a copy of its earlier text. Converting the report again names the copy
// in the converter, whose window shows the dispatch's messages, and in qdoc,
// which prints them.
TEST(Dispatch, ASaveOverADocumentAnInterruptedSaveLeftNamesItsCopy) {
  const qv::test::TempFolder folder("qv_dispatch");
  const std::string report = folder.Path("NET.DC");
  std::ofstream(report, std::ios::binary)
      << std::ifstream(std::string(QUORVIL_ENGINE_FIXTURES) + "/level/constrained_dc.golden", std::ios::binary)
             .rdbuf();
  const std::string document = DocumentPath(report, KindOfReport(report));
  {
    RecordingHost first;
    ASSERT_EQ(ConvertReportFile(report, first), ConvertOutcome::Saved);
    ASSERT_TRUE(first.messages.empty());
  }
  // Everything the conversion said, a line each (UTF-8).
  const struct {
    const char* how;
    std::function<std::string()> convert;
  } cases[] = {
      {"the converter",
       [&] {
         RecordingHost host;
         EXPECT_EQ(ConvertReportFile(report, host), ConvertOutcome::Saved);
         EXPECT_EQ(host.opened, std::vector<std::string>{document});
         std::string said;
         for (const std::string& m : host.messages) said += m + "\n";
         return said;
       }},
      {"qdoc",
       [&] {
         const std::string out = folder.Path("qdoc.out"), err = folder.Path("qdoc.err");
         EXPECT_EQ(qv::test::ExitCode(qv::test::RunProgram(
                       {std::string(QUORVIL_BIN_DIR) + "/qdoc", report}, {out, err})),
                   0);
         std::ostringstream printed, said;
         printed << std::ifstream(out).rdbuf();
         EXPECT_EQ(printed.str(), document + "\n");
         said << std::ifstream(err).rdbuf();
         return said.str();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(qv::test::InterruptSave(document, "cut\r\n"));
    const std::string left = EarlierCopiesNotice(document);
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(c.convert(), Tcvn3ToUtf8(left) + "\n");
  }
}

}  // namespace
}  // namespace qv::wordconv
