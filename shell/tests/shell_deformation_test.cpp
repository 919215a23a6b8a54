// The deformation dialog: its menus, captions, file boxes, the tables it writes
// into the main window's view and the drawing run it hands to the drawing window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTextCursor>

#include <string>

#include "drawing.h"
#include "frmchuyendich.h"
#include "mainwindow.h"
#include "shell_test_util.h"
#include "tcvn3.h"

namespace qv {
namespace {

class DeformationDialog : public test::MenuWindowTest {
 protected:
  DeformationDialog() {
    InstallDeformationDialog(w_, {[this]() -> draw::Drawing& { return drawing_; },
                                  [this] {
                                    ++shown_;
                                    w_.HideMainWindow();  // as the drawing window does
                                  },
                                  [this] {
                                    ++asked_;
                                    return replace_;
                                  }});
  }
  frmChuyenDich* OpenMode(int mode) {
    return Open<frmChuyenDich>(mode == 1 ? w_.mnuTinhToanBienDangDoLun
                                         : w_.mnuTinhToanBienDangChuyenDichNgang);
  }
  std::string Cycle(const char* file, const char* name, const char* date, const char* points) {
    return Write(file, T(std::string("Chu kỳ:    ") + name + "\r\nSố điểm:  2\r\nNgày đo:   " + date +
                         "\r\n" + points));
  }
  static void Type(QPlainTextEdit* box, const char* utf8) {
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(QString::fromUtf8(utf8));
  }

  // A displacement chart configuration over two cycles of points A and B.
  void ChartFiles() {
    Write("acad.lin", "*CHAMCHAM,Dotted\r\nA,0,-.5\r\n*KHUNG,Frame\r\nA,10\r\n");
    Cycle("ck1.OXY", "1", "01/05/2009", "1 A 100.000 200.000\r\n2 B 100.000 200.000\r\n");
    Cycle("ck2.OXY", "2", "01/06/2009", "1 A 100.002 200.000\r\n2 B 99.997 200.000\r\n");
  }
  // The pixels of `widget` that the screen shows otherwise than the widget draws
  // itself now.
  static int StalePixels(QWidget* widget) {
    QCoreApplication::processEvents();
    const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage shown = widget->screen()
                             ->grabWindow(0, at.x(), at.y(), own.width(), own.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (shown.size() != own.size()) return own.width() * own.height();
    int stale = 0;
    for (int y = 0; y < own.height(); ++y) {
      for (int x = 0; x < own.width(); ++x) stale += own.pixel(x, y) != shown.pixel(x, y);
    }
    return stale;
  }
  int Polylines() const {
    int n = 0;
    for (size_t i = 1; i < drawing_.Entities.size(); ++i) n += drawing_.Entities[i].Kind == draw::kPolyline;
    return n;
  }

  draw::NullDrawingHost host_;
  draw::Drawing drawing_{&host_};
  int shown_ = 0;
  // The drawing window's question before its drawing is replaced.
  int asked_ = 0;
  bool replace_ = true;
};

TEST_F(DeformationDialog, MenusOpenOneDialogAndSwitchItsCaptions) {
  ASSERT_TRUE(w_.mnuTinhToanBienDangDoLun->isEnabled());
  w_.Settings().pathLUN = "/lun";
  w_.Settings().pathCDN = "/cdn";
  frmChuyenDich* d = OpenMode(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Tính toán độ lún công trình"));
  EXPECT_EQ(d->TabStrip1->tabText(0), QString::fromUtf8("Tính tham số lún"));
  EXPECT_EQ(d->Label1[3]->text(), QString::fromUtf8("Tệp tên điểm hạng mục:"));
  d->txtFile[0]->setText(QStringLiteral("/a/ck1.HHH"));

  // While open, the other menu switches every caption and keeps the boxes.
  EXPECT_EQ(OpenMode(2), d);
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Tính toán chuyển dịch ngang công trình"));
  EXPECT_EQ(d->TabStrip1->tabText(0), QString::fromUtf8("Tính chuyển dịch ngang"));
  EXPECT_EQ(d->Label1[0]->text(), QString::fromUtf8("Tệp tọa độ chu kỳ cơ sở:"));
  EXPECT_EQ(d->Label1[3]->text(), QString::fromUtf8("Tệp hướng chuyển dịch và tên điểm hạng mục:"));
  EXPECT_EQ(d->txtFile[0]->text(), QStringLiteral("/a/ck1.HHH"));
  d->Browse(0);  // cancelled
  EXPECT_EQ(rec_.fileDialogDirs.value(0), QStringLiteral("/cdn"));
  EXPECT_EQ(d->txtFile[0]->text(), QStringLiteral("/a/ck1.HHH"));

  // Tabs 2 and 3 share the configuration page under their own label.
  d->SelectTab(2);
  EXPECT_TRUE(d->fra1[1]->isVisible());
  EXPECT_FALSE(d->fra1[0]->isVisible());
  EXPECT_EQ(d->Label1[4]->text(), QString::fromUtf8("Tệp cấu hình biểu đồ:"));
  d->SelectTab(1);
  EXPECT_EQ(d->Label1[4]->text(), QString::fromUtf8("Tệp cấu hình mặt cắt:"));

  // Esc closes it; the next opening starts empty.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(d, &esc);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  d = OpenMode(1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->txtFile[0]->text(), QString());
  CloseAndDelete(d);
}

TEST_F(DeformationDialog, GroupFileIsRewrittenOnlyWhenEditedAndTablesFillTheView) {
  const std::string base = Cycle("ck1.HHH", "1", "01/05/2009", "1 A 10.0000\r\n2 B 20.0000\r\n");
  const std::string current = Cycle("ck2.HHH", "2", "01/06/2009", "1 B 19.9980\r\n2 C 30.0000\r\n");
  const std::string group = Write("nhom.txt", "B\r\n");
  w_.SetViewText("old");
  frmChuyenDich* d = OpenMode(1);
  rec_.fileAnswers = {QString::fromStdString(base), QString::fromStdString(current),
                      QString::fromStdString(group)};
  d->Browse(0);
  d->Browse(2);
  d->Browse(3);
  EXPECT_EQ(d->txtReport[0]->toPlainText(), QStringLiteral("B"));
  // The next browse starts where the last one ended.
  EXPECT_EQ(rec_.fileDialogDirs.value(1), dir_.path());
  d->txtFile[3]->setText(QStringLiteral("  ") + d->txtFile[3]->text() + QStringLiteral(" "));
  d->Accept();
  EXPECT_EQ(Read(group), "B\r\n");  // loaded and not edited: left as it is
  std::string view = View();
  EXPECT_EQ(view.rfind("\r\n", 0), 0u);
  EXPECT_NE(view.find(T("Mức so sánh giữa chu kỳ: 2 so với chu kỳ 1")), std::string::npos);
  EXPECT_EQ(view.find("| 1 |B       |  20.0000|  19.9980|   -2.0|  -2.0|"),
            view.rfind("| 1 |B       |  20.0000|  19.9980|   -2.0|  -2.0|"));  // group table row
  // The folder of the chosen files is where the next opening starts.
  EXPECT_EQ(w_.Settings().pathLUN, dir_.path().toStdString());

  Type(d->txtReport[0], "\nA Đ ");
  d->Accept();
  EXPECT_EQ(Read(group), T("B\r\nA Đ"));
  view = View();
  EXPECT_NE(view.find("| 1 |A       |  10.0000|"), std::string::npos);
  EXPECT_NE(view.find(T("| 2 |Đ       |")), std::string::npos);
  CloseAndDelete(d);
}

TEST_F(DeformationDialog, DrawingRunHandsTheChartToTheDrawingWindow) {
  ChartFiles();
  frmChuyenDich* d = OpenMode(2);
  d->SelectTab(2);
  d->Accept();  // no configuration file: nothing is shown
  EXPECT_EQ(shown_, 0);
  d->txtFile[4]->setText(QString::fromStdString(Path("bieu do.txt")));
  Type(d->txtReport[1], "200\n1000\n2\nck1.OXY\nck2.OXY\nHạng mục: A B\n");
  d->Accept();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(rec_.ends, 0);
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(Polylines(), 2);  // one diagram per point
  EXPECT_EQ(Read(Path("bieu do.txt")), "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\n" +
                                           T("Hạng mục: A B") + "\r\n");
  CloseAndDelete(d);
}

TEST_F(DeformationDialog, ADrawingReplacesTheWindowsOnlyWhenTheWindowAllowsIt) {
  ChartFiles();
  const std::string config = Write("bieu do.txt", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n");
  frmChuyenDich* d = OpenMode(2);
  d->SelectTab(2);
  rec_.fileAnswers = {QString::fromStdString(config)};
  d->Browse(4);
  Type(d->txtReport[1], " B");  // A: A B
  // Hủy: the drawing as it was, nothing shown, the file not written. Ghi and
  // Không ghi (the window saved or dropped its changes): built, shown, written.
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    asked_ = 0;
    replace_ = allowed;
    const int before = shown_;
    d->Accept();
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(shown_, before + (allowed ? 1 : 0));
    EXPECT_EQ(Polylines(), allowed ? 2 : 0);
    EXPECT_EQ(Read(config).find("A: A B") != std::string::npos, allowed);
  }
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();

  // A configuration that cannot be drawn is refused before the window is asked.
  asked_ = 0;
  d->txtReport[1]->selectAll();
  d->txtReport[1]->textCursor().removeSelectedText();
  d->Accept();
  EXPECT_EQ(asked_, 0);
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_TRUE(rec_.messages[0].contains(QString::fromUtf8("thiếu tỷ lệ đứng")));
  EXPECT_EQ(Polylines(), 2);
  EXPECT_NE(Read(config).find("A: A B"), std::string::npos);
  CloseAndDelete(d);
}

// Drawing hides the main window while the dialog, its child window, stays open:
// the dialog shows what its boxes now hold, the file loaded into the text box
// by the run and the path typed.
TEST_F(DeformationDialog, TheDialogShowsItsBoxesAfterTheDrawingHidesTheMainWindow) {
  ChartFiles();
  const std::string config = Write("bieu do.txt", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A B\r\n");
  // A caret that blinks between the two pictures would differ in them.
  const struct SteadyCaret {
    int flashTime = QApplication::cursorFlashTime();
    SteadyCaret() { QApplication::setCursorFlashTime(0); }
    ~SteadyCaret() { QApplication::setCursorFlashTime(flashTime); }
  } caret;
  w_.show();
  frmChuyenDich* d = OpenMode(2);
  d->SelectTab(2);
  ASSERT_EQ(StalePixels(d), 0);
  d->txtFile[4]->setText(QString::fromStdString(config));
  d->Accept();
  ASSERT_EQ(shown_, 1);
  ASSERT_FALSE(w_.isVisible());
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->txtReport[1]->toPlainText(), QStringLiteral("200\n1000\n2\nck1.OXY\nck2.OXY\nA: A B"));
  EXPECT_EQ(StalePixels(d), 0);
  CloseAndDelete(d);
}

TEST_F(DeformationDialog, TextBoxesAreWrittenOnlyOverTheFileTheyWereLoadedFrom) {
  ChartFiles();
  const std::string chosen = Write("chosen.txt", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n");
  const std::string typedBytes = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nB: A B\r\n";
  const std::string typed = Write("typed.txt", typedBytes);
  const std::string groupBytes = "A B\r\n";
  const std::string group = Write("nhom.txt", "B\r\n");
  const std::string otherGroup = Write("nhom khac.txt", groupBytes);

  // Browse to one configuration, type the path of another, clear the text.
  frmChuyenDich* d = OpenMode(2);
  d->SelectTab(2);
  rec_.fileAnswers = {QString::fromStdString(chosen)};
  d->Browse(4);
  d->txtFile[4]->setText(QString::fromStdString(typed));
  d->txtReport[1]->selectAll();
  d->txtReport[1]->textCursor().removeSelectedText();
  ASSERT_TRUE(d->txtReport[1]->document()->isModified());
  d->Accept();
  // The typed file is loaded and drawn as it is; neither file is written.
  EXPECT_EQ(Read(typed), typedBytes);
  EXPECT_EQ(Read(chosen), "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n");
  EXPECT_EQ(d->txtReport[1]->toPlainText(), QString::fromUtf8("200\n1000\n2\nck1.OXY\nck2.OXY\nB: A B"));
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(Polylines(), 2);
  // Edited now, the text is the typed file's own: it is written there.
  Type(d->txtReport[1], "\nC: B");
  d->Accept();
  EXPECT_EQ(Read(typed), typedBytes + "C: B");
  EXPECT_EQ(shown_, 2);

  // The group file of the first tab likewise.
  d->SelectTab(0);
  d->txtFile[0]->setText(QString::fromStdString(Path("ck1.OXY")));
  d->txtFile[2]->setText(QString::fromStdString(Path("ck2.OXY")));
  rec_.fileAnswers = {QString::fromStdString(group)};
  d->Browse(3);
  d->txtFile[3]->setText(QString::fromStdString(otherGroup));
  d->txtReport[0]->selectAll();
  d->txtReport[0]->textCursor().removeSelectedText();
  d->Accept();
  EXPECT_EQ(Read(otherGroup), groupBytes);
  EXPECT_EQ(Read(group), "B\r\n");
  EXPECT_EQ(d->txtReport[0]->toPlainText(), QStringLiteral("A B"));
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  CloseAndDelete(d);
}

}  // namespace
}  // namespace qv
