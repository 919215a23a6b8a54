#include "frmvport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "box_rules.h"
#include "../../../common/save/tests/interrupted_save.h"
#include "../../../common/tests/read_only_folder.h"
#include "../../../desktop/tests/save_dialog_driver.h"
#include "display.h"
#include "dwgreader.h"
#include "dxfreader.h"
#include "frmblocks.h"
#include "frmosnapmode.h"
#include "frmsubpallet.h"
#include "frmtextstyle.h"
#include "layer_dialogs.h"
#include "numtext.h"
#include "picvport.h"
#include "qt_canvas.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textout.h"

namespace qv {
namespace {

using draw::Drawing;

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// A window over a small drawing (a frame, its diagonals and a circle), shown and
// zoomed to the drawing's extents at a fixed size.
class DrawingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<frmVPORT>();
    w->SetMessageHandler([this](QWidget*, const QString&, const QString& text) { messages.push_back(text); });
    AddFrame();
    w->ShowZoomedToExtents();
    w->showNormal();
    w->resize(900, 650);
    Settle();
    w->Picture()->SettleLayout();
    draw::ZoomCmd(D(), "Extents");
  }
  // The frame (sides 1 to 4, the bottom one first), its diagonals (5 from (0, 0) to
  // (100, 60)) and the circle.
  void AddFrame() {
    Drawing& d = w->Database();
    const double frame[4][4] = {{0, 0, 100, 0}, {100, 0, 100, 60}, {100, 60, 0, 60}, {0, 60, 0, 0}};
    for (const auto& l : frame) AddLine(l[0], l[1], l[2], l[3]);
    AddLine(0, 0, 100, 60);
    AddLine(0, 60, 100, 0);
    d.DefObjToLayer(draw::kCircle, 1, 2, 3);
    d.DefPoint1 = {50, 30, 0};
    d.DefPoint2 = {70, 30, 0};
    d.AddEnt(draw::kCircle, 0);
  }

  void AddLine(double x1, double y1, double x2, double y2) { AddLineTo(w->Database(), x1, y1, x2, y2); }
  static void AddLineTo(Drawing& d, double x1, double y1, double x2, double y2) {
    d.DefObjToLayer(draw::kLine, 1, 2, 2);
    d.DefPoint1 = {x1, y1, 0};
    d.DefPoint2 = {x2, y2, 0};
    d.AddEnt(draw::kLine, 0);
  }
  // A text aligned by its middle, as a chart labels the end of an axis; never drawn yet.
  static void AddMiddleText(Drawing& d, const char* text, double x, double y, double height) {
    d.DefObjToLayer(draw::kText, 1, 2, 2);
    draw::TextRecord& t = d.CurrentText;
    t.AlignPoint = t.InsPoint = {x, y, 0};
    t.Text = text;
    t.Height = height;
    t.Width = 0;
    t.WidthFactor = 1;
    t.Rotation = 0;
    t.Justify = draw::kJustifyMiddle;
    t.StyleIndex = 0;
    d.AddEnt(draw::kText, 0);
  }

  QAction* Action(const char* name) {
    QAction* a = w->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { QTest::mouseClick(w->Picture(), b, {}, p); }
  // A move of the mouse with no button down, straight to the picture.
  void Move(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->Picture()->mapToGlobal(p)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->Picture(), &move);
  }
  Drawing& D() { return w->Database(); }
  draw::CommandState& State() { return w->Core().State; }
  // Mouse steps at a world point, as the picture hands them to the commands.
  void At(void (draw::CommandCore::*step)(int, int, float, float), int button, double x, double y) {
    (w->Core().*step)(button, 0, static_cast<float>(D().Display.WorldToScreenX(x)),
                      static_cast<float>(D().Display.WorldToScreenY(y)));
  }
  void ClickAt(double x, double y) {
    At(&draw::CommandCore::MouseMove, 0, x, y);
    At(&draw::CommandCore::MouseDown, draw::kLeftButton, x, y);
    At(&draw::CommandCore::MouseUp, draw::kLeftButton, x, y);
  }
  // A selection window dragged from (x1, y1) over (xm, ym) to (x2, y2).
  void DragAt(double x1, double y1, double xm, double ym, double x2, double y2) {
    At(&draw::CommandCore::MouseMove, 0, x1, y1);
    At(&draw::CommandCore::MouseDown, draw::kLeftButton, x1, y1);
    At(&draw::CommandCore::MouseMove, draw::kLeftButton, xm, ym);
    At(&draw::CommandCore::MouseMove, draw::kLeftButton, x2, y2);
    At(&draw::CommandCore::MouseUp, draw::kLeftButton, x2, y2);
  }

  // Every question before the drawing would be dropped is kept in `questions`
  // and answered Hủy.
  void CancelSaveQuestions(std::vector<QString>& questions) {
    w->SetSaveQuestionHandler([&questions](QWidget*, const QString&, const QString& text) {
      questions.push_back(text);
      return frmVPORT::SaveAnswer::Cancel;
    });
  }
  // File > Xuất ra DXF, the save dialog answering `path`; the text written there.
  std::string ExportedTo(const QString& path) {
    w->SetSaveFileHandler([path](QWidget*, const QString&, const QString&) { return path; });
    Action("mnuFileSaveDXF")->trigger();
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll().toStdString();
  }
  // File > print, and the plot dialog cancelled.
  void CancelledPrint() {
    QTimer::singleShot(0, [] {
      if (QWidget* dialog = QApplication::activeModalWidget())
        if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel"))) cancel->click();
    });
    Action("mnuFilePrint")->trigger();
  }

  std::unique_ptr<frmVPORT> w;
  std::vector<QString> messages;
};

TEST_F(DrawingWindow, EveryStarterHasItsMenuItemAndTheToolbarItsButtonsInOrder) {
  for (const draw::MenuStarter& s : draw::MenuStarters())
    EXPECT_NE(w->findChild<QAction*>(QString::fromUtf8(s.Item.data(), static_cast<int>(s.Item.size()))),
              nullptr)
        << s.Item;
  const QList<QAction*> actions = w->findChild<QToolBar*>(QStringLiteral("TlbView"))->actions();
  ASSERT_EQ(actions.size(), 34);  // 31 buttons, 3 separators
  int button = 0;
  for (int i = 0; i < actions.size(); ++i) {
    if (i == 8 || i == 17 || i == 22) {
      EXPECT_TRUE(actions[i]->isSeparator()) << i;
      continue;
    }
    const draw::ToolButton& b = draw::ToolButtons()[static_cast<size_t>(button++)];
    EXPECT_EQ(actions[i]->objectName().toStdString(), b.Key);
    EXPECT_EQ(actions[i]->toolTip().toStdString(), b.ToolTip);
    EXPECT_FALSE(actions[i]->icon().isNull()) << b.Key;
  }
  EXPECT_EQ(w->PanelText(3), QStringLiteral("0"));
}

// The option palette's number boxes that a command takes on a click: a text that is
// not one number (or a fraction where a count is needed) is told with the message
// naming the row, the box keeps it and gets the focus back, and nothing is zoomed,
// divided, measured, offset, scaled or rotated; put right, the same clicks work.
TEST_F(DrawingWindow, PaletteBoxesTakeOneNumberOrSayNo) {
  draw::frmSubPallet* palette = draw::AttachOptionPalette(*w);
  auto click = [&](double x, double y) { ClickAt(x, y); };
  auto selectCircle = [&] { DragAt(25, 5, 50, 30, 75, 55); };
  const struct {
    const char* starter;
    std::function<void()> prepare;  // after the start: the selection
    const char* other;              // box 1, when the command reads it too
    const char* typed;              // into box 0
    const char* name;
    BoxNumberFault fault;
    const char* good;
    std::function<void()> clicks;
    BoxNumberRule rule = {};
  } cases[] = {
      {"mnuViewZoomPlus", {}, nullptr, "25,5", "Hệ số", BoxNumberFault::NotNumber, "2",
       [&] { click(50, 30); }},
      {"mnuModifyDivide", {}, nullptr, "2.5", "Số đoạn", BoxNumberFault::NotWhole, "4",
       [&] { click(25, 0); }},
      {"mnuModifyDivide", {}, nullptr, "abc", "Số đoạn", BoxNumberFault::NotNumber, "4",
       [&] { click(60, 0); }},
      {"mnuModifyMeasure", {}, nullptr, "1/2", "Độ dài", BoxNumberFault::NotNumber, "30",
       [&] { click(40, 0); }},
      {"mnuModifyOffset", {}, nullptr, "1,5", "Khoảng cách", BoxNumberFault::NotNumber, "5",
       [&] { click(45, 0), click(45, -20); }},
      // The base-point click takes the boxes; a second click places the result.
      {"mnuModifyRotate", selectCircle, nullptr, "90deg", "Góc quay", BoxNumberFault::NotNumber,
       "90", [&] { click(50, 30); }},
      {"mnuModifyScale", selectCircle, "2", "", "Tỷ lệ X", BoxNumberFault::NotNumber, "2",
       [&] { click(50, 30); }},
      // Out of the range the value can have: nothing zoomed or scaled.
      {"mnuViewZoomPlus", {}, nullptr, "0", "Hệ số", BoxNumberFault::OutOfRange, "2",
       [&] { click(50, 30); }, draw::ZoomFactorRule()},
      {"mnuViewZoomMinus", {}, nullptr, "-2", "Hệ số", BoxNumberFault::OutOfRange, "2",
       [&] { click(50, 30); }, draw::ZoomFactorRule()},
      {"mnuViewZoomPlus", {}, nullptr, "1e39", "Hệ số", BoxNumberFault::OutOfRange, "2",
       [&] { click(50, 30); }, draw::ZoomFactorRule()},
      {"mnuViewZoomPlus", {}, nullptr, "1\u0665", "Hệ số", BoxNumberFault::NotNumber, "2",
       [&] { click(50, 30); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.starter + std::string(" ") + c.typed);
    draw::ZoomCmd(D(), "Extents");
    w->Core().StartMenuItem(*draw::FindMenuStarter(c.starter));
    if (c.prepare) c.prepare();
    if (c.other) palette->Box(1)->setText(c.other);
    QLineEdit* box = palette->Box(0);
    box->clear();  // pasted as the user pastes
    QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
    box->paste();
    const int32_t count = D().EntityCount();
    const double height = D().Display.CurrentView.Height;
    messages.clear();
    c.clicks();
    EXPECT_EQ(messages, std::vector<QString>{QString::fromStdString(Tcvn3ToUtf8(
                            BoxNumberRefusal(T(std::string("Ô ") + c.name), c.fault, c.rule)))});
    EXPECT_EQ(D().EntityCount(), count);
    EXPECT_EQ(D().Display.CurrentView.Height, height);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(palette->focusWidget(), box);

    box->setText(c.good);
    c.clicks();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(D().EntityCount() > count || D().Display.CurrentView.Height != height);
    if (c.prepare) click(50, 30);
  }
  palette->close();
}

// Two clicks of the Line command, started from the menu or from the toolbar, add one
// line between the clicked points.
TEST_F(DrawingWindow, TwoClicksOfLineAddALineBetweenThem) {
  for (const char* starter : {"MnuDrawLine", "Line"}) {
    SCOPED_TRACE(starter);
    const int32_t lines = D().LineCount(), entities = D().EntityCount();
    Action(starter)->trigger();
    EXPECT_EQ(State().CurrentCommand, "Line");
    Click(QPoint(120, 90));
    Move(QPoint(200, 150));
    Click(QPoint(310, 240));
    ASSERT_EQ(D().LineCount(), lines + 1);
    EXPECT_EQ(D().EntityCount(), entities + 1);
    EXPECT_EQ(D().Entities.back().Kind, draw::kLine);
    const draw::LineRecord& l = D().Lines.back();
    const draw::DisplayState& s = D().Display;
    EXPECT_NEAR(l.P1.X, s.ScreenToWorldX(120), 1e-9);
    EXPECT_NEAR(l.P1.Y, s.ScreenToWorldY(90), 1e-9);
    EXPECT_NEAR(l.P2.X, s.ScreenToWorldX(310), 1e-9);
    EXPECT_NEAR(l.P2.Y, s.ScreenToWorldY(240), 1e-9);
    EXPECT_EQ(State().ClickCount, 0);
  }
}

// What the commands draw in XOR between events (rubber band, crosshair) is gone
// once the figure is finished and the cursor has reached the picture's edge band,
// which takes the crosshair away: the picture is what a full redraw paints. (The
// new figures are drawn in XOR like the rubber band, so the drawing starts empty
// and they cross nothing.)
TEST_F(DrawingWindow, MovingDuringLineAndPolylineLeavesNoXorResidue) {
  D().InitKestDrawing();
  draw::Redraw(D());
  Action("Line")->trigger();
  Move(QPoint(50, 50));
  Click(QPoint(150, 120));
  for (int i = 0; i < 30; ++i) Move(QPoint(160 + 13 * i, 100 + (i * 37) % 300));
  Click(QPoint(420, 330));
  Move(QPoint(500, 200));
  Move(QPoint(3, 3));
  ASSERT_EQ(D().LineCount(), 1);
  {
    const QImage shown = w->Picture()->Image().copy();
    draw::Redraw(D());
    EXPECT_TRUE(shown == w->Picture()->Image());
  }
  Action("Polyline")->trigger();
  Click(QPoint(100, 500));
  for (int i = 0; i < 15; ++i) Move(QPoint(120 + 9 * i, 480 - 5 * i));
  Click(QPoint(300, 420));
  for (int i = 0; i < 15; ++i) Move(QPoint(320 + 7 * i, 430 + 3 * i));
  Click(QPoint(450, 470));
  Move(QPoint(600, 520));
  Click(QPoint(600, 520), Qt::RightButton);  // ends the polyline open
  ASSERT_EQ(D().PolylineCount(), 1);
  Move(QPoint(3, 3));
  const QImage shown = w->Picture()->Image().copy();
  draw::Redraw(D());
  EXPECT_TRUE(shown == w->Picture()->Image());
}

// A resize rebuilds the picture around the view shown: twenty resizes and back
// leave the same view and the same picture; a burst of resizes is laid out once.
TEST_F(DrawingWindow, ResizesKeepTheViewAndABurstIsLaidOutOnce) {
  draw::ZoomCmd(D(), "Plus", 300, 200);
  const draw::ViewRecord view = D().Display.CurrentView;
  const QSize size = w->size();
  const QImage before = w->Picture()->Image().copy();
  ASSERT_FALSE(before.isNull());
  for (int i = 0; i < 20; ++i) {
    w->resize(500 + 37 * i, 400 + (i % 5) * 61);
    Settle();
    EXPECT_EQ(D().Display.CurrentView.CentreX, view.CentreX);
    EXPECT_EQ(D().Display.CurrentView.CentreY, view.CentreY);
    EXPECT_EQ(D().Display.CurrentView.Height, view.Height);
    EXPECT_EQ(w->Picture()->Image().size(), w->Picture()->size());
  }
  const int layouts = w->Picture()->LayoutCount();
  for (int i = 0; i < 5; ++i) w->resize(size.width() + 10 * i, size.height() - 5 * i);
  w->resize(size);
  Settle();
  EXPECT_EQ(w->Picture()->LayoutCount(), layouts + 1);
  EXPECT_TRUE(w->Picture()->Image() == before);
  // A window folded to nothing keeps its picture.
  w->resize(size.width(), 1);
  Settle();
  w->resize(size);
  Settle();
  EXPECT_EQ(D().Display.CurrentView.Height, view.Height);
  EXPECT_TRUE(w->Picture()->Image() == before);
}

// A toolbar zoom interrupts the Line command; the right button after the zoom
// brings Line back with its first point.
TEST_F(DrawingWindow, RightButtonAfterToolbarZoomResumesLine) {
  Action("Line")->trigger();
  Click(QPoint(200, 150));
  const draw::Point3D first = D().DefPoint1;
  Action("ZoomPlus")->trigger();
  EXPECT_EQ(State().CurrentCommand, "Zoom");
  EXPECT_EQ(State().SavedCommand, "Line");
  const double height = D().Display.CurrentView.Height;
  Click(QPoint(400, 300));
  EXPECT_LT(D().Display.CurrentView.Height, height);
  Click(QPoint(400, 300), Qt::RightButton);
  EXPECT_EQ(State().CurrentCommand, "Line");
  EXPECT_EQ(State().CommandOption, "Line");
  EXPECT_EQ(D().DefPoint1.X, first.X);
  EXPECT_EQ(D().DefPoint1.Y, first.Y);
  EXPECT_EQ(D().LineCount(), 6);
  // The next click ends the interrupted line at its kept first point.
  Click(QPoint(300, 200));
  ASSERT_EQ(D().LineCount(), 7);
  EXPECT_EQ(D().Lines.back().P1.X, first.X);
  EXPECT_EQ(D().Lines.back().P1.Y, first.Y);
}

// Every view command of the toolbar and the View menu, chosen at a Line's first
// point, leaves the Line to the right button, which gives it back with that point;
// Vẽ lại (F3) leaves it running. One click then draws one line from the first point.
TEST_F(DrawingWindow, EveryViewCommandLeavesALineToGoOnFromItsFirstPoint) {
  std::vector<std::pair<const char*, bool>> views;  // an action, and whether it leaves the Line running
  for (const draw::ToolButton& b : draw::ToolButtons())
    if (b.Key.substr(0, 4) == "Zoom") views.emplace_back(b.Key.data(), false);
  for (const char* item : {"mnuViewZoomWindow", "mnuViewZoomDynamic", "mnuViewZoomPlus", "mnuViewZoomMinus",
                           "mnuViewZoomPrevious", "mnuViewZoomExtents", "mnuViewZoomVmax", "mnuViewPan",
                           "mnuViewAutoPan"})
    views.emplace_back(item, false);
  views.emplace_back("mnuViewRedraw", true);
  for (const auto& [view, running] : views) {
    SCOPED_TRACE(view);
    draw::ZoomCmd(D(), "Extents");
    Action("MnuDrawLine")->trigger();
    ClickAt(10, 10);
    const draw::Point3D first = D().DefPoint1;
    const int32_t lines = D().LineCount();
    Action(view)->trigger();
    if (!running) {
      EXPECT_EQ(State().CurrentCommand, "Zoom");
      Click(QPoint(400, 300), Qt::RightButton);
    }
    EXPECT_EQ(State().CurrentCommand, "Line");
    draw::ZoomCmd(D(), "Extents");
    ClickAt(90, 50);
    ASSERT_EQ(D().LineCount(), lines + 1);
    EXPECT_EQ(D().Lines.back().P1.X, first.X);
    EXPECT_EQ(D().Lines.back().P1.Y, first.Y);
    EXPECT_EQ(State().ClickCount, 0);
  }
}

// A command with values in its palette, interrupted by Phóng to of the toolbar or
// the View menu (chosen and used) and given back by the right button, works with the
// values its own palette held, typed or as offered, never with the zoom's factor:
// the palette and the prompt are as before the zoom, and the values used are the
// ones the command offers next time.
TEST_F(DrawingWindow, ACommandResumedAfterAZoomWorksWithItsOwnValues) {
  draw::frmSubPallet* palette = draw::AttachOptionPalette(*w);
  // The diagonal from (0, 0) to (100, 60), the last line of the drawing.
  const auto pick = [&] { ClickAt(25, 15); };
  const auto pickAgain = [&] {
    if (D().Selection.SelectionCount() == 0) pick();  // a zoom button dropped it
  };
  const auto lastLine = [&] { return D().Lines.back(); };
  const auto direction = [](const draw::LineRecord& l) {
    return std::atan2(l.P2.Y - l.P1.Y, l.P2.X - l.P1.X) * 180 / draw::kDrawPi;
  };
  const struct {
    const char* starter;
    std::vector<const char*> typed;  // into boxes 0, 1, ...; none: as offered
    std::function<void()> before, after;
    std::function<void(int32_t entities)> check;
    std::vector<const char*> next;  // what the command offers when started again
  } cases[] = {
      {"mnuModifyRotate", {"30"}, [&] { pick(), ClickAt(0, 0); },
       [&] { pickAgain(), ClickAt(0, 0), ClickAt(20, 20); },
       [&](int32_t) { EXPECT_NEAR(direction(lastLine()), std::atan2(60, 100) * 180 / draw::kDrawPi + 30, 1e-9); },
       {"30"}},
      {"mnuModifyScale", {}, [&] { pick(), ClickAt(0, 0); }, [&] { pickAgain(), ClickAt(0, 0), ClickAt(20, 20); },
       [&](int32_t) {
         EXPECT_NEAR(lastLine().P2.X - lastLine().P1.X, 100, 1e-9);
         EXPECT_NEAR(lastLine().P2.Y - lastLine().P1.Y, 60, 1e-9);
       },
       {"1", "1"}},
      {"mnuModifyScale", {"2", "2"}, [&] { pick(), ClickAt(0, 0); },
       [&] { pickAgain(), ClickAt(0, 0), ClickAt(20, 20); },
       [&](int32_t) {
         EXPECT_NEAR(lastLine().P2.X - lastLine().P1.X, 200, 1e-9);
         EXPECT_NEAR(lastLine().P2.Y - lastLine().P1.Y, 120, 1e-9);
       },
       {"2", "2"}},
      {"mnuModifyOffset", {"5"}, pick, [&] { pickAgain(), ClickAt(25, 5); },
       [&](int32_t) {
         const draw::LineRecord l = lastLine();  // its distance from (0, 0), on the diagonal
         const double dx = l.P2.X - l.P1.X, dy = l.P2.Y - l.P1.Y;
         EXPECT_NEAR(std::fabs(dx * l.P1.Y - dy * l.P1.X) / std::hypot(dx, dy), 5, 1e-9);
       },
       {"5"}},
      {"mnuModifyDivide", {"4"}, {}, pick, [&](int32_t n) { EXPECT_EQ(D().EntityCount(), n + 3); }, {"4"}},
      {"mnuModifyMeasure", {"30"}, {}, pick, [&](int32_t n) { EXPECT_EQ(D().EntityCount(), n + 3); }, {"30"}},
      {"MnuDrawText", {"4"}, [&] { palette->JustifyList()->setCurrentIndex(3); }, [&] { ClickAt(10, 70); },
       [&](int32_t) {
         ASSERT_GT(D().TextCount(), 0);
         EXPECT_EQ(D().Texts.back().Height, 4);
         EXPECT_EQ(D().Texts.back().Justify, draw::kJustifyRight);
       },
       {"4.000", "1", "0"}},
  };
  // The rows shown, then the lists and the text window.
  const auto rows = [&] {
    std::vector<std::pair<std::string, std::string>> shown;
    for (int i = 0; i < 8; ++i)
      if (!palette->Label(i)->isHidden())
        shown.emplace_back(palette->Label(i)->text().toStdString(), palette->Box(i)->text().toStdString());
    for (const QComboBox* list : {palette->StyleList(), palette->JustifyList()})
      if (!list->isHidden()) shown.emplace_back("list", list->currentText().toStdString());
    for (const QWidget* t : palette->findChildren<QWidget*>(QStringLiteral("FrmText")))
      if (t->isVisible()) shown.emplace_back("text window", "");
    return shown;
  };
  for (const auto& c : cases) {
    for (const char* zoom : {"ZoomPlus", "mnuViewZoomPlus"}) {
      SCOPED_TRACE(std::string(c.starter) + " through " + zoom);
      // Each case on the frame as it first was.
      D().InitKestDrawing();
      AddFrame();
      w->ShowZoomedToExtents();
      D().Params.TypedText = "A";
      Action(c.starter)->trigger();
      for (size_t i = 0; i < c.typed.size(); ++i) palette->Box(static_cast<int>(i))->setText(c.typed[i]);
      const int32_t entities = D().EntityCount();
      if (c.before) c.before();
      const QString caption = palette->windowTitle();
      const auto shown = rows();
      const std::string prompt = D().StatusMessage;
      Action(zoom)->trigger();
      ASSERT_EQ(palette->Box(0)->text(), QStringLiteral("1.5"));
      ClickAt(50, 30);  // the zoom used; its view taken back below
      draw::ZoomCmd(D(), "Previous");
      Click(QPoint(400, 300), Qt::RightButton);
      EXPECT_EQ(palette->windowTitle(), caption);
      EXPECT_EQ(rows(), shown);
      EXPECT_EQ(D().StatusMessage, prompt);
      EXPECT_EQ(w->PanelText(2), QString::fromStdString(Tcvn3ToUtf8(prompt)));
      c.after();
      c.check(entities);
      Action(c.starter)->trigger();
      for (size_t i = 0; i < c.next.size(); ++i)
        EXPECT_EQ(palette->Box(static_cast<int>(i))->text(), QString::fromUtf8(c.next[i])) << "box " << i;
      Action("MnuDrawLine")->trigger();
    }
  }
  EXPECT_TRUE(messages.empty());
  palette->close();
}

// The second press of a double click is the double click itself: it closes the
// polyline without adding the point a second time.
TEST_F(DrawingWindow, DoubleClickClosesPolylineWithoutASecondPoint) {
  Action("MnuDrawPolyline")->trigger();
  Click(QPoint(100, 100));
  Click(QPoint(300, 120));
  // What the desktop sends for a double click: press, release, double click, release.
  Click(QPoint(250, 300));
  QTest::mouseDClick(w->Picture(), Qt::LeftButton, {}, QPoint(250, 300));
  QTest::mouseRelease(w->Picture(), Qt::LeftButton, {}, QPoint(250, 300));
  ASSERT_EQ(D().PolylineCount(), 1);
  const draw::EntityHeader* header = nullptr;
  for (const draw::EntityHeader& h : D().Entities)
    if (h.Kind == draw::kPolyline) header = &h;
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->Flags & 1, 1);
  EXPECT_EQ(D().VertexCount(), 3);
}

TEST_F(DrawingWindow, PanelClicksOnlyOnLayerAndSnapPanels) {
  State().CurrentCommand = "Line";
  for (int panel : {1, 2}) {
    w->sbStatusBar_PanelClick(panel);
    EXPECT_EQ(State().CurrentCommand, "Line");
  }
  // The layer panel opens the modal layer dialog: closed as soon as it shows.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
  closer.start(10);
  w->sbStatusBar_PanelClick(3);
  closer.stop();
  EXPECT_EQ(State().CurrentCommand, "Layer");
  w->sbStatusBar_PanelClick(4);
  EXPECT_EQ(State().CurrentCommand, "Osnap");
  EXPECT_EQ(w->PanelText(2), QString::fromUtf8("Bắt điểm"));
}

// The File menu's DXF export writes the drawing to the chosen file; a cancelled
// save dialog writes nothing. Exit closes the window and brings the main window back.
TEST_F(DrawingWindow, FileMenuExportsDxfAndExitShowsTheMainWindow) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("ve.dxf"));
  QString answer;
  w->SetSaveFileHandler([&answer](QWidget*, const QString&, const QString&) { return answer; });
  Action("mnuFileSaveDXF")->trigger();
  EXPECT_FALSE(QFile::exists(path));
  answer = path;
  Action("mnuFileSaveDXF")->trigger();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray dxf = f.readAll();
  EXPECT_TRUE(dxf.contains("LINE\r\n"));
  EXPECT_TRUE(dxf.endsWith("EOF\r\n"));
  EXPECT_EQ(State().CurrentCommand, "Save");
  EXPECT_TRUE(messages.empty());

  QWidget main;
  frmVPORT second(&main);
  second.show();
  second.findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
  EXPECT_FALSE(second.isVisible());
  EXPECT_TRUE(main.isVisible());
}

// A line drawn and scaled in the window, exported, read back and exported again gives
// the same file: the header's extents are those of the drawing as the file holds
// it, though no command since the last zoom has measured the drawing again.
TEST_F(DrawingWindow, ALineScaledExportedReadAndExportedAgainGivesTheSameFile) {
  draw::frmSubPallet* palette = draw::AttachOptionPalette(*w);
  auto click = [&](double x, double y) { ClickAt(x, y); };
  Action("MnuDrawLine")->trigger();
  click(10, 5);
  click(30, 15);
  const int32_t line = D().EntityCount();
  Action("mnuModifyScale")->trigger();
  DragAt(8, 3, 20, 10, 32, 17);  // a window around the new line only
  ASSERT_EQ(D().Selection.SelectionCount(), 1);
  ASSERT_EQ(D().Selection.SelectionList[1], line);
  palette->Box(0)->setText(QStringLiteral("6"));
  palette->Box(1)->setText(QStringLiteral("6"));
  click(10, 5);
  click(10, 5);
  ASSERT_EQ(D().Entities[line].Status, draw::kErased);
  const draw::LineRecord scaled = D().Lines[D().Entities.back().Index];
  ASSERT_GT(scaled.P2.X, 120);  // beyond the frame the extents last measured

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("lan1.dxf"));
  const std::string first = ExportedTo(path);
  // What the header says: the extents reach the scaled line, the view's size is
  // their width.
  auto header = [&first](const std::string& variable, const char* code) {
    const size_t at = first.find(code, first.find("\r\n" + variable + "\r\n"));
    return at == std::string::npos ? std::nan("") : LeadingValue(first.substr(at + std::strlen(code)));
  };
  EXPECT_NEAR(header("$EXTMAX", " 10\r\n"), scaled.P2.X, 1e-9);
  EXPECT_NEAR(header("$EXTMAX", " 20\r\n"), scaled.P2.Y, 1e-9);
  EXPECT_EQ(header("$EXTMIN", " 10\r\n"), 0);
  EXPECT_NEAR(header("$VIEWSIZE", "40\r\n"), scaled.P2.X, 1e-9);
  // Read as the window reads a file (emptied, read, zoomed to the extents).
  draw::ImportDxfFile(D(), path.toStdString());
  draw::ZoomCmd(D(), "Extents");
  EXPECT_EQ(ExportedTo(dir.filePath(QStringLiteral("lan2.dxf"))), first);
  EXPECT_TRUE(messages.empty());
  palette->close();
}

// Closing asks about changes made since the drawing was shown or last saved: Ghi
// saves it as DXF (the name asked the first time only), Không ghi drops the changes,
// Hủy keeps the window open. Without changes the window closes without a question.
TEST_F(DrawingWindow, ClosingAsksAboutUnsavedChangesAndEachAnswerDoesItsPart) {
  QTemporaryDir dir;
  QWidget main;
  std::vector<QString> questions, names;
  std::vector<frmVPORT::SaveAnswer> answers;
  QString name;
  w->SetShowMainWindow([&main] { main.show(); });
  w->SetSaveQuestionHandler([&](QWidget*, const QString&, const QString& text) {
    questions.push_back(text);
    const frmVPORT::SaveAnswer a = answers.empty() ? frmVPORT::SaveAnswer::Cancel : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  });
  // Names as the save dialog gives them: the extension added to one typed without.
  w->SetSaveFileHandler([&](QWidget*, const QString&, const QString& suffix) {
    names.push_back(name);
    return NameWithSuffix(name, suffix);
  });
  const auto drawLine = [this] {
    Action("Line")->trigger();
    Click(QPoint(120, 90));
    Click(QPoint(310, 240));
  };
  const auto reopen = [this] {
    w->ShowZoomedToExtents();
    Settle();
  };
  EXPECT_EQ(Action("mnuFileExit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+X")));

  // Unchanged (a selection and a zoom change nothing a file keeps): no question.
  Action("ZoomPlus")->trigger();
  Click(QPoint(300, 200));
  Action("Select")->trigger();
  Click(QPoint(w->Picture()->width() / 2, w->Picture()->height() / 2));
  Action("mnuFileExit")->trigger();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(main.isVisible());
  EXPECT_TRUE(questions.empty());

  // Hủy keeps the window and the edit; the close button asks the same question.
  reopen();
  main.hide();
  drawLine();
  EXPECT_TRUE(w->HasUnsavedChanges());
  answers = {frmVPORT::SaveAnswer::Cancel};
  w->close();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(main.isVisible());
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(questions[0].contains(QString::fromUtf8("Ghi lại")));

  // Ghi asks for a name (".dxf" added), writes the file and closes; a save dialog
  // cancelled keeps the window open.
  answers = {frmVPORT::SaveAnswer::Save};
  name.clear();
  Action("mnuFileExit")->trigger();
  EXPECT_TRUE(w->isVisible());
  answers = {frmVPORT::SaveAnswer::Save};
  name = dir.filePath(QStringLiteral("luoi"));
  Action("mnuFileExit")->trigger();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(main.isVisible());
  QFile saved(dir.filePath(QStringLiteral("luoi.dxf")));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().endsWith("EOF\r\n"));
  EXPECT_EQ(names.size(), 2u);

  // A drawing shown anew has no file: Ghi asks for the name again. Once saved, the
  // next Ghi writes to that file without asking; the saved drawing closes unasked.
  reopen();
  drawLine();
  answers = {frmVPORT::SaveAnswer::Save};
  name = dir.filePath(QStringLiteral("lan2.dxf"));
  w->close();
  EXPECT_EQ(names.size(), 3u);
  ASSERT_TRUE(QFile::exists(name));
  QFile::remove(name);
  w->show();
  drawLine();
  answers = {frmVPORT::SaveAnswer::Save};
  w->close();
  EXPECT_EQ(names.size(), 3u);
  EXPECT_TRUE(QFile::exists(name));
  EXPECT_FALSE(w->isVisible());

  // An export counts as a save; Không ghi closes and writes nothing.
  w->show();
  drawLine();
  name = dir.filePath(QStringLiteral("xuat"));
  Action("mnuFileSaveDXF")->trigger();
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("xuat.dxf"))));
  EXPECT_FALSE(w->HasUnsavedChanges());
  drawLine();
  const size_t asked = questions.size();
  answers = {frmVPORT::SaveAnswer::Discard};
  const QFileInfo before(dir.filePath(QStringLiteral("xuat.dxf")));
  const qint64 size = before.size();
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(questions.size(), asked + 1);
  EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("xuat.dxf"))).size(), size);
}

// Zooms, pans, redraws and a print cancelled change nothing a file keeps, though the
// texts, measured as they are drawn, move the extents the view writes into the
// header: closing asks nothing. A drawn line is a change; undone by hand (erased)
// it is none again.
TEST_F(DrawingWindow, ViewCommandsAndACancelledPrintAreNoChange) {
  AddMiddleText(D(), "S", 50, -6, 3);
  w->ShowZoomedToExtents();
  Settle();
  const auto cancelPrint = [this] { CancelledPrint(); };
  const struct {
    const char* what;
    std::function<void()> act;
  } views[] = {
      {"zoom plus", [this] { Action("ZoomPlus")->trigger(); Click(QPoint(300, 200)); }},
      {"pan", [this] { Action("mnuViewPan")->trigger(); QTest::mouseClick(w->Picture(), Qt::LeftButton, {}, QPoint(200, 150)); Click(QPoint(260, 190)); }},
      {"print cancelled", cancelPrint},
      {"zoom extents", [this] { Action("mnuViewZoomExtents")->trigger(); }},
      {"redraw", [this] { Action("mnuViewRedraw")->trigger(); }},
      {"zoom minus, then print cancelled", [&] { Action("ZoomMinus")->trigger(); Click(QPoint(300, 200)); cancelPrint(); }},
      {"previous view", [this] { Action("mnuViewZoomPrevious")->trigger(); }},
  };
  for (const auto& v : views) {
    SCOPED_TRACE(v.what);
    v.act();
    Settle();
    EXPECT_FALSE(w->HasUnsavedChanges());
  }
  std::vector<QString> questions;
  CancelSaveQuestions(questions);
  Action("Line")->trigger();
  Click(QPoint(120, 90));
  Click(QPoint(310, 240));
  EXPECT_TRUE(w->HasUnsavedChanges());
  Action("Erase")->trigger();
  Click(QPoint(215, 165));
  Click(QPoint(215, 165), Qt::RightButton);
  ASSERT_EQ(D().Entities.back().Status, draw::kErased);
  EXPECT_FALSE(w->HasUnsavedChanges());
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(questions.empty());
  EXPECT_TRUE(messages.empty());
}

// A Move, Copy or Rotate left after its base point leaves the drawing as it was:
// by Esc and another command, by the right button and another command, by an export
// (which writes the drawing as it was), by a print or by closing the window (which
// then asks nothing). The export after it is the export before, byte for byte.
TEST_F(DrawingWindow, AnEditLeftAfterItsBasePointLeavesTheExportAsItWas) {
  draw::frmSubPallet* palette = draw::AttachOptionPalette(*w);
  QTemporaryDir dir;
  std::vector<QString> questions;
  CancelSaveQuestions(questions);
  const auto exported = [&](const char* name) { return ExportedTo(dir.filePath(QString::fromLatin1(name))); };
  const std::string before = exported("truoc.dxf");
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"Esc, then another command",
       [this] {
         QTest::keyClick(w->Picture(), Qt::Key_Escape);
         Action("MnuDrawLine")->trigger();
       }},
      {"the right button, then another command",
       [this] {
         At(&draw::CommandCore::MouseDown, draw::kRightButton, 30, 10);
         Action("Circle")->trigger();
       }},
      {"an export", [&] { EXPECT_EQ(exported("giua.dxf"), before); }},
      {"a print", [this] { CancelledPrint(); }},
      {"closing the window",
       [&] {
         w->close();
         EXPECT_FALSE(w->isVisible());
         w->show();
         Settle();
       }},
  };
  for (const char* item : {"mnuModifyMove", "mnuModifyCopy", "mnuModifyRotate"}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(item) + ", left by " + way.how);
      palette->Box(0)->setText(QStringLiteral("30"));
      Action(item)->trigger();
      DragAt(-5, -5, 40, 30, 105, 65);
      ASSERT_EQ(D().Selection.SelectionCount(), 7);
      ClickAt(50, 30);  // the base point
      At(&draw::CommandCore::MouseMove, 0, 70, 40);
      way.leave();
      EXPECT_EQ(exported("sau.dxf"), before);
      EXPECT_TRUE(questions.empty());
    }
  }
  EXPECT_TRUE(messages.empty());
  palette->close();
}

// Tạo khối and Chèn khối, their dialogs closed by OK, Cancel, Esc or the close box.
// Closed any way but OK they add nothing and make nothing: the export after is the
// export before, the block table is as it was, and so are the insert values the next
// Chèn khối offers, whatever an editing command left in them (Thu phóng by 1.5 and
// 0.25, Quay by 30). Tạo khối keeps the picked side selected and says that no block
// was made, an OK refused for want of a name before the cancel included; Chèn khối
// waits for its next click, which opens its dialog again. OK with the values offered
// inserts the block once at the click, at scale 1 and angle 0.
TEST_F(DrawingWindow, BlockDialogsClosedButByOkChangeNothing) {
  QTemporaryDir dir;
  const auto exported = [&](const char* name) { return ExportedTo(dir.filePath(QString::fromLatin1(name))); };
  const auto pixel = [this](double x, double y) {
    return QPoint(D().Display.WorldToScreenX(x), D().Display.WorldToScreenY(y));
  };
  struct Offered {
    QString block, scaleX, scaleY, angle;
  };
  std::vector<Offered> offered;
  // The next modal dialog, once shown: what it offers kept, `type` run on it, then
  // closed `how`.
  const auto closeNext = [&offered](const char* how, std::function<void(QDialog&)> type = {}) {
    QTimer::singleShot(0, [&offered, how, type] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << how;
      if (auto* insert = qobject_cast<draw::FrmBlocks*>(dialog))
        offered.push_back({insert->CmbBlocks->currentText(), insert->TxtXFactor->text(),
                           insert->TxtYFactor->text(), insert->TxtRotationAngle->text()});
      if (type) type(*dialog);
      const std::string way = how;
      if (way == "OK") dialog->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
      if (way == "Cancel") dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
      if (way == "Esc") QTest::keyClick(dialog, Qt::Key_Escape);
      if (way == "close box") dialog->close();
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);  // a failing test ends
    });
  };
  const auto name = [](const char* text) {
    return [text](QDialog& dialog) { dialog.findChild<QLineEdit*>(QStringLiteral("TxtBlockName"))->setText(text); };
  };
  const std::string before = exported("truoc.dxf");
  D().Params.CurrentBlockName = "OLD";

  // Tạo khối: the bottom side picked, a click for the base point, the dialog.
  const struct {
    const char* how;
    std::function<void(QDialog&)> type;
  } makes[] = {{"Cancel", name("B1")},
               {"Esc", name("B1")},
               {"close box", {}},
               {"Esc", [](QDialog& dialog) {  // OK without a name keeps the dialog open
                  dialog.findChild<QLineEdit*>(QStringLiteral("TxtBlockName"))->setText("  ");
                  dialog.findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
                }}};
  for (const auto& m : makes) {
    SCOPED_TRACE(std::string("Tạo khối closed by ") + m.how);
    Action("MnuDrawBlockMake")->trigger();
    Click(pixel(50, 0));
    ASSERT_EQ(D().Selection.SelectionCount(), 1);
    closeNext(m.how, m.type);
    Click(pixel(20, 20));
    EXPECT_EQ(D().BlockCount(), 0);
    EXPECT_EQ(D().Params.CurrentBlockName, "OLD");
    EXPECT_EQ(D().Entities[1].Status, draw::kSelected);
    EXPECT_EQ(w->PanelText(2), QString::fromUtf8("Không tạo khối, đối tượng vẫn được chọn"));
    EXPECT_EQ(exported("sau.dxf"), before);
    QTest::keyClick(w->Picture(), Qt::Key_Escape);
  }
  closeNext("OK", name("B1"));
  Action("MnuDrawBlockMake")->trigger();
  Click(pixel(50, 0));
  Click(pixel(20, 20));
  const int32_t block = D().FindBlock("B1");
  ASSERT_EQ(block, 1);
  EXPECT_EQ(D().Entities[1].Status, draw::kErased);
  const std::string made = exported("khoi.dxf");
  EXPECT_NE(made, before);

  // Chèn khối after editing commands left their values in the insert values.
  draw::InsertParameters& insert = D().InsertParams;
  insert.InsertScaleX = 1.5;
  insert.InsertScaleY = 0.25;
  insert.InsertRotation = 30 * 3.14159265358979 / 180;
  const draw::InsertParameters left = insert;
  const int32_t count = D().EntityCount();
  Action("MnuDrawBlockInsert")->trigger();
  for (const char* how : {"Cancel", "Esc", "close box"}) {
    SCOPED_TRACE(std::string("Chèn khối closed by ") + how);
    closeNext(how, [](QDialog& dialog) {  // changed, then not confirmed
      dialog.findChild<QLineEdit*>(QStringLiteral("TxtXFactor"))->setText("7");
    });
    Click(pixel(40, 30));
    EXPECT_EQ(D().EntityCount(), count);
    EXPECT_EQ(insert.InsertScaleX, left.InsertScaleX);
    EXPECT_EQ(insert.InsertScaleY, left.InsertScaleY);
    EXPECT_EQ(insert.InsertRotation, left.InsertRotation);
    EXPECT_EQ(insert.InsertBlockIndex, left.InsertBlockIndex);
    EXPECT_EQ(D().Params.CurrentBlockName, "B1");
    EXPECT_EQ(State().CurrentCommand, "Insert");
    EXPECT_EQ(State().ClickCount, 0);
    EXPECT_EQ(exported("sau.dxf"), made);
    Action("MnuDrawBlockInsert")->trigger();  // the export left the command
  }
  closeNext("OK");
  Click(pixel(40, 30));
  ASSERT_EQ(D().EntityCount(), count + 1);
  const draw::EntityHeader& h = D().Entities[count + 1];
  ASSERT_EQ(h.Kind, draw::kInsert);
  const draw::InsertRecord& placed = D().Inserts[h.Index];
  const draw::DisplayState& s = D().Display;
  EXPECT_EQ(placed.BlockIndex, block);
  EXPECT_NEAR(placed.InsPoint.X, s.ScreenToWorldX(pixel(40, 30).x()), 5e-4);  // as the box shows it
  EXPECT_NEAR(placed.InsPoint.Y, s.ScreenToWorldY(pixel(40, 30).y()), 5e-4);
  EXPECT_EQ(placed.ScaleX, 1);
  EXPECT_EQ(placed.ScaleY, 1);
  EXPECT_EQ(placed.Rotation, 0);
  // Every opening of the insert dialog offered B1 at scale 1 and angle 0.
  ASSERT_EQ(offered.size(), 4u);
  for (const Offered& o : offered) {
    EXPECT_EQ(o.block, QStringLiteral("B1"));
    EXPECT_EQ(o.scaleX, QStringLiteral("1"));
    EXPECT_EQ(o.scaleY, QStringLiteral("1"));
    EXPECT_EQ(o.angle, QStringLiteral("0"));
  }
  EXPECT_TRUE(messages.empty());
}

// The text style and line-type dialogs of the Format menu left without their OK
// leave the drawing as it was: a style made with Tạo mới, then Thoát, Esc or the
// close box; the line types of a file loaded with Tệp > Tải kiểu đường... and one of
// them picked, then Huỷ, Esc or the close box. The export after is the export
// before, and the styles, line types, current style and current line type are as
// they were. Confirmed ("Chấp nhận", "Chọn"), each hands its change over.
TEST_F(DrawingWindow, FormatDialogsLeftWithoutTheirOkChangeNothing) {
  QTemporaryDir dir;
  const auto exported = [&](const char* name) { return ExportedTo(dir.filePath(QString::fromLatin1(name))); };
  const QString lin = dir.filePath(QStringLiteral("net.lin"));
  {
    QFile f(lin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("*DASHED,__ __\r\nA,.5,-.25\r\n*HIDDEN,_ _\r\nA,.25,-.125\r\n");
  }
  const auto styleNames = [this] {
    std::vector<std::string> names;
    for (const draw::TextStyleRecord& s : D().TextStyles) names.push_back(s.Name);
    return names;
  };
  const auto linetypeNames = [this] {
    std::vector<std::string> names;
    for (const draw::LinetypeRecord& l : D().Linetypes) names.push_back(l.Name);
    return names;
  };
  // The next modal dialog, once shown, worked on by `work` and left `how`.
  const auto leaveNext = [](const std::string& how, std::function<void(QDialog&)> work) {
    QTimer::singleShot(0, [how, work] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr) << how;
      work(*dialog);
      QPushButton *ok = nullptr, *cancel = nullptr;
      if (auto* styles = qobject_cast<draw::FrmTextStyle*>(dialog)) cancel = styles->cmdCancel;
      if (auto* chooser = qobject_cast<draw::FrmSelectLType*>(dialog)) {
        ok = chooser->cmdOK;
        cancel = chooser->cmdCancel;
      }
      if (how == "Cancel" && cancel) cancel->click();
      if (how == "Esc") QTest::keyClick(dialog, Qt::Key_Escape);
      if (how == "close box") dialog->close();
      if (how == "OK" && ok) ok->click();
      if (dialog->isVisible()) dialog->done(QDialog::Rejected);  // a failing test ends
    });
  };
  const auto newStyle = [](bool apply) {
    return [apply](QDialog& dialog) {
      auto& styles = static_cast<draw::FrmTextStyle&>(dialog);
      styles.askName = [](std::string_view, const std::string&) { return std::string("MOI"); };
      styles.CmdNew->click();
      EXPECT_EQ(styles.cmbStyle->currentText(), QStringLiteral("MOI"));
      if (apply) styles.CmdOK->click();
    };
  };
  const auto loadLinetypes = [&lin](QDialog& dialog) {
    auto& chooser = static_cast<draw::FrmSelectLType&>(dialog);
    chooser.chooseFile = [&lin] { return lin; };
    chooser.mnuFileLoadLType->trigger();
    ASSERT_EQ(chooser.LstLType->count(), 5);
    chooser.LstLType->setCurrentRow(3);  // DASHED
  };
  const std::string before = exported("truoc.dxf");
  const std::vector<std::string> styles = styleNames(), linetypes = linetypeNames();
  const std::string current = D().CurrentStyleDef.Name;
  const int32_t linetype = D().CurrentLinetype;
  for (const char* how : {"Cancel", "Esc", "close box"}) {
    SCOPED_TRACE(how);
    leaveNext(how, newStyle(false));
    Action("mnuFormatTextStyle")->trigger();
    EXPECT_EQ(exported("kieu_chu.dxf"), before);
    EXPECT_EQ(styleNames(), styles);
    EXPECT_EQ(D().CurrentStyleDef.Name, current);

    leaveNext(how, loadLinetypes);
    Action("mnuFormatLType")->trigger();
    EXPECT_EQ(exported("kieu_duong.dxf"), before);
    EXPECT_EQ(linetypeNames(), linetypes);
    EXPECT_EQ(D().CurrentLinetype, linetype);
  }

  leaveNext("Cancel", newStyle(true));
  Action("mnuFormatTextStyle")->trigger();
  EXPECT_EQ(D().FindTextStyle("MOI"), 1);
  EXPECT_EQ(D().CurrentStyleDef.Name, "MOI");
  EXPECT_NE(exported("kieu_chu_moi.dxf"), before);
  leaveNext("OK", loadLinetypes);
  Action("mnuFormatLType")->trigger();
  EXPECT_EQ(linetypeNames(), (std::vector<std::string>{"BYLAYER", "BYBLOCK", "CONTINUOUS", "DASHED", "HIDDEN"}));
  EXPECT_EQ(D().CurrentLinetype, 3);
  EXPECT_TRUE(messages.empty());
}

// The middle button (the wheel pressed) is no click of Move, Copy, Scale or Rotate:
// a side picked, the middle button pressed, the mouse moved, then another command,
// or a left click and another command, leaves the export as it was. A Move finished
// after it places the side by the difference of its two clicks.
TEST_F(DrawingWindow, TheMiddleButtonLeavesTheExportAsItWas) {
  draw::frmSubPallet* palette = draw::AttachOptionPalette(*w);
  QTemporaryDir dir;
  const auto exported = [&](const char* name) { return ExportedTo(dir.filePath(QString::fromLatin1(name))); };
  const std::string before = exported("truoc.dxf");
  const auto pixel = [this](double x, double y) {
    return QPoint(D().Display.WorldToScreenX(x), D().Display.WorldToScreenY(y));
  };
  const auto middle = [&](QPoint p) {
    QTest::mousePress(w->Picture(), Qt::MiddleButton, {}, p);
    QTest::mouseRelease(w->Picture(), Qt::MiddleButton, {}, p);
  };
  for (const char* item : {"mnuModifyMove", "mnuModifyCopy", "mnuModifyScale", "mnuModifyRotate"}) {
    for (const bool leftClick : {false, true}) {
      SCOPED_TRACE(std::string(item) + (leftClick ? ", a left click after the middle press" : ""));
      palette->Box(0)->setText(QStringLiteral("30"));
      palette->Box(1)->setText(QStringLiteral("2"));
      Action(item)->trigger();
      Click(pixel(50, 0));  // the bottom side picked
      ASSERT_EQ(D().Selection.SelectionCount(), 1);
      middle(pixel(20, 20));
      Move(pixel(30, 40));
      Move(pixel(80, 50));
      if (leftClick) Click(pixel(80, 50));
      Action("MnuDrawLine")->trigger();
      EXPECT_EQ(exported("sau.dxf"), before);
    }
  }
  // Finished: the side lands by the difference of the two left clicks.
  Action("mnuModifyMove")->trigger();
  Click(pixel(50, 0));
  middle(pixel(20, 20));
  Move(pixel(30, 40));
  const QPoint base = pixel(50, 0), end = pixel(70, 25);
  Click(base);
  Move(pixel(90, 45));
  Move(end);
  Click(end);
  const draw::DisplayState& s = D().Display;
  const double dx = s.ScreenToWorldX(end.x()) - s.ScreenToWorldX(base.x());
  const double dy = s.ScreenToWorldY(end.y()) - s.ScreenToWorldY(base.y());
  const draw::LineRecord& side = D().Lines[1];
  EXPECT_EQ(side.P1.X, 0 + dx);
  EXPECT_EQ(side.P1.Y, 0 + dy);
  EXPECT_EQ(side.P2.X, 100 + dx);
  EXPECT_EQ(side.P2.Y, 0 + dy);
  EXPECT_TRUE(messages.empty());
  palette->close();
}

// The polyline a zoom or pan of the toolbar or the View menu adds to show the points
// of an interrupted Polyline never stays: left by another command, by Esc and another command, by
// an export, a print or closing the window, the export is the one before, as after
// the same steps without the zoom; the right button still takes the polyline up.
TEST_F(DrawingWindow, TheStandInOfAZoomNeverReachesTheExport) {
  QTemporaryDir dir;
  std::vector<QString> questions;
  CancelSaveQuestions(questions);
  const auto exported = [&](const char* name) { return ExportedTo(dir.filePath(QString::fromLatin1(name))); };
  const std::string before = exported("truoc.dxf");
  const struct {
    const char* how;
    std::function<void()> leave;
  } ways[] = {
      {"another command", [this] { Action("Circle")->trigger(); }},
      {"Esc, then another command",
       [this] {
         QTest::keyClick(w->Picture(), Qt::Key_Escape);
         Action("MnuDrawLine")->trigger();
       }},
      {"an export", [&] { EXPECT_EQ(exported("giua.dxf"), before); }},
      {"a print", [this] { CancelledPrint(); }},
      {"closing the window",
       [&] {
         w->close();
         EXPECT_FALSE(w->isVisible());
         w->show();
         Settle();
       }},
      {"the right button, then another command",
       [this] {
         Click(QPoint(400, 300), Qt::RightButton);
         EXPECT_EQ(State().CurrentCommand, "Polyline");
         Action("Circle")->trigger();
       }},
  };
  const int32_t entities = D().EntityCount();
  for (const char* zoom : {"ZoomPlus", "ZoomMinus", "ZoomPrevious", "ZoomExtents", "ZoomPan", "ZoomWindow",
                           "ZoomVmax", "ZoomDynamic", "mnuViewZoomPlus", "mnuViewZoomDynamic", "mnuViewZoomExtents",
                           "mnuViewPan", "mnuViewAutoPan"}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(zoom) + ", left by " + way.how);
      Action("MnuDrawPolyline")->trigger();
      Click(QPoint(150, 120));
      Click(QPoint(420, 200));
      Action(zoom)->trigger();
      ASSERT_EQ(D().EntityCount(), entities + 1);  // the points shown during the zoom
      way.leave();
      EXPECT_EQ(D().EntityCount(), entities);
      EXPECT_EQ(exported("sau.dxf"), before);
    }
  }
  EXPECT_TRUE(questions.empty());
}

// A drawing built into the window shown and shown anew (as a chart or a diagram is)
// is fitted to its texts as drawn: a label below everything else, aligned by its
// middle and never drawn before the fit, shows whole; so it does after "Vừa vặn màn
// hình".
TEST_F(DrawingWindow, ZoomToExtentsTakesInTheTextsWhole) {
  Drawing& d = D();
  d.InitKestDrawing();
  AddLineTo(d, 2000, 2000, 2000, 2100);
  AddLineTo(d, 2000, 2100, 2060, 2100);
  AddMiddleText(d, "S", 2000, 1994, 4);
  const int32_t text = d.EntityCount();
  for (const char* how : {"shown", "menu"}) {
    SCOPED_TRACE(how);
    if (std::string(how) == "shown")
      w->ShowZoomedToExtents();
    else
      Action("mnuViewZoomExtents")->trigger();
    Settle();
    draw::WindowRecord box;
    ASSERT_TRUE(draw::GetEntBox(d, d.Entities[text], box));
    EXPECT_LT(box.Min.Y, 1992.5);  // measured: the frame reaches below its middle
    EXPECT_GT(box.Max.X, 2000.5);
    const draw::ViewRecord& v = d.Display.CurrentView;
    const double pixel = v.Height / d.Display.ScreenHeight;
    EXPECT_GE(box.Min.Y, v.CentreY - v.Height / 2 - pixel / 2);
    EXPECT_LE(box.Max.Y, v.CentreY + v.Height / 2 + pixel / 2);
    EXPECT_GE(box.Min.X, v.CentreX - v.Width / 2 - pixel / 2);
    EXPECT_LE(box.Max.X, v.CentreX + v.Width / 2 + pixel / 2);
  }
}

// A chart's top title in the capitals face, with marks stacked over its capitals
// ("Ể" carries a hook over a circumflex) that reach above the text's height,
// fitted in a wide window whose height limits the fit (of either parity, so the
// view's top edge falls on a row of pixels or between two): the text's measured
// frame takes in the marks, and the picture shows every pixel the title draws on
// its own, fitted afresh and fitted again.
TEST_F(DrawingWindow, ZoomToExtentsKeepsTheMarksOverATopTitleWhole) {
  Drawing& d = D();
  d.InitKestDrawing();
  d.CurrentStyleDef.Name = "vnarialh";
  d.CurrentStyleDef.FontName = ".vnarialh";
  d.AddTextStyle(d.CurrentStyleDef);
  AddLineTo(d, 100, -60, 100, 0);  // the chart below its title
  d.DefObjToLayer(draw::kText, 1, 2, 2);
  draw::TextRecord& t = d.CurrentText;
  t.AlignPoint = t.InsPoint = {100, 10, 0};
  t.Text = T("Biểu đồ chuyển dịch");
  t.Height = 8;
  t.Width = 0;
  t.WidthFactor = 1;
  t.Rotation = 0;
  t.Justify = draw::kJustifyCentre;
  t.StyleIndex = static_cast<int16_t>(d.TextStyleCount());
  d.AddEnt(draw::kText, 0);
  const draw::TextRecord& title = d.Texts[d.Entities[d.EntityCount()].Index];
  const auto inked = [](const QImage& image, int rows) {
    int n = 0;
    for (int y = 0; y < std::min(rows, image.height()); ++y)
      for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) != 0;
    return n;
  };
  for (const int windowHeight : {420, 421}) {
    w->resize(1400, windowHeight);
    Settle();
    w->Picture()->SettleLayout();
    for (int fit = 1; fit <= 2; ++fit) {
      SCOPED_TRACE(testing::Message() << windowHeight << " fit " << fit);
      Action("mnuViewZoomExtents")->trigger();
      Settle();
      draw::DisplayState& s = d.Display;
      const draw::ViewRecord& v = s.CurrentView;
      const double pixel = v.Height / s.ScreenHeight;
      ASSERT_GT(draw::CalcDrawingExt(d), 0);
      ASSERT_GT((s.ExtMaxY - s.ExtMinY) / (s.ExtMaxX - s.ExtMinX), v.Height / v.Width);  // by height
      draw::WindowRecord box;
      ASSERT_TRUE(draw::GetEntBox(d, d.Entities[d.EntityCount()], box));
      EXPECT_GT(box.Max.Y, 10 + 8 + pixel);  // the marks over the capitals
      // The frame ends on the outer edge of the glyphs' top row of pixels: at most
      // half a pixel above the view's top edge when that row is in sight.
      EXPECT_LT(box.Max.Y, v.CentreY + v.Height / 2 + pixel);

      // The title alone, in the face and pixel height the redraw used, on an
      // image with room around it.
      QImage alone(s.ScreenWidth + 200, 400, QImage::Format_RGB32);
      alone.fill(Qt::black);
      {
        draw::QtCanvas canvas(&alone);
        int insX = 0, insY = 0, width = 0;
        int height = s.WorldToScreenLength(title.Height);
        float factor = 1;
        draw::DrawApiText(canvas, draw::MakeRgb(255, 255, 255), alone.width() / 2, 200, insX, insY,
                          title.Text, ".vnarialh", draw::kJustifyCentre, height, width, factor, 0);
      }
      const int whole = inked(alone, alone.height());
      ASSERT_GT(whole, 100);
      // Above the chart's top (world y 0) only the title is drawn.
      EXPECT_EQ(inked(w->Picture()->Image(), s.WorldToScreenY(5)), whole);
    }
  }
}

// The window shown maximised the first time has a smaller size of its own to
// un-maximise to, inside the screen.
TEST_F(DrawingWindow, UnMaximisedTheWindowIsSmallerThanTheScreen) {
  frmVPORT fresh;
  fresh.ShowZoomedToExtents();
  Settle();
  ASSERT_TRUE(fresh.isMaximized());
  fresh.showNormal();
  Settle();
  const QRect area = fresh.screen()->availableGeometry();
  EXPECT_TRUE(area.contains(fresh.frameGeometry()));
  EXPECT_LT(fresh.width(), area.width());
  EXPECT_LT(fresh.height(), area.height());
  EXPECT_GE(fresh.width(), area.width() / 2);
  EXPECT_GE(fresh.height(), area.height() / 2);
}

// The window's own save dialog, driven as a user would: a name typed without an
// extension gets ".dxf" before the dialog closes, so that replacing an existing file
// is asked about by the name that is written (not only when the whole name is
// typed); "Không" leaves the dialog open, and cancelling it then writes nothing.
// The window's messages name a file as the user typed it, Vietnamese letters and all:
// a DXF export into a locked folder, and drawing files that are not there.
TEST_F(DrawingWindow, MessagesNameFilesAsTyped) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QString::fromUtf8("bản vẽ xuất"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString dxf = folder + QString::fromUtf8("/lưới khống chế.dxf");
  w->SetSaveFileHandler([&dxf](QWidget*, const QString&, const QString&) { return dxf; });
  const QString missing = dir.filePath(QString::fromUtf8("đã xóa/sơ đồ"));
  // A path as the messages name it.
  const auto shown = [](const QString& path) {
    return QString::fromStdString(Tcvn3ToUtf8(PathForMessage(path.toStdString())));
  };
  const struct {
    const char* what;
    std::function<void()> act;
    QString message;
  } cases[] = {
      {"DXF export refused",
       [&] {
         test::ReadOnlyFolder lock(folder.toStdString());
         Action("mnuFileSaveDXF")->trigger();
       },
       QString::fromUtf8("Không ghi được tệp: ") + shown(dxf) + QString::fromUtf8(" (không có quyền ghi)")},
      {"DXF not there", [&] { draw::OpenDXF(D(), (missing + QStringLiteral(".dxf")).toStdString()); },
       QString::fromUtf8("Không có tệp: ") + shown(missing + QStringLiteral(".dxf"))},
      {"DWG not there", [&] { draw::OpenDwgFile(D(), (missing + QStringLiteral(".dwg")).toStdString()); },
       QString::fromUtf8("Không có tệp: ") + shown(missing + QStringLiteral(".dwg"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    c.act();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].toStdString(), c.message.toStdString());
  }
  EXPECT_FALSE(QFile::exists(dxf));
}

TEST_F(DrawingWindow, SaveDialogSettlesTheExtensionBeforeAskingAboutReplacing) {
  QTemporaryDir dir;
  const QByteArray old = "kept\r\n";
  const struct {
    const char* typed;
    const char* written;
    bool exists;
    bool replace;  // the answer to the question, when one comes
  } cases[] = {{"ve", "ve.dxf", false, false},     {"ba.", "ba.dxf", false, false},
               {"ban.ve", "ban.ve", false, false}, {"hai.DXF", "hai.DXF", false, false},
               {"plan", "plan.dxf", true, false},  {"plan", "plan.dxf", true, true},
               {"plan.dxf", "plan.dxf", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString written = dir.filePath(QString::fromLatin1(c.written));
    if (c.exists) {
      QFile f(written);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(old);
    }
    QStringList questions;
    {
      const test::SaveDialogDriver user(dir.path(), QString::fromLatin1(c.typed), c.replace);
      Action("mnuFileSaveDXF")->trigger();
      questions = user.Questions();
    }

    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (!c.exists) {
      EXPECT_TRUE(questions.isEmpty());
      EXPECT_TRUE(bytes.endsWith("EOF\r\n"));
      continue;
    }
    ASSERT_EQ(questions.size(), 1);
    // Captioned with the program's title, as every question of the program is.
    EXPECT_EQ(questions[0], QString::fromUtf8("Quorvil 3.0 for Windows|Tệp ") + written +
                                QString::fromUtf8(" đã có.\nGhi đè lên tệp này?|&Có|&Không"));
    if (c.replace)
      EXPECT_TRUE(bytes.endsWith("EOF\r\n"));
    else
      EXPECT_EQ(bytes, old);
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

// A save of a DXF file that was interrupted left it part new, part earlier, and a
// copy of its earlier text. Exporting over it, the save dialog's question names
// the copy under its own words, before the user confirms; the export names it
// again, and "Không" writes nothing.
TEST_F(DrawingWindow, ReplacingAFileAnInterruptedSaveLeftNamesItsCopyInTheQuestion) {
  QTemporaryDir dir;
  const QString written = dir.filePath(QStringLiteral("plan.dxf"));
  const std::string path = written.toStdString();
  ASSERT_TRUE(WriteFileAtomic(path, "earlier\r\n"));
  ASSERT_NO_FATAL_FAILURE(test::InterruptSave(path, "cut\r\n"));
  std::string before;
  ASSERT_TRUE(ReadFileBytes(path, before));
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "Có" : "Không");
    const QString left = QString::fromStdU32String(Tcvn3ToU32(EarlierCopiesNotice(path)));
    ASSERT_FALSE(left.isEmpty());
    messages.clear();
    QStringList questions;
    {
      const test::SaveDialogDriver user(dir.path(), QStringLiteral("plan"), replace);
      Action("mnuFileSaveDXF")->trigger();
      questions = user.Questions();
    }
    EXPECT_EQ(questions, QStringList{QString::fromUtf8("Quorvil 3.0 for Windows|Tệp ") + written +
                                     QString::fromUtf8(" đã có.\nGhi đè lên tệp này?\n\n") + left +
                                     QString::fromUtf8("|&Có|&Không")});
    std::string after;
    ASSERT_TRUE(ReadFileBytes(path, after));
    if (replace) {
      EXPECT_EQ(messages, std::vector<QString>{left});
      EXPECT_TRUE(after.ends_with("EOF\r\n"));
    } else {
      EXPECT_TRUE(messages.empty());
      EXPECT_EQ(after, before);
    }
  }
}

// The snap dialog opens in the drawing's corner, clear of the menus it would otherwise
// cover, inside the screen; it closes with the window.
TEST_F(DrawingWindow, SnapDialogOpensBesideTheDrawingAndClosesWithTheWindow) {
  w->move(40, 30);
  Settle();
  w->sbStatusBar_PanelClick(4);
  Settle();
  auto* snap = w->findChild<draw::FrmOSnapMode*>();
  ASSERT_NE(snap, nullptr);
  ASSERT_TRUE(snap->isVisible());
  const QRect dialog = snap->frameGeometry();
  const QRect menus(w->menuBar()->mapToGlobal(QPoint(0, 0)), w->menuBar()->size());
  const QRect picture(w->Picture()->mapToGlobal(QPoint(0, 0)), w->Picture()->size());
  EXPECT_FALSE(dialog.intersects(menus));
  EXPECT_TRUE(picture.contains(dialog)) << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
                                       << dialog.height() << " in " << picture.x() << "," << picture.y() << " "
                                       << picture.width() << "x" << picture.height();
  EXPECT_TRUE(w->screen()->availableGeometry().contains(dialog));
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible() && top->objectName() == QStringLiteral("FrmOSnapMode"));
}

}  // namespace
}  // namespace qv
