#include "report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../common/save/tests/interrupted_save.h"
#include "../../common/tests/temp_folder.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {
namespace {

// Blanks, the TCVN3 form of a UTF-8 text, blanks: one centred line with its
// padding counted by hand.
std::string Pad(int before, std::string_view utf8, int after) {
  return std::string(static_cast<size_t>(before), ' ') + T(utf8) +
         std::string(static_cast<size_t>(after), ' ');
}

TEST(ReportWriterTest, EveryCentredLineIsEightyCharacters) {
  ReportWriter w;
  w.TitleBlock(T("Thành quả tính toán bình sai lưới độ cao"), std::string(81, 'x'));
  w.Centred("");
  w.Centred(std::string(33, 'a'));
  w.Block(27, T("  Chỉ tiêu kỹ thuật lưới"));
  w.BlockRule('-', 27);
  w.Empty();
  w.TableHeading(T(": Số liệu khởi tính "), 26);
  w.Rule('=', 100);
  w.TableHeading(T(": Thành quả "), 12);

  std::vector<std::string> lines = SplitLines(w.Text());
  ASSERT_EQ(w.Text().substr(w.Text().size() - 2), "\r\n");
  ASSERT_EQ(lines.size(), 16u);
  for (const std::string& l : lines) {
    if (l.empty() || l == "\t") continue;
    EXPECT_EQ(l.size(), 80u) << l;
  }
  EXPECT_EQ(lines[0], "\t");
  EXPECT_EQ(lines[2], std::string(80, '*'));                          // title of 81 characters
  EXPECT_EQ(lines[3], Pad(20, std::string(40, '='), 20));             // rule as long as the title
  EXPECT_EQ(lines[4], std::string(80, ' '));  // a centred empty text is not an empty line
  EXPECT_EQ(lines[5], Pad(24, std::string(33, 'a'), 23));             // 23.5 rounds to even
  EXPECT_EQ(lines[6], Pad(26, "  Chỉ tiêu kỹ thuật lưới   ", 27));  // left edge of the block
  EXPECT_EQ(lines[7], Pad(26, std::string(27, '-'), 27));
  EXPECT_EQ(lines[8], "");
  EXPECT_EQ(lines[9], "\t");
  EXPECT_EQ(lines[10], Pad(27, "Bảng 1: Số liệu khởi tính ", 27));
  EXPECT_EQ(lines[11], Pad(27, std::string(26, '='), 27));
  EXPECT_EQ(lines[12], std::string(80, '*'));
  EXPECT_EQ(lines[13], "\t");
  EXPECT_EQ(lines[14], Pad(31, "Bảng 2: Thành quả ", 31));
  EXPECT_EQ(w.TableCount(), 2);
}

TEST(ReportWriterTest, FooterIsExactAndTimesItsJobAcrossMidnight) {
  FixedJobClock clock;
  clock.Time = "23:59:58";
  clock.Seconds = 1000.5;
  const JobStart start(clock);
  clock.Time = "00:00:03";
  clock.Seconds = 1005.75;

  ReportWriter w;
  const double elapsed = w.Footer(62, 1, start);
  EXPECT_DOUBLE_EQ(elapsed, 5.25);

  const std::vector<std::string> expected = {
      Pad(9, std::string(62, '='), 9),
      "",
      Pad(24, "Ngày . . . tháng . . . năm . . .", 24),
      Pad(26, "1. Người thực hiện đo đạc   :", 25),
      "",
      "",
      "",
      Pad(26, "2. Người thực hiện tính toán:", 25),
      "",
      "",
      "",
      Pad(13, "*** Tính theo chương trình Quorvil 3.0 for Windows ***", 13),
      Pad(13, std::string(54, '-'), 13),
      Pad(24, "Thời gian bắt đầu tính : 23:59:58", 23),
      Pad(24, "Thời gian kết thúc tính: 00:00:03", 23),
  };
  std::string text;
  for (const std::string& l : expected) {
    ASSERT_TRUE(l.empty() || l.size() == 80u) << l;
    text += l + "\r\n";
  }
  EXPECT_EQ(w.Text(), text);

  // Saved as built, byte for byte.
  const test::TempFolder dir("qv_report_test");
  const std::string path = dir.Path("NET.DC");
  SaveFailure why;
  ASSERT_TRUE(w.Save(path, why));
  EXPECT_EQ(why.notice, "");
  std::string back;
  ASSERT_TRUE(ReadFileBytes(path, back));
  EXPECT_EQ(back, text);

  // Saved over a file an interrupted save left, it names the copy of the
  // file's earlier text.
  ASSERT_NO_FATAL_FAILURE(test::InterruptSave(path, "cut\r\n"));
  const std::string left = EarlierCopiesNotice(path);
  ASSERT_FALSE(left.empty());
  ASSERT_TRUE(w.Save(path, why));
  EXPECT_EQ(why.notice, left);
}

TEST(ReportWriterTest, SystemClockGivesAWallTime) {
  SystemJobClock clock;
  const std::string t = clock.WallTimeText();
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[2], ':');
  EXPECT_EQ(t[5], ':');
  const double a = clock.MonotonicSeconds();
  EXPECT_GE(clock.MonotonicSeconds(), a);
}

// A point name longer than its column keeps its first characters instead of
// becoming stars; the notice counts such names and names the first, after what
// it says of the values.
TEST(FieldRecorderTest, LongNamesAreCutAndNamedInTheNotice) {
  FieldRecorder fit;
  EXPECT_EQ(fit.Name(8, "P1"), "P1      ");
  EXPECT_EQ(fit.Name(8, "DC-04567"), "DC-04567");
  EXPECT_EQ(fit.Message(), "");
  EXPECT_EQ(fit.Name(8, "GPSMOCTHUA"), "GPSMOCTH");
  EXPECT_EQ(fit.Name(8, "DIEMMOI_10"), "DIEMMOI_");
  EXPECT_EQ(fit.NamesCut(), 2);
  EXPECT_EQ(Tcvn3ToUtf8(fit.Message()),
            "2 tên điểm dài hơn 8 ký tự được ghi 8 ký tự đầu (cột quá hẹp); đầu tiên: "
            "GPSMOCTHUA, ghi GPSMOCTH.");
  fit(1, 6, 123.4567, "0.000", [] { return T("tọa độ X của điểm A"); });
  EXPECT_EQ(Tcvn3ToUtf8(fit.Message()),
            "1 giá trị được ghi với ít chữ số thập phân hơn (ô quá hẹp); đầu tiên: tọa độ X của "
            "điểm A = 123.457, ghi 123.46. 2 tên điểm dài hơn 8 ký tự được ghi 8 ký tự đầu "
            "(cột quá hẹp); đầu tiên: GPSMOCTHUA, ghi GPSMOCTH.");
}

// Names that come out alike can no longer be told apart in the report: the notice
// counts the different names written so and names the first two. The same point
// named again in another table is no clash.
TEST(FieldRecorderTest, DifferentNamesWrittenAlikeAreNamedInTheNotice) {
  FieldRecorder fit;
  const std::string cut =
      " tên điểm dài hơn 8 ký tự được ghi 8 ký tự đầu (cột quá hẹp); đầu tiên: GPSMOCTHUA, ghi "
      "GPSMOCTH.";
  fit.Name(8, "GPSMOCTHUA");
  fit.Name(8, "GPSMOCTHUA");
  fit.Name(8, "DC-04567");
  EXPECT_EQ(Tcvn3ToUtf8(fit.Message()), "2" + cut);
  EXPECT_EQ(fit.Name(8, "GPSMOCTH"), "GPSMOCTH");
  EXPECT_EQ(fit.Name(8, "GPSMOCTHUB"), "GPSMOCTH");
  EXPECT_EQ(Tcvn3ToUtf8(fit.Message()),
            "3" + cut +
                " 3 tên điểm khác nhau được ghi giống nhau sau khi cắt; đầu tiên: GPSMOCTHUA và "
                "GPSMOCTH, cùng ghi GPSMOCTH.");
}

}  // namespace
}  // namespace qv
