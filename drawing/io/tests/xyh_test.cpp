#include "xyh.h"

#include <gtest/gtest.h>

#include "tcvn3.h"

namespace qv::draw {
namespace {

struct XyhCase {
  const char* order;  // UTF-8
  const char* line;
  const char* name;
  double x, y, h;
  const char* code;
  bool problem;
};

TEST(Xyh, PointLinesByTemplate) {
  const XyhCase cases[] = {
      {"Tên_X_Y_H_Mã", "P1 100.5 200.25 12.3 M7", "P1", 100.5, 200.25, 12.3, "M7", false},
      {"Name_X_Y_Z", "P2    10   20", "P2", 10, 20, 0, "", false},
      {"X_Y_Q_H", "1 2 3 4", "", 1, 2, 4, "", false},
      {"Code_H_Y_X", " K 7 8 9 ", "", 9, 8, 7, "K", false},
      {"Tên_X_Y", "P3 1,5 2", "P3", 1, 2, 0, "", true},
      {"Tên_X_Y", "", "", 0, 0, 0, "", false},
      {"Tên_X_Y_H", "P4\t1 2 3", "P4\t1", 2, 3, 0, "", false},  // a TAB is no separator
      {"tên_x", "P5 1", "", 0, 0, 0, "", false},                // tokens compare exactly
  };
  for (const auto& c : cases) {
    std::string name = "old", code = "old";
    double x = -1, y = -1, h = -1;
    const std::string problem = LineInPutXYH(T(c.order), c.line, name, x, y, h, code);
    EXPECT_EQ(name, c.name) << c.order << " / " << c.line;
    EXPECT_EQ(x, c.x) << c.line;
    EXPECT_EQ(y, c.y) << c.line;
    EXPECT_EQ(h, c.h) << c.line;
    EXPECT_EQ(code, c.code) << c.line;
    EXPECT_EQ(!problem.empty(), c.problem) << c.line;
  }
}

TEST(Xyh, SectionLines) {
  std::string name, code, problem = "x";
  double s = 9, x = 9, y = 9, h = 9, hmn = 9, hl = 9, hr = 9, hvl = 9;
  EXPECT_FALSE(LineInPutSectionXYH(T("Tên_S_Hmn_HL_HR_HVL"), "C1 12.5 3.1 3.2 3.3 3.4", name, s, x, y, h,
                                   code, hmn, hl, hr, hvl, &problem));
  EXPECT_EQ(name, "C1");
  EXPECT_EQ(s, 12.5);
  EXPECT_EQ(hmn, 3.1);
  EXPECT_EQ(hl, 3.2);
  EXPECT_EQ(hr, 3.3);
  EXPECT_EQ(hvl, 3.4);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(problem.empty());
  // Section tokens mean nothing on a point line.
  std::string problem2 = LineInPutXYH("S_X", "5 6", name, x, y, h, code);
  EXPECT_EQ(x, 6);
  EXPECT_TRUE(problem2.empty());
}

}  // namespace
}  // namespace qv::draw
