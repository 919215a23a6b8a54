/*
 * Checks the reading of survey point lines and the drawing built from them. LineInPutXYH splits a
 * line at blanks and assigns each field by the matching token of an underscore-separated order,
 * setting every output it does not fill to zero or empty. LineInPutSectionXYH does the same with
 * section tokens. MakePntsEntsFromXYH turns the point arrays into coloured layers, texts, points
 * and, for view type 1, a polyline.
 */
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
  // Runs of blanks act as one separator, and outer blanks are dropped. Unknown tokens such as Q
  // skip their field. A field of 1,5 reads as 1 and reports a problem, while an empty line fills
  // nothing and reports none.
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
    // The outputs start at odd values, so each case shows every field overwritten, even one the
    // order lacks.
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
  // Only the name and the section values are filled; x, y and h come back 0 and the problem text
  // is cleared.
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

namespace qv::draw {
namespace {

TEST(Xyh, MakePntsEntsFromXYH) {
  NullDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  const std::vector<std::string> names = {"", "P1", "P2", "P3"};
  const std::vector<double> x = {0, 100, 110, 120}, y = {0, 200, 210, 220}, h = {0, 12.345, 0.5, -3};
  const std::vector<std::string> codes = {"", "M7", "", "K"};
  // Entry 0 of each array goes unused; points 1 to 3 are drawn.
  MakePntsEntsFromXYH(d, 1, 2.5, "Diem", 1, 2, names, x, y, h, codes, 3);

  auto layer = [&](const char* name) { return d.Layers[d.GetOrAddLayer(name)]; };
  EXPECT_EQ(layer("TenDiem").Color, 1);
  EXPECT_EQ(layer("Docao").Color, 2);
  EXPECT_EQ(layer("MaDiem").Color, 3);
  EXPECT_EQ(layer("Diem").Color, 3);
  ASSERT_EQ(d.TextCount(), 8);  // three names, three heights, two codes
  const TextRecord& name1 = d.Texts[1];
  EXPECT_EQ(name1.Text, "P1");
  EXPECT_EQ(name1.Justify, 66);
  EXPECT_EQ(name1.Height, 2.5);
  // The x array gives the drawing's Y and the y array its X, so P1 lies at (200, 100) and its name
  // sits at (201, 102).
  EXPECT_EQ(name1.AlignPoint.X, 201);
  EXPECT_EQ(name1.AlignPoint.Y, 102);
  EXPECT_EQ(name1.InsPoint.X, 201);
  const TextRecord& height1 = d.Texts[4];
  // Heights get two decimals and drop the leading zero below 1, so 0.5 gives .50.
  EXPECT_EQ(height1.Text, "12.35");
  EXPECT_EQ(height1.Justify, 68);
  EXPECT_EQ(height1.AlignPoint.X, 201);
  EXPECT_EQ(d.Texts[5].Text, ".50");
  EXPECT_EQ(d.Texts[6].Text, "-3.00");
  // P2's empty code makes no text, so the two codes are texts 7 and 8, placed at the point itself.
  const TextRecord& code1 = d.Texts[7];
  EXPECT_EQ(code1.Text, "M7");
  EXPECT_EQ(code1.Justify, 40);
  EXPECT_EQ(code1.AlignPoint.X, 200);
  EXPECT_EQ(code1.AlignPoint.Y, 100);
  EXPECT_EQ(d.Texts[8].Text, "K");
  EXPECT_EQ(d.Layers[d.Entities[1].Layer].Name, "TenDiem");
  EXPECT_EQ(d.Layers[d.Entities[4].Layer].Name, "Docao");
  EXPECT_EQ(d.Entities[1].Color, kColorByLayer);

  ASSERT_EQ(d.PointCount(), 3);
  EXPECT_EQ(d.Points[1].X, 200);
  EXPECT_EQ(d.Points[1].Y, 100);
  // The point's Z holds the height.
  EXPECT_EQ(d.Points[1].Z, 12.345);
  ASSERT_EQ(d.PolylineCount(), 1);
  // The three points also form one open polyline, the last vertex at X 220.
  EXPECT_EQ(d.Entities.back().Flags, 0);  // open
  EXPECT_EQ(d.Polylines[1].LastVertex - d.Polylines[1].FirstVertex, 2);
  EXPECT_EQ(d.Vertices[3].X, 220);

  // ViewType 0: no polyline; a count beyond the arrays is cut to them; 0 points
  // still colour the layers.
  Drawing e(&host);
  e.InitKestDrawing();
  MakePntsEntsFromXYH(e, 0, 1, "Diem", 0, 0, names, x, y, h, codes, 50);
  EXPECT_EQ(e.PolylineCount(), 0);
  EXPECT_EQ(e.PointCount(), 3);
  Drawing f(&host);
  f.InitKestDrawing();
  MakePntsEntsFromXYH(f, 1, 1, "Diem", 0, 0, names, x, y, h, codes, 0);
  // With no points, the text list keeps a single entry and no entity is made, yet the layers are
  // still coloured.
  EXPECT_EQ(f.Texts.size(), 1u);
  EXPECT_EQ(f.EntityCount(), 0);
  EXPECT_EQ(f.Layers[f.GetOrAddLayer("Docao")].Color, 2);
}

}  // namespace
}  // namespace qv::draw
