#include "plan_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "../../common/tests/temp_folder.h"
#include "checkline.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// A UTF-8 block whose lines are joined by "\n", as TCVN3 with CR LF.
std::string Block(const std::string& utf8) {
  std::string out;
  for (char ch : T(utf8)) out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  return out;
}

const std::string kRule = CheckReport::RuleText(CheckReport::RuleKind::Dashes83);
const std::string kClean = T("Kết quả kiểm tra lỗi cú pháp\r\n") + kRule +
                           T("\r\nTổng số dòng lỗi cú pháp: 0\r\n");

struct LineCase {
  const char* what;
  bool design;
  std::string content;  // UTF-8, LF
  int count;
  std::vector<std::string> blocks;  // UTF-8, lines joined by "\n"
};

class PlanCheckTest : public ::testing::Test {
 protected:
  test::TempFolder folder_{"qv_plan_check"};
  const fs::path& dir_ = folder_.Dir();

  std::string Write(const std::string& content, const std::string& name = "net.dat") {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  int Check(bool design, const std::string& path, bool withXY = false) {
    return design ? CheckPlanDesignFile(state_, path, report_, withXY)
                  : CheckPlanNetworkFile(state_, path, report_, withXY);
  }

  // Each case is a whole file; the report must hold every block and end with
  // the total.
  void RunCases(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
      const int count = Check(c.design, Write(T(c.content), "case.dat"));
      EXPECT_EQ(count, c.count) << c.what << "\n" << Tcvn3ToUtf8(report_);
      const std::string total =
          T("Tổng số dòng lỗi cú pháp: ") + std::to_string(c.count) + "\r\n";
      EXPECT_TRUE(report_.size() >= total.size() &&
                  report_.compare(report_.size() - total.size(), total.size(), total) == 0)
          << c.what;
      for (const std::string& b : c.blocks) {
        EXPECT_NE(report_.find(Block(b)), std::string::npos)
            << c.what << "\n" << b << "\n---\n" << Tcvn3ToUtf8(report_);
      }
    }
  }

  EngineState state_;
  std::string report_;
};

// Points 1 and 2 new, 3 and 4 known; three angles, two distances, one azimuth.
const std::string kNetHead =
    "Lưới mặt bằng thử\n"
    "3 2 1 2 2\n"
    "2 1 1 1 10000\n"
    "3 1000.000 2000.000\n"
    "4\t1500.000 2600.000   0\n"
    "P1   12.5\n"
    "P2\n"
    "A3\n"
    "A4\n";
const std::string kNetObs =
    "1  3 1 2 45 30 15.50\n"
    "2  1 2 4 90 00 00.00 2.5\n"
    "3  2 4 3 360 59 59.99\n"  // degrees at 360, minutes and seconds just below 60
    "1  3 1 812.345\n"
    "2  1 2 500.000 0.02\n"
    "1  4 3 220 10 05.00 3\n";
const std::string kCleanNetwork = kNetHead + kNetObs +
                                  "  1  3  1  2  4 -1   \n"
                                  "x\n";  // one piece: no route, passes

// Points 1 and 2 new, 3 known; observation lines name their points only.
const std::string kCleanDesign =
    "Thiết kế\n"
    "2 1 1 2 1\n"
    "2 1 1 1\n"
    "3 500 500\n"
    "P1 tên dài\n"  // a design does not test the height
    "P2\n"
    "P3\n"
    "1 1 3 2\n"
    "2 2 1 3 45 0 0\n"
    "1 1 2\n"
    "1 3 1\n"
    "anything after the azimuths is not read\n";

TEST_F(PlanCheckTest, CleanFilesGiveThreeLinesAndSetTheHeader) {
  EXPECT_EQ(Check(false, Write(T(kCleanNetwork))), 0);
  EXPECT_EQ(report_, kClean);
  EXPECT_EQ(state_.NetworkTitle, T("Lưới mặt bằng thử"));
  EXPECT_EQ(state_.NumAngles, 3);
  EXPECT_EQ(state_.NumDistances, 2);
  EXPECT_EQ(state_.NumAzimuths, 1);
  EXPECT_EQ(state_.NumNewPoints, 2);
  EXPECT_EQ(state_.NumKnownPoints, 2);
  EXPECT_EQ(state_.PriorSigma, 2);
  EXPECT_EQ(state_.DistanceSigmaA, 0.01);
  EXPECT_EQ(state_.DistanceSigmaB, 0.01);
  EXPECT_EQ(state_.GridSpacing, 1);

  EXPECT_EQ(Check(true, Write(T(kCleanDesign), "design.dat")), 0);
  EXPECT_EQ(report_, kClean);
  EXPECT_EQ(state_.NumNewPoints, 2);
  EXPECT_EQ(state_.NumKnownPoints, 1);
}

TEST_F(PlanCheckTest, NetworkErrorReportIsExact) {
  const std::string path = Write(T(
      "T\n"
      "1 1 0 2 2\n"
      "2 1 1 1\n"
      "3 1 1\n"
      "4 2 2\n"
      "A\nB\nC\nD\n"
      "1 1 2 1 10 60 0\n"  // 10: left equals right, minutes of 60
      "1 1 2\n"            // 11: too few fields
      "  1  1 12  3\n"     // 12: route point over N
      "  1 12\n"));        // 13: two pieces, passes silently
  EXPECT_EQ(Check(false, path), 3);
  EXPECT_EQ(report_, Block("Kết quả kiểm tra lỗi cú pháp\n" + std::string(Tcvn3ToUtf8(kRule)) +
                           "\n"
                           "\n1. Nhập tên lưới\n"
                           "\n2. Nhập tham số lưới\n"
                           "\n3. Nhập tham số độ chính xác\n"
                           "\n4. Nhập tọa độ gốc\n"
                           "\n5. Nhập tên điểm\n"
                           "\n6. Nhập góc đo\n"
                           "Dòng 10:\n"
                           " - Sai góc (phút >= 60)\n"
                           " - Sai số hiệu điểm (trái trùng phải):1\n"
                           "\n7. Nhập cạnh đo\n"
                           "Dòng 11:\n"
                           " - Nhập thiếu số\n"
                           "\n9. Nhập điều kiện kiểm tra\n"
                           "   (1 phần tử = 3 ký tự)\n"
                           "Dòng 12:\n"
                           " - Sai số hiệu điểm, phần tử 3 = 12 > tổng số điểm\n" +
                           std::string(Tcvn3ToUtf8(kRule)) +
                           "\nTổng số dòng lỗi cú pháp: 3\n"));
}



// The line tests of each section.
TEST_F(PlanCheckTest, SectionTestsReportTheirLines) {
  const std::vector<LineCase> cases = {
      {"angle of 6 fields", false, kNetHead + "1 3 1 2 45 30\n" + kNetObs.substr(kNetObs.find('\n') + 1), 1,
       {"Dòng 10:\n - Nhập thiếu số\n"}},
      {"sigma of an angle must be numeric", false,
       kNetHead + "1 3 1 2 45 30 15 x\n" + kNetObs.substr(kNetObs.find('\n') + 1), 1,
       {"Dòng 10:\n - Phần tử 8 phải là số\n"}},
      {"degrees, minutes, seconds over their limits", false,
       kNetHead + "1 3 1 2 360.5 61 61\n" + kNetObs.substr(kNetObs.find('\n') + 1), 1,
       {"Dòng 10:\n - Sai góc (độ > 360)\n - Sai góc (phút >= 60)\n - Sai góc (giây >= 60)\n"}},
      {"angle: left equals right, centre equals right", false,
       kNetHead + "1 3 3 3 1 0 0\n" + kNetObs.substr(kNetObs.find('\n') + 1), 1,
       {"Dòng 10:\n - Sai số hiệu điểm (trái trùng phải):3\n - Sai số hiệu điểm (trái trùng giữa):3\n"
        " - Sai số hiệu điểm (giữa trùng phải):3\n"}},
      {"name line with a word as height", false,
       "T\n0 0 0 1 1\n2 1 1 1\n2 5 5\nP1 cao\nP2\n", 1,
       {"5. Nhập tên điểm\nDòng 5:\n - Phần tử 2 phải là số\n"}},
      {"known point over N", false, "T\n0 0 0 1 1\n2 1 1 1\n9 5 5\nP1\nP2\n", 1,
       {"Dòng 4:\n - Sai số hiệu điểm (9 > tổng số điểm)\n"}},
      {"distance between one point", false,
       "T\n0 1 0 1 1\n2 1 1 1\n2 5 5\nP1\nP2\n1 2 2 10\n", 1,
       {"7. Nhập cạnh đo\nDòng 7:\n - Sai số hiệu điểm (trái trùng phải):2\n"}},
      {"azimuth degrees over 360, point over N", false,
       "T\n0 0 1 1 1\n2 1 1 1\n2 5 5\nP1\nP2\n1 1 3 361 0 0\n", 1,
       {"8. Nhập phương vị đo\nDòng 7:\n - Sai số hiệu điểm (3 > tổng số điểm)\n - Sai góc (độ > 360)\n"}},
      {"route of three pieces with a point over N", false,
       "T\n0 0 0 1 1\n2 1 1 1\n2 5 5\nP1\nP2\n  1  2  3\n  x  9\n", 1,
       {"Dòng 7:\n - Sai số hiệu điểm, phần tử 3 = 3 > tổng số điểm\n"}},
      {"empty route line passes", false, "T\n0 0 0 1 1\n2 1 1 1\n2 5 5\nP1\nP2\n\n", 0, {}},
      {"design angle of 3 fields, distance with equal points", true,
       "T\n1 1 0 1 2\n2 1 1 1\n2 5 5\n3 6 6\nP1\nP2\nP3\n1 1 2\n1 3 3\n", 2,
       {"6. Nhập góc thiết kế\nDòng 9:\n - Nhập thiếu số\n",
        "7. Nhập cạnh thiết kế\nDòng 10:\n - Sai số hiệu điểm (trái trùng phải):3\n"}},
      {"design azimuth over N", true, "T\n0 0 1 1 1\n2 1 1 1\n2 5 5\nP1\nP2\n1 1 5\n", 1,
       {"8. Nhập phương vị thiết kế\nDòng 7:\n - Sai số hiệu điểm (5 > tổng số điểm)\n"}},
  };
  RunCases(cases);
}

// What the checks reject beyond the line tests: point numbers below 1 or not
// whole, a known point named twice, accuracies that would give no weight, and
// a file that ends before its counted lines.
TEST_F(PlanCheckTest, RejectsWhatTheJobsCannotUse) {
  const std::vector<LineCase> cases = {
      {"point numbers 0 and 1.5", false,
       "T\n1 0 0 2 1\n2 1 1 1\n3 5 5\nA\nB\nC\n1 0 1.5 3 1 0 0\n", 1,
       {"Dòng 8:\n - Sai số hiệu điểm (0 < 1)\n - Sai số hiệu điểm (1.5 không phải số nguyên)\n"}},
      {"known point twice", true, "T\n0 0 0 0 2\n2 1 1 1\n1 5 5\n1 6 6\nA\nB\n", 1,
       {"Dòng 5:\n - Điểm gốc trùng: 1\n"}},
      {"known point -2", true, "T\n0 0 0 1 1\n2 1 1 1\n-2 5 5\nA\nB\n", 1,
       {"Dòng 4:\n - Sai số hiệu điểm (-2 < 1)\n"}},
      {"angle sigma 0", true, "T\n0 0 0 1 1\n0 1 1 1\n2 5 5\nA\nB\n", 1,
       {"3. Nhập tham số độ chính xác\nDòng 3:\n - Phần tử 1: Sai số đo góc <= 0\n"}},
      {"a = b = 0 with distances", false, "T\n0 1 0 1 1\n2 0 0 1\n2 5 5\nA\nB\n1 1 2 10\n", 1,
       {"Dòng 3:\n - Phần tử 2, 3: Sai số đo cạnh a = b = 0\n"}},
      {"negative b with distances", true, "T\n0 1 0 1 1\n2 1 -1 1\n2 5 5\nA\nB\n1 1 2\n", 1,
       {"Dòng 3:\n - Phần tử 3 = -1 < 0\n"}},
      {"a = b = 0 without distances passes", false, "T\n0 0 0 1 1\n2 0 0 1\n2 5 5\nA\nB\n", 0, {}},
      {"own sigmas of 0 and below, length 0", false,
       "T\n1 1 1 2 1\n2 1 1 1\n3 5 5\nA\nB\nC\n1 1 3 2 10 0 0 0\n1 1 2 0 -0.5\n1 1 2 10 0 0 -1\n", 3,
       {"Dòng 8:\n - Phần tử 8: Sai số đo góc <= 0\n",
        "Dòng 9:\n - Phần tử 4: Chiều dài <= 0\n - Phần tử 5: Sai số đo cạnh <= 0\n",
        "Dòng 10:\n - Phần tử 7: Sai số đo phương vị <= 0\n"}},
      // Values beyond what their quantity can be.
      {"coordinates, height and distance beyond their bounds", false,
       "T\n0 1 0 1 1\n2 1 1 1\n2 1e156 5\nA 1e6\nB\n1 1 2 1e40\n", 3,
       {"Dòng 4:\n - Phần tử 2: |giá trị| > 100000000\n",
        "Dòng 5:\n - Phần tử 2: |giá trị| > 100000\n",
        "Dòng 7:\n - Phần tử 4: |giá trị| > 10000000\n"}},
      {"file ends in the angles", false, "T\n3 0 0 1 1\n2 1 1 1\n2 5 5\nA\nB\n1 2 1 2 0 0 0\n", 2,
       {"Dòng 7:\n - Sai số hiệu điểm (trái trùng phải):2\n",
        "Dòng 8:\n - Tệp kết thúc trước khi nhập đủ góc đo (thiếu 2 dòng)\n"}},
      {"design ends before its names", true, "T\n0 0 0 2 1\n2 1 1 1\n3 5 5\nA\n", 1,
       {"5. Nhập tên điểm\nDòng 6:\n - Tệp kết thúc trước khi nhập đủ tên điểm (thiếu 2 dòng)\n"}},
      {"design ends after the names, azimuths missing", true,
       "T\n0 0 2 1 1\n2 1 1 1\n2 5 5\nA\nB\n", 1,
       {"Dòng 7:\n - Tệp kết thúc trước khi nhập đủ phương vị thiết kế (thiếu 2 dòng)\n"}},
      {"file of two lines", false, "T\n0 0 0 0 0\n", 1,
       {"Dòng 3:\n - Tệp kết thúc trước khi nhập đủ tham số độ chính xác (thiếu 1 dòng)\n"}},
      {"empty file", false, "", 1,
       {"Dòng 1:\n - Tệp kết thúc trước khi nhập đủ tên lưới (thiếu 1 dòng)\n"}},
  };
  RunCases(cases);
}

// A wrong counts line ends the check at once: its block closes the report,
// the count is 1 and the counts of an earlier check stay.
TEST_F(PlanCheckTest, WrongCountsLineStopsTheCheck) {
  struct Case {
    std::string counts;
    std::string message;  // UTF-8
  };
  const std::vector<Case> cases = {
      {"0 0 0 1", " - Nhập thiếu số"},
      {"0 x 0 1 1", " - Phần tử 2 phải là số"},
      {"0 0 0 -1 1", " - Phần tử 4 = -1 < 0"},
      {"0 0 0 1.5 1", " - Phần tử 4 phải là số nguyên"},
      {"0 0 3000000000 1 1",
       " - Phần tử 3 = 3000000000 vượt quá giới hạn của số nguyên -2147483648..2147483647"},
      {"0 0 0 1 2000000000", " - Phần tử 5 = 2000000000 > số dòng của tệp"},
  };
  for (bool design : {false, true}) {
    for (const Case& c : cases) {
      state_.NumNewPoints = 78;
      state_.NumKnownPoints = 79;
      const int count = Check(design, Write("T\r\n" + c.counts + "\r\n2 1 1 1\r\nA\r\nB\r\n"), true);
      EXPECT_EQ(count, 1) << c.counts;
      const std::string tail = Block("\n2. Nhập tham số lưới\nDòng 2:\n" + c.message + "\n");
      ASSERT_GE(report_.size(), tail.size());
      EXPECT_EQ(report_.substr(report_.size() - tail.size()), tail) << c.counts;
      EXPECT_EQ(state_.NumNewPoints, 78);
      EXPECT_EQ(state_.NumKnownPoints, 79);
    }
  }
}

TEST_F(PlanCheckTest, WrongAccuracyLineKeepsEarlierAccuracy) {
  state_.PriorSigma = 7;
  state_.DistanceSigmaA = 8;
  EXPECT_EQ(Check(false, Write("T\r\n0 0 0 1 1\r\n2 1 1\r\n2 5 5\r\nA\r\nB\r\n")), 1);
  EXPECT_NE(report_.find(Block("Dòng 3:\n - Nhập thiếu số\n")), std::string::npos);
  EXPECT_EQ(state_.PriorSigma, 7);
  EXPECT_EQ(state_.DistanceSigmaA, 8);
  EXPECT_EQ(state_.NumNewPoints, 1);  // line 2 was sound
}

TEST_F(PlanCheckTest, MissingFile) {
  const std::string path = (dir_ / "none.dat").string();
  for (const std::string& p : {path, std::string()}) {
    for (bool design : {false, true}) {
      EXPECT_EQ(Check(design, p, true), 1);
      EXPECT_EQ(report_, T("Kết quả kiểm tra lỗi cú pháp\r\n") + kRule + T("\r\nKhông có tệp: ") +
                             PathForMessage(p));
    }
  }
}

// The approximate coordinates: every new point in <BASE>.XY, once, with
// coordinates: 0 0 is none unless status 1 says the point was computed there;
// a point on an axis has coordinates, whatever its status.
TEST_F(PlanCheckTest, XYCheck) {
  const std::string net = Write(T(kCleanNetwork), "net.dat");
  const std::string xyPath = (dir_ / "NET.XY").string();
  const std::string xyHeading =
      Block("\n10. Nhập tọa độ gần đúng\n - Tên tệp: ") + PathForMessage(xyPath) + "\r\n";

  // Without the flag the .XY file is not looked at.
  EXPECT_EQ(Check(false, net), 0);

  // Missing: the check ends at once, one more bad line, no closing lines.
  EXPECT_EQ(Check(false, net, true), 1);
  EXPECT_EQ(report_, T("Kết quả kiểm tra lỗi cú pháp\r\n") + kRule + "\r\n" +
                         Block("\n1. Nhập tên lưới\n\n2. Nhập tham số lưới\n"
                               "\n3. Nhập tham số độ chính xác\n\n4. Nhập tọa độ gốc\n"
                               "\n5. Nhập tên điểm\n\n6. Nhập góc đo\n\n7. Nhập cạnh đo\n"
                               "\n8. Nhập phương vị đo\n\n9. Nhập điều kiện kiểm tra\n"
                               "   (1 phần tử = 3 ký tự)\n") +
                         xyHeading + T("Không tìm thấy tệp tọa độ gần đúng\r\n"));

  // A missing .XY adds one to the bad lines of the data file.
  std::string bad = T(kCleanNetwork);
  bad.replace(bad.find("3 1000.000"), 1, "9");
  const std::string badNet = Write(bad, "bad.dat");
  EXPECT_EQ(Check(false, badNet, true), 2);

  struct Case {
    const char* what;
    std::string xy;
    int count;
    std::string tail;  // UTF-8, after the section's heading lines
  };
  const std::vector<Case> cases = {
      {"complete, extra lines not read", " 1  812.5  96.25  1\n2 700 100\nx y\n", 0, ""},
      {"second point missing", " 1  812.5  96.25  1\n", 1,
       " - Dòng 2: thiếu tọa độ gần đúng\n * Số điểm thiếu tọa độ gần đúng: 1\n"},
      {"empty file", "", 1,
       " - Dòng 1: thiếu tọa độ gần đúng\n * Số điểm thiếu tọa độ gần đúng: 2\n"},
      {"computed at the origin and on an axis", " 1 0.000 0.000 1\n 2 0.000 96.25 1\n", 0, ""},
      {"on an axis, not computed or without a status", "1 0.000 96.25 0\n2 700 0\n", 0, ""},
      {"not computed, written 0 0", "1 0.000 0.000 0\n2 700 100 1\n", 1,
       "Dòng 1:\n - Điểm 1: thiếu tọa độ gần đúng\n"},
      {"no status, both 0 (-0 too)", "1 5 5\n2 0 -0\n", 1,
       "Dòng 2:\n - Điểm 2: thiếu tọa độ gần đúng\n"},
      {"a status other than 1", "1 0 0 2\n2 5 5 1\n", 1,
       "Dòng 1:\n - Điểm 1: thiếu tọa độ gần đúng\n"},
      {"a known point and a repeated new point", "3 1 1\n3 1 1\n", 2,
       "Dòng 1:\n - Điểm gốc trùng: 3\nDòng 2:\n - Điểm gốc trùng: 3\n"},
      {"new point twice", "1 5 5\n1 6 6\n", 1, "Dòng 2:\n - Điểm mới trùng: 1\n"},
      {"short line, point over N", "1 5\n5 5 5\n", 2,
       "Dòng 1:\n - Nhập thiếu số\nDòng 2:\n - Sai số hiệu điểm (5 > tổng số điểm)\n"},
      {"point 0", "0 5 5\n2 6 6\n", 1, "Dòng 1:\n - Sai số hiệu điểm (0 < 1)\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(xyPath, std::ios::binary) << c.xy;
    EXPECT_EQ(Check(false, net, true), c.count) << c.what;
    if (c.count == 0) {
      EXPECT_EQ(report_, kClean) << c.what;
      continue;
    }
    const std::string tail = xyHeading + Block(c.tail) + kRule +
                             T("\r\nTổng số dòng lỗi cú pháp: ") + std::to_string(c.count) + "\r\n";
    ASSERT_GE(report_.size(), tail.size()) << c.what;
    EXPECT_EQ(report_.substr(report_.size() - tail.size()), tail) << c.what << "\n"
                                                                   << Tcvn3ToUtf8(report_);
  }

  // The design check reads the same .XY file; with no new point it reads none.
  std::ofstream(xyPath, std::ios::binary) << "1 5 5\n";
  const std::string design = Write(T("T\n0 0 0 1 1\n2 1 1 1\n2 5 5\nA\nB\n"), "net.txt");
  EXPECT_EQ(Check(true, design, true), 0);
  fs::remove(xyPath);
  const std::string allKnown = Write(T("T\n0 0 0 0 1\n2 1 1 1\n1 5 5\nA\n"), "net.txt");
  EXPECT_EQ(Check(true, allKnown, true), 0);

  // A data file whose .XY name would be the file itself.
  EXPECT_EQ(Check(true, Write(T("T\n0 0 0 1 1\n2 1 1 1\n2 5 5\nA\nB\n"), "NET.XY"), true), 1);
  EXPECT_NE(report_.find(T("Tệp kết quả trùng với tệp dữ liệu")), std::string::npos);
}

// Line `line` (from 1) of a LF-joined text with its field `field` replaced by
// `value`, the fields joined again by single blanks.
std::string WithField(const std::string& text, int line, int field, const std::string& value) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  std::vector<std::string> f(1);
  const int count = SplitFields(lines.at(static_cast<size_t>(line - 1)), " \t", f, true);
  f.resize(static_cast<size_t>(std::max(count, field)) + 1);
  f[static_cast<size_t>(field)] = value;
  std::string joined;
  for (size_t i = 1; i < f.size(); ++i) joined += (i > 1 ? " " : "") + f[i];
  lines[static_cast<size_t>(line - 1)] = joined;
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Every field that the jobs or the editor read as a whole number refuses a
// fraction rather than have it rounded: the diagram scale, the datum flag,
// degrees and minutes of angles and azimuths, the pieces of a route line.
// Seconds keep their decimals; what a design does not read is not tested.
TEST_F(PlanCheckTest, FractionWhereAWholeNumberIsRead) {
  const struct {
    bool design;
    int line, field;
    const char* value;
    int refusedField;  // 0: the file passes
  } cases[] = {
      {false, 3, 5, "10000.5", 5},  // diagram scale
      {true, 3, 5, "2000.5", 5},
      {false, 5, 4, "0.5", 4},      // datum flag
      {true, 4, 4, "0.5", 0},       // a design reads no datum flag
      {false, 10, 5, "45.5", 5},    // angle degrees
      {false, 10, 6, "30.5", 6},    // angle minutes
      {false, 10, 7, "15.125", 0},  // seconds keep their decimals
      {false, 10, 5, "4.55e1", 5},
      {false, 10, 6, "3e1", 0},     // a whole number in any form
      {false, 15, 4, "220.5", 4},   // azimuth degrees
      {false, 15, 5, "10.5", 5},    // azimuth minutes
      {false, 15, 6, "5.25", 0},
  };
  for (const auto& c : cases) {
    const std::string base = c.design ? kCleanDesign : kCleanNetwork;
    const std::string what = std::string(c.design ? "design" : "network") + " line " +
                             std::to_string(c.line) + " field " + std::to_string(c.field) +
                             " = " + c.value;
    const int count = Check(c.design, Write(T(WithField(base, c.line, c.field, c.value)), "case.dat"));
    if (c.refusedField == 0) {
      EXPECT_EQ(count, 0) << what << "\n" << Tcvn3ToUtf8(report_);
      continue;
    }
    EXPECT_EQ(count, 1) << what << "\n" << Tcvn3ToUtf8(report_);
    const std::string block = Block("Dòng " + std::to_string(c.line) + ":\n - Phần tử " +
                                    std::to_string(c.refusedField) + " phải là số nguyên\n");
    EXPECT_NE(report_.find(block), std::string::npos) << what << "\n" << Tcvn3ToUtf8(report_);
  }

  // Route lines hold point numbers and codes in 3-character pieces; the first
  // piece is a free label.
  const std::string route = kNetHead + kNetObs;
  const std::vector<LineCase> routes = {
      {"route point 2.5", false, route + "  1  3  12.5  4 -1\n", 1,
       {"Dòng 16:\n - Phần tử 4 phải là số nguyên\n"}},
      {"route end piece 1.5", false, route + "  1  3  1  2  41.5\n", 1,
       {"Dòng 16:\n - Phần tử 6 phải là số nguyên\n"}},
      {"route label 1.5", false, route + "1.5  3  1  2  4 -1\n", 0, {}},
  };
  RunCases(routes);
}

// The angle line of the free network fixture with degrees 35.5 or minutes 59.5
// is refused; the adjustment would otherwise have read the angle 30' off. So
// are minutes or seconds of 60, which it would have read as the next degree or
// minute, fields below 0, and a whole number no 32 bits hold, told as too large.
TEST_F(PlanCheckTest, FixtureAngleWithFractionalDegreesOrMinutesIsRefused) {
  std::string fixture;
  ASSERT_TRUE(ReadFileBytes(std::string(QUORVIL_FIXTURES) + "/plan/free.txt", fixture));
  const std::string angle = "1  8 1 2 35 59 32.18";
  const size_t at = fixture.find(angle);
  ASSERT_NE(at, std::string::npos);
  const size_t line = static_cast<size_t>(std::count(fixture.begin(), fixture.begin() + at, '\n')) + 1;
  EXPECT_EQ(Check(false, Write(fixture, "free.txt")), 0) << Tcvn3ToUtf8(report_);
  const std::string range = " vượt quá giới hạn của số nguyên -2147483648..2147483647";
  for (const auto& [changed, messages] : {
           std::pair<const char*, std::string>{"1  8 1 2 35.5 59 32.18", " - Phần tử 5 phải là số nguyên\n"},
           {"1  8 1 2 35 59.5 32.18", " - Phần tử 6 phải là số nguyên\n"},
           {"1  8 1 2 35 60 60.00", " - Sai góc (phút >= 60)\n - Sai góc (giây >= 60)\n"},
           {"1  8 1 2 35 59 60.00", " - Sai góc (giây >= 60)\n"},
           {"1  8 1 2 35 -2147483649 32.18",
            " - Sai góc (phút < 0)\n - Phần tử 6 = -2147483649" + range + "\n"},
           {"1  8 1 2 1e10 59 32.18",
            " - Sai góc (độ > 360)\n - Phần tử 5 = 10000000000" + range + "\n"},
           {"1  8 1 2 35 -33 32.18", " - Sai góc (phút < 0)\n"},
           {"1  8 1 2 -35 59 32.18", " - Sai góc (độ < 0)\n"},
           {"1  8 1 2 35 59 -32.18", " - Sai góc (giây < 0)\n"},
           {"1  8 1 2 -35 -59 -32.18",
            " - Sai góc (độ < 0)\n - Sai góc (phút < 0)\n - Sai góc (giây < 0)\n"},
           // A minus on a 0 that the fields after it would lose.
           {"1  8 1 2 -0 47 00.92", " - Sai góc (độ < 0)\n"},
           {"1  8 1 2 -0 0 32.18", " - Sai góc (độ < 0)\n"},
           {"1  8 1 2 -0.0 59 32.18", " - Sai góc (độ < 0)\n"},
           {"1  8 1 2 35 -0 32.18", " - Sai góc (phút < 0)\n"},
           {"1  8 1 2 -0 -0 0.01", " - Sai góc (độ < 0)\n - Sai góc (phút < 0)\n"},
       }) {
    std::string bad = fixture;
    bad.replace(at, angle.size(), changed);
    EXPECT_EQ(Check(false, Write(bad, "free.txt")), 1) << changed;
    EXPECT_NE(report_.find(Block("Dòng " + std::to_string(line) + ":\n" + messages)),
              std::string::npos)
        << changed << "\n" << Tcvn3ToUtf8(report_);
  }
  // The diagram's scale is read as a whole number too.
  std::string scale = fixture;
  scale.replace(scale.find("3 0.5 1 0.5"), 11, "3 0.5 1 0.5 1e10");
  EXPECT_EQ(Check(false, Write(scale, "free.txt")), 1);
  EXPECT_NE(report_.find(Block("Dòng 3:\n - Phần tử 5 = 10000000000" + range + "\n")),
            std::string::npos)
      << Tcvn3ToUtf8(report_);
}

// A field of an angle or azimuth below 0 is refused: the jobs add degrees,
// minutes and seconds each with its own sign, so "35 -33 ..." would be used as
// 34 27 ... and "-35 59 ..." as -34 00 .... A minus on a 0 is lost in that sum
// and is refused where a field after it is not 0 ("-0 47 00.92" would be used
// as +0 47 00.92); an angle that is 0 after it passes, as do seconds of "-0".
// (The angle line's negative fields are rows of the table above.)
TEST_F(PlanCheckTest, NegativeFieldsOfAnAngleAreRefused) {
  std::string fixture;
  ASSERT_TRUE(ReadFileBytes(std::string(QUORVIL_FIXTURES) + "/plan/free.txt", fixture));
  const std::string angle = "1  8 1 2 35 59 32.18";
  const size_t at = fixture.find(angle);
  ASSERT_NE(at, std::string::npos);
  for (const char* zero : {"1  8 1 2 -0 0 0.00", "1  8 1 2 -0 -0 -0", "1  8 1 2 35 59 -0"}) {
    std::string passes = fixture;
    passes.replace(at, angle.size(), zero);
    EXPECT_EQ(Check(false, Write(passes, "free.txt")), 0) << zero << "\n" << Tcvn3ToUtf8(report_);
  }
  // An azimuth's fields alike, in a line of its own.
  for (const auto& [line, message] : {std::pair<const char*, const char*>{"1  1 2 10 -20 30", "phút < 0"},
                                      {"1  1 2 -0 20 30", "độ < 0"}}) {
    SCOPED_TRACE(line);
    const std::string network = Write(std::string("6\r\n0 0 1 0 2\r\n3 0.5 1 0.5\r\n1 0 0\r\n2 100 0\r\n"
                                                  "A\r\nB\r\n") + line + "\r\n",
                                      "azimuth.txt");
    EXPECT_EQ(Check(false, network), 1);
    EXPECT_NE(report_.find(Block(std::string("8. Nhập phương vị đo\nDòng 8:\n - Sai góc (") +
                                 message + ")\n")),
              std::string::npos)
        << Tcvn3ToUtf8(report_);
  }
}

}  // namespace
}  // namespace qv
