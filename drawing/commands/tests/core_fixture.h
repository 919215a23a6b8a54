// A command core over a 400 x 200 picture showing one drawing unit per pixel, world
// (0, 0) at its centre, with recording ports; mouse steps are given in world units.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../../db/tests/recording_drawing_host.h"
#include "command_fakes.h"
#include "commands.h"
#include "fake_canvas.h"
#include "test_entities.h"

namespace qv::draw {

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::StartOnPicture(d, canvas, 190, 90));
    OneToOne();
  }
  // One drawing unit per pixel again, world (0, 0) at the centre.
  void OneToOne() {
    d.Display.CurrentView = {0, 0, 400, 200};
    d.Display.SetPanForView();
  }
  void Start(std::string_view item) {
    const MenuStarter* s = FindMenuStarter(item);
    ASSERT_NE(s, nullptr) << item;
    core.StartMenuItem(*s);
  }
  void Button(std::string_view key) {
    const ToolButton* b = FindToolButton(key);
    ASSERT_NE(b, nullptr) << key;
    core.ToolbarClick(*b);
  }
  float Px(double x) const { return static_cast<float>(d.Display.WorldToScreenX(x)); }
  float Py(double y) const { return static_cast<float>(d.Display.WorldToScreenY(y)); }
  void Move(double x, double y, int button = 0) { core.MouseMove(button, 0, Px(x), Py(y)); }
  void Down(double x, double y, int button = kLeftButton) {
    core.MouseMove(0, 0, Px(x), Py(y));
    core.MouseDown(button, 0, Px(x), Py(y));
  }
  void Up(double x, double y, int button = kLeftButton) { core.MouseUp(button, 0, Px(x), Py(y)); }
  // A press and release at one point.
  void Click(double x, double y, int button = kLeftButton) {
    Down(x, y, button);
    Up(x, y, button);
  }
  // A press at (x1, y1), the mouse dragged to (x2, y2) and released there.
  void Drag(double x1, double y1, double x2, double y2) {
    Down(x1, y1);
    Move((x1 + x2) / 2, (y1 + y2) / 2, kLeftButton);
    Move(x2, y2, kLeftButton);
    Up(x2, y2);
  }
  int32_t AddLine(double x1, double y1, double x2, double y2) { return test::AddLine(d, x1, y1, x2, y2); }
  int32_t AddCircle(double x, double y, double r) { return test::AddCircle(d, x, y, r); }
  const LineRecord& LineOf(int32_t e) const { return d.Lines[d.Entities[e].Index]; }
  const CircleRecord& CircleOf(int32_t e) const { return d.Circles[d.Entities[e].Index]; }

  RecordingDrawingHost host;
  Drawing d{&host};
  FakeCanvas canvas{400, 200};
  RecordingPanels panels;
  RecordingPalette palette;
  RecordingDialogs dialogs;
  CommandCore core{d, &panels, &palette, &dialogs};
};

// The figures the commands show over the picture now, as the canvas calls that
// draw them ("Line 0 0 5 0"), in the order drawn; figures wholly off the picture
// (left of it or above it) show nothing and are left out.
inline std::vector<std::string> OverlayFigures(CommandCore& core) {
  FakeCanvas overlay{400, 200};
  core.PaintOverlay(overlay);
  std::vector<std::string> figures;
  for (const std::string& call : overlay.Calls) {
    std::istringstream in(call);
    std::string verb;
    in >> verb;
    if (verb != "Line" && verb != "Rectangle" && verb != "Ellipse" && verb != "Arc" && verb != "Pixel" &&
        verb != "Text")
      continue;
    std::vector<int> v;
    for (int n; in >> n;) v.push_back(n);
    bool allLeft = true, allAbove = true;
    for (size_t i = 0; i + 1 < v.size() && i < 4; i += 2) {
      allLeft = allLeft && v[i] < 0;
      allAbove = allAbove && v[i + 1] < 0;
    }
    if (!allLeft && !allAbove) figures.push_back(call);
  }
  return figures;
}

}  // namespace qv::draw
