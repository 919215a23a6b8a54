// The written document read back by an independent reader (python-docx through
// the system's interpreter).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "../../common/tests/run_program.h"
#include "../../common/tests/temp_folder.h"
#include "wordconv_test_util.h"

namespace qv::wordconv {
namespace {

// Runs the reader script; false (with the reason) when it cannot run.
bool ReadBack(const std::string& docPath, std::string& out, std::string& why) {
  // The interpreter is looked for at a fixed path; without it the test is skipped rather than
  // failed, because the read-back needs a reader outside this build.
  if (!std::filesystem::exists("/usr/bin/python3")) {
    why = "/usr/bin/python3 is missing";
    return false;
  }
  // The returned status goes through the wait macros below, so it is a raw wait status; the
  // script's listing is collected into out.
  const int status = qv::test::RunProgramReading(
      {"/usr/bin/python3", std::string(QUORVIL_WORDCONV_FIXTURES) + "/read_docx.py", docPath}, out);
  if (status == -1) {
    why = "cannot start python3";
    return false;
  }
  // Exit code 77 is the script's way of saying it cannot run here, and its output is then the
  // reason that the caller shows in the skip message.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    why = out;
    return false;
  }
  // Any other exit still returns true: a non-zero status fails the test with the script's output,
  // and the listing is compared anyway.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  return true;
}

TEST(DocxReadBack, PageParagraphsTablesMergesAndBorders) {
  test::RecordingHost host;
  WordSession s(host);
  ResetTableRows(s.Rows);
  s.OpenWordDocument(false);
  s.WriteParagraph(Tcvn3ToUnicode(T("Thành quả tính toán"), true), 1);
  // Leading spaces, a tab, XML-special characters, quotes, a control byte and a high byte; the
  // expected listing shows the control byte dropped and the high byte read as è.
  s.WriteParagraph("   a\tb <&> \"q\"\x01 \xE8", 0);
  s.WriteParagraph("right", 2);
  // A table shaped the way the readers shape theirs.
  const std::string staged[][3] = {{"1", "0", "2"},
                                   {T("Số"), T("Tên điểm"), T("Độ cao")},
                                   {"TT", "", "H (m)"},
                                   {"1", "A1", "12.345"},
                                   {"2", "B2", "6.789"}};
  // Staged rows go from Rows[0], cells from index 1; the first staged row's values 1, 0, 2
  // reappear as the alignments of the data cells in columns 1, 2 and 3 of the expected listing.
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) s.Rows[static_cast<size_t>(i)].Cell[static_cast<size_t>(j + 1)] = staged[i][j];
  // The expected "T 4x3" shows that staged rows 1 to 4 become the table, and Rows[0] is not
  // written as a row.
  s.AddTable(1, 4, 3, s.Rows);
  s.ConvertCellRange(1, 1, 2, 3, false);
  s.FormatHeaderRows(2);
  s.SetCellsVerticalAlignment(1, 1, 2, 3, 1);
  // Merging rows 1 and 2 of a column joins their texts with "/" ("Số/TT"), and the lower grid cell
  // is listed as "2,1 = 1,1".
  s.MergeCells(1, 1, 2, 1);
  s.MergeCells(1, 2, 2, 2);
  // Only the inside sides of the data rows are dotted: row 3 gets b, row 4 gets t, and the middle
  // column gets both l and r. Outer sides stay solid and are not listed.
  s.SetInsideBorders(3, 1, 4, 3);
  // Widths come out at 567 twips a unit, rounded: 1.5 gives 851, 5 gives 2835 and 3 gives 1701, as
  // in the expected "widths" line.
  s.SetColumnWidth(1, 1.5);
  s.SetColumnWidth(2, 5);
  s.SetColumnWidth(3, 3);
  s.WriteParagraph("end", 1);

  const qv::test::TempFolder dir("qv_docx_rb");
  const std::string path = dir.Path("NET1.DOC");
  s.SaveWordDocument(path, true, false);

  std::string out, why;
  if (!ReadBack(path, out, why)) {
    GTEST_SKIP() << "python-docx read-back skipped: " << why;
  }
  // The listing ends with an empty centred paragraph after "end" that the test did not write
  // itself.
  const std::string want =
      "page 11906x16838 orient 0 margins 1417 1417 1134 1134\n"
      "font Times New Roman 28\n"
      "P 1 |THÀNH QUẢ TÍNH TOÁN|\n"
      "P 0 |   a\tb <&> \"q\" è|\n"
      "P 2 |right|\n"
      "T 4x3 widths 851 2835 1701\n"
      "  header 2\n"
      "  1,1 |Số/TT| 1,1B \n"
      "  1,2 |Tên điểm| 1B \n"
      "  1,3 |Độ cao| 1B \n"
      "  2,1 = 1,1\n"
      "  2,2 = 1,2\n"
      "  2,3 |H (m)| 1B \n"
      "  3,1 |1| 1 br\n"
      "  3,2 |A1| 0 lbr\n"
      "  3,3 |12.345| 2 lb\n"
      "  4,1 |2| 1 tr\n"
      "  4,2 |B2| 0 tlr\n"
      "  4,3 |6.789| 2 tl\n"
      "P 1 |end|\n"
      "P 1 ||\n";
  EXPECT_EQ(out, want);
}

}  // namespace
}  // namespace qv::wordconv
