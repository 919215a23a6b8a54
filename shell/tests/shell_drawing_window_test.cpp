// The shell's one drawing window: the network diagram and the deformation charts
// are drawn into its database and shown there, with the main window hidden until
// the drawing window closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>

#include "display.h"
#include "drawing.h"
#include "drawingwindow.h"
#include "frmchuyendich.h"
#include "frmluoimatbang.h"
#include "frmsubpallet.h"
#include "frmtext.h"
#include "frmvport.h"
#include "networkdiagram.h"
#include "picvport.h"
#include "shell_test_util.h"
#include "tcvn3.h"

namespace qv {
namespace {

// Two known points and two new points fixed by angles and distances; the planned
// coordinates in the .XY file.
const char* const kDesign =
    "Thiết kế mặt bằng\r\n4 5 0 2 2\r\n2 1 1 1\r\n3 1000 1000\r\n4 1000 2000\r\n"
    "P1\r\nP2\r\nGH3\r\nGH4\r\n1 4 3 1\r\n2 3 4 2\r\n3 3 1 2\r\n4 1 2 4\r\n"
    "1 3 1\r\n2 1 2\r\n3 2 4\r\n4 1 4\r\n5 2 3\r\n";

class ShellDrawingWindowTest : public test::MenuWindowTest {
 protected:
  ShellDrawingWindowTest() { w_.show(); }
  // The picture holds something besides its black background.
  static bool PictureDrawn(frmVPORT& window) {
    const QImage& image = window.Picture()->Image();
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2)
        if ((image.pixel(x, y) & 0xFFFFFF) != 0) return true;
    return false;
  }
  // Once the window has settled at its shown size, the whole drawing, its texts
  // measured as drawn, lies in its view (to half a pixel) and the picture shows that
  // view (a fresh redraw leaves it as it is).
  static bool ShowsWholeDrawing(frmVPORT& window) {
    QApplication::processEvents();
    draw::Drawing& d = window.Database();
    const draw::ViewRecord& v = d.Display.CurrentView;
    const draw::DisplayState& s = d.Display;
    draw::CalcDrawingExt(d);
    const double eps = v.Height / s.ScreenHeight / 2;
    const bool inView = s.ExtMinX >= v.CentreX - v.Width / 2 - eps &&
                        s.ExtMaxX <= v.CentreX + v.Width / 2 + eps &&
                        s.ExtMinY >= v.CentreY - v.Height / 2 - eps &&
                        s.ExtMaxY <= v.CentreY + v.Height / 2 + eps;
    const QImage shown = window.Picture()->Image().copy();
    draw::Redraw(d);
    return inView && shown == window.Picture()->Image();
  }
  // The design network shown in the drawing window through the diagram action.
  std::function<void(const std::string&)> Diagram() {
    input_ = Write("mb.dat", T(kDesign));
    Write("MB.XY", "1 1800 1200\r\n2 1800 1900\r\n");
    rec_.inputAnswer = QStringLiteral("5000");
    return NetworkDiagramAction(w_, PlanFileKind::Design, DrawingWindowOf(w_).Hook());
  }
  // A left click into the drawing window's picture.
  static void Click(frmVPORT& window, QPoint p) {
    QWidget* picture = window.Picture();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(p), QPointF(picture->mapToGlobal(p)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(picture, &e);
    }
    QApplication::processEvents();
  }
  static void Trigger(frmVPORT& window, const char* action) {
    window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
    QApplication::processEvents();
  }
  // The windows shown on the desktop with that object name.
  static int ShownWindows(const char* name) {
    int n = 0;
    for (QWidget* top : QApplication::allWidgets())
      n += top->isWindow() && top->isVisible() && top->objectName() == QString::fromLatin1(name);
    return n;
  }
  std::string input_;

  static bool HasText(draw::Drawing& d, const std::string& text) {
    for (size_t i = 1; i < d.Texts.size(); ++i)
      if (d.Texts[i].Text == text) return true;
    return false;
  }
};

TEST_F(ShellDrawingWindowTest, NetworkDiagramIsShownInTheOneWindowUntilItCloses) {
  const std::string input = Write("mb.dat", T(kDesign));
  Write("MB.XY", "1 1800 1200\r\n2 1800 1900\r\n");
  ShellDrawingWindow& shell = DrawingWindowOf(w_);
  EXPECT_EQ(&DrawingWindowOf(w_), &shell);
  const auto diagram = NetworkDiagramAction(w_, PlanFileKind::Design, shell.Hook());

  // Cancel at the scale question shows nothing.
  rec_.inputAnswer = std::nullopt;
  diagram(input);
  EXPECT_FALSE(shell.IsMade() && shell.Window().isVisible());
  EXPECT_TRUE(w_.isVisible());

  rec_.inputAnswer = QStringLiteral("5000");
  diagram(input);
  ASSERT_TRUE(shell.IsMade());
  frmVPORT& window = shell.Window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(w_.isVisible());
  EXPECT_TRUE(HasText(window.Database(), T("Tỷ lệ: 1/5000")));
  EXPECT_EQ(window.Core().State.CurrentCommand, "");
  EXPECT_EQ(window.Core().State.CommandOption, "");
  EXPECT_TRUE(PictureDrawn(window));
  EXPECT_TRUE(ShowsWholeDrawing(window));
  EXPECT_NE(window.findChild<draw::frmSubPallet*>(), nullptr);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();

  // Closing the drawing window brings the main window back; the next diagram
  // replaces the drawing in the same window.
  window.close();
  EXPECT_TRUE(w_.isVisible());
  rec_.inputAnswer = QStringLiteral("2000");
  diagram(input);
  EXPECT_EQ(&shell.Window(), &window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(HasText(window.Database(), T("Tỷ lệ: 1/2000")));
  EXPECT_FALSE(HasText(window.Database(), T("Tỷ lệ: 1/5000")));
  window.close();
}

TEST_F(ShellDrawingWindowTest, DeformationChartIsDrawnIntoTheWindow) {
  Write("acad.lin", "*CHAMCHAM,Dotted\r\nA,0,-.5\r\n*KHUNG,Frame\r\nA,10\r\n");
  Write("ck1.OXY", T("Chu kỳ:    1\r\nSố điểm:  2\r\nNgày đo:   01/05/2009\r\n"
                     "1 A 100.000 200.000\r\n2 B 100.000 200.000\r\n"));
  Write("ck2.OXY", T("Chu kỳ:    2\r\nSố điểm:  2\r\nNgày đo:   01/06/2009\r\n"
                     "1 A 100.002 200.000\r\n2 B 99.997 200.000\r\n"));
  ShellDrawingWindow& shell = DrawingWindowOf(w_);
  InstallDeformationDialog(w_, shell.Hook());
  auto* dialog = Open<frmChuyenDich>(w_.mnuTinhToanBienDangChuyenDichNgang);
  ASSERT_NE(dialog, nullptr);
  dialog->SelectTab(2);
  dialog->txtFile[4]->setText(QString::fromStdString(Path("bieu do.txt")));
  dialog->txtReport[1]->setPlainText(
      QString::fromUtf8("200\n1000\n2\nck1.OXY\nck2.OXY\nHạng mục: A B\n"));
  dialog->txtReport[1]->document()->setModified(true);
  dialog->Accept();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  ASSERT_TRUE(shell.IsMade());
  frmVPORT& window = shell.Window();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(w_.isVisible());
  int polylines = 0;
  for (size_t i = 1; i < window.Database().Entities.size(); ++i)
    polylines += window.Database().Entities[i].Kind == draw::kPolyline;
  EXPECT_EQ(polylines, 2);  // one diagram per point
  EXPECT_TRUE(PictureDrawn(window));
  EXPECT_TRUE(ShowsWholeDrawing(window));
  CloseAndDelete(dialog);
  window.close();
  EXPECT_TRUE(w_.isVisible());
}

// The palette and its text box go with the drawing window: closed with a command
// running, nothing of them stays on the desktop; shown again, the palette belongs to
// the window shown and stays above it after a click into the picture.
TEST_F(ShellDrawingWindowTest, PaletteGoesWithTheWindowAndBelongsToTheOneShown) {
  const auto diagram = Diagram();
  diagram(input_);
  frmVPORT& window = DrawingWindowOf(w_).Window();
  auto* palette = window.findChild<draw::frmSubPallet*>();
  ASSERT_NE(palette, nullptr);
  Trigger(window, "MnuDrawText");
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(ShownWindows("FrmText"), 1);
  Trigger(window, "mnuFileExit");
  ASSERT_FALSE(window.isVisible());
  EXPECT_EQ(ShownWindows("frmSubPallet"), 0);
  EXPECT_EQ(ShownWindows("FrmText"), 0);

  diagram(input_);
  ASSERT_TRUE(window.isVisible());
  EXPECT_EQ(ShownWindows("frmSubPallet"), 0);  // no command runs in a drawing shown anew
  Trigger(window, "MnuDrawLine");
  Click(window, QPoint(200, 150));
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(palette->parentWidget(), &window);
  EXPECT_EQ(palette->windowType(), Qt::Tool);
  ASSERT_NE(palette->windowHandle(), nullptr);
  EXPECT_EQ(palette->windowHandle()->transientParent(), window.windowHandle());
  EXPECT_TRUE(window.screen()->availableGeometry().contains(palette->frameGeometry()));
  Trigger(window, "mnuFileExit");  // the first point of a line is no change
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(ShownWindows("frmSubPallet"), 0);
  EXPECT_TRUE(rec_.saveQuestions.isEmpty());
}

// The text palette's boxes are taken at the click that places the text: one that
// is not one number is refused with the message naming it, the palette's box has
// the focus back with its text, and no text is placed; mended, the same click
// places the text with the values typed.
TEST_F(ShellDrawingWindowTest, TextPaletteRefusesABoxThatHoldsNoNumberAndPlacesNothing) {
  Diagram()(input_);
  frmVPORT& window = DrawingWindowOf(w_).Window();
  draw::Drawing& d = window.Database();
  auto* palette = window.findChild<draw::frmSubPallet*>();
  ASSERT_NE(palette, nullptr);
  Trigger(window, "MnuDrawText");
  auto* entry = palette->findChild<QLineEdit*>(QStringLiteral("txtText"));
  ASSERT_NE(entry, nullptr);
  entry->setText(QStringLiteral("M1"));
  const QString decimal = QString::fromUtf8(": cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
  const struct {
    int box;
    const char* typed;
    const char* named;
  } cases[] = {{0, "25,5", "Chiều cao"}, {2, "1/2", "Góc quay"}, {0, "", "Chiều cao"},
               {1, "abc", "Tỷ lệ độ rộng"}};
  const int32_t entities = d.EntityCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    rec_.messages.clear();
    palette->Box(0)->setText(QStringLiteral("2.5"));
    palette->Box(1)->setText(QStringLiteral("1"));
    palette->Box(2)->setText(QStringLiteral("0"));
    palette->Box(c.box)->setText(QString::fromUtf8(c.typed));
    Click(window, QPoint(200, 150));
    ASSERT_EQ(rec_.messages.size(), 1);
    EXPECT_TRUE(rec_.messages[0].endsWith(QString::fromUtf8("|Ô ") + QString::fromUtf8(c.named) + decimal))
        << rec_.messages[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), palette->Box(c.box));
    EXPECT_EQ(palette->Box(c.box)->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(d.EntityCount(), entities);
    EXPECT_FALSE(HasText(d, "M1"));
    EXPECT_EQ(window.Core().State.ClickCount, 0);
  }
  rec_.messages.clear();
  palette->Box(0)->setText(QStringLiteral("25.5"));
  palette->Box(1)->setText(QStringLiteral("1"));
  palette->Box(2)->setText(QStringLiteral("0.5"));
  Click(window, QPoint(200, 150));
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  ASSERT_EQ(d.EntityCount(), entities + 1);
  ASSERT_EQ(d.Entities.back().Kind, draw::kText);
  const draw::TextRecord& t = d.Texts[static_cast<size_t>(d.Entities.back().Index)];
  EXPECT_EQ(t.Text, "M1");
  EXPECT_EQ(t.Height, 25.5);
  EXPECT_EQ(t.Rotation, 5);
  window.close();
}

// The Text command places only what the user typed into its box in this drawing.
// Right after the network diagram, whose labels passed through the drawing's text
// record, the box is empty and a click places nothing; typed ABC, a click places one
// TEXT ABC there. The box closed by the user (the close box or Alt+F4, which come
// from the window system, or Esc in it) ends the command: the next click places
// nothing. Each is judged by the drawing's export; a new diagram empties the box.
TEST_F(ShellDrawingWindowTest, TextBoxOffersOnlyWhatWasTypedInThisDrawing) {
  const auto diagram = Diagram();
  diagram(input_);
  frmVPORT& window = DrawingWindowOf(w_).Window();
  draw::Drawing& d = window.Database();
  ASSERT_TRUE(HasText(d, d.CurrentText.Text));  // a label of the diagram
  const auto exported = [&](const char* name) {
    rec_.fileAnswers = {QString::fromStdString(Path(name))};
    Trigger(window, "mnuFileSaveDXF");
    return Read(Path(name));
  };
  const auto box = [] {
    draw::FrmText* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<draw::FrmText*>(w); b && b->isVisible()) shown = b;
    return shown;
  };
  const QPoint at(200, 150);
  const std::string before = exported("truoc.dxf");
  const int32_t entities = d.EntityCount();

  Trigger(window, "MnuDrawText");
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->txtText->text(), QString());
  Click(window, at);
  EXPECT_EQ(d.EntityCount(), entities);
  EXPECT_EQ(exported("trong.dxf"), before);

  Trigger(window, "MnuDrawText");
  ASSERT_NE(box(), nullptr);
  QTest::keyClicks(box()->txtText, "ABC");
  Click(window, at);
  ASSERT_EQ(d.EntityCount(), entities + 1);
  ASSERT_EQ(d.Entities.back().Kind, draw::kText);
  const draw::TextRecord& placed = d.Texts[static_cast<size_t>(d.Entities.back().Index)];
  EXPECT_EQ(placed.Text, "ABC");
  EXPECT_EQ(placed.AlignPoint.X, d.Display.ScreenToWorldX(at.x()));
  EXPECT_EQ(placed.AlignPoint.Y, d.Display.ScreenToWorldY(at.y()));
  const std::string typed = exported("abc.dxf");
  EXPECT_NE(typed, before);

  const struct {
    const char* how;
    std::function<void(draw::FrmText&)> close;
  } ways[] = {
      {"the close box or Alt+F4",
       [](draw::FrmText& b) {
         QCloseEvent e;  // the window system's request
         QApplication::sendEvent(b.windowHandle(), &e);
       }},
      {"Esc", [](draw::FrmText& b) { QTest::keyClick(b.txtText, Qt::Key_Escape); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    Trigger(window, "MnuDrawText");
    ASSERT_NE(box(), nullptr);
    EXPECT_EQ(box()->txtText->text(), QStringLiteral("ABC"));  // typed in this drawing
    way.close(*box());
    QApplication::processEvents();
    EXPECT_EQ(box(), nullptr);
    Click(window, at);
    EXPECT_EQ(exported("dong.dxf"), typed);
  }

  rec_.inputAnswer = QStringLiteral("2000");
  diagram(input_);
  Trigger(window, "MnuDrawText");
  ASSERT_NE(box(), nullptr);
  EXPECT_EQ(box()->txtText->text(), QString());
  window.close();
}

// A new drawing never replaces edits unasked: with a line drawn, the next diagram
// asks the question of closing. Hủy, and Ghi with the save dialog cancelled, keep the
// drawing and its running command and build nothing. Ghi saves, Không ghi drops the
// line; the diagram then shown has no command running, and nothing says one does.
// An unchanged drawing, or one whose window was closed, is replaced unasked.
TEST_F(ShellDrawingWindowTest, ANewDrawingAsksBeforeReplacingEdits) {
  const auto diagram = Diagram();
  diagram(input_);
  frmVPORT& window = DrawingWindowOf(w_).Window();
  draw::Drawing& d = window.Database();
  auto* palette = window.findChild<draw::frmSubPallet*>();
  ASSERT_NE(palette, nullptr);
  const auto drawLine = [&] {
    Trigger(window, "MnuDrawLine");
    Click(window, QPoint(200, 150));
    Click(window, QPoint(320, 260));
    ASSERT_EQ(d.Entities.back().Kind, draw::kLine);
  };
  const auto showsNoCommand = [&] {
    EXPECT_EQ(window.Core().State.CurrentCommand, "");
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(window.PanelText(2), QString());
  };
  const std::string at2000 = T("Tỷ lệ: 1/2000"), at5000 = T("Tỷ lệ: 1/5000");

  rec_.inputAnswer = QStringLiteral("2000");
  diagram(input_);
  EXPECT_TRUE(rec_.saveQuestions.isEmpty());
  EXPECT_TRUE(HasText(d, at2000));

  drawLine();
  const int32_t entities = d.EntityCount();
  rec_.inputAnswer = QStringLiteral("5000");
  for (const SaveAnswer kept : {SaveAnswer::Cancel, SaveAnswer::Save}) {
    SCOPED_TRACE(kept == SaveAnswer::Save ? "Ghi, no name" : "Hủy");
    rec_.saveAnswers = {kept};
    diagram(input_);
    EXPECT_EQ(d.EntityCount(), entities);
    EXPECT_EQ(d.Entities.back().Kind, draw::kLine);
    EXPECT_TRUE(HasText(d, at2000));
    EXPECT_FALSE(HasText(d, at5000));
    EXPECT_EQ(window.Core().State.CurrentCommand, "Line");
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(window.HasUnsavedChanges());
  }
  EXPECT_EQ(rec_.saveQuestions.size(), 2);

  rec_.saveAnswers = {SaveAnswer::Save};
  rec_.fileAnswers = {QString::fromStdString(Path("voi duong"))};
  diagram(input_);
  EXPECT_EQ(rec_.saveQuestions.size(), 3);
  EXPECT_NE(Read(Path("voi duong.dxf")).find("LINE\r\n"), std::string::npos);
  EXPECT_TRUE(HasText(d, at5000));
  EXPECT_FALSE(HasText(d, at2000));
  EXPECT_FALSE(window.HasUnsavedChanges());
  showsNoCommand();

  drawLine();
  rec_.saveAnswers = {SaveAnswer::Discard};
  rec_.inputAnswer = QStringLiteral("2000");
  diagram(input_);
  EXPECT_EQ(rec_.saveQuestions.size(), 4);
  EXPECT_TRUE(HasText(d, at2000));
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.dxf")}), QStringList{QStringLiteral("voi duong.dxf")});
  showsNoCommand();
  const int32_t shown = d.EntityCount();
  Click(window, QPoint(200, 150));
  Click(window, QPoint(320, 260));
  EXPECT_EQ(d.EntityCount(), shown);
  EXPECT_EQ(window.PanelText(2), QString());

  // The question is the one closing asks, but says what happens: the window stays,
  // a new drawing takes it. A window closed has nothing to ask about.
  drawLine();
  rec_.saveAnswers = {SaveAnswer::Discard};
  window.close();
  ASSERT_FALSE(window.isVisible());
  diagram(input_);
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(rec_.saveQuestions.size(), 5);
  // (The drawing shown anew has been saved nowhere.)
  const QString question =
      QString::fromUtf8("Quorvil 3.0 for Windows|Bản vẽ có thay đổi chưa ghi vào tệp DXF.\nGhi lại trước khi ");
  EXPECT_EQ(rec_.saveQuestions[3], question + QString::fromUtf8("thay bằng bản vẽ mới?"));
  EXPECT_EQ(rec_.saveQuestions[4], question + QString::fromUtf8("đóng cửa sổ bản vẽ?"));
  window.close();
}

// A drawing shown anew names its own current layer in panel 3: a layer chosen in the
// drawing before does not stay there while new lines go on layer "0". (Choosing the
// current layer is no change a file keeps: closing asks nothing.) Closing after a
// drawn line asks through the shell's question and saves through its save dialog.
TEST_F(ShellDrawingWindowTest, LayerPanelNamesTheLayerOfTheDrawingShown) {
  const auto diagram = Diagram();
  diagram(input_);
  frmVPORT& window = DrawingWindowOf(w_).Window();
  draw::Drawing& d = window.Database();
  // What the layer dialog's OK does.
  d.CurrentLayer = d.GetOrAddLayer(T("CanhMoi"));
  window.SetPanelText(3, d.Layers[static_cast<size_t>(d.CurrentLayer)].Name);
  EXPECT_EQ(window.PanelText(3), QStringLiteral("CanhMoi"));
  Trigger(window, "mnuFileExit");
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(rec_.saveQuestions.isEmpty());

  diagram(input_);
  EXPECT_EQ(window.PanelText(3), QStringLiteral("0"));
  Trigger(window, "MnuDrawLine");
  Click(window, QPoint(200, 150));
  Click(window, QPoint(320, 260));
  ASSERT_EQ(d.Entities.back().Kind, draw::kLine);
  EXPECT_EQ(QString::fromStdString(Tcvn3ToUtf8(d.Layers[static_cast<size_t>(d.Entities.back().Layer)].Name)),
            window.PanelText(3));

  rec_.saveAnswers = {SaveAnswer::Cancel, SaveAnswer::Save};
  rec_.fileAnswers = {QString::fromStdString(Path("so do"))};
  window.close();
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(rec_.saveQuestions.size(), 2);
  EXPECT_EQ(Read(Path("so do.dxf")).substr(0, 3), "999");
}

// Closing the drawing window brings back the main window as it was, maximised, with a
// usable size when un-maximised, and the network editor the diagram came from on top.
TEST_F(ShellDrawingWindowTest, MainWindowAndEditorComeBackInTheirOrderAndSize) {
  const auto diagram = Diagram();
  InstallPlanEditor(w_, diagram);
  w_.showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(w_.isMaximized());
  w_.mnuLuoiMatBang->trigger();
  auto* editor = w_.findChild<frmLuoiMatBang*>();
  ASSERT_NE(editor, nullptr);
  editor->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), editor);

  diagram(input_);  // what the editor's "Sơ đồ lưới" does once its file has passed the check
  frmVPORT& window = DrawingWindowOf(w_).Window();
  ASSERT_TRUE(window.isVisible());
  EXPECT_FALSE(w_.isVisible());
  window.close();
  QApplication::processEvents();
  EXPECT_TRUE(w_.isVisible());
  EXPECT_TRUE(w_.isMaximized());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), editor);

  w_.showNormal();
  QApplication::processEvents();
  const QRect area = w_.screen()->availableGeometry();
  EXPECT_GE(w_.width(), area.width() / 2);
  EXPECT_GE(w_.height(), area.height() / 2);
  EXPECT_TRUE(area.contains(w_.geometry()));
  editor->close();
}

}  // namespace
}  // namespace qv
