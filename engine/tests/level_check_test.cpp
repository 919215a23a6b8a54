/*
 * Tests for the level network and design file checkers. Each test writes a text file into a
 * temporary folder and runs CheckLevelNetworkFile or CheckLevelDesignFile with the fixture's
 * EngineState and report string. It then checks three things: the returned count of faulty lines,
 * the report text, and the header values left in the state. Expected reports are built from UTF-8
 * literals through T and Lines so they can be compared byte for byte. Some tests compare the whole
 * report, some only look for blocks inside it, and some only check its tail.
 */
#include "level_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../common/tests/temp_folder.h"
#include "checkline.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// UTF-8 lines, each converted to TCVN3 and ended with CR LF.
std::string Lines(std::initializer_list<std::string_view> utf8) {
  // Each piece is passed through T and then gets CR LF. An empty list gives an empty string.
  std::string out;
  for (std::string_view l : utf8) out += T(l) + "\r\n";
  return out;
}

// The network checker's reports carry the Pairs78 rule and the design checker's carry Dashes83.
// The clean-file and missing-file tests expect these texts verbatim.
const std::string kRule78 = CheckReport::RuleText(CheckReport::RuleKind::Pairs78);
const std::string kRule83 = CheckReport::RuleText(CheckReport::RuleKind::Dashes83);

// Each test gets a fresh folder. state_ and report_ are reused across calls within one test, so
// every check overwrites the report and the header values of the one before.
class LevelCheckTest : public ::testing::Test {
 protected:
  // folder_ is declared before dir_, and members are built in declaration order, so dir_ binds to
  // a folder that already exists.
  test::TempFolder folder_{"qv_level_check"};
  const fs::path& dir_ = folder_.Dir();

  // Binary mode writes CR LF bytes unchanged. Reusing a name replaces the earlier file.
  std::string Write(const std::string& content, const std::string& name = "net.txt") {
    const std::string path = (dir_ / name).string();
    // The temporary stream closes at the end of this statement, so the content is flushed before
    // any checker opens the path.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  EngineState state_;
  std::string report_;
};

// Two new and two known points (3 and 4), four height differences.
const std::string kCleanNetwork = Lines({
    "Lưới độ cao thử",
    "4 2 2 10",
    "3 10.000",
    "4\t12.500 1",
    "A1 mốc cũ",
    "",  // an empty name line is allowed
    "RP3",
    "RP4",
    "1 1 2 0.512 10",
    "2 2 3 -1.111 8",
    "3 3 4 0.250 6",
    "4 4 1 0.350 4",
    "  1  3  1  2  4",
    "  2  4  1     ",  // trailing blanks give no empty piece
});

const std::string kCleanDesign = Lines({
    "Thiết kế",
    "3 1 1 1.5",
    "2 100.0",
    "P1",
    "P2",
    "1 1 2 5",
    "2 2 1 0.5",
    "3 1 2 7",
    "anything after the designed lines is not read",
});

// The header "4 2 2 10" is read in this order: height differences, new points, known points, then
// the prior sigma.
TEST_F(LevelCheckTest, CleanFilesGiveThreeLinesAndSetTheHeader) {
  EXPECT_EQ(CheckLevelNetworkFile(state_, Write(kCleanNetwork), report_), 0);
  EXPECT_EQ(report_, T("Kết quả kiểm tra lỗi cú pháp\r\n") + kRule78 +
                         T("\r\nTổng số dòng lỗi cú pháp: 0\r\n"));
  EXPECT_EQ(state_.NetworkTitle, T("Lưới độ cao thử"));
  EXPECT_EQ(state_.NumHeightDiffs, 4);
  EXPECT_EQ(state_.NumNewPoints, 2);
  EXPECT_EQ(state_.NumKnownPoints, 2);
  EXPECT_EQ(state_.PriorSigma, 10);

  // LF line ends are read alike.
  std::string lf = kCleanNetwork;
  // Each pass erases only the CR of the first CR LF found. For example, "a\r\nb\r\n" becomes
  // "a\nb\n".
  for (size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
  // Only the count is checked here. The header values stay as the CR LF run set them.
  EXPECT_EQ(CheckLevelNetworkFile(state_, Write(lf, "lf.txt"), report_), 0);

  // The design header "3 1 1 1.5" overwrites every value the network check stored.
  EXPECT_EQ(CheckLevelDesignFile(state_, Write(kCleanDesign, "design.txt"), report_), 0);
  EXPECT_EQ(report_, T("Kết quả kiểm tra lỗi cú pháp\r\n") + kRule83 +
                         T("\r\nTổng số dòng lỗi cú pháp: 0\r\n"));
  EXPECT_EQ(state_.NetworkTitle, T("Thiết kế"));
  EXPECT_EQ(state_.NumHeightDiffs, 3);
  EXPECT_EQ(state_.NumNewPoints, 1);
  EXPECT_EQ(state_.NumKnownPoints, 1);
  EXPECT_EQ(state_.PriorSigma, 1.5);
}

// Here N = 2 + 3 = 5. Route lines are cut into pieces of 3 characters each, so "  2  1 12  3" has
// " 12" as piece 3 and "  3  4  2  0" has "  0" as piece 4.
TEST_F(LevelCheckTest, NetworkErrorReportIsExact) {
  const std::string path = Write(Lines({
      "Lưới lỗi",           // 1
      "4 2 3 10",           // 2: N = 5
      "3 10.0",             // 3
      "0 11.0",             // 4: point below 1
      "3 12.0",             // 5: known point named twice
      "A",                  // 6..10 names
      "B",
      "C",
      "",
      "E",
      "1 1 1 0.5 10",       // 11: equal ends
      "2 1 6 0.5 0",        // 12: point over N, length 0
      "3 2 3",              // 13: too few fields
      "4 2 3a 0.5 2",       // 14: not a number
      "",                   // 15: empty route line
      "  2  1 12  3",       // 16: route point over N
      "  3  4  2  0",       // 17: route point below 1
      "  4  1  2  3     ",  // 18: sound
  }));
  EXPECT_EQ(CheckLevelNetworkFile(state_, path, report_), 9);
  const std::string expected = Lines({
      "Kết quả kiểm tra lỗi cú pháp",
      "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - ",
      "1. Nhập tên lưới",
      "2. Nhập tham số lưới",
      "3. Nhập độ cao gốc",
      "Dòng 4:",
      " - Sai số hiệu điểm (0 < 1)",
      "Dòng 5:",
      " - Điểm gốc trùng: 3",
      "4. Nhập tên điểm",
      "5. Nhập chênh cao đo",
      "Dòng 11:",
      " - Sai số hiệu điểm (trái trùng phải):1",
      "Dòng 12:",
      " - Sai số hiệu điểm (6 > tổng số điểm)",
      " - Phần tử 5: Chiều dài (số trạm đo) <= 0",
      "Dòng 13:",
      " - Nhập thiếu số",
      "Dòng 14:",
      " - Phần tử 3 phải là số",
      "6. Nhập điều kiện kiểm tra",
      "   (1 phần tử = 3 ký tự)",
      "Dòng 15:",
      " - Phần tử 1 phải là số",
      "Dòng 16:",
      " - Sai số hiệu điểm, phần tử 3 = 12 > tổng số điểm",
      "Dòng 17:",
      " - Sai số hiệu điểm, phần tử 4 = 0 < 1",
      "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - ",
      "Tổng số dòng lỗi cú pháp: 9",
  });
  EXPECT_EQ(report_, expected);
}

// The design file has 3 designed lines, so reading stops after the eighth line and "x y z" is
// never checked.
TEST_F(LevelCheckTest, DesignErrorReportIsExact) {
  const std::string path = Write(Lines({
      "Thiết kế",
      "3 1 1 1.5",
      "2 100.0",
      "P1",
      "P2",
      "1 1 2 0",  // 6: length 0
      "2 1 2",    // 7: too few fields, nothing else
      "3 2 1 5",
      "x y z",  // not read
  }));
  // A design line has no height difference, so its length is field 4 where a network line has it
  // as field 5.
  EXPECT_EQ(CheckLevelDesignFile(state_, path, report_), 2);
  const std::string expected = Lines({
      "Kết quả kiểm tra lỗi cú pháp",
      "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -",
      "",
      "1. Nhập tên lưới",
      "",
      "2. Nhập tham số lưới",
      "",
      "3. Nhập độ cao gốc",
      "",
      "4. Nhập tên điểm",
      "",
      "5. Nhập chênh cao thiết kế",
      "Dòng 6:",
      " - Phần tử 4: Chiều dài (số trạm đo) <= 0",
      "Dòng 7:",
      " - Nhập thiếu số",
      "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -",
      "Tổng số dòng lỗi cú pháp: 2",
  });
  EXPECT_EQ(report_, expected);
}

// Files whose errors are found line by line; each case names the blocks it
// must contain.
TEST_F(LevelCheckTest, WrongLinesAreReported) {
  // Each case gives the file kind, the content, the expected count and blocks that must each
  // appear somewhere in the report.
  struct Case {
    const char* what;
    bool design;
    std::string content;
    int count;
    std::vector<std::string> blocks;  // UTF-8, lines joined by "\n"
  };
  const std::string head10 = "Mười điểm\n3 8 2 5\n1 1\n2 2\nA\nB\nC\nD\nE\nF\nG\nH\nI\nJ\n";
  const std::vector<Case> cases = {
      {"route piece 12 > 10", false, head10 + "1 3 4 1 2\n2 4 5 1 2\n3 5 6 1 2\n  1  4 12  7\n", 1,
       {"Dòng 18:\n - Sai số hiệu điểm, phần tử 3 = 12 > tổng số điểm"}},
      {"empty line after the height differences", false,
       head10 + "1 3 4 1 2\n2 4 5 1 2\n3 5 6 1 2\n\n", 1,
       {"6. Nhập điều kiện kiểm tra\n   (1 phần tử = 3 ký tự)\nDòng 18:\n - Phần tử 1 phải là số"}},
      {"route piece not whole", false, head10 + "1 3 4 1 2\n2 4 5 1 2\n3 5 6 1 2\n  1  41.5  7\n", 1,
       {"Dòng 18:\n - Sai số hiệu điểm, phần tử 3 = 1.5 không phải số nguyên"}},
      {"height difference: point not whole, negative length", false,
       head10 + "1 3 4.5 1 2\n2 4 5 1 -2\n3 -5 6 1 2\n", 3,
       {"Dòng 15:\n - Sai số hiệu điểm (4.5 không phải số nguyên)\n",
        "Dòng 16:\n - Phần tử 5: Chiều dài (số trạm đo) <= 0\n",
        "Dòng 17:\n - Sai số hiệu điểm (-5 < 1)\n"}},
      {"known point over N and not whole", false,
       "T\n0 1 2 5\n11 1\n1.5 2\nA\nB\nC\n", 2,
       {"Dòng 3:\n - Sai số hiệu điểm (11 > tổng số điểm)\n",
        "Dòng 4:\n - Sai số hiệu điểm (1.5 không phải số nguyên)\n"}},
      {"design: every check of a designed line", true,
       "T\n3 1 2 5\n1 1\n2 2\nA\nB\nC\n1 1 1 0\n2 0 3 1\n3 2 3 x\n", 3,
       {"Dòng 8:\n - Sai số hiệu điểm (trái trùng phải):1\n - Phần tử 4: Chiều dài (số trạm đo) <= 0\n",
        "Dòng 9:\n - Sai số hiệu điểm (0 < 1)\n",
        "Dòng 10:\n - Phần tử 4 phải là số\n - Phần tử 4: Chiều dài (số trạm đo) <= 0\n"}},
      {"design: the length message ends the block", true,
       "T\n1 1 2 5\n1 1\n2 2\nA\nB\nC\n1 0 3 0\n", 1,
       {"Dòng 8:\n - Sai số hiệu điểm (0 < 1)\n - Phần tử 4: Chiều dài (số trạm đo) <= 0\n"}},
      {"network: the length message ends the block", false,
       "T\n1 1 2 5\n1 1\n2 2\nA\nB\nC\n1 2 -1 0.5 0\n", 1,
       {"Dòng 8:\n - Sai số hiệu điểm (-1 < 1)\n - Phần tử 5: Chiều dài (số trạm đo) <= 0\n"}},
      {"height, height difference and length beyond their bounds", false,
       "T\n1 1 1 5\n1 1e8\nA\nB\n1 1 2 1e8 2e6\n", 2,
       {"Dòng 3:\n - Phần tử 2: |giá trị| > 10000000\n",
        "Dòng 6:\n - Phần tử 4: |giá trị| > 10000000\n - Phần tử 5: |giá trị| > 1000000\n"}},
      {"design: length beyond its bound", true, "T\n1 1 1 2\n1 10\nA\nB\n1 1 2 5e6\n", 1,
       {"Dòng 6:\n - Phần tử 4: |giá trị| > 1000000\n"}},
      {"design: known point twice", true, "T\n0 1 2 5\n2 1\n2 2\nA\nB\nC\n", 1,
       {"Dòng 4:\n - Điểm gốc trùng: 2\n"}},
      // A datum flag is 0 or another whole number; a design reads none.
      {"datum flag not whole", false, "T\n0 1 2 5\n1 1 0.5\n2 2 1\nA\nB\nC\n", 1,
       {"Dòng 3:\n - Phần tử 3 phải là số nguyên\n"}},
      {"design: third field of a known point not read", true,
       "T\n0 1 2 5\n1 1 0.5\n2 2\nA\nB\nC\n", 0, {}},
      {"file ends in the height differences", false, head10 + "1 3 4 1 2\n", 1,
       {"Dòng 16:\n - Tệp kết thúc trước khi nhập đủ chênh cao đo (thiếu 2 dòng)\n"}},
      {"file ends in the names", true, "T\n1 2 1 5\n1 1\nA\n", 1,
       {"4. Nhập tên điểm\nDòng 5:\n - Tệp kết thúc trước khi nhập đủ tên điểm (thiếu 2 dòng)\n"}},
      {"file of one line", false, "T\n", 1,
       {"Dòng 2:\n - Tệp kết thúc trước khi nhập đủ tham số lưới (thiếu 1 dòng)\n"}},
      {"empty file", false, "", 1,
       {"Dòng 1:\n - Tệp kết thúc trước khi nhập đủ tên lưới (thiếu 1 dòng)\n"}},
  };
  // Every case rewrites case.txt and reuses state_ and report_, so each case's report replaces the
  // previous one.
  for (const Case& c : cases) {
    const std::string path = Write(c.content, "case.txt");
    // The counts line "3 8 2 5" sets N = 10. In "  1  41.5  7" the 3-character pieces are "  1", "
    // 4", "1.5" and "  7", which is why piece 3 is reported as not whole.
    const int count = c.design ? CheckLevelDesignFile(state_, path, report_)
                               : CheckLevelNetworkFile(state_, path, report_);
    EXPECT_EQ(count, c.count) << c.what;
    std::string total = T("Tổng số dòng lỗi cú pháp: ") + std::to_string(c.count) + "\r\n";
    // The min keeps the start index at zero or above, so a report shorter than the expected total
    // fails the comparison instead of throwing.
    EXPECT_EQ(report_.substr(report_.size() - std::min(report_.size(), total.size())), total)
        << c.what;
    for (const std::string& b : c.blocks) {
      std::string block;
      // The block is passed through T first, then each LF becomes CR LF so it matches the report's
      // line ends.
      for (char ch : T(b)) block += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      // On failure this prints the case, the expected block and the whole report.
      EXPECT_NE(report_.find(block), std::string::npos) << c.what << "\n" << b << "\n---\n"
                                                         << report_;
    }
  }
}

// A wrong counts line ends the check at once: its block closes the report, the
// count is 1 and the header values of an earlier check stay.
TEST_F(LevelCheckTest, WrongCountsLineStopsTheCheck) {
  // Each case pairs a faulty counts line with the single message it must produce.
  struct Case {
    std::string counts;
    std::string message;  // UTF-8
  };
  const std::vector<Case> cases = {
      {"2000000000 3 2 5", " - Phần tử 1 = 2000000000 > số dòng của tệp"},
      // Beyond 32 bits: too large, with the range a whole number has.
      {"1 3 3000000000 5",
       " - Phần tử 3 = 3000000000 vượt quá giới hạn của số nguyên -2147483648..2147483647"},
      {"1e300 1 1 5", " - Phần tử 1 = 1E+300 vượt quá giới hạn của số nguyên -2147483648..2147483647"},
      {"1 2.5 1 5", " - Phần tử 2 phải là số nguyên"},
      {"1 -1 2 5", " - Phần tử 2 = -1 < 0"},
      {"1 1 1", " - Nhập thiếu số"},
      {"1 x 1 5", " - Phần tử 2 phải là số"},
      // A closure coefficient (or m0) of 1e308 mm would print "Inf".
      {"1 1 1 1e308", " - Phần tử 4: |giá trị| > 1000"},
  };
  // Every case runs against both checkers, because both read the counts line the same way.
  for (bool design : {false, true}) {
    for (const Case& c : cases) {
      // These sentinel values differ from anything in the file, so the checks below show that a
      // refused counts line stores none of its fields.
      state_.NumHeightDiffs = 77;
      state_.NumNewPoints = 78;
      state_.NumKnownPoints = 79;
      const std::string path = Write("T\n" + c.counts + "\nA\nB\nC\n", "counts.txt");
      const int count = design ? CheckLevelDesignFile(state_, path, report_)
                               : CheckLevelNetworkFile(state_, path, report_);
      EXPECT_EQ(count, 1) << c.counts;
      // The report ends right after the message, with no rule line and no total.
      const std::string tail = T("2. Nhập tham số lưới\r\nDòng 2:\r\n" + c.message) + "\r\n";
      ASSERT_GE(report_.size(), tail.size());
      EXPECT_EQ(report_.substr(report_.size() - tail.size()), tail) << c.counts;
      EXPECT_EQ(state_.NetworkTitle, "T");
      EXPECT_EQ(state_.NumHeightDiffs, 77);
      EXPECT_EQ(state_.NumNewPoints, 78);
      EXPECT_EQ(state_.NumKnownPoints, 79);
    }
  }
}

// Field 4 of line 2 scales every tolerance (K) or error (m0) the job prints: a
// value not above 0 is refused like the other faults of line 2, in both files.
TEST_F(LevelCheckTest, LineTwoAccuracyMustBePositive) {
  // Each case pairs a file kind and a field 4 value with the message expected for it.
  struct Case {
    bool design;
    const char* value;
    const char* message;  // UTF-8; empty: the file passes
  };
  const std::vector<Case> cases = {
      {false, "-2", " - Phần tử 4: Hệ số sai số khép giới hạn <= 0"},
      {false, "0", " - Phần tử 4: Hệ số sai số khép giới hạn <= 0"},
      {false, "-0", " - Phần tử 4: Hệ số sai số khép giới hạn <= 0"},
      {false, "-5000",
       " - Phần tử 4: |giá trị| > 1000\r\n - Phần tử 4: Hệ số sai số khép giới hạn <= 0"},
      {false, "0.001", ""},
      {true, "-2", " - Phần tử 4: Sai số trọng số đơn vị <= 0"},
      {true, "0", " - Phần tử 4: Sai số trọng số đơn vị <= 0"},
      {true, "0.0", " - Phần tử 4: Sai số trọng số đơn vị <= 0"},
      {true, "0.001", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.design ? "design " : "network ") + c.value);
    // The header "1 1 1 v" gives one known point ("2 10"), two names and one height difference
    // line. That line has five fields for a network and four for a design.
    const std::string file =
        c.design ? "T\r\n1 1 1 " + std::string(c.value) + "\r\n2 10\r\nA\r\nB\r\n1 1 2 5\r\n"
                 : "T\r\n1 1 1 " + std::string(c.value) +
                       "\r\n2 10\r\nA\r\nB\r\n1 1 2 0.5 5\r\n";
    const std::string path = Write(file);
    const int count = c.design ? CheckLevelDesignFile(state_, path, report_)
                               : CheckLevelNetworkFile(state_, path, report_);
    // An empty message marks a value that must pass with a count of 0.
    if (*c.message == 0) {
      // On failure the report is converted back to UTF-8 so it can be read.
      EXPECT_EQ(count, 0) << Tcvn3ToUtf8(report_);
      continue;
    }
    // "-5000" breaks both the bound and the sign rule on the same line, so it still counts as one
    // line.
    EXPECT_EQ(count, 1);
    // The block of line 2 ends the report: no rule, no total.
    const std::string tail = T(std::string("2. Nhập tham số lưới\r\nDòng 2:\r\n") + c.message) + "\r\n";
    ASSERT_GE(report_.size(), tail.size()) << Tcvn3ToUtf8(report_);
    EXPECT_EQ(report_.substr(report_.size() - tail.size()), tail) << Tcvn3ToUtf8(report_);
  }
}

// Both a path that does not exist and an empty path are refused.
TEST_F(LevelCheckTest, MissingFile) {
  const std::string path = (dir_ / "none.txt").string();
  // For each path both checkers return 1. The report is the header, the rule and the missing-file
  // message, with no CR LF after the path and no total.
  for (const std::string& p : {path, std::string()}) {
    EXPECT_EQ(CheckLevelNetworkFile(state_, p, report_), 1);
    EXPECT_EQ(report_, T("Kết quả kiểm tra lỗi cú pháp\r\n") + kRule78 + T("\r\nKhông có tệp: ") +
                           PathForMessage(p));
    EXPECT_EQ(CheckLevelDesignFile(state_, p, report_), 1);
    EXPECT_EQ(report_, T("Kết quả kiểm tra lỗi cú pháp\r\n") + kRule83 + T("\r\nKhông có tệp: ") +
                           PathForMessage(p));
  }
}

}  // namespace
}  // namespace qv
