// The drawing picture always holds what a full redraw of the drawing paints, and the
// figures the commands show over it go with the step that shows them. Commands are
// driven through the window's real widgets with the mouse and the keys: a few fixed
// sequences that used to leave the picture wrong, then seeded random sequences of
// the drawing and editing commands, with toolbar zooms and the right button in the
// middle of them. After every finished command the picture is compared with a full
// redraw of the same drawing at the same view, and what the window shows (once the
// cursor has left for the picture's edge band) with the picture; in the middle of a
// command the picture under the figures is compared as well.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "display.h"
#include "frmobjectinfo.h"
#include "frmvport.h"
#include "layer_dialogs.h"
#include "picvport.h"
#include "qt_canvas.h"

namespace qv {
namespace {

using draw::Drawing;

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class Palette : public draw::OptionPalette {
 public:
  void Show(const std::string&) override {}
  void ShowSelect() override {}
  std::optional<std::string> BoxText(int index) override { return boxes[index]; }
  std::string StyleText() override { return {}; }
  std::string JustifyText() override { return {}; }
  void SetBoxText(int index, const std::string& text) override { boxes[index] = text; }
  std::map<int, std::string> boxes;
};

// Where two pictures differ: how many pixels, and the first of them.
std::string Difference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  int count = 0;
  QPoint first;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) first = QPoint(x, y);
  if (count == 0) return {};
  return std::to_string(count) + " pixels, the first at (" + std::to_string(first.x()) + ", " +
         std::to_string(first.y()) + ")";
}

class PictureRedraw : public ::testing::Test {
 public:
  void SetUp() override {
    w = std::make_unique<frmVPORT>();
    w->SetMessageHandler([](QWidget*, const QString&, const QString&) {});
    w->SetOptionPalette(&palette);
    w->SetPaletteZoomFactor([] { return std::optional<double>(1.5); });
    // A frame gives the drawing its extents.
    const double frame[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 60}, {100, 60, 0, 60}, {0, 60, 0, 0}};
    for (const auto& l : frame) {
      D().DefObjToLayer(draw::kLine, 1, 2, 8);
      D().DefPoint1 = {l[0], l[1], 0};
      D().DefPoint2 = {l[2], l[3], 0};
      D().AddEnt(draw::kLine, 0);
    }
    w->ShowZoomedToExtents();
    w->showNormal();
    w->resize(900, 650);
    Settle();
    w->Picture()->SettleLayout();
    draw::ZoomCmd(D(), "Extents");
  }

  Drawing& D() { return w->Database(); }
  picVPORT* Pic() { return w->Picture(); }
  draw::CommandState& State() { return w->Core().State; }

  void Trigger(const char* name) {
    QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
  }
  void Move(QPoint p, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(Pic()->mapToGlobal(p)), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(Pic(), &move);
  }
  void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(Pic(), b, {}, p); }
  void Key(Qt::Key key) { QTest::keyClick(Pic(), key); }
  // A box dragged with the left button from a to b.
  void Drag(QPoint a, QPoint b) {
    Move(a);
    QTest::mousePress(Pic(), Qt::LeftButton, {}, a);
    Move((a + b) / 2, Qt::LeftButton);
    Move(b, Qt::LeftButton);
    QTest::mouseRelease(Pic(), Qt::LeftButton, {}, b);
  }
  QPoint Px(double x, double y) {
    return {D().Display.WorldToScreenX(x), D().Display.WorldToScreenY(y)};
  }
  // Runs `work` on the modal dialog the next step opens, once it is open.
  static void WhenOpen(std::function<void(QWidget*)> work) {
    QTimer::singleShot(0, [work] { work(QApplication::activeModalWidget()); });
  }
  // The layer editor from the Format menu: the cells of the layer's row in the
  // given columns pressed, then "Chấp nhận".
  void ConfirmLayerCells(int32_t layer, std::vector<int> columns) {
    WhenOpen([layer, columns](QWidget* open) {
      auto* dlg = qobject_cast<draw::FrmLayerCtrl*>(open);
      ASSERT_NE(dlg, nullptr);
      QTreeWidget* list = dlg->ListViewLayer;
      for (const int column : columns) {
        const QHeaderView* header = list->header();
        const QPoint cell(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                          list->visualItemRect(list->topLevelItem(layer - 1)).center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell);
      }
      dlg->CmdOK->click();
    });
    Trigger("mnuFormatLayerCtrl");
  }

  // The current view painted afresh into an image of its own; the picture and the
  // marks' positions are left as they are.
  QImage FullRedraw() {
    draw::DisplayState& s = D().Display;
    draw::Canvas* picture = s.Picture;
    const draw::PixelPoint mark = s.CursorMark, snap = s.SnapMark;
    QImage fresh(Pic()->Image().size(), QImage::Format_RGB32);
    s.Picture = nullptr;
    {
      draw::QtCanvas canvas(&fresh);
      draw::Redraw(D(), canvas);
    }
    s.Picture = picture;
    s.CursorMark = mark;
    s.SnapMark = snap;
    return fresh;
  }
  ::testing::AssertionResult PictureIsFullRedraw() {
    const QImage full = FullRedraw();
    const std::string diff = Difference(Pic()->Image(), full);
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the picture differs from a full redraw: " << diff;
  }
  // Once the cursor is in the edge band no figure stands: the window shows the picture.
  ::testing::AssertionResult ShowsOnlyThePicture() {
    Move(QPoint(3, 3));
    const std::string diff = Difference(Pic()->Shown(), Pic()->Image());
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "figures left over the picture: " << diff;
  }

  std::unique_ptr<frmVPORT> w;
  Palette palette;
};

// Two vertical lines and a horizontal line across both, drawn with the mouse.
TEST_F(PictureRedraw, TrimAndExtendShowTheirResult) {
  Trigger("Line");
  const QPoint lines[3][2] = {{{300, 100}, {300, 400}}, {{500, 100}, {500, 400}}, {{200, 250}, {600, 250}}};
  for (const auto& l : lines) {
    Click(l[0]);
    Move(l[1]);
    Click(l[1]);
  }
  ASSERT_TRUE(PictureIsFullRedraw());
  // Trim: a box round both verticals, then the horizontal between them.
  Trigger("mnuModifyTrim");
  Drag(QPoint(280, 90), QPoint(520, 410));
  ASSERT_EQ(D().Selection.SelectionCount(), 2);
  EXPECT_TRUE(PictureIsFullRedraw()) << "the edges selected";
  const int32_t lineCount = D().LineCount();
  Click(QPoint(400, 250));
  ASSERT_EQ(D().LineCount(), lineCount + 2);
  EXPECT_TRUE(PictureIsFullRedraw()) << "trimmed";
  EXPECT_TRUE(ShowsOnlyThePicture());
  // The kept outer pieces are on the picture, the removed middle is not.
  const QRgb white = qRgb(255, 255, 255);
  EXPECT_EQ(Pic()->Image().pixel(250, 250), white);
  EXPECT_EQ(Pic()->Image().pixel(550, 250), white);
  EXPECT_EQ(Pic()->Image().pixel(400, 250), qRgb(0, 0, 0));

  // Extend: a short line between the verticals reaches the right one.
  Trigger("Line");
  Click(QPoint(350, 330));
  Move(QPoint(420, 330));
  Click(QPoint(420, 330));
  Trigger("Extend");
  Drag(QPoint(480, 90), QPoint(520, 410));
  Click(QPoint(410, 330));
  EXPECT_TRUE(PictureIsFullRedraw()) << "extended";
  EXPECT_EQ(Pic()->Image().pixel(470, 330), white);
  EXPECT_TRUE(ShowsOnlyThePicture());

  // A closed polyline crossed by both verticals, trimmed between them.
  Trigger("Rectangle");
  Click(QPoint(250, 150));
  Move(QPoint(550, 200));
  Click(QPoint(550, 200));
  EXPECT_TRUE(PictureIsFullRedraw()) << "rectangle";
  EXPECT_TRUE(ShowsOnlyThePicture());
  Trigger("Trim");
  Drag(QPoint(280, 90), QPoint(520, 410));
  Click(QPoint(400, 150));
  EXPECT_TRUE(PictureIsFullRedraw()) << "closed polyline trimmed";
  EXPECT_EQ(Pic()->Image().pixel(400, 150), qRgb(0, 0, 0));
  EXPECT_TRUE(ShowsOnlyThePicture());
}

// What the issue listed as left behind: a rubber line when another toolbar button
// interrupts Line, "U" in Polyline, Offset picking across its source line, and a
// Rectangle's edges.
TEST_F(PictureRedraw, InterruptedAndUndoneFiguresLeaveNothing) {
  Trigger("Line");
  Click(QPoint(200, 200));
  Move(QPoint(400, 300));
  Trigger("Circle");
  EXPECT_TRUE(ShowsOnlyThePicture()) << "Line interrupted";

  Trigger("Polyline");
  Click(QPoint(100, 100));
  Move(QPoint(300, 120));
  Click(QPoint(300, 120));
  Move(QPoint(320, 300));
  Click(QPoint(320, 300));
  Move(QPoint(500, 310));
  Key(Qt::Key_U);
  Move(QPoint(520, 330));
  EXPECT_TRUE(PictureIsFullRedraw()) << "polyline under way";
  Click(QPoint(520, 330), Qt::RightButton);
  EXPECT_TRUE(PictureIsFullRedraw()) << "polyline ended";
  EXPECT_TRUE(ShowsOnlyThePicture());

  palette.boxes[0] = "2";
  Trigger("Offset");
  Move(QPoint(200, 109));
  Click(QPoint(200, 110));
  Move(QPoint(250, 200));
  Click(QPoint(250, 200));
  EXPECT_TRUE(PictureIsFullRedraw()) << "offset";
  EXPECT_TRUE(ShowsOnlyThePicture());

  Trigger("Rectangle");
  Click(QPoint(600, 100));
  for (int i = 0; i < 10; ++i) Move(QPoint(620 + 7 * i, 130 + 11 * i));
  Click(QPoint(700, 250));
  EXPECT_TRUE(PictureIsFullRedraw()) << "rectangle";
  EXPECT_TRUE(ShowsOnlyThePicture());
}

// Behind the question before the window closes, the screen shows the drawing the
// question is about: the points of a polyline a zoom button showed, or the side a
// Move carried, are gone from it as they are from the drawing.
TEST_F(PictureRedraw, TheQuestionBeforeClosingShowsTheDrawingItAsksAbout) {
  int stale = -1;
  w->SetSaveQuestionHandler([&](QWidget*, const QString&, const QString&) {
    // What the screen shows otherwise than the picture paints itself now.
    QApplication::processEvents();
    const QImage own = Pic()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = Pic()->mapToGlobal(QPoint(0, 0));
    const QImage shown = Pic()->screen()->grabWindow(0, at.x(), at.y(), own.width(), own.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    stale = shown.size() == own.size() && Difference(shown, own).empty() ? 0 : 1;
    return frmVPORT::SaveAnswer::Cancel;
  });
  Trigger("Line");  // a change, so that closing asks
  Click(Px(10, 10));
  Click(Px(90, 50));
  const struct {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"a polyline's points shown by a zoom button",
       [this] {
         Trigger("MnuDrawPolyline");
         Click(Px(20, 20));
         Click(Px(80, 40));
         Trigger("ZoomPlus");
       }},
      {"a side carried by a Move",
       [this] {
         Trigger("mnuModifyMove");
         Click(Px(50, 0));
         Click(Px(50, 0));
         Move(Px(70, 30));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.leave();
    Settle();
    stale = -1;
    w->close();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(stale, 0) << "the screen still shows what was taken back";
  }
}

// A selection left by one command stays visible (highlighted) through a redraw.
TEST_F(PictureRedraw, ARedrawShowsTheSelection) {
  Trigger("Line");
  Click(QPoint(200, 200));
  Click(QPoint(400, 200));
  Trigger("mnuModifyMove");
  Drag(QPoint(150, 150), QPoint(450, 250));
  ASSERT_EQ(D().Selection.SelectionCount(), 1);
  const QImage highlighted = Pic()->Image().copy();
  Trigger("mnuViewRedraw");
  EXPECT_TRUE(Pic()->Image() == highlighted);
  // Dotted: every other pixel of the line.
  EXPECT_NE(Pic()->Image().pixel(300, 200), Pic()->Image().pixel(301, 200));
}

// An entity that leaves the selection because of its layer is no longer drawn
// selected: its layer locked in the layer editor, or a locked layer given to it
// (and an end moved) in the properties dialog of the List command.
TEST_F(PictureRedraw, WhatLeavesTheSelectionWithItsLayerIsNotDrawnSelected) {
  const int32_t locked = D().GetOrAddLayer("LOCKED");
  D().Layers[locked].Flags |= draw::kLayerLocked;
  D().CurrentLayer = D().GetOrAddLayer("B");
  Trigger("Line");
  Click(QPoint(200, 200));
  Click(QPoint(400, 200));
  Trigger("Line");
  Click(QPoint(200, 300));
  Click(QPoint(400, 300));
  Trigger("mnuModifyMove");
  Drag(QPoint(150, 150), QPoint(450, 250));
  ASSERT_EQ(D().Selection.SelectionCount(), 1);

  ConfirmLayerCells(D().CurrentLayer, {draw::FrmLayerCtrl::kLock});
  EXPECT_EQ(D().Layers[D().CurrentLayer].Flags & draw::kLayerLocked, draw::kLayerLocked);
  EXPECT_EQ(D().Selection.SelectionCount(), 0);
  EXPECT_TRUE(PictureIsFullRedraw()) << "layer locked";

  D().Layers[D().CurrentLayer].Flags &= ~draw::kLayerLocked;
  WhenOpen([&](QWidget* open) {
    auto* dlg = qobject_cast<draw::FrmObjectInfo*>(open);
    ASSERT_NE(dlg, nullptr);
    w->Core().ChosenLayer = locked;
    dlg->txtX[0]->setText("5");  // an end moved out of where the line stood
    dlg->txtY[0]->setText("55");
    dlg->cmdOK->click();
  });
  Trigger("mnuTienIchList");
  Click(QPoint(300, 300));
  EXPECT_EQ(D().Entities[D().EntityCount()].Layer, locked);
  EXPECT_EQ(D().Selection.SelectionCount(), 0);
  EXPECT_TRUE(PictureIsFullRedraw()) << "given a locked layer and moved";
}

// "Chấp nhận" in the layer editor shows at once what a redraw would: a layer turned
// off or frozen is gone, one turned on or thawed is drawn and can be picked, also
// when a zoom to the extents (which leave out what is frozen) rebuilt the view while
// it was frozen.
TEST_F(PictureRedraw, TheLayerEditorShowsItsLayersAtOnce) {
  const int32_t sides = D().GetOrAddLayer("CanhMoi");
  D().Layers[sides].Color = 3;
  const double lines[2][4] = {{20, 20, 80, 20}, {50, 40, 150, 40}};  // the second beyond the frame
  for (const auto& l : lines) {
    D().DefObjToLayer(draw::kLine, sides, draw::kLinetypeByLayer, draw::kColorByLayer);
    D().DefPoint1 = {l[0], l[1], 0};
    D().DefPoint2 = {l[2], l[3], 0};
    D().AddEnt(draw::kLine, 1);
  }
  const int32_t inside = D().EntityCount() - 1, beyond = D().EntityCount();
  Trigger("mnuViewZoomExtents");
  const QRgb background = qRgb(0, 0, 0);
  const auto drawn = [&](double x, double y) { return Pic()->Image().pixel(Px(x, y)) != background; };
  ASSERT_TRUE(drawn(50, 20));

  ConfirmLayerCells(sides, {draw::FrmLayerCtrl::kFreeze});
  EXPECT_TRUE(PictureIsFullRedraw()) << "frozen";
  EXPECT_FALSE(drawn(50, 20));
  Trigger("mnuViewZoomExtents");
  ConfirmLayerCells(sides, {draw::FrmLayerCtrl::kFreeze});
  EXPECT_TRUE(PictureIsFullRedraw()) << "thawed after a zoom to the extents";
  EXPECT_TRUE(drawn(50, 20));
  EXPECT_TRUE(drawn(70, 40));
  // Picked where it is drawn, and erased alone.
  Trigger("Select");
  Click(Px(70, 40));
  ASSERT_EQ(D().Selection.SelectionCount(), 1);
  EXPECT_EQ(D().Selection.SelectionList[1], beyond);
  Key(Qt::Key_Delete);
  EXPECT_EQ(D().Entities[beyond].Status, draw::kErased);
  EXPECT_EQ(D().Entities[inside].Status, draw::kVisible);
  EXPECT_TRUE(PictureIsFullRedraw()) << "erased";

  ConfirmLayerCells(sides, {draw::FrmLayerCtrl::kOn});
  EXPECT_TRUE(PictureIsFullRedraw()) << "off";
  EXPECT_FALSE(drawn(50, 20));
  ConfirmLayerCells(sides, {draw::FrmLayerCtrl::kOn});
  EXPECT_TRUE(PictureIsFullRedraw()) << "on";
  EXPECT_TRUE(drawn(50, 20));
}

// A zoom to the extents in the middle of a Move (which keeps the command) rebuilds
// the view from everything live: the entities carried with the cursor stay off the
// picture, which shows only the overlay's copy of them, and leaving the Move then
// leaves the picture a full redraw, with nothing where the zoom found them.
TEST_F(PictureRedraw, AZoomToTheExtentsDuringAMoveLeavesNoTrace) {
  Trigger("mnuModifyMove");
  Drag(Px(50, 5), Px(-5, -5));  // crossing the frame's bottom and left sides
  ASSERT_EQ(D().Selection.SelectionCount(), 2);
  Click(Px(20, 20));
  Move(Px(30, 30));
  Trigger("mnuViewZoomExtents");
  EXPECT_TRUE(PictureIsFullRedraw()) << "zoomed";
  Move(Px(0, 0));
  Move(Px(-20, -15));
  Trigger("MnuDrawLine");
  EXPECT_TRUE(PictureIsFullRedraw()) << "left";
}

// Seeded random sequences of commands; see the file's comment.
class RandomCommands {
 public:
  RandomCommands(PictureRedraw& t, unsigned seed) : t_(t), rng_(seed) {}

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  QPoint P() {
    const int m = 25;
    return {Uniform(m, t_.Pic()->width() - m), Uniform(m, t_.Pic()->height() - m)};
  }

  // The mouse goes from a to b in a few steps; now and then the picture under the
  // figures is checked.
  void Wander(QPoint a, QPoint b, Qt::MouseButtons buttons = Qt::NoButton) {
    const int n = Uniform(1, 5);
    for (int i = 1; i <= n; ++i) {
      const QPoint p = a + (b - a) * i / n + QPoint(Uniform(-3, 3), Uniform(-3, 3));
      t_.Move(i == n ? b : p, buttons);
      if (Chance(0.08)) Check("in the middle");
    }
  }
  void ClickAfterMove(QPoint from, QPoint to) {
    Wander(from, to);
    t_.Click(to);
  }
  void SelectBox() {
    const QPoint a = P(), b = P();
    t_.Move(a);
    QTest::mousePress(t_.Pic(), Qt::LeftButton, {}, a);
    Wander(a, b, Qt::LeftButton);
    QTest::mouseRelease(t_.Pic(), Qt::LeftButton, {}, b);
  }
  // A point on a live line or polyline side on the picture, or anywhere.
  QPoint OnEntity() {
    Drawing& d = t_.D();
    std::vector<std::pair<draw::Point3D, draw::Point3D>> sides;
    for (int32_t e = 1; e <= d.EntityCount(); ++e) {
      const draw::EntityHeader& h = d.Entities[e];
      if (h.Status != draw::kVisible) continue;
      if (h.Kind == draw::kLine) sides.emplace_back(d.Lines[h.Index].P1, d.Lines[h.Index].P2);
      if (h.Kind == draw::kPolyline)
        for (int32_t v = d.Polylines[h.Index].FirstVertex; v < d.Polylines[h.Index].LastVertex; ++v)
          sides.emplace_back(d.Vertices[v], d.Vertices[v + 1]);
    }
    for (int tries = 0; tries < 20 && !sides.empty(); ++tries) {
      const auto& [a, b] = sides[static_cast<size_t>(Uniform(0, static_cast<int>(sides.size()) - 1))];
      const double f = Uniform(30, 70) / 100.0;
      const QPoint p = t_.Px(a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f);
      if (p.x() > 10 && p.y() > 10 && p.x() < t_.Pic()->width() - 10 && p.y() < t_.Pic()->height() - 10) return p;
    }
    return P();
  }

  // A toolbar zoom in the middle of a command, then the right button to go on.
  void MaybeZoom(QPoint at) {
    if (!Chance(0.2)) return;
    static const char* const kZooms[] = {"ZoomPlus", "ZoomMinus", "ZoomPrevious", "ZoomPan", "ZoomWindow",
                                         "ZoomExtents"};
    const std::string zoom = kZooms[Uniform(0, 5)];
    t_.Trigger(zoom.c_str());
    const QPoint a = P();
    ClickAfterMove(at, a);
    if (zoom == "ZoomPan" || zoom == "ZoomWindow") ClickAfterMove(a, P());
    Check(("after " + zoom).c_str());
    t_.Click(P(), Qt::RightButton);
  }

  void Check(const char* where) {
    EXPECT_TRUE(t_.PictureIsFullRedraw()) << step_ << " " << where;
  }

  void Run(int commands) {
    for (int i = 0; i < commands && !::testing::Test::HasFailure(); ++i) {
      Drawing& d = t_.D();
      d.CurrentColor = Uniform(1, 7);
      d.CurrentLinetype = Chance(0.7) || d.LinetypeCount() < 3 ? draw::kLinetypeContinuous
                                                                 : Uniform(3, d.LinetypeCount());
      if (i % 25 == 24) t_.Trigger("mnuViewZoomExtents");
      static const char* const kCommands[] = {"Line",  "Polyline", "Rectangle", "Circle", "Arc",    "Text",
                                              "Move",  "Copy",     "Rotate",    "Scale",  "Erase",  "Offset",
                                              "Trim",  "Extend",   "Divide",    "Hatch",  "Right"};
      const std::string cmd = kCommands[Uniform(0, 16)];
      step_ = "command " + std::to_string(i) + " " + cmd;
      Do(cmd);
      Check("finished");
      EXPECT_TRUE(t_.ShowsOnlyThePicture()) << step_;
    }
  }

 private:
  void Do(const std::string& cmd) {
    const QPoint a = P();
    if (cmd == "Line" || cmd == "Rectangle" || cmd == "Circle") {
      t_.Trigger(cmd.c_str());
      ClickAfterMove(P(), a);
      MaybeZoom(a);
      ClickAfterMove(a, P());
    } else if (cmd == "Right") {  // a line given up with the right button
      t_.Trigger("MnuDrawLine");
      ClickAfterMove(P(), a);
      Wander(a, P());
      t_.Click(P(), Qt::RightButton);
    } else if (cmd == "Arc") {
      t_.Trigger("Arc");
      ClickAfterMove(P(), a);
      const QPoint b = P();
      ClickAfterMove(a, b);
      ClickAfterMove(b, P());
    } else if (cmd == "Polyline") {
      t_.Trigger("Polyline");
      ClickAfterMove(P(), a);
      QPoint last = a;
      const int n = Uniform(1, 5);
      for (int k = 0; k < n; ++k) {
        const QPoint b = P();
        ClickAfterMove(last, b);
        last = b;
        if (Chance(0.3)) t_.Key(Qt::Key_U);
        if (k == 0) MaybeZoom(last);
      }
      Wander(last, P());
      const int end = Uniform(0, 2);
      if (end == 1) t_.Key(Qt::Key_C);
      if (end == 2) {
        t_.Click(last);
        QTest::mouseDClick(t_.Pic(), Qt::LeftButton, {}, last);
        QTest::mouseRelease(t_.Pic(), Qt::LeftButton, {}, last);
      }
      if (t_.State().ClickCount != 0) t_.Click(P(), Qt::RightButton);
    } else if (cmd == "Text") {
      t_.D().Params.TypedText = "AB";
      t_.palette.boxes[0] = std::to_string(Uniform(2, 6));
      t_.palette.boxes[1] = "1";
      t_.palette.boxes[2] = "0";  // unturned: see Rotate below
      t_.Trigger("Text");
      ClickAfterMove(P(), a);
    } else if (cmd == "Move" || cmd == "Copy" || cmd == "Rotate" || cmd == "Scale") {
      t_.palette.boxes[0] = cmd == "Rotate" ? "30" : (Chance(0.5) ? "1.5" : "0.5");
      t_.palette.boxes[1] = t_.palette.boxes[0];
      t_.Trigger(cmd.c_str());
      // Rotate turns a line or polyline picked with a click: a turned text is drawn a
      // pixel apart the first time after its records are converted (its drawn origin
      // is written back), which is for the text output to settle, not the picture.
      if (cmd == "Rotate")
        ClickAfterMove(P(), OnEntity());
      else
        SelectBox();
      ClickAfterMove(P(), a);
      QPoint b = P();
      Wander(a, b);
      if (Chance(0.15)) {  // given up for a moment: the right button, a new base point
        t_.Click(b, Qt::RightButton);
        Check("right button");
        ClickAfterMove(b, a);
        b = P();
      }
      ClickAfterMove(a, b);
    } else if (cmd == "Erase") {
      t_.Trigger("Erase");
      SelectBox();
      t_.Click(P(), Qt::RightButton);
    } else if (cmd == "Offset") {
      t_.palette.boxes[0] = std::to_string(Uniform(-4, 4));
      t_.Trigger("Offset");
      const QPoint on = OnEntity();
      ClickAfterMove(P(), on);
      ClickAfterMove(on, P());
    } else if (cmd == "Trim" || cmd == "Extend") {
      t_.Trigger(Chance(0.5) ? cmd.c_str() : (cmd == "Trim" ? "mnuModifyTrim" : "mnuModifyExtend"));
      SelectBox();
      for (int k = Uniform(1, 2); k > 0; --k) ClickAfterMove(P(), OnEntity());
    } else if (cmd == "Divide") {
      t_.palette.boxes[0] = std::to_string(Uniform(2, 5));
      t_.Trigger("Divide");
      ClickAfterMove(P(), OnEntity());
    } else if (cmd == "Hatch") {
      t_.Trigger("MnuDrawHatch");
      SelectBox();
      ClickAfterMove(P(), a);
    }
  }

  PictureRedraw& t_;
  std::mt19937 rng_;
  std::string step_;
};

TEST_F(PictureRedraw, RandomCommandSequencesKeepThePictureAFullRedraw) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomCommands(*this, seed).Run(60);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace qv
