// The network diagram: sheet, grid, scale, symbols, arcs, sides and names built
// from a design or data file and its .XY.
#include "network_diagram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "../../common/tests/temp_folder.h"
#include "entity_routines.h"
#include "library.h"
#include "numtext.h"
#include "tcvn3.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using draw::Drawing;

constexpr double kDeg = 3.14159265358979 / 180;

class RecordingHost : public Host {
 public:
  void ShowMessage(const std::string& text, const std::string& = {}) override {
    messages.push_back(text);
  }
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}
  std::vector<std::string> messages;
};

// Two new points P1 (1500, 1500), P2 (3500, 2500); known K1 and K2 joined to new
// points; K3 far east, observed only from K1. Three angles at P1.
std::string DesignFile(const std::string& accuracy, const std::string& k3 = "5 1200 9000") {
  return "Luoi thu nghiem  \n"
         "3 3 0 2 3\n" +
         accuracy +
         "\n"
         "3 1200 3800\n"
         "4 3900 900\n" +
         k3 +
         "\n"
         "P1\nP2\nK1\nK2\nK3\n"
         "1 4 1 3\n"
         "2 2 1 4\n"
         "3 3 1 2\n"
         "1 1 3\n"
         "2 3 4\n"
         "3 3 5\n";
}
const char* const kXY = "1 1500 1500 1\n2 3500 2500 1\n";

class NetworkDiagramTest : public ::testing::Test {
 protected:
  test::TempFolder folder{"qv_netdiag"};
  const fs::path& dir = folder.Dir();

  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }

  std::string Write(const std::string& text, const std::string& xy = kXY) {
    const fs::path p = dir / "net.txt";
    std::ofstream(p, std::ios::binary) << text;
    std::ofstream(dir / "NET.XY", std::ios::binary) << xy;
    return p.string();
  }
  DiagramOutcome Draw(const std::string& path, std::optional<std::string> answer = std::nullopt,
                      PlanFileKind kind = PlanFileKind::Design) {
    questions = 0;
    return DrawNetworkDiagram(path, kind, d, lib, host, [&](const std::string& title,
                                                            const std::string& prompt,
                                                            const std::string& def) {
      ++questions;
      EXPECT_EQ(title, T("Nhập tỷ lệ sơ đồ lưới:"));
      EXPECT_EQ(prompt, "  ");
      EXPECT_EQ(def, "10000");
      return answer;
    });
  }

  const std::string& LayerOf(const draw::EntityHeader& h) const { return d.Layers[h.Layer].Name; }
  std::vector<draw::LineRecord> Lines(const std::string& layer) const {
    std::vector<draw::LineRecord> out;
    for (size_t i = 1; i < d.Entities.size(); ++i) {
      if (d.Entities[i].Kind == draw::kLine && LayerOf(d.Entities[i]) == layer)
        out.push_back(d.Lines[d.Entities[i].Index]);
    }
    return out;
  }
  const draw::TextRecord* Text(const std::string& text) const {
    for (size_t i = 1; i < d.Entities.size(); ++i) {
      const auto& h = d.Entities[i];
      if (h.Kind == draw::kText && d.Texts[h.Index].Text == text) return &d.Texts[h.Index];
    }
    return nullptr;
  }
  std::string TextLayer(const std::string& text) const {
    for (size_t i = 1; i < d.Entities.size(); ++i) {
      const auto& h = d.Entities[i];
      if (h.Kind == draw::kText && d.Texts[h.Index].Text == text) return LayerOf(h);
    }
    return {};
  }
  static double Length(const draw::LineRecord& l) {
    return std::hypot(l.P2.X - l.P1.X, l.P2.Y - l.P1.Y);
  }

  draw::NullDrawingHost drawingHost;
  Drawing d{&drawingHost};
  Library lib{QUORVIL_LIB_DIR};
  RecordingHost host;
  int questions = 0;
};

// G = 1 km, S = 10000. The box of the points joined to new points is X 1200..3900,
// Y 900..3800; K3 lies east of it, so the east side gets 200 m more; the frame
// is 100 m beyond: X 1100..4000, Y 800..4100 (drawing X is survey Y).
TEST_F(NetworkDiagramTest, SheetAtOneToTenThousand) {
  ASSERT_EQ(Draw(Write(DesignFile("2 0.5 0.5 1 10000"))), DiagramOutcome::Drawn);
  EXPECT_EQ(questions, 0);
  EXPECT_TRUE(host.messages.empty());

  const auto frame = Lines("Khung");
  ASSERT_GE(frame.size(), 4u);
  // West side first: (MinX, MinY) to (MaxX, MinY), as (n, e).
  EXPECT_DOUBLE_EQ(frame[0].P1.Y, 1100);
  EXPECT_DOUBLE_EQ(frame[0].P1.X, 800);
  EXPECT_DOUBLE_EQ(frame[0].P2.Y, 4000);
  EXPECT_DOUBLE_EQ(frame[2].P1.X, 4100);

  // Crosses: 20 m bars centred on the multiples of 1000 strictly inside.
  std::map<std::pair<double, double>, int> bars;
  int ticks = 0;
  for (const auto& l : frame) {
    if (std::abs(Length(l) - 20) < 1e-9) {
      ++bars[{(l.P1.X + l.P2.X) / 2, (l.P1.Y + l.P2.Y) / 2}];
    } else if (std::abs(Length(l) - 10) < 1e-9 &&
               (l.P1.X == 800 || l.P1.X == 4100 || l.P1.Y == 1100 || l.P1.Y == 4000)) {
      ++ticks;
    }
  }
  std::map<std::pair<double, double>, int> expected;
  for (double x : {2000.0, 3000.0})
    for (double y : {1000.0, 2000.0, 3000.0, 4000.0}) expected[{y, x}] = 2;
  EXPECT_EQ(bars, expected);
  EXPECT_EQ(ticks, 2 * 2 + 2 * 4);  // west and east per row, south and north per column

  const draw::TextRecord* scale = Text(T("Tỷ lệ: 1/10000"));
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(T("Tỷ lệ: 1/10000").size(), 14u);
  EXPECT_DOUBLE_EQ(scale->Height, 30);
  EXPECT_DOUBLE_EQ(scale->InsPoint.Y, 1130);
  EXPECT_DOUBLE_EQ(scale->InsPoint.X, 4100 - 210);
  // The box: 60 m high, 420 m wide, in the south-east corner.
  bool boxTop = false, boxSide = false;
  for (const auto& l : frame) {
    boxTop |= l.P1.Y == 1160 && l.P1.X == 3680 && l.P2.Y == 1100 && l.P2.X == 3680;
    boxSide |= l.P1.Y == 1160 && l.P1.X == 3680 && l.P2.Y == 1160 && l.P2.X == 4100;
  }
  EXPECT_TRUE(boxTop);
  EXPECT_TRUE(boxSide);

  const draw::TextRecord* title = Text("Luoi thu nghiem");
  ASSERT_NE(title, nullptr);
  EXPECT_DOUBLE_EQ(title->Height, 50);
  EXPECT_DOUBLE_EQ(title->InsPoint.Y, 4010);
  EXPECT_DOUBLE_EQ(title->InsPoint.X, 2450);

  // The bar runs east along the north side, from 1000 to 2000.
  const draw::TextRecord* bar = Text("1.0 Km");
  ASSERT_NE(bar, nullptr);
  EXPECT_DOUBLE_EQ(bar->Height, 10);
  EXPECT_DOUBLE_EQ(bar->InsPoint.Y, 3990);
  EXPECT_DOUBLE_EQ(bar->InsPoint.X, 1500);
  EXPECT_EQ(bar->Rotation, 0);

  EXPECT_DOUBLE_EQ(Text("P1")->Height, 20);
  EXPECT_EQ(TextLayer("P1"), "DiemMoi");
  EXPECT_EQ(TextLayer("K1"), "DiemGoc");
}

TEST_F(NetworkDiagramTest, SidesArcsAndNames) {
  ASSERT_EQ(Draw(Write(DesignFile("2 0.5 0.5 1 10000"))), DiagramOutcome::Drawn);

  // New-known side P1-K1: one line; the new points' sides all on CanhMoi.
  EXPECT_EQ(Lines("CanhMoi").size(), 3u);  // P1-K1, P1-P2, P1-K2
  // Known-known K1-K2 whole (two lines 8 m apart), K1-K3 cut at the frame.
  const auto known = Lines("CanhGoc");
  ASSERT_EQ(known.size(), 4u);
  // K1's neighbours by azimuth: K3 (90°), P1, K2. K1 (1200, 3800) to K3
  // (1200, 9000) runs east; the side stops 10 m short of K3's name, which stands
  // 100 m inside the east side (Y 4100).
  const auto& left = known[0];
  const auto& right = known[1];
  EXPECT_NEAR(left.P1.Y, 1204, 1e-9);
  EXPECT_NEAR(left.P1.X, 3800, 1e-9);
  EXPECT_NEAR(left.P2.Y, 1204, 1e-9);
  EXPECT_NEAR(left.P2.X, 3990, 1e-9);
  EXPECT_NEAR(right.P1.Y, 1196, 1e-9);
  EXPECT_NEAR(right.P2.X, 3990, 1e-9);

  // K3's name twice: where it lies and at the frame, along the side.
  int k3Names = 0;
  for (size_t i = 1; i < d.Entities.size(); ++i) {
    const auto& h = d.Entities[i];
    if (h.Kind != draw::kText || d.Texts[h.Index].Text != "K3") continue;
    ++k3Names;
    EXPECT_EQ(LayerOf(h), "DiemGoc");
  }
  EXPECT_EQ(k3Names, 2);

  // Three angles at P1: arcs 12, 15 and 18 m; the name beyond them at 21 m.
  std::vector<double> radii;
  for (size_t i = 1; i < d.Entities.size(); ++i) {
    const auto& h = d.Entities[i];
    if (h.Kind == draw::kArc) {
      EXPECT_EQ(LayerOf(h), "GocDo");
      radii.push_back(d.Arcs[h.Index].Radius);
    }
  }
  ASSERT_EQ(radii.size(), 3u);
  EXPECT_NEAR(radii[0], 12, 1e-9);
  EXPECT_NEAR(radii[1], 15, 1e-9);
  EXPECT_NEAR(radii[2], 18, 1e-9);
  const draw::TextRecord* p1 = Text("P1");
  EXPECT_NEAR(std::hypot(p1->InsPoint.X - 1500, p1->InsPoint.Y - 1500), 21, 1e-9);
  // P2, station of no angle, one neighbour (P1, to the south-west): name at 12 m.
  const draw::TextRecord* p2 = Text("P2");
  EXPECT_NEAR(std::hypot(p2->InsPoint.X - 2500, p2->InsPoint.Y - 3500), 12, 1e-9);

  // Distance marks: 10 m bars across each side's middle.
  const auto marks = Lines("CanhDo");
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_NEAR(Length(marks[0]), 10, 1e-9);
  EXPECT_NEAR((marks[0].P1.Y + marks[0].P2.Y) / 2, 1350, 1e-9);
}

// K3 far to the north, 100° anticlockwise from east as seen from K1: its name at
// the frame is turned by -80° to read from left to right and ends at its anchor.
TEST_F(NetworkDiagramTest, NameAtTheFrameReadsLeftToRight) {
  ASSERT_EQ(Draw(Write(DesignFile("2 0.5 0.5 1 10000", "5 6124.04 2931.76"))),
            DiagramOutcome::Drawn);
  std::vector<const draw::TextRecord*> k3;
  for (size_t i = 1; i < d.Texts.size(); ++i)
    if (d.Texts[i].Text == "K3") k3.push_back(&d.Texts[i]);
  ASSERT_EQ(k3.size(), 2u);
  const draw::TextRecord& atFrame = k3[0]->Rotation != 0 ? *k3[0] : *k3[1];
  EXPECT_EQ(atFrame.Rotation, -800);
  EXPECT_EQ(atFrame.Justify, 40);  // Giữa-Phải
}

// Four sides between known points that all lie outside the frame (700..3300 on
// both axes at 1:10000): KE (2000, 4000) east, KS (0, 1500) south, KN (4000, 1500)
// north, KW (2000, 0) west, in that order in the file. Each side is drawn from its
// lower index; KE-KW and KE-KS run from a point whose crossing the clip finds
// second, KN-KS and KN-KW from one whose crossing it finds first. Every side's two
// names stand 0.01 S inside the frame, on the side, each beside the frame edge
// toward its own point, and the double lines run between them.
TEST_F(NetworkDiagramTest, SidesAcrossTheFrameAreDrawnInsideIt) {
  const std::string file =
      "Canh qua khung\n0 5 0 2 4\n2 0.5 0.5 1 10000\n"
      "3 2000 4000\n4 0 1500\n5 4000 1500\n6 2000 0\n"
      "N1\nN2\nKE\nKS\nKN\nKW\n"
      "1 1 2\n2 3 6\n3 3 4\n4 5 4\n5 5 6\n";
  ASSERT_EQ(Draw(Write(file, "1 1000 1000 1\n2 3000 3000 1\n")), DiagramOutcome::Drawn);
  const double lo = 700, hi = 3300;  // the frame, survey X and Y alike
  const auto frame = Lines("Khung");
  ASSERT_GE(frame.size(), 4u);
  ASSERT_DOUBLE_EQ(frame[0].P1.X, lo);
  ASSERT_DOUBLE_EQ(frame[0].P1.Y, lo);
  ASSERT_DOUBLE_EQ(frame[2].P1.X, hi);
  ASSERT_DOUBLE_EQ(frame[2].P1.Y, hi);
  auto inside = [&](double e, double n) { return lo < e && e < hi && lo < n && n < hi; };

  // Survey (north, east) of each known point.
  const std::map<std::string, std::pair<double, double>> at = {
      {"KE", {2000, 4000}}, {"KS", {0, 1500}}, {"KN", {4000, 1500}}, {"KW", {2000, 0}}};
  const std::pair<const char*, const char*> sides[] = {
      {"KE", "KW"}, {"KE", "KS"}, {"KN", "KS"}, {"KN", "KW"}};
  // The names written at the frame (the others stand beside their points, outside).
  std::multimap<std::string, draw::Point3D> named;
  for (size_t i = 1; i < d.Texts.size(); ++i) {
    const draw::TextRecord& t = d.Texts[i];
    if (at.count(t.Text) && inside(t.InsPoint.X, t.InsPoint.Y)) named.emplace(t.Text, t.InsPoint);
  }
  EXPECT_EQ(named.size(), 8u);
  for (const auto& [a, b] : sides) {
    for (const auto& [own, other] : {std::pair{a, b}, std::pair{b, a}}) {
      const auto [n1, e1] = at.at(own);
      const auto [n2, e2] = at.at(other);
      const double len = std::hypot(n1 - n2, e1 - e2);
      const double un = (n1 - n2) / len, ue = (e1 - e2) / len;  // toward the own point
      int found = 0;
      for (auto [it, end] = named.equal_range(own); it != end; ++it) {
        const draw::Point3D& p = it->second;
        // On this side, and 100 m short of the frame edge toward the own point.
        if (std::abs((p.Y - n2) * ue - (p.X - e2) * un) > 1e-6) continue;
        ++found;
        const double n = p.Y + 100 * un, e = p.X + 100 * ue;
        const bool onEdge = std::abs(n - lo) < 1e-6 || std::abs(n - hi) < 1e-6 ||
                            std::abs(e - lo) < 1e-6 || std::abs(e - hi) < 1e-6;
        EXPECT_TRUE(onEdge && lo - 1e-6 <= n && n <= hi + 1e-6 && lo - 1e-6 <= e &&
                    e <= hi + 1e-6)
            << own << "-" << other << " name at " << p.Y << ", " << p.X;
      }
      EXPECT_EQ(found, 1) << own << " at the frame on its side to " << other;
    }
  }

  // The double lines: two per side, all inside the frame.
  const auto known = Lines("CanhGoc");
  ASSERT_EQ(known.size(), 8u);
  for (const auto& l : known) {
    EXPECT_TRUE(inside(l.P1.X, l.P1.Y) && inside(l.P2.X, l.P2.Y))
        << l.P1.Y << ", " << l.P1.X << " to " << l.P2.Y << ", " << l.P2.X;
  }
  // KE-KW along north 2000: the names 100 m inside the east and west sides, the
  // lines from 10 m short of one name to 10 m short of the other, 4 m either side.
  auto rounded = [](double v) { return std::round(v * 1e6) / 1e6; };
  std::set<std::pair<double, double>> names, lines;
  for (const char* n : {"KE", "KW"})
    for (auto [it, end] = named.equal_range(n); it != end; ++it)
      if (rounded(it->second.Y) == 2000) names.insert({rounded(it->second.X), 2000});
  EXPECT_EQ(names, (std::set<std::pair<double, double>>{{800, 2000}, {3200, 2000}}));
  for (const auto& l : known) {
    if (std::abs(l.P1.Y - l.P2.Y) > 1e-6) continue;
    lines.insert({rounded(l.P1.Y), rounded(std::min(l.P1.X, l.P2.X))});
    EXPECT_NEAR(std::max(l.P1.X, l.P2.X), 3190, 1e-9);
  }
  EXPECT_EQ(lines, (std::set<std::pair<double, double>>{{1996, 810}, {2004, 810}}));
}

TEST(NetworkDiagramNames, WidestFreeDirection) {
  struct Case {
    std::vector<double> azimuths;  // radians
    double theta;                  // radians
    const char* justification;
  };
  auto rad = [](std::initializer_list<double> deg) {
    std::vector<double> v;
    for (double a : deg) v.push_back(a * kDeg);
    return v;
  };
  const Case cases[] = {
      {{}, 0, "Tâm"},
      {rad({100}), 230 * kDeg, "Giữa-Phải"},
      {rad({260}), 130 * kDeg, "Giữa-Trái"},
      {rad({0, 90, 180}), 270 * kDeg, "Giữa-Phải"},
      {{0, 2.25, 4.5}, 1.125, "Giữa-Trái"},  // the first of two equal gaps wins
      {rad({45, 45, 45}), 0, "Tâm"},         // all one way: north
      {rad({170, 190}), 0, "Tâm"},           // the gap through north
  };
  for (const Case& c : cases) {
    const double theta = NameDirection(c.azimuths);
    EXPECT_NEAR(theta, c.theta, 1e-12) << c.theta / kDeg;
    EXPECT_EQ(NameJustification(theta), T(c.justification)) << c.theta / kDeg;
  }
}

TEST_F(NetworkDiagramTest, ScaleQuestion) {
  struct Case {
    const char* accuracy;
    std::optional<std::string> answer;
    int questions;
    DiagramOutcome outcome;
    const char* scaleText;  // the scale box's text when drawn
  };
  const Case cases[] = {
      {"2 0.5 0.5 1 2000", std::nullopt, 0, DiagramOutcome::Drawn, "Tỷ lệ: 1/2000"},
      {"2 0.5 0.5 1", " 10000 ", 1, DiagramOutcome::Drawn, "Tỷ lệ: 1/10000"},
      {"2 0.5 0.5 1 0", "2.5e3", 1, DiagramOutcome::Drawn, "Tỷ lệ: 1/2500"},
      {"2 0.5 0.5 1", std::nullopt, 1, DiagramOutcome::NoScale, nullptr},
      {"2 0.5 0.5 1", "", 1, DiagramOutcome::NoScale, nullptr},
      {"2 0.5 0.5 1", "  ", 1, DiagramOutcome::NoScale, nullptr},
      {"2 0.5 0.5 1", "0", 1, DiagramOutcome::NoScale, nullptr},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(d.InitKestDrawing());
    draw::AddLineEnt(d, "Before", "Continuous", 256, 0, 0, 1, 1);
    EXPECT_EQ(Draw(Write(DesignFile(c.accuracy)), c.answer), c.outcome) << c.accuracy;
    EXPECT_EQ(questions, c.questions) << c.accuracy;
    if (c.scaleText) {
      EXPECT_NE(Text(T(c.scaleText)), nullptr) << c.scaleText;
    } else {
      EXPECT_EQ(d.EntityCount(), 1) << "the drawing is left as it was";
    }
  }
  EXPECT_TRUE(host.messages.empty());
}

// An answer to the scale question that is not one whole number is told, naming the
// scale, and the drawing is left as it was; a whole number still draws.
TEST_F(NetworkDiagramTest, AScaleAnswerThatIsNotOneWholeNumberIsTold) {
  const struct {
    const char* answer;
    BoxNumberFault fault;
  } cases[] = {{"25,5", BoxNumberFault::NotNumber}, {"2000.7", BoxNumberFault::NotWhole},
               {"abc", BoxNumberFault::NotNumber},  {"1/2", BoxNumberFault::NotNumber},
               {"10000abc", BoxNumberFault::NotNumber}};
  for (const auto& c : cases) {
    ASSERT_TRUE(d.InitKestDrawing());
    draw::AddLineEnt(d, "Before", "Continuous", 256, 0, 0, 1, 1);
    host.messages.clear();
    EXPECT_EQ(Draw(Write(DesignFile("2 0.5 0.5 1")), std::string(c.answer)), DiagramOutcome::Refused)
        << c.answer;
    EXPECT_EQ(host.messages, std::vector<std::string>{BoxNumberRefusal(T("Tỷ lệ sơ đồ lưới"), c.fault)})
        << c.answer;
    EXPECT_EQ(d.EntityCount(), 1) << c.answer;
  }
  host.messages.clear();
  EXPECT_EQ(Draw(Write(DesignFile("2 0.5 0.5 1")), std::string("2000")), DiagramOutcome::Drawn);
  EXPECT_NE(Text(T("Tỷ lệ: 1/2000")), nullptr);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(NetworkDiagramTest, RefusedWithAMessageAndTheDrawingUntouched) {
  struct Case {
    const char* accuracy;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {"2 0.5 0.5 0 10000", std::nullopt},      // no grid spacing
      {"2 0.5 0.5 -1 10000", std::nullopt},     // negative spacing
      {"2 0.5 0.5 1 -500", std::nullopt},       // negative scale
      {"2 0.5 0.5 1 3000000000", std::nullopt}, // beyond 32 bits
      {"2 0.5 0.5 1", "-10000"},                // a negative answer
      {"2 0.5 0.5 1", "9999999999"},            // an answer beyond 32 bits
      {"2 0.5 0.5 0.001 10000", std::nullopt},  // a 1 m grid: millions of crosses
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(d.InitKestDrawing());
    draw::AddLineEnt(d, "Before", "Continuous", 256, 0, 0, 1, 1);
    host.messages.clear();
    EXPECT_EQ(Draw(Write(DesignFile(c.accuracy)), c.answer), DiagramOutcome::Refused)
        << c.accuracy;
    EXPECT_EQ(host.messages.size(), 1u) << c.accuracy;
    EXPECT_EQ(d.EntityCount(), 1) << c.accuracy;
  }
  // A file that no longer passes its check: the check's report.
  host.messages.clear();
  EXPECT_EQ(Draw(Write(DesignFile("2 0.5 0.5 1 10000"), "1 1500 1500 1\n")),
            DiagramOutcome::Refused);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(d.EntityCount(), 1);
}

// Without new points the known points alone are framed, with the 0.01 S margin
// only, and no .XY file is read.
TEST_F(NetworkDiagramTest, KnownPointsOnly) {
  const std::string file =
      "Luoi goc\n0 1 0 0 2\n2 0.5 0.5 1 10000\n1 1000 1000\n2 2500 3000\nA\nB\n1 1 2\n";
  const fs::path p = dir / "known.txt";
  std::ofstream(p, std::ios::binary) << file;
  ASSERT_EQ(Draw(p.string()), DiagramOutcome::Drawn);
  const auto frame = Lines("Khung");
  EXPECT_DOUBLE_EQ(frame[0].P1.Y, 900);
  EXPECT_DOUBLE_EQ(frame[0].P1.X, 900);
  EXPECT_DOUBLE_EQ(frame[0].P2.Y, 2600);
  EXPECT_DOUBLE_EQ(frame[2].P1.X, 3100);
  EXPECT_EQ(Lines("CanhGoc").size(), 2u);
}

// A data file (observed values, route lines) is read the same way.
TEST_F(NetworkDiagramTest, DataFileOfTheEngine) {
  const fs::path plan = fs::path(QUORVIL_FIXTURES) / "../../../engine/tests/fixtures/plan";
  fs::copy_file(plan / "constrained.txt", dir / "constrained.txt");
  fs::copy_file(plan / "constrained.xy", dir / "CONSTRAINED.XY");
  ASSERT_EQ(Draw((dir / "constrained.txt").string(), std::nullopt, PlanFileKind::Network),
            DiagramOutcome::Drawn);
  EXPECT_NE(Text(T("Tỷ lệ: 1/5000")), nullptr);
  // Eight points: five squares and three triangles.
  int symbols = 0;
  for (size_t i = 1; i < d.Entities.size(); ++i) symbols += d.Entities[i].Kind == draw::kCircle;
  EXPECT_EQ(symbols, 8);
  EXPECT_NE(Text("DC4LONGN"), nullptr);  // names cut to 8 characters
}

}  // namespace
}  // namespace qv
