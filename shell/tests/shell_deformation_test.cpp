// The deformation dialog: its menus, captions, file boxes, the tables it writes
// into the main window's view and the drawing run it hands to the drawing window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTextCursor>

#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "../../common/save/tests/interrupted_save.h"
#include "../../common/tests/not_data.h"
#include "drawing.h"
#include "frmchuyendich.h"
#include "mainwindow.h"
#include "reportview.h"
#include "resultpath.h"
#include "shell_test_util.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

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
  // Adds a line at the end of the text box, typed on the keyboard.
  static void TypeLine(QPlainTextEdit* box, const char* line) {
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QString::fromUtf8(line));
  }
  enum class Closing { Thoat, Esc, CloseBox };
  // Closes the dialog as the user does: "Thoát", Esc in the text box `typedIn`,
  // or the close box of the title bar.
  static void CloseBy(frmChuyenDich* d, Closing how, QWidget* typedIn) {
    if (how == Closing::Thoat) QTest::mouseClick(d->cmbCancel, Qt::LeftButton);
    if (how == Closing::Esc) QTest::keyClick(typedIn, Qt::Key_Escape);
    if (how == Closing::CloseBox) d->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Closes the dialog dropping what its text boxes hold (Không ghi when asked).
  void CloseDropping(frmChuyenDich* d) {
    rec_.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
    CloseAndDelete(d);
    rec_.saveAnswers.clear();
  }
  // The question about a text box's changes loaded from `file` (none: typed for
  // no file) before `before`.
  static QString Question(const std::string& file, const char* before) {
    return QString::fromUtf8("Quorvil 3.0 for Windows|Khung văn bản có thay đổi chưa ghi vào tệp") +
           (file.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(file)) +
           QString::fromUtf8(".\nGhi lại trước khi ") + QString::fromUtf8(before) + QLatin1Char('?');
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
  // The point names of the view's last table (a group's comes after the table of
  // all points), one blank between them; empty without a table.
  std::string LastTableNames() {
    const std::string view = View();
    const size_t last = view.rfind(T("Mức so sánh"));
    if (last == std::string::npos) return {};
    std::string names;
    const std::regex row(R"(\| *\d+ \|(\S+) )");
    const std::string rest = view.substr(last);
    for (auto m = std::sregex_iterator(rest.begin(), rest.end(), row); m != std::sregex_iterator(); ++m) {
      names += (names.empty() ? "" : " ") + (*m)[1].str();
    }
    return names;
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

// A group file whose direction is typed with a decimal comma is refused with the
// message naming the file and its line, and the view keeps its text; the line
// mended in the dialog's box gives the tables.
TEST_F(DeformationDialog, DirectionWithADecimalCommaIsRefusedAndNoTableIsShown) {
  Cycle("ck1.OXY", "1", "01/05/2009", "1 A 100.000 200.000\r\n2 B 100.000 200.000\r\n");
  Cycle("ck2.OXY", "2", "01/06/2009", "1 A 100.002 200.000\r\n2 B 99.997 200.000\r\n");
  const std::string group = Write("nhom.txt", "A 90,15\r\n\r\nA B\r\n");
  w_.SetViewText("old");
  frmChuyenDich* d = OpenMode(2);
  rec_.fileAnswers = {QString::fromStdString(Path("ck1.OXY")), QString::fromStdString(Path("ck2.OXY")),
                      QString::fromStdString(group)};
  d->Browse(0);
  d->Browse(2);
  d->Browse(3);
  d->Accept();
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_TRUE(rec_.messages[0].endsWith(
      QLatin1Char('|') + QString::fromUtf8("Tệp ") +
      QString::fromStdString(Tcvn3ToUtf8(PathForMessage(group))) +
      QString::fromUtf8(", dòng 1, hướng chuyển dịch: cần một số, dùng dấu chấm \".\" làm dấu thập phân.")))
      << rec_.messages[0].toStdString();
  EXPECT_EQ(View(), "old");

  rec_.messages.clear();
  d->txtReport[0]->setPlainText(QStringLiteral("A 90.15\n\nA B"));
  d->Accept();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  EXPECT_NE(View().find(T("Chuyển dịch ngang giữa chu kỳ: 2 so với chu kỳ 1")), std::string::npos);
  EXPECT_EQ(Read(group), "A 90.15\r\n\r\nA B");
  CloseAndDelete(d);
}

// The tables take the place of the main window's text: text the user changed
// there is asked about first (Hủy computes nothing), text the program put there
// is not.
TEST_F(DeformationDialog, TablesAskBeforeReplacingChangedTextInTheView) {
  const std::string base = Cycle("ck1.HHH", "1", "01/05/2009", "1 A 10.0000\r\n2 B 20.0000\r\n");
  const std::string current = Cycle("ck2.HHH", "2", "01/06/2009", "1 A 9.9980\r\n2 B 20.0000\r\n");
  frmChuyenDich* d = OpenMode(1);
  d->txtFile[0]->setText(QString::fromStdString(base));
  d->txtFile[2]->setText(QString::fromStdString(current));
  for (const std::optional<SaveAnswer> answer :
       {std::optional<SaveAnswer>(SaveAnswer::Cancel), std::optional<SaveAnswer>(SaveAnswer::Discard),
        std::optional<SaveAnswer>()}) {
    SCOPED_TRACE(answer ? static_cast<int>(*answer) : -1);
    w_.SetViewText("ghi chu");
    if (answer) QTest::keyClicks(w_.rtbView, QStringLiteral("x"));
    rec_.saveQuestions.clear();
    rec_.saveAnswers.clear();
    if (answer) rec_.saveAnswers = {*answer};
    d->Accept();
    EXPECT_EQ(rec_.saveQuestions.size(), answer ? 1 : 0);
    const bool kept = answer == SaveAnswer::Cancel;
    EXPECT_EQ(View() == "xghi chu", kept);
    EXPECT_EQ(View().find(T("Mức so sánh giữa chu kỳ")) != std::string::npos, !kept);
    EXPECT_EQ(w_.rtbView->HasChanges(), kept);  // tables the program wrote are no change
  }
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
// the dialog shows what its boxes now hold, the path typed and the text of that
// file, loaded by the run over the changes dropped (Không ghi).
TEST_F(DeformationDialog, TheDialogShowsItsBoxesAfterTheDrawingHidesTheMainWindow) {
  ChartFiles();
  const std::string bd = Write("BD.CFG", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n");
  const std::string bd2 = Write("BD2.CFG", "400\r\n2000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nX: A B\r\n");
  // A caret that blinks between the two pictures would differ in them.
  const struct SteadyCaret {
    int flashTime = QApplication::cursorFlashTime();
    SteadyCaret() { QApplication::setCursorFlashTime(0); }
    ~SteadyCaret() { QApplication::setCursorFlashTime(flashTime); }
  } caret;
  w_.show();
  frmChuyenDich* d = OpenMode(2);
  d->SelectTab(2);
  rec_.fileAnswers = {QString::fromStdString(bd)};
  d->Browse(4);
  Type(d->txtReport[1], "\nC: A B");
  ASSERT_EQ(StalePixels(d), 0);
  d->txtFile[4]->setText(QString::fromStdString(bd2));
  rec_.saveAnswers = {SaveAnswer::Discard};
  d->Accept();
  ASSERT_EQ(shown_, 1);
  ASSERT_FALSE(w_.isVisible());
  ASSERT_TRUE(d->isVisible());
  EXPECT_EQ(d->txtReport[1]->toPlainText(), QStringLiteral("400\n2000\n2\nck1.OXY\nck2.OXY\nX: A B"));
  EXPECT_EQ(StalePixels(d), 0);
  CloseAndDelete(d);
}

TEST_F(DeformationDialog, TextBoxesAreWrittenOnlyOverTheFileTheyWereLoadedFrom) {
  ChartFiles();
  const std::string chosen = Write("chosen.txt", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n");
  const std::string typedBytes = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nB: A B\r\n";
  const std::string typed = Write("typed.txt", typedBytes);
  const std::string groupBytes = "A 90\r\n";  // point A, direction 90 degrees
  const std::string group = Write("nhom.txt", "B\r\n");
  const std::string otherGroup = Write("nhom khac.txt", groupBytes);

  // Browse to one configuration, type the path of another, clear the text and
  // drop that change when asked (Không ghi).
  frmChuyenDich* d = OpenMode(2);
  d->SelectTab(2);
  rec_.fileAnswers = {QString::fromStdString(chosen)};
  d->Browse(4);
  d->txtFile[4]->setText(QString::fromStdString(typed));
  d->txtReport[1]->selectAll();
  d->txtReport[1]->textCursor().removeSelectedText();
  ASSERT_TRUE(d->txtReport[1]->document()->isModified());
  rec_.saveAnswers = {SaveAnswer::Discard};
  d->Accept();
  EXPECT_EQ(rec_.saveQuestions.size(), 1);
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
  rec_.saveAnswers = {SaveAnswer::Discard};
  d->Accept();
  EXPECT_EQ(rec_.saveQuestions.size(), 2);
  EXPECT_EQ(Read(otherGroup), groupBytes);
  EXPECT_EQ(Read(group), "B\r\n");
  EXPECT_EQ(d->txtReport[0]->toPlainText(), QStringLiteral("A 90"));
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  CloseAndDelete(d);
}

// A save of a group or configuration file that was interrupted (a member's run
// killed while it wrote the file) leaves it part new, part earlier, and a copy
// of its earlier text. The dialog names the copy when it shows the file in its
// text box, and again when it writes the box's text over the file.
TEST_F(DeformationDialog, ACopyAnInterruptedSaveLeftIsNamedWhenTheFileIsShownAndWritten) {
  const struct {
    const char* file;
    int mode, tab, pathBox, textBox;
  } cases[] = {{"nhom.txt", 1, 0, 3, 0}, {"cau hinh.txt", 2, 1, 4, 1}};
  const std::string other = Write("khac.txt", "A\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Write(c.file, "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\n");
    ASSERT_NO_FATAL_FAILURE(test::InterruptSave(path, "cut\r\n"));
    const std::string left = EarlierCopiesNotice(path);
    ASSERT_FALSE(left.empty());
    const QStringList named{QStringLiteral("Quorvil 3.0 for Windows|") +
                            QString::fromStdU32String(Tcvn3ToU32(left))};

    frmChuyenDich* d = OpenMode(c.mode);
    d->SelectTab(c.tab);
    rec_.messages.clear();
    rec_.fileAnswers = {QString::fromStdString(path)};
    d->Browse(c.pathBox);
    EXPECT_EQ(rec_.messages, named);
    EXPECT_EQ(d->txtReport[c.textBox]->toPlainText(), QStringLiteral("cut\n1000\n2\nck1.OXY\nck2.OXY"));

    // Put right in the box and written back (Ghi, before another file is opened).
    d->txtReport[c.textBox]->setPlainText(QStringLiteral("200\n1000\n2\nck1.OXY\nck2.OXY"));
    rec_.messages.clear();
    rec_.saveAnswers = {SaveAnswer::Save};
    rec_.fileAnswers = {QString::fromStdString(other)};
    d->Browse(c.pathBox);
    EXPECT_EQ(Read(path), "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY");
    EXPECT_EQ(rec_.messages, named);
    CloseDropping(d);
  }
}

// Changed text in a text box is not replaced by another file, typed into the
// path box or chosen with "...", without the question Ghi / Không ghi / Hủy.
TEST_F(DeformationDialog, ChangedTextIsReplacedByAnotherFileOnlyAfterTheQuestion) {
  struct Box {
    int mode, tab, pathBox;
    const char *from, *fromBytes, *edit, *editedBytes, *other, *otherBytes, *otherText;
    std::string otherUsed;  // what a run from the other file gives
  };
  const Box boxes[] = {
      // The group file: its tables list point B; edited, B and C; the other file's, C.
      {1, 0, 3, "nhom.txt", "B\r\n", "\nC ", "B\r\nC", "nhom 2.txt", "C\r\n", "C", "tables of C"},
      // The chart configuration: one diagram; edited, three; the other file's, two.
      {2, 2, 4, "BD.CFG", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n", "\nC: A B",
       "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\nC: A B", "BD2.CFG",
       "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nX: A B\r\n", "200\n1000\n2\nck1.OXY\nck2.OXY\nX: A B",
       "chart of 2 diagrams"},
  };
  ChartFiles();
  Cycle("ck1.HHH", "1", "01/05/2009", "1 A 10.0000\r\n2 B 20.0000\r\n");
  Write("ck2.HHH", T("Chu kỳ: 2\r\nSố điểm: 3\r\nNgày đo: 01/06/2009\r\n") +
                       "1 A 10.0010\r\n2 B 19.9980\r\n3 C 5.0000\r\n");
  for (const Box& b : boxes) {
    for (const bool browse : {false, true}) {
      for (const auto& [answer, said] : {std::pair(SaveAnswer::Save, "Ghi"),
                                         std::pair(SaveAnswer::Discard, "Không ghi"),
                                         std::pair(SaveAnswer::Cancel, "Hủy")}) {
        SCOPED_TRACE(std::string(b.from) + (browse ? ", chosen with ..., " : ", path typed, ") + said);
        const std::string from = Write(b.from, b.fromBytes);
        const std::string other = Write(b.other, b.otherBytes);
        frmChuyenDich* d = OpenMode(b.mode);
        d->SelectTab(b.tab);
        d->txtFile[0]->setText(QString::fromStdString(Path("ck1.HHH")));
        d->txtFile[2]->setText(QString::fromStdString(Path("ck2.HHH")));
        QPlainTextEdit* box = d->txtReport[static_cast<size_t>(b.pathBox - 3)];
        rec_.fileAnswers = {QString::fromStdString(from)};
        d->Browse(b.pathBox);
        Type(box, b.edit);
        const QString edited = box->toPlainText();
        rec_.saveQuestions.clear();
        rec_.saveAnswers = {answer};
        w_.SetViewText("old");
        const int shown = shown_;
        if (browse) {
          rec_.fileAnswers = {QString::fromStdString(other)};
          d->Browse(b.pathBox);
        } else {
          d->txtFile[static_cast<size_t>(b.pathBox)]->setText(QString::fromStdString(other));
          d->Accept();
        }
        EXPECT_EQ(rec_.saveQuestions,
                  QStringList(QString::fromUtf8("Quorvil 3.0 for Windows|Khung văn bản có thay đổi chưa ghi "
                                                "vào tệp %1.\nGhi lại trước khi mở tệp %2?")
                                  .arg(QString::fromStdString(from), QString::fromStdString(other))));
        const bool goOn = answer != SaveAnswer::Cancel;
        // Ghi writes the changes where they came from, as a run writes them.
        EXPECT_EQ(Read(from), answer == SaveAnswer::Save ? b.editedBytes : b.fromBytes);
        EXPECT_EQ(Read(other), b.otherBytes);
        EXPECT_EQ(box->toPlainText(), goOn ? QString::fromUtf8(b.otherText) : edited);
        // Hủy keeps the path typed; a file chosen is not taken.
        EXPECT_EQ(d->txtFile[static_cast<size_t>(b.pathBox)]->text().toStdString(),
                  goOn || !browse ? other : from);
        std::string used = "nothing";
        if (shown_ > shown) used = "chart of " + std::to_string(Polylines()) + " diagrams";
        if (!LastTableNames().empty()) used = "tables of " + LastTableNames();
        EXPECT_EQ(used, goOn && !browse ? b.otherUsed : "nothing");
        EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
        CloseDropping(d);  // the next case opens a dialog of its own
      }
    }
  }
}

// Nothing is asked when no change would be lost: text as loaded (or changed and
// changed back), or a path of no file, which the changed text then makes.
TEST_F(DeformationDialog, NoQuestionWhenNoChangeWouldBeReplaced) {
  ChartFiles();
  const std::string bd = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n";
  const std::string bd2 = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nX: A B\r\n";
  const QString bdText = QStringLiteral("200\n1000\n2\nck1.OXY\nck2.OXY\nA: A");
  const QString bd2Text = QStringLiteral("200\n1000\n2\nck1.OXY\nck2.OXY\nX: A B");
  struct Case {
    const char* what;
    const char* edit;  // typed after the loaded text
    bool undone;       // and deleted again
    const char* path;  // typed into the path box, or chosen with "..."
    bool browse;
    QString text;      // the text box's afterwards
    int diagrams;      // drawn by the run; -1: no run
  };
  const Case cases[] = {
      {"unchanged, another file typed", "", false, "BD2.CFG", false, bd2Text, 2},
      {"unchanged, another file chosen", "", false, "BD2.CFG", true, bd2Text, -1},
      {"changed back, its own file", " ", true, "BD.CFG", false, bdText, 1},
      {"changed, a path of no file", "\nC: A B", false, "moi.cfg", false, bdText + QStringLiteral("\nC: A B"), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("BD.CFG", bd);
    Write("BD2.CFG", bd2);
    QFile::remove(QString::fromStdString(Path("moi.cfg")));
    frmChuyenDich* d = OpenMode(2);
    d->SelectTab(2);
    rec_.fileAnswers = {QString::fromStdString(Path("BD.CFG"))};
    d->Browse(4);
    Type(d->txtReport[1], c.edit);
    if (c.undone) {
      QTextCursor cursor = d->txtReport[1]->textCursor();
      cursor.movePosition(QTextCursor::End);
      cursor.deletePreviousChar();
    }
    rec_.saveQuestions.clear();
    const int shown = shown_;
    if (c.browse) {
      rec_.fileAnswers = {QString::fromStdString(Path(c.path))};
      d->Browse(4);
    } else {
      d->txtFile[4]->setText(QString::fromStdString(Path(c.path)));
      d->Accept();
    }
    EXPECT_TRUE(rec_.saveQuestions.isEmpty()) << rec_.saveQuestions.join(QLatin1Char('\n')).toStdString();
    // Text as loaded is not written back: the file keeps its last line end.
    EXPECT_EQ(Read(Path("BD.CFG")), bd);
    EXPECT_EQ(Read(Path("BD2.CFG")), bd2);
    EXPECT_EQ(Read(Path("moi.cfg")), c.diagrams == 3 ? "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\nC: A B"
                                                     : "<missing>");
    EXPECT_EQ(d->txtReport[1]->toPlainText(), c.text);
    EXPECT_EQ(shown_ - shown, c.diagrams < 0 ? 0 : 1);
    if (c.diagrams >= 0) {
      EXPECT_EQ(Polylines(), c.diagrams);
    }
    EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
    CloseAndDelete(d);
  }
}

// Text typed for no file: Ghi asks for the name of a file to write it to; no
// name given, nothing is written, replaced or drawn.
TEST_F(DeformationDialog, TextTypedForNoFileIsWrittenWhereTheUserSays) {
  ChartFiles();
  const std::string bd2 = Write("BD2.CFG", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nX: A B\r\n");
  const QString typed = QStringLiteral("200\n1000\n2\nck1.OXY\nck2.OXY\nN: B");
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named);
    QFile::remove(QString::fromStdString(Path("moi.cfg")));
    frmChuyenDich* d = OpenMode(2);
    d->SelectTab(2);
    Type(d->txtReport[1], typed.toUtf8().constData());
    d->txtFile[4]->setText(QString::fromStdString(bd2));
    rec_.saveQuestions.clear();
    rec_.saveAnswers = {SaveAnswer::Save};
    if (named) rec_.fileAnswers = {QString::fromStdString(Path("moi.cfg"))};
    const int shown = shown_;
    d->Accept();
    EXPECT_EQ(rec_.saveQuestions,
              QStringList(QString::fromUtf8("Quorvil 3.0 for Windows|Khung văn bản có thay đổi chưa ghi vào "
                                            "tệp.\nGhi lại trước khi mở tệp ") +
                          QString::fromStdString(bd2) + QLatin1Char('?')));
    EXPECT_EQ(Read(Path("moi.cfg")),
              named ? "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nN: B" : "<missing>");
    EXPECT_EQ(Read(bd2), "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nX: A B\r\n");
    EXPECT_EQ(d->txtReport[1]->toPlainText(),
              named ? QStringLiteral("200\n1000\n2\nck1.OXY\nck2.OXY\nX: A B") : typed);
    EXPECT_EQ(d->txtFile[4]->text().toStdString(), bd2);
    EXPECT_EQ(shown_ - shown, named ? 1 : 0);
    if (named) {
      EXPECT_EQ(Polylines(), 2);
    }
    CloseAndDelete(d);
  }
}

// A line typed into the configuration loaded on "Lập biểu đồ" is not lost by
// closing without the question: Ghi writes it to the file and closes, Không ghi
// closes, Hủy keeps the dialog with its text. Each way of closing asks alike.
TEST_F(DeformationDialog, ClosingAsksBeforeTypedLinesAreLost) {
  const std::string bd = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n";
  for (const auto& [how, way] : {std::pair(Closing::Thoat, "Thoát"), std::pair(Closing::Esc, "Esc"),
                                 std::pair(Closing::CloseBox, "close box")}) {
    for (const auto& [answer, said] : {std::pair(SaveAnswer::Save, "Ghi"),
                                       std::pair(SaveAnswer::Discard, "Không ghi"),
                                       std::pair(SaveAnswer::Cancel, "Hủy")}) {
      SCOPED_TRACE(std::string(way) + ", " + said);
      const std::string config = Write("BD.CFG", bd);
      QPointer<frmChuyenDich> d = OpenMode(2);
      d->SelectTab(2);
      rec_.fileAnswers = {QString::fromStdString(config)};
      d->Browse(4);
      TypeLine(d->txtReport[1], "B: A B");
      const QString typed = d->txtReport[1]->toPlainText();
      ASSERT_TRUE(typed.endsWith(QStringLiteral("A: A\nB: A B")));
      rec_.saveQuestions.clear();
      rec_.saveAnswers = {answer};
      CloseBy(d, how, d->txtReport[1]);
      EXPECT_EQ(rec_.saveQuestions, QStringList(Question(config, "đóng cửa sổ")));
      EXPECT_EQ(Read(config), answer == SaveAnswer::Save
                                  ? "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\nB: A B"
                                  : bd);
      ASSERT_EQ(!d.isNull(), answer == SaveAnswer::Cancel);
      if (d) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->txtReport[1]->toPlainText(), typed);
        EXPECT_EQ(d->txtFile[4]->text().toStdString(), config);
        CloseDropping(d);
      }
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
    }
  }
}

// Both text boxes hold changes: the group text is asked about first, then the
// configuration; Hủy to either keeps the dialog open and asks nothing further.
TEST_F(DeformationDialog, ClosingAsksAboutEachChangedTextBoxInTurn) {
  const std::string groupBytes = "A B\r\n";
  const std::string configBytes = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n";
  const struct Case {
    const char* what;
    bool configEdited;
    std::deque<SaveAnswer> answers;
    int asked;
    bool groupWritten, configWritten, closed;
  } cases[] = {
      {"Hủy to the group text", true, {SaveAnswer::Cancel}, 1, false, false, false},
      {"Ghi, then Hủy", true, {SaveAnswer::Save, SaveAnswer::Cancel}, 2, true, false, false},
      {"Không ghi, then Ghi", true, {SaveAnswer::Discard, SaveAnswer::Save}, 2, false, true, true},
      {"Ghi to both", true, {SaveAnswer::Save, SaveAnswer::Save}, 2, true, true, true},
      {"the group text alone changed", false, {SaveAnswer::Discard}, 1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string group = Write("nhom.txt", groupBytes);
    const std::string config = Write("BD.CFG", configBytes);
    QPointer<frmChuyenDich> d = OpenMode(2);
    rec_.fileAnswers = {QString::fromStdString(group), QString::fromStdString(config)};
    d->Browse(3);
    d->Browse(4);
    TypeLine(d->txtReport[0], "C");
    if (c.configEdited) TypeLine(d->txtReport[1], "C: C");
    rec_.saveQuestions.clear();
    rec_.saveAnswers = c.answers;
    CloseBy(d, Closing::Thoat, nullptr);
    QStringList asked = {Question(group, "đóng cửa sổ"), Question(config, "đóng cửa sổ")};
    EXPECT_EQ(rec_.saveQuestions, asked.mid(0, c.asked));
    EXPECT_EQ(Read(group), c.groupWritten ? "A B\r\nC" : groupBytes);
    EXPECT_EQ(Read(config), c.configWritten ? configBytes + "C: C" : configBytes);
    ASSERT_EQ(d.isNull(), c.closed);
    if (d) {
      EXPECT_TRUE(d->txtReport[0]->toPlainText().endsWith(QStringLiteral("A B\nC")));
      EXPECT_TRUE(d->txtReport[1]->toPlainText().endsWith(QStringLiteral("A: A\nC: C")));
      // What Ghi wrote is not asked about again.
      rec_.saveQuestions.clear();
      CloseDropping(d);
      EXPECT_EQ(rec_.saveQuestions.size(), c.groupWritten ? 1 : 2);
    }
  }
}

// Ghi to text typed for no file asks for a name and writes it there; without a
// name, or when the file cannot be written, the dialog stays open with its text.
TEST_F(DeformationDialog, ClosingKeepsTheDialogWhenGhiWritesNothing) {
  const struct Case {
    const char* what;
    const char* loaded;  // the file the text was loaded from, in a folder of its own
    const char* named;   // the name given when asked
    bool closed;
  } cases[] = {
      {"typed for no file, named", nullptr, "moi.cfg", true},
      {"typed for no file, no name", nullptr, nullptr, false},
      {"its file's folder gone", "BD.CFG", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(QString::fromStdString(Path("moi.cfg")));
    rec_.messages.clear();
    QPointer<frmChuyenDich> d = OpenMode(2);
    d->SelectTab(2);
    std::string from;
    if (c.loaded) {
      QDir(dir_.path()).mkdir(QStringLiteral("con"));
      from = Write("con/BD.CFG", "200\r\n");
      rec_.fileAnswers = {QString::fromStdString(from)};
      d->Browse(4);
      QDir(dir_.path() + QStringLiteral("/con")).removeRecursively();
    }
    QTest::keyClicks(d->txtReport[1], QStringLiteral("1000"));
    const QString text = d->txtReport[1]->toPlainText();
    rec_.saveQuestions.clear();
    rec_.saveAnswers = {SaveAnswer::Save};
    if (c.named) rec_.fileAnswers = {QString::fromStdString(Path(c.named))};
    CloseBy(d, Closing::CloseBox, nullptr);
    EXPECT_EQ(rec_.saveQuestions, QStringList(Question(from, "đóng cửa sổ")));
    EXPECT_EQ(Read(Path("moi.cfg")), c.named ? "1000" : "<missing>");
    EXPECT_EQ(rec_.messages.size(), c.loaded ? 1 : 0);
    EXPECT_EQ(rec_.messages.value(0).contains(QString::fromUtf8("Không ghi được tệp: ")), c.loaded != nullptr);
    ASSERT_EQ(d.isNull(), c.closed);
    if (d) {
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(d->txtReport[1]->toPlainText(), text);
      CloseDropping(d);
    }
  }
}

// Nothing is asked when the text boxes hold what was loaded or written.
TEST_F(DeformationDialog, ClosingAsksNothingWhenNoChangeWouldBeLost) {
  ChartFiles();
  const std::string bd = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n";
  const struct Case {
    const char* what;
    bool load;
    const char* typed;  // a line added
    bool undone;        // and deleted again
    bool run;           // "Chấp nhận" draws and writes the text
  } cases[] = {
      {"empty", false, nullptr, false, false},
      {"loaded", true, nullptr, false, false},
      {"changed and changed back", true, "B: B", true, false},
      {"written by a run", true, "B: A B", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string config = Write("BD.CFG", bd);
    QPointer<frmChuyenDich> d = OpenMode(2);
    d->SelectTab(2);
    if (c.load) {
      rec_.fileAnswers = {QString::fromStdString(config)};
      d->Browse(4);
    }
    if (c.typed) TypeLine(d->txtReport[1], c.typed);
    if (c.undone) {
      for (size_t i = 0; i <= std::strlen(c.typed); ++i) QTest::keyClick(d->txtReport[1], Qt::Key_Backspace);
    }
    if (c.run) QTest::mouseClick(d->cmbOK, Qt::LeftButton);
    const std::string before = Read(config);
    rec_.saveQuestions.clear();
    CloseBy(d, Closing::Thoat, nullptr);
    EXPECT_TRUE(rec_.saveQuestions.isEmpty()) << rec_.saveQuestions.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(Read(config), before);
    EXPECT_EQ(before, c.run ? "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\nB: A B" : bd);
    EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  }
}

// Text typed for no file and written at quitting under the name the user gives
// belongs to that file. When the main window then stays (Hủy to its own
// question), the path box names the file, and closing asks nothing more.
TEST_F(DeformationDialog, TextWrittenAtQuittingUnderANewNameIsNamedInItsPathBox) {
  const struct Case {
    const char* what;
    int mode, tab, box;
    const char* name;
  } cases[] = {
      {"group text", 1, 0, 0, "nhom moi.txt"},
      {"configuration", 2, 2, 1, "bieu do moi.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_.show();
    w_.SetViewText("");
    QPointer<frmChuyenDich> d = OpenMode(c.mode);
    d->SelectTab(c.tab);
    QTest::keyClicks(d->txtReport[c.box], QStringLiteral("A B"));
    QTest::keyClicks(w_.rtbView, QStringLiteral("x"));
    rec_.saveQuestions.clear();
    rec_.saveAnswers = {SaveAnswer::Save, SaveAnswer::Cancel};  // the dialog's, the main window's
    rec_.fileAnswers = {QString::fromStdString(Path(c.name))};
    w_.close();
    QCoreApplication::processEvents();
    ASSERT_EQ(rec_.saveQuestions.size(), 2);
    EXPECT_EQ(rec_.saveQuestions[0], Question({}, "thoát chương trình"));
    EXPECT_EQ(Read(Path(c.name)), "A B");
    EXPECT_TRUE(w_.isVisible());
    ASSERT_TRUE(d && d->isVisible());
    const size_t box = static_cast<size_t>(c.box);
    EXPECT_EQ(d->txtFile[box + 3]->text().toStdString(), Path(c.name));
    EXPECT_EQ(d->txtFile[4 - box]->text(), QString());
    EXPECT_EQ(d->txtReport[box]->toPlainText(), QStringLiteral("A B"));
    rec_.saveQuestions.clear();
    CloseAndDelete(d);
    EXPECT_TRUE(rec_.saveQuestions.isEmpty()) << rec_.saveQuestions.join('\n').toStdString();
    EXPECT_TRUE(d.isNull());
  }
}

// Quitting the program while the dialog holds changed text asks first: Hủy keeps
// the program, Không ghi ends it, Ghi writes the text and ends it. When the main
// window then stays for its own text, the text not written is still a change.
TEST_F(DeformationDialog, QuittingTheProgramAsksAboutChangedText) {
  const std::string bd = "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n";
  const struct Case {
    const char* what;
    bool edited;
    bool viewEdited;  // the main window's view, asked about after the dialog
    std::deque<SaveAnswer> answers;
    bool ends, written;
  } cases[] = {
      {"unchanged", false, false, {}, true, false},
      {"Hủy", true, false, {SaveAnswer::Cancel}, false, false},
      {"Không ghi", true, false, {SaveAnswer::Discard}, true, false},
      {"Ghi", true, false, {SaveAnswer::Save}, true, true},
      {"Không ghi, the main window stays", true, true, {SaveAnswer::Discard, SaveAnswer::Cancel}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w_.SetViewText("");
    w_.show();
    const std::string config = Write("BD.CFG", bd);
    QPointer<frmChuyenDich> d = OpenMode(2);
    d->SelectTab(2);
    rec_.fileAnswers = {QString::fromStdString(config)};
    d->Browse(4);
    if (c.edited) TypeLine(d->txtReport[1], "B: A B");
    if (c.viewEdited) QTest::keyClicks(w_.rtbView, QStringLiteral("x"));
    const QString text = d->txtReport[1]->toPlainText();
    rec_.saveQuestions.clear();
    rec_.saveAnswers = c.answers;
    const int ends = rec_.ends;
    w_.close();
    QCoreApplication::processEvents();
    ASSERT_EQ(rec_.saveQuestions.size(), c.answers.size());
    EXPECT_EQ(rec_.saveQuestions.value(0), c.edited ? Question(config, "thoát chương trình") : QString());
    EXPECT_EQ(rec_.ends - ends, c.ends ? 1 : 0);
    EXPECT_EQ(w_.isVisible(), !c.ends);
    EXPECT_EQ(Read(config), c.written ? "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\nB: A B" : bd);
    ASSERT_TRUE(d);
    if (!c.ends) {
      // The program stays: so does the dialog, its text still a change.
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(d->txtReport[1]->toPlainText(), text);
      rec_.saveQuestions.clear();
      CloseDropping(d);
      EXPECT_EQ(rec_.saveQuestions, QStringList(Question(config, "đóng cửa sổ")));
      EXPECT_TRUE(d.isNull());
    }
    if (d) CloseDropping(d);  // the program here goes on after its end
  }
}

// Every file the dialog reads, chosen with "..." or typed into its path box,
// is read as a job reads its data, and judged whole before any question about
// the text boxes' changes: a teammate's link in the team's folder (anyone may
// write it), whether it leads to the user's private file or to nothing, a
// FIFO, a file over the size bound (40 GB, sparse) or over the line bound is
// refused with the jobs' reason. Nothing is asked, the text boxes keep their
// changes and a chosen name is not taken; no table fills the view and nothing
// is drawn. A link in the user's own folder is followed as before.
TEST_F(DeformationDialog, AFileThatCannotBeDataIsRefusedBeforeAnythingIsAsked) {
  const std::string base = Cycle("ck1.HHH", "1", "01/05/2009", "1 A 10.0000\r\n2 B 20.0000\r\n");
  const std::string current = Cycle("ck2.HHH", "2", "01/06/2009", "1 A 9.9980\r\n2 B 19.9990\r\n");
  const std::string group = Write("nhom.txt", "A\r\n");
  const std::string config = Write("BD.CFG", "200\r\n1000\r\n2\r\nck1.HHH\r\nck2.HHH\r\nS: A B\r\n");
  // The user's private folder, its files good ones of each kind; the team's
  // folder, where a teammate put links to them.
  const QString priv = dir_.path() + QStringLiteral("/riêng"), team = dir_.path() + QStringLiteral("/nhóm"),
                own = dir_.path() + QStringLiteral("/của tôi");
  for (const QString& folder : {priv, team, own}) ASSERT_TRUE(QDir().mkdir(folder));
  ASSERT_TRUE(QFile::setPermissions(priv, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_TRUE(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 0777), 0);
  const auto shown = [](const std::string& path) { return Tcvn3ToUtf8(PathForMessage(path)); };
  std::vector<test::NotData> names = test::MakeNotData(Path("lon.txt"), Path("ong.txt"), "", "");
  ASSERT_EQ(names.size(), 2u);
  {
    std::ofstream many(Path("nhieu.txt"), std::ios::binary);
    many << std::string(kMostDataLines + 1, '\n');
  }
  names.push_back({Path("nhieu.txt"), "tệp có quá nhiều dòng: " + std::to_string(kMostDataLines + 1) +
                                          " dòng, tệp dữ liệu không được quá " + std::to_string(kMostDataLines) +
                                          " dòng"});
  for (const auto& [name, from] : {std::pair("NHOM.TXT", group), std::pair("BD.CFG", config),
                                   std::pair("CK.HHH", base), std::pair("KHONG.TXT", std::string())}) {
    const std::string target = (priv + QLatin1Char('/') + QString::fromUtf8(name)).toStdString();
    if (!from.empty()) ASSERT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(target)));
    for (const QString& folder : {team, own})
      ASSERT_TRUE(QFile::link(QString::fromStdString(target), folder + QLatin1Char('/') + QString::fromUtf8(name)));
    const std::string link = (team + QLatin1Char('/') + QString::fromUtf8(name)).toStdString();
    names.push_back({link, "liên kết " + shown(link) +
                               " nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: " + shown(target)});
  }

  // Where the dialog reads a file the user names: the tab, the path box, and
  // whether the name is chosen with "..." (else typed, then Chấp nhận).
  const struct Reader {
    const char* what;
    int tab, pathBox;
    bool browse;
  } readers[] = {
      {"the group file chosen", 0, 3, true},   {"the group file typed", 0, 3, false},
      {"the configuration chosen", 1, 4, true}, {"the configuration typed", 1, 4, false},
      {"the base cycle typed", 0, 0, false},
  };
  for (const Reader& r : readers) {
    for (const test::NotData& n : names) {
      SCOPED_TRACE(std::string(r.what) + ": " + n.path);
      // Changes typed into both text boxes over their files.
      frmChuyenDich* d = OpenMode(1);
      rec_.fileAnswers = {QString::fromStdString(group), QString::fromStdString(config)};
      d->Browse(3);
      d->Browse(4);
      Type(d->txtReport[0], "\nB");
      Type(d->txtReport[1], "\nT: B");
      const QString groupText = d->txtReport[0]->toPlainText(), configText = d->txtReport[1]->toPlainText();
      d->txtFile[0]->setText(QString::fromStdString(base));
      d->txtFile[2]->setText(QString::fromStdString(current));
      // A base cycle refused: the group file is not written either.
      if (r.pathBox == 0) d->txtFile[3]->clear();
      d->SelectTab(r.tab);
      w_.SetViewText("old");
      rec_.messages.clear();
      rec_.saveQuestions.clear();
      // Were the dialog to ask first, Không ghi lets it read.
      rec_.saveAnswers = {SaveAnswer::Discard};
      const QString pathBox = d->txtFile[static_cast<size_t>(r.pathBox)]->text();
      const int drawn = shown_;
      if (r.browse) {
        rec_.fileAnswers = {QString::fromStdString(n.path)};
        d->Browse(r.pathBox);
      } else {
        d->txtFile[static_cast<size_t>(r.pathBox)]->setText(QString::fromStdString(n.path));
        d->Accept();
      }
      EXPECT_EQ(rec_.messages, QStringList{QString::fromStdString("Quorvil 3.0 for Windows|Không đọc được tệp: " +
                                                                  shown(n.path) + " (" + n.reason + ")")});
      EXPECT_TRUE(rec_.saveQuestions.isEmpty());
      EXPECT_EQ(d->txtReport[0]->toPlainText(), groupText);
      EXPECT_EQ(d->txtReport[1]->toPlainText(), configText);
      if (r.browse) EXPECT_EQ(d->txtFile[static_cast<size_t>(r.pathBox)]->text(), pathBox);
      EXPECT_EQ(View(), "old");
      EXPECT_EQ(shown_, drawn);
      EXPECT_EQ(Read(group), "A\r\n");
      EXPECT_EQ(Read(config), "200\r\n1000\r\n2\r\nck1.HHH\r\nck2.HHH\r\nS: A B\r\n");
      rec_.saveAnswers.clear();
      CloseDropping(d);
    }
  }

  // The same links in the user's own folder lead to the user's files.
  frmChuyenDich* d = OpenMode(1);
  rec_.messages.clear();
  rec_.fileAnswers = {own + QStringLiteral("/NHOM.TXT"), own + QStringLiteral("/BD.CFG")};
  d->Browse(3);
  d->Browse(4);
  EXPECT_EQ(d->txtReport[0]->toPlainText(), QStringLiteral("A"));
  EXPECT_EQ(d->txtReport[1]->toPlainText(), QStringLiteral("200\n1000\n2\nck1.HHH\nck2.HHH\nS: A B"));
  d->txtFile[0]->setText(own + QStringLiteral("/CK.HHH"));
  d->txtFile[2]->setText(QString::fromStdString(current));
  d->Accept();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_NE(View().find(T("Mức so sánh giữa chu kỳ: 2 so với chu kỳ 1")), std::string::npos);
  CloseDropping(d);
}

}  // namespace
}  // namespace qv
