/*
 * Tests CheckDataLine and CheckReport. Each line case builds a field vector whose element 0 is an
 * empty placeholder, passes the count of real fields with a minimum and a set of limits, and
 * compares the returned text with the expected messages in the order CheckDataLine produces them.
 * Messages are UTF-8 in the source and converted to TCVN3, each after a CR LF, so an empty
 * expectation means the line passed. The report tests check the frame: the title, a rule of 83 or
 * 78 characters, headings with or without a preceding empty line, the per-line blocks, the closing
 * total, and a missing file.
 */
#include "checkline.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <initializer_list>
#include <string>
#include <vector>

#include "tcvn3.h"
#include "textroutines.h"

namespace qv {
namespace {

// The messages of one line: each UTF-8 text as TCVN3 after a CR LF.
std::string Messages(std::initializer_list<std::string_view> utf8) {
  std::string out;
  // An empty list gives the empty text of a line without errors.
  for (std::string_view m : utf8) out += "\r\n" + T(m);
  return out;
}

std::vector<std::string> Fields(std::initializer_list<std::string> f) {
  // Element 0 stays empty so that field k sits at index k, as CheckDataLine reads them.
  std::vector<std::string> v{""};
  v.insert(v.end(), f);
  return v;
}

TEST(CheckDataLineTest, MessagesInTheirOrder) {
  // Limits 2 and 3 bound fields 2 and 3 by the network's 10 points.
  LineLimits twoPoints;  // a height-difference line of a network of 10 points
  twoPoints.Limit2 = 10;
  twoPoints.Limit3 = 10;
  // Also bounds field 4, and tests degrees, minutes and seconds in the fields after the points.
  LineLimits threePoints = twoPoints;  // an angle line
  threePoints.Limit4 = 10;
  threePoints.DegreeLimit = 360;
  threePoints.MinuteLimit = 60;
  threePoints.SecondLimit = 60;
  // No Limit4, so field 4 is read as degrees, as the "azimuth degrees in field 4" case expects.
  LineLimits azimuth = twoPoints;  // degrees in field 4 when limit 4 is absent
  azimuth.DegreeLimit = 360;
  azimuth.MinuteLimit = 60;
  azimuth.SecondLimit = 60;
  // Only the point limit, which the route case applies to every field from 3 on that it reports.
  LineLimits route;
  route.PointLimit = 10;
  // Only field 1 is bounded; the "limits are strict" case shows 7 against 7 passes.
  LineLimits first;
  first.Limit1 = 7;

  struct Case {
    const char* what;
    std::vector<std::string> fields;
    int minimum;
    LineLimits limits;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"equal ends", Fields({"3", "1", "1", "12.5", "4"}), 5, twoPoints,
       Messages({" - Sai số hiệu điểm (trái trùng phải):1"})},
      {"short line: counts, numbers and point limit only", Fields({"a", "15"}), 5,
       [] {
         // Explicit zeros for Limit1 to Limit3 keep this case to the count, number and point-limit
         // tests its name lists.
         LineLimits l;
         l.PointLimit = 10;
         l.Limit1 = 0;
         l.Limit2 = 0;
         l.Limit3 = 0;
         return l;
       }(),
       Messages({" - Nhập thiếu số", " - Phần tử 1 phải là số",
                 " - Sai số hiệu điểm, phần tử 2 = 15 > tổng số điểm"})},
      {"12a is not a number but is tested as 12", Fields({"1", "12a", "3", "0.5", "2"}), 5,
       twoPoints, Messages({" - Phần tử 2 phải là số", " - Sai số hiệu điểm (12 > tổng số điểm)"})},
      {"value written back in short form", Fields({"7.50", "1"}), 2, first,
       Messages({" - Sai số hiệu điểm (7.5 > tổng số điểm)"})},
      {"limits are strict", Fields({"7", "1"}), 2, first, ""},
      {"angle at its limits passes", Fields({"1", "2", "3", "4", "360", "59", "59.999"}), 7,
       threePoints, ""},
      // 60 minutes or seconds are the next degree or minute.
      {"angle over its limits",
       Fields({"1", "2", "3", "4", "360.5", "60", "60.00"}), 7, threePoints,
       Messages({" - Sai góc (độ > 360)", " - Sai góc (phút >= 60)", " - Sai góc (giây >= 60)"})},
      {"azimuth degrees in field 4", Fields({"1", "2", "3", "361", "0", "61"}), 6, azimuth,
       Messages({" - Sai góc (độ > 360)", " - Sai góc (giây >= 60)"})},
      {"three equal points", Fields({"1", "5", "5", "5", "1", "2", "3"}), 7, threePoints,
       Messages({" - Sai số hiệu điểm (trái trùng phải):5", " - Sai số hiệu điểm (trái trùng giữa):5",
                 " - Sai số hiệu điểm (giữa trùng phải):5"})},
      {"left equals right", Fields({"1", "5", "4", "5", "1", "2", "3"}), 7, threePoints,
       Messages({" - Sai số hiệu điểm (trái trùng phải):5"})},
      {"middle equals right", Fields({"1", "4", "5", "5", "1", "2", "3"}), 7, threePoints,
       Messages({" - Sai số hiệu điểm (giữa trùng phải):5"})},
      {"route pieces over the point count",
       Fields({"1", "4", "12", "7", "11"}), 1, route,
       Messages({" - Sai số hiệu điểm, phần tử 3 = 12 > tổng số điểm",
                 " - Sai số hiệu điểm, phần tử 5 = 11 > tổng số điểm"})},
      {"minimum only: no other test", Fields({"1", "99", "99"}), 3, LineLimits{}, ""},
  };
  for (const Case& c : cases) {
    // The count leaves out the placeholder: "equal ends" has 5 real fields against a minimum of 5,
    // so no "Nhập thiếu số" appears.
    const int count = static_cast<int>(c.fields.size()) - 1;
    EXPECT_EQ(CheckDataLine(count, c.fields, c.minimum, c.limits), c.expected) << c.what;
  }
}

TEST(CheckDataLineTest, EmptyRouteLineIsNotANumber) {
  std::vector<std::string> f;
  // Whatever count the split gives for an empty line meets the minimum of 1, since only the
  // non-numeric field 1 is expected.
  const int n = SplitFixedWidth("", 3, f);
  EXPECT_EQ(CheckDataLine(n, f, 1, LineLimits{.PointLimit = 10}),
            Messages({" - Phần tử 1 phải là số"}));
}

TEST(CheckReportTest, FrameOfTheReport) {
  // Both rules are alternating dash and space patterns; the 83-character rule ends in a dash, the
  // 78-character one in "- - ".
  const std::string rule83 = CheckReport::RuleText(CheckReport::RuleKind::Dashes83);
  const std::string rule78 = CheckReport::RuleText(CheckReport::RuleKind::Pairs78);
  ASSERT_EQ(rule83.size(), 83u);
  ASSERT_EQ(rule78.size(), 78u);
  EXPECT_EQ(rule83.substr(0, 4), "- - ");
  EXPECT_EQ(rule83.back(), '-');
  EXPECT_EQ(rule78.substr(74), "- - ");

  // Clean: the headings go, three lines stay.
  CheckReport clean(CheckReport::RuleKind::Dashes83, true);
  clean.Heading("1. A");
  EXPECT_EQ(clean.Finish(), 0);
  EXPECT_EQ(clean.Text(),
            T("Kết quả kiểm tra lỗi cú pháp\r\n") + rule83 + T("\r\nTổng số dòng lỗi cú pháp: 0\r\n"));

  // A line with two messages counts once; headings with and without an empty line.
  CheckReport spaced(CheckReport::RuleKind::Dashes83, true);
  spaced.Heading("1. A");
  spaced.Error(3, Messages({" - x", " - y"}));
  spaced.Error(4, Messages({" - z"}));
  EXPECT_EQ(spaced.Finish(), 2);
  EXPECT_EQ(spaced.Text(), T("Kết quả kiểm tra lỗi cú pháp\r\n") + rule83 +
                               T("\r\n\r\n1. A\r\nDòng 3:\r\n - x\r\n - y\r\nDòng 4:\r\n - z\r\n") +
                               rule83 + T("\r\nTổng số dòng lỗi cú pháp: 2\r\n"));

  // Stop ends the report at this error, with no closing rule or total, and returns 1.
  CheckReport tight(CheckReport::RuleKind::Pairs78, false);
  tight.Heading("1. A");
  EXPECT_EQ(tight.Stop(2, Messages({" - Nhập thiếu số"})), 1);
  EXPECT_EQ(tight.Text(), T("Kết quả kiểm tra lỗi cú pháp\r\n") + rule78 +
                              T("\r\n1. A\r\nDòng 2:\r\n - Nhập thiếu số\r\n"));

  // A missing file is written as "Không có tệp" and its path, with no line end, and counts as 1.
  CheckReport missing(CheckReport::RuleKind::Pairs78, false);
  ReadRefusal none;
  none.error = ENOENT;
  EXPECT_EQ(missing.Unreadable("/no/such.txt", none), 1);
  EXPECT_EQ(missing.Text(),
            T("Kết quả kiểm tra lỗi cú pháp\r\n") + rule78 + T("\r\nKhông có tệp: /no/such.txt"));
}

}  // namespace
}  // namespace qv
