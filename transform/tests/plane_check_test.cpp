/*
 * Tests the syntax check of plane transformation files through CheckPlaneTransformLines and
 * CheckPlaneTransformFile. Each case gives UTF-8 lines, a method code and the expected number of
 * faults; the lines are converted with T before the check. The report is turned back to UTF-8 and
 * compared after the shared title and dotted rule. The cases cover each fault message, which
 * faults end the report early and which let it reach a summary, the 16-bit and whole-number rules
 * for counts, and the fewest common points each method accepts.
 */
#include "plane_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tcvn3.h"

namespace qv {
namespace {

// Every report, whether it passes or fails, starts with this title and dotted rule.
const std::string kHead =
    "Kết quả kiểm tra lỗi cú pháp\r\n"
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -"
    "\r\n";
// The rule that separates the messages or summary from the total of faulty lines.
const std::string kRule =
    "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -";

const std::string kCommon = "1 A 100 200 1100 1200";  // a sound common-point line
const std::string kPoint = "1 P 150 250";             // a sound point to transform

// One row of the table: the lines to check, the code to check them under, the returned count and
// the report.
struct CheckCase {
  const char* what;
  std::vector<std::string> lines;
  // Passed as the second argument of CheckPlaneTransformLines. The cases put a method code here,
  // or 0 for a code with no minimum.
  int32_t minimum;
  // The value the check must return. Two faults on one line count as 2.
  int32_t errors;
  std::string report;  // UTF-8 after the title and the dotted rule
};

// Cases whose report has no rule and total are those where the check ends at the message shown.
// The others end with the rule and the total.
TEST(PlaneTransformCheckTest, ReportOfEachFault) {
  const std::vector<CheckCase> cases = {
      {"empty file", {}, kPlaneHelmert, 1, "Dòng 1: số điểm trùng = 0 !\r\n"},
      {"count line with no field", {""}, kPlaneHelmert, 1, "Dòng 1: số điểm trùng = 0 !\r\n"},
      {"count with no number", {"abc"}, kPlaneHelmert, 1,
       "Dòng 1, phần tử 1: phải là số nguyên!\r\n"},
      {"file ends inside the common points",
       {"2", kCommon},
       kPlaneHelmert,
       1,
       "Dòng 3: nhập thiếu điểm trùng!\r\n"},
      {"too few fields and a word in field 4: both counted, the check goes on",
       {"2", "1 A 100 x 1100", kCommon, "1", kPoint},
       kPlaneHelmert,
       2,
       "Dòng 2: nhập thiếu số !\r\nDòng 2, phần tử 4: phải là số!\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 2"},
      {"every non-numeric field has its message; a weight must be a number; name and number "
       "are free",
       {"2", "x 123 1e3 2.5E-2 -1 +4 w", "1 A 1 2 3 y", "1", "z 9 1 2"},
       kPlaneHelmert,
       2,
       "Dòng 2, phần tử 7: phải là số!\r\nDòng 3, phần tử 6: phải là số!\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 2"},
      {"a negative weight is refused; 0 and -0 pass, and a point to transform has no weight",
       {"3", kCommon + " -0.5", kCommon + " 0", kCommon + "\t-0", "1", kPoint + " -1"},
       kPlaneHelmert,
       1,
       "Dòng 2, phần tử 7: trọng số không được âm!\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 1"},
      {"file ends after the common points",
       {"3", kCommon, kCommon, kCommon},
       kPlaneAffine1,
       1,
       "Dòng 5: số điểm cần tính chuyển = 0 !\r\n" + kRule + "\r\nTổng số dòng lỗi cú pháp: 1"},
      {"count line reading 0",
       {"3", kCommon, kCommon, kCommon, "0"},
       kPlaneAffine1,
       1,
       "Dòng 5: số điểm cần tính chuyển = 0 !\r\n" + kRule + "\r\nTổng số dòng lỗi cú pháp: 1"},
      {"file ends inside the points to transform",
       {"2", kCommon, kCommon, "2", kPoint},
       kPlaneHelmert,
       1,
       "Dòng 6: nhập thiếu điểm cần tính chuyển!\r\n"},
      {"point to transform with three fields",
       {"2", kCommon, kCommon, "1", "1 P 150"},
       kPlaneHelmert,
       1,
       "Dòng 5: nhập thiếu số !\r\n" + kRule + "\r\nTổng số dòng lỗi cú pháp: 1"},
      {"too few common points for Affine 2",
       {"3", kCommon, kCommon, kCommon, "1", kPoint},
       kPlaneAffine2,
       1,
       "Số điểm song trùng :           3\r\nPhương pháp Affine 2 cần tối thiểu 6 điểm trùng!\r\n" +
           kRule + "\r\nTổng số dòng lỗi cú pháp: 1"},
      {"negative count of common points: line 2 is the count line",
       {"-1", "1", kPoint},
       kPlaneHelmert,
       1,
       "Số điểm song trùng :          -1\r\nPhương pháp Helmert cần tối thiểu 2 điểm trùng!\r\n" +
           kRule + "\r\nTổng số dòng lỗi cú pháp: 1"},
      {"count of common points beyond 16 bits",
       {"32768"},
       kPlaneHelmert,
       1,
       "Dòng 1: số điểm trùng vượt quá giới hạn -32768..32767 !\r\n"},
      {"count of points to transform beyond 16 bits",
       {"2", kCommon, kCommon, "-40000"},
       kPlaneHelmert,
       1,
       "Dòng 4: số điểm cần tính chuyển vượt quá giới hạn -32768..32767 !\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 1"},
      // The counts are read rounded: a fraction is refused, not rounded.
      {"count of common points with a fraction",
       {"2.5", kCommon, kCommon, "1", kPoint},
       kPlaneHelmert,
       1,
       "Dòng 1, phần tử 1: phải là số nguyên!\r\n"},
      {"count of points to transform with a fraction: its lines are still checked",
       {"2", kCommon, kCommon, "1.5 x", "1 P 150 y", kPoint},
       kPlaneHelmert,
       2,
       "Dòng 4, phần tử 1: phải là số nguyên!\r\nDòng 5, phần tử 4: phải là số!\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 2"},
      // A count is one number, never read by its leading digits.
      {"count of common points with a comma",
       {"3,5", kCommon, kCommon, kCommon, "1", kPoint},
       kPlaneHelmert,
       1,
       "Dòng 1, phần tử 1: phải là số nguyên!\r\n"},
      {"count of common points followed by letters", {"3abc"}, kPlaneHelmert, 1,
       "Dòng 1, phần tử 1: phải là số nguyên!\r\n"},
      {"count of common points as a quotient", {"3/2"}, kPlaneHelmert, 1,
       "Dòng 1, phần tử 1: phải là số nguyên!\r\n"},
      {"count of points to transform with a comma",
       {"2", kCommon, kCommon, "10,5", kPoint},
       kPlaneHelmert,
       2,
       "Dòng 4, phần tử 1: phải là số nguyên!\r\nDòng 6: nhập thiếu điểm cần tính chuyển!\r\n"},
      {"counts beside a TAB or followed by other fields pass",
       {"2\t", kCommon, kCommon, "1 point", kPoint},
       kPlaneHelmert,
       0,
       "Số điểm song trùng :           2\r\nSố điểm cần tính chuyển:  1\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 0"},
      {"counts written as whole numbers in another form pass",
       {"2.0", kCommon, kCommon, "1e0", kPoint},
       kPlaneHelmert,
       0,
       "Số điểm song trùng :           2\r\nSố điểm cần tính chuyển:  1\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 0"},
      {"coordinates beyond any point on the Earth",
       {"2", kCommon, "2 B 100 200 1e156 1200", "1", "1 P 150 -1e9"},
       kPlaneHelmert,
       2,
       "Dòng 3, phần tử 5: |giá trị| > 100000000!\r\nDòng 5, phần tử 4: |giá trị| > 100000000!\r\n" +
           kRule + "\r\nTổng số dòng lỗi cú pháp: 2"},
      {"a valid file: the summary",
       {"2", kCommon, kCommon + "\t2", "2", kPoint, kPoint},
       kPlaneHelmert,
       0,
       "Số điểm song trùng :           2\r\nSố điểm cần tính chuyển:  2\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 0"},
      {"a negative count of points to transform passes; an unknown code tests no minimum",
       {"1", kCommon, "-3"},
       0,
       0,
       "Số điểm song trùng :           1\r\nSố điểm cần tính chuyển: -3\r\n" + kRule +
           "\r\nTổng số dòng lỗi cú pháp: 0"},
  };
  // Each case runs on fresh lines and a fresh report, so no result carries over between cases.
  for (const CheckCase& c : cases) {
    std::vector<std::string> lines;
    // The lines are converted with T, as the check reads them, while expectations stay readable in
    // UTF-8.
    for (const std::string& l : c.lines) lines.push_back(T(l));
    std::string report;
    // The failing case is named by its description.
    EXPECT_EQ(CheckPlaneTransformLines(report, c.minimum, lines), c.errors) << c.what;
    // The report is converted back to UTF-8 for comparison.
    EXPECT_EQ(Tcvn3ToUtf8(report), kHead + c.report) << c.what;
  }
}

// For each method, one common point fewer than its minimum fails with the summary and the method's
// message, and the minimum itself passes.
TEST(PlaneTransformCheckTest, MinimumOfEachMethod) {
  struct MethodCase {
    int32_t code;
    int commonPoints;
    const char* message;
  };
  // Each entry gives one point fewer than the method needs: 1 for Helmert, 2, 5 and 9 for Affine 1
  // to 3.
  const MethodCase cases[] = {
      {kPlaneHelmert, 1, "Phương pháp Helmert cần tối thiểu 2 điểm trùng!"},
      {kPlaneAffine1, 2, "Phương pháp Affine 1 cần tối thiểu 3 điểm trùng!"},
      {kPlaneAffine2, 5, "Phương pháp Affine 2 cần tối thiểu 6 điểm trùng!"},
      {kPlaneAffine3, 9, "Phương pháp Affine 3 cần tối thiểu 10 điểm trùng!"},
  };
  for (const MethodCase& c : cases) {
    std::vector<std::string> lines = {std::to_string(c.commonPoints)};
    // Fills in as many sound common-point lines as the count claims, followed by a count of 1 and
    // one point to transform.
    lines.insert(lines.end(), static_cast<size_t>(c.commonPoints), kCommon);
    lines.push_back("1");
    lines.push_back(kPoint);
    std::string report;
    EXPECT_EQ(CheckPlaneTransformLines(report, c.code, lines), 1) << c.code;
    // The count is right-aligned so that digits and blanks fill 12 characters. For example, 3
    // follows 11 blanks: 9 written here plus 2 from the padding.
    EXPECT_EQ(Tcvn3ToUtf8(report),
              kHead + "Số điểm song trùng :         " + (c.commonPoints < 10 ? "  " : " ") +
                  std::to_string(c.commonPoints) + "\r\n" + c.message + "\r\n" + kRule +
                  "\r\nTổng số dòng lỗi cú pháp: 1");
    // One more common point passes.
    lines[0] = std::to_string(c.commonPoints + 1);
    // The count grows by one and one more common line is placed after it, so the lines still match
    // the count.
    lines.insert(lines.begin() + 1, kCommon);
    EXPECT_EQ(CheckPlaneTransformLines(report, c.code, lines), 0) << c.code;
  }
}

// An empty path and a path to a folder that does not exist both give the missing-file message with
// the path and a return of 1.
TEST(PlaneTransformCheckTest, MissingFile) {
  for (const char* path : {"", "/no/such/folder/net.txt"}) {
    std::string report;
    EXPECT_EQ(CheckPlaneTransformFile(report, kPlaneHelmert, path), 1);
    EXPECT_EQ(Tcvn3ToUtf8(report), kHead + "Không có tệp: " + path) << path;
  }
}

}  // namespace
}  // namespace qv
