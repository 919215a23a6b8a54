// Every input of the drawing window that is no step of the running command, given
// at every step of every drawing and editing command, leaves the drawing as the same
// steps without it leave it: the drawing changes only when a command finishes, and
// by what that command made.
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../db/tests/recording_drawing_host.h"
#include "command_fakes.h"
#include "commands.h"
#include "fake_canvas.h"
#include "tcvn3.h"
#include "test_entities.h"
#include "textout.h"

namespace qv::draw {
namespace {

// The drawing entity by entity, with what each one's records hold, and the lengths
// of its lists: equal texts for equal drawings. What a text's drawing measures (its
// insertion point and width) moves with the view and is left out.
std::string Entities(const Drawing& d) {
  std::ostringstream out;
  out << std::setprecision(17);
  const auto point = [&](const Point3D& p) { out << ' ' << p.X << ' ' << p.Y << ' ' << p.Z; };
  const auto text = [&](const TextRecord& t) {
    point(t.AlignPoint);
    out << ' ' << t.Justify << ' ' << t.StyleIndex << ' ' << t.Height << ' ' << t.Rotation << ' '
        << t.WidthFactor << " '" << t.Text << "'";
  };
  for (int32_t e = 1; e <= d.EntityCount(); ++e) {
    const EntityHeader& h = d.Entities[e];
    const int32_t i = h.Index;
    // Selected or not is no part of the drawing.
    const int status = h.Status == kSelected ? int{kVisible} : int{h.Status};
    out << e << ": kind " << int{h.Kind} << " status " << status << " layer " << h.Layer << " type "
        << h.LineType << " colour " << h.Color << " flags " << int{h.Flags} << " record " << i << ':';
    switch (h.Kind) {
      case kLine: point(d.Lines[i].P1), point(d.Lines[i].P2); break;
      case kPoint: point(d.Points[i]); break;
      case kCircle: point(d.Circles[i].Centre), out << ' ' << d.Circles[i].Radius; break;
      case kArc: {
        const ArcRecord& a = d.Arcs[i];
        point(a.Centre);
        out << ' ' << a.Radius << ' ' << a.StartAngle << ' ' << a.EndAngle;
        break;
      }
      case kText: text(d.Texts[i]); break;
      case kInsert: {
        const InsertRecord& r = d.Inserts[i];
        point(r.InsPoint);
        out << " block " << r.BlockIndex << ' ' << r.ScaleX << ' ' << r.ScaleY << ' ' << r.Rotation;
        for (int32_t k = std::max(r.FirstAttrib, 1); k <= r.LastAttrib; ++k) text(d.Attribs[k]);
        break;
      }
      case kPolyline:
        for (int32_t k = d.Polylines[i].FirstVertex; k <= d.Polylines[i].LastVertex; ++k) point(d.Vertices[k]);
        break;
      default: break;
    }
    out << '\n';
  }
  out << "records: " << d.LineCount() << ' ' << d.PointCount() << ' ' << d.CircleCount() << ' ' << d.ArcCount()
      << ' ' << d.TextCount() << ' ' << d.InsertCount() << ' ' << d.AttribCount() << ' ' << d.PolylineCount()
      << ' ' << d.VertexCount() << " blocks: " << d.BlockCount() << ' ' << d.BlockEntityCount() << '\n';
  return out.str();
}

// A command core over a drawing of its own: a line crossed by two upright lines (an
// edge to trim it at, one to extend it to), a circle, a closed square and a block
// "B" to insert; one drawing unit per pixel, world (0, 0) at the picture's centre.
struct Window {
  Window() {
    EXPECT_TRUE(test::StartOnPicture(d, canvas, 190, 90));
    d.Display.CurrentView = {0, 0, 400, 200};
    d.Display.SetPanForView();
    test::AddLine(d, -80, 0, -20, 0);
    test::AddLine(d, -40, -20, -40, 20);
    test::AddLine(d, -10, -20, -10, 20);
    test::AddCircle(d, 30, 0, 10);
    test::AddPolyline(d, {{60, -10}, {80, -10}, {80, 10}, {60, 10}}, true);
    d.CurrentBlock.Name = "B";
    d.AddEnt(kBlock, 0);
    test::AddLine(d, 0, 0, 5, 5);
    d.AddEnt(kEndBlk, 0);
    d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1;
    d.Params.TypedText = "A1";
    palette.style = "STANDARD";
    palette.justify = JustifyCodeToName(0);
    // The dialogs a command opens answer as their OK button would.
    dialogs.onOpen = [this](std::string_view form) {
      if (form == "FrmBlocks") d.Params.CurrentBlockName = "B";
      if (form == "FrmBlockMake") d.Params.CurrentBlockName = "K";
    };
  }
  float Px(double x) const { return static_cast<float>(d.Display.WorldToScreenX(x)); }
  float Py(double y) const { return static_cast<float>(d.Display.WorldToScreenY(y)); }
  void Move(double x, double y, int button = 0) { core.MouseMove(button, shift, Px(x), Py(y)); }
  void Press(double x, double y, int button = kLeftButton) {
    Move(x, y);
    core.MouseDown(button, shift, Px(x), Py(y));
  }
  void Release(double x, double y, int button = kLeftButton) { core.MouseUp(button, shift, Px(x), Py(y)); }
  void Click(double x, double y, int button = kLeftButton) {
    Press(x, y, button);
    Release(x, y, button);
  }
  void Drag(double x1, double y1, double x2, double y2) {
    Press(x1, y1);
    Move(x2, y2, kLeftButton);
    Release(x2, y2);
  }
  void Start(std::string_view item) { core.StartMenuItem(*FindMenuStarter(item)); }
  void Button(std::string_view key) { core.ToolbarClick(*FindToolButton(key)); }
  // Where the command stands: its step and count, its points and the polyline's.
  std::string Step() const {
    std::ostringstream out;
    out << std::setprecision(17) << core.State.CurrentCommand << '|' << core.State.CommandOption << '|'
        << core.State.ClickCount << '|' << d.DefPoint0.X << ' ' << d.DefPoint0.Y << '|' << d.DefPoint1.X << ' '
        << d.DefPoint1.Y << '|' << d.DefPoint2.X << ' ' << d.DefPoint2.Y << '|' << d.PolyPointCount();
    return out.str();
  }

  RecordingDrawingHost host;
  Drawing d{&host};
  FakeCanvas canvas{400, 200};
  RecordingPanels panels;
  RecordingPalette palette;
  RecordingDialogs dialogs;
  CommandCore core{d, &panels, &palette, &dialogs};
  int shift = 0;  // held with every press, move and release
};

using Step = std::function<void(Window&)>;

Step ClickAt(double x, double y) {
  return [x, y](Window& w) { w.Click(x, y); };
}
Step RightAt(double x, double y) {
  return [x, y](Window& w) { w.Click(x, y, kRightButton); };
}
Step DragFrom(double x1, double y1, double x2, double y2) {
  return [=](Window& w) { w.Drag(x1, y1, x2, y2); };
}

struct Command {
  const char* name;
  std::function<void(Window&)> start;
  std::vector<Step> steps;  // the last one finishes it
  std::map<int, std::string> boxes;
};

std::function<void(Window&)> Menu(const char* item) {
  return [item](Window& w) { w.Start(item); };
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"Point", Menu("MnuDrawPoint"), {ClickAt(0, 30)}, {}},
      {"Line", Menu("MnuDrawLine"), {ClickAt(0, 30), ClickAt(30, 50)}, {}},
      {"Polyline", Menu("MnuDrawPolyline"),
       {ClickAt(0, 30), ClickAt(30, 50), ClickAt(50, 30), RightAt(50, 30)}, {}},
      {"Rectangle", Menu("MnuDrawRectangle"), {ClickAt(0, 30), ClickAt(30, 50)}, {}},
      {"Arc", Menu("MnuDrawArc"), {ClickAt(0, 30), ClickAt(10, 30), ClickAt(0, 40)}, {}},
      {"Circle", Menu("MnuDrawCircle"), {ClickAt(0, 30), ClickAt(10, 30)}, {}},
      {"Text", Menu("MnuDrawText"), {ClickAt(0, 30)}, {{0, "2.5"}, {1, "1"}, {2, "0"}}},
      {"Insert", Menu("MnuDrawBlockInsert"), {ClickAt(0, 30)}, {}},
      {"Move", Menu("mnuModifyMove"), {DragFrom(-85, -5, -15, 5), ClickAt(0, 0), ClickAt(10, 40)}, {}},
      {"Copy", Menu("mnuModifyCopy"), {DragFrom(-85, -5, -15, 5), ClickAt(0, 0), ClickAt(10, 40)}, {}},
      {"Scale", Menu("mnuModifyScale"), {DragFrom(-85, -5, -15, 5), ClickAt(0, 0), ClickAt(10, 40)},
       {{0, "2"}, {1, "2"}}},
      {"Rotate", Menu("mnuModifyRotate"), {DragFrom(-85, -5, -15, 5), ClickAt(0, 0), ClickAt(10, 40)},
       {{0, "90"}}},
      {"Erase", [](Window& w) { w.Button("Erase"); }, {DragFrom(15, -15, 45, 15), RightAt(0, 0)}, {}},
      {"Trim", Menu("mnuModifyTrim"), {DragFrom(-45, -25, -35, 25), ClickAt(-70, 0)}, {}},
      {"Extend", Menu("mnuModifyExtend"), {DragFrom(-15, -25, -5, 25), ClickAt(-25, 0)}, {}},
      {"Break", Menu("mnuModifyBreak"), {ClickAt(-70, 0)}, {}},
      // The offset lies beyond the pick's aperture: the second figure's pick finds
      // the same line however a zoom has ordered the quadtree.
      {"Offset", Menu("mnuModifyOffset"), {ClickAt(-70, 0), ClickAt(-70, 20)}, {{0, "10"}}},
      {"Divide", Menu("mnuModifyDivide"), {ClickAt(-70, 0)}, {{0, "4"}}},
      {"Measure", Menu("mnuModifyMeasure"), {ClickAt(-70, 0)}, {{0, "7"}}},
      {"Block", Menu("MnuDrawBlockMake"), {DragFrom(15, -15, 45, 15), ClickAt(0, 0)}, {}},
      {"Hatch", Menu("MnuDrawHatch"), {DragFrom(55, -15, 85, 15), ClickAt(0, 0)}, {}},
      {"List", Menu("mnuTienIchList"), {ClickAt(-70, 0)}, {}},
      {"Dist", Menu("mnuTienIchDist"), {ClickAt(0, 30), ClickAt(30, 50)}, {}},
  };
  return commands;
}

// The command run with `input` given before step `at` (after the last step when
// `at` is the count of steps), then left for another command; the drawing then.
std::string RunWith(const Command& c, size_t at, const Step& input, int shift = 0) {
  auto w = std::make_unique<Window>();
  w->palette.boxes = c.boxes;
  w->shift = shift;
  c.start(*w);
  for (size_t k = 0; k <= c.steps.size(); ++k) {
    if (k == at) input(*w);
    if (k < c.steps.size()) c.steps[k](*w);
  }
  w->shift = 0;
  w->Start("mnuTienIchDist");
  return Entities(w->d);
}

// The command run up to step `at`, then `input`, then left for another command.
std::string LeftAt(const Command& c, size_t at, const Step& input) {
  auto w = std::make_unique<Window>();
  w->palette.boxes = c.boxes;
  c.start(*w);
  for (size_t k = 0; k < at; ++k) c.steps[k](*w);
  input(*w);
  w->Start("mnuTienIchDist");
  return Entities(w->d);
}

// A press of a button that is neither the left nor the right one, with the mouse
// moved before and after it: no step, no count, no point of the command changes.
Step OtherPress(int button, int presses) {
  return [button, presses](Window& w) {
    w.Move(-30, 40);
    const std::string before = w.Step();
    for (int i = 0; i < presses; ++i) {
      w.core.MouseDown(button, 0, w.Px(-30), w.Py(40));
      w.core.MouseUp(button, 0, w.Px(-30), w.Py(40));
    }
    EXPECT_EQ(w.Step(), before) << "the press changed the command's step";
    w.Move(25, -35);
    w.Move(-60, 45);
  };
}
Step MovesOnly() {
  return [](Window& w) {
    w.Move(-30, 40);
    w.Move(25, -35);
    w.Move(-60, 45);
  };
}
Step Key(int code) {
  return [code](Window& w) { w.core.KeyDown(code, 0); };
}
Step Nothing() {
  return [](Window&) {};
}

TEST(Inputs, NoneButACommandsOwnStepsChangesTheDrawing) {
  const struct {
    const char* what;
    Step input, without;
    bool polylineKeys;  // the input is the polyline's own (C, U, a double click)
  } inputs[] = {
      {"the middle button", OtherPress(kMiddleButton, 1), MovesOnly(), false},
      {"a double click of the middle button", OtherPress(kMiddleButton, 2), MovesOnly(), false},
      {"a button the picture has no bit for (a side button)", OtherPress(0, 1), MovesOnly(), false},
      {"Esc", Key(27), Nothing(), false},
      {"F3", Key(114), Nothing(), false},
      // A redraw changes no view: the command goes on as it was.
      {"Hiển thị > Vẽ lại (F3 in the window)", [](Window& w) { w.Start("mnuViewRedraw"); }, Nothing(), false},
      {"C and U", [](Window& w) { w.core.KeyDown('C', 0), w.core.KeyDown('U', 0); }, Nothing(), true},
      {"a double click's own event", [](Window& w) { w.core.DblClick(); }, Nothing(), true},
  };
  for (const Command& c : Commands()) {
    for (size_t at = 0; at <= c.steps.size(); ++at) {
      for (const auto& in : inputs) {
        if (in.polylineKeys && std::string(c.name) == "Polyline") continue;
        SCOPED_TRACE(std::string(c.name) + ", " + in.what + " before step " + std::to_string(at + 1));
        EXPECT_EQ(RunWith(c, at, in.input), RunWith(c, at, in.without));
      }
    }
    // Shift or Ctrl held with every click and move: the same clicks.
    for (const int shift : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (shift == 1 ? ", Shift" : ", Ctrl") + " with every click");
      EXPECT_EQ(RunWith(c, 0, Nothing(), shift), RunWith(c, 0, Nothing()));
    }
  }
}

// A command left at any step, after a zoom or pan of the toolbar or the menu (used
// or not), or after a box of the palette typed anew, leaves the drawing as leaving
// it there without them does.
TEST(Inputs, AZoomOrAPaletteBoxBeforeLeavingChangesNothing) {
  std::vector<std::pair<std::string, Step>> inputs;
  for (const char* key : {"ZoomPlus", "ZoomMinus", "ZoomPrevious", "ZoomExtents", "ZoomPan", "ZoomWindow",
                          "ZoomVmax", "ZoomDynamic"}) {
    inputs.emplace_back(std::string("the toolbar's ") + key, [key](Window& w) { w.Button(key); });
    inputs.emplace_back(std::string("the toolbar's ") + key + ", used", [key](Window& w) {
      w.Button(key);
      w.Click(5, 5);
      w.Click(25, 15);
    });
    // A second zoom button after the first, and the right button giving the view
    // back to the command, which is then left.
    inputs.emplace_back(std::string("the toolbar's ") + key + ", another zoom, the right button",
                        [key](Window& w) {
                          w.Button(key);
                          w.Button("ZoomPlus");
                          w.Click(0, 0, kRightButton);
                        });
  }
  inputs.emplace_back("Xem > Phóng to from the menu, used", [](Window& w) {
    w.Start("mnuViewZoomPlus");
    w.Click(5, 5);
  });
  inputs.emplace_back("Xem > Vừa khít from the menu", [](Window& w) { w.Start("mnuViewZoomExtents"); });
  inputs.emplace_back("a palette box typed", [](Window& w) {
    w.palette.boxes[0] = "5";
    w.palette.boxes[1] = "0.5";
  });
  for (const Command& c : Commands()) {
    for (size_t at = 0; at < c.steps.size(); ++at) {
      const std::string without = LeftAt(c, at, Nothing());
      for (const auto& [what, input] : inputs) {
        SCOPED_TRACE(std::string(c.name) + ", " + what + " after step " + std::to_string(at));
        EXPECT_EQ(LeftAt(c, at, input), without);
      }
    }
  }
}

// Where a command goes on after a zoom and the right button, in its steps: where
// the zoom found it, but an edit whose selection a zoom button dropped picks it
// again, and a Move, Copy, Scale or Rotate carrying its selection, which the zoom
// takes back, is given its base point again.
size_t GoesOnAt(const Command& c, size_t at, bool dropsSelection) {
  if (at >= c.steps.size()) return at;
  const std::string name = c.name;
  const bool transform = name == "Move" || name == "Copy" || name == "Scale" || name == "Rotate";
  const bool selects = transform || name == "Erase" || name == "Trim" || name == "Extend" || name == "Offset" ||
                       name == "Block" || name == "Hatch";
  if (dropsSelection && selects) return 0;
  if (transform && at == 2) return 1;
  return at;
}

// The command run through two figures with `input` given before step `at` (the
// count of steps: between the figures), going on after it from step `from`, then
// left for another command; the drawing then. Before it, a polyline was
// interrupted by a zoom button, taken up again by the right button and left
// unfinished, so that nothing a zoom kept of it may come back.
std::string TwoFigures(const Command& c, size_t at, const Step& input, size_t from) {
  auto w = std::make_unique<Window>();
  w->palette.boxes = c.boxes;
  w->Start("MnuDrawPolyline");
  for (const auto& [x, y] : {std::pair{-60.0, 40.0}, {-30.0, 45.0}, {-50.0, 30.0}}) w->Click(x, y);
  w->Button("ZoomPlus");
  w->Click(0, 0, kRightButton);
  c.start(*w);
  const size_t n = c.steps.size();
  for (size_t k = 0; k < at; ++k) c.steps[k % n](*w);
  input(*w);
  for (size_t k = from; k < 2 * n; ++k) c.steps[k % n](*w);
  w->Start("mnuTienIchDist");
  return Entities(w->d);
}

// A zoom of the toolbar or the View menu, used or not, at every step of every
// command, and the right button: the command goes on where it was, and the
// drawing is the one the same steps make without the zoom. The right button
// pressed twice does what one press does without the zoom. Each zoom's view is
// put back before the command goes on, so that its clicks land where they did.
TEST(Inputs, TheRightButtonAfterAZoomResumesTheCommandWhereItWas) {
  const auto viewBack = [](Window& w) {
    w.d.Display.CurrentView = {0, 0, 400, 200};
    w.d.Display.SetPanForView();
  };
  const struct {
    const char* what;
    bool toolbar;  // a zoom button, which drops the selection
    std::function<void(Window&)> zoom;
  } zooms[] = {
      {"the toolbar's Phóng to, used", true,
       [&](Window& w) {
         w.Button("ZoomPlus");
         w.Click(5, 5);
         viewBack(w);
       }},
      {"the toolbar's window zoom, used", true,
       [&](Window& w) {
         w.Button("ZoomWindow");
         w.Click(5, 5);
         w.Click(25, 15);
         viewBack(w);
       }},
      {"the toolbar's Vừa vặn, unused", true, [](Window& w) { w.Button("ZoomExtents"); }},
      {"the toolbar's pan, then its Phóng to", true,
       [](Window& w) {
         w.Button("ZoomPan");
         w.Button("ZoomPlus");
       }},
      {"Hiển thị > Phóng to, used", false,
       [&](Window& w) {
         w.Start("mnuViewZoomPlus");
         w.Click(5, 5);
         viewBack(w);
       }},
      {"Hiển thị > Cửa sổ tùy chọn, used", false,
       [&](Window& w) {
         w.Start("mnuViewZoomWindow");
         w.Click(5, 5);
         w.Click(25, 15);
         viewBack(w);
       }},
      {"Hiển thị > Thu nhỏ, unused", false, [](Window& w) { w.Start("mnuViewZoomMinus"); }},
      {"Hiển thị > Cửa sổ trước đó", false, [](Window& w) { w.Start("mnuViewZoomPrevious"); }},
      {"Hiển thị > Vừa vặn màn hình", false,
       [&](Window& w) {
         w.Start("mnuViewZoomExtents");
         viewBack(w);
       }},
      {"the toolbar's pan, used", true,
       [&](Window& w) {
         w.Button("ZoomPan");
         w.Click(5, 5);
         w.Click(25, 15);
         viewBack(w);
       }},
      {"Hiển thị > Trượt, used", false,
       [&](Window& w) {
         w.Start("mnuViewPan");
         w.Click(5, 5);
         w.Click(25, 15);
         viewBack(w);
       }},
      {"Hiển thị > Trượt tự động, the mouse at the edge", false,
       [&](Window& w) {
         w.Start("mnuViewAutoPan");
         w.Move(-198, 0);
         viewBack(w);
       }},
      {"the toolbar's dynamic zoom, unused", true, [](Window& w) { w.Button("ZoomDynamic"); }},
      // The right button applies the box the first click showed; the next one resumes.
      {"the toolbar's dynamic zoom, its box applied", true,
       [&](Window& w) {
         w.Button("ZoomDynamic");
         w.Click(5, 5);
         w.Click(20, 10, kRightButton);
         viewBack(w);
       }},
      {"Hiển thị > Cửa sổ di động, its box applied", false,
       [&](Window& w) {
         w.Start("mnuViewZoomDynamic");
         w.Click(5, 5);
         w.Click(20, 10, kRightButton);
         viewBack(w);
       }},
  };
  const Step right = RightAt(0, 0);
  for (const Command& c : Commands()) {
    for (size_t at = 0; at <= c.steps.size(); ++at) {
      const std::string plain = TwoFigures(c, at, Nothing(), at);
      const std::string rightOnce = TwoFigures(c, at, right, at);
      for (const auto& z : zooms) {
        SCOPED_TRACE(std::string(c.name) + ", " + z.what + " before step " + std::to_string(at + 1));
        const size_t from = GoesOnAt(c, at, z.toolbar);
        EXPECT_EQ(TwoFigures(c, at, [&](Window& w) { z.zoom(w), right(w); }, from), plain);
        if (from != at) continue;  // where the command starts again, a second press is its own
        SCOPED_TRACE("the right button twice");
        EXPECT_EQ(TwoFigures(c, at, [&](Window& w) { z.zoom(w), right(w), right(w); }, from), rightOnce);
      }
    }
  }
}

}  // namespace
}  // namespace qv::draw
