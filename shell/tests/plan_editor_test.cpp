// The horizontal network editor window: its views and what they write, the
// cell editor's keys, the options and the job buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <string>

#include "../../common/save/tests/interrupted_save.h"
#include "../../desktop/tests/save_dialog_driver.h"
#include "../../desktop/tests/wait_for.h"
#include "engine_state.h"
#include "frmluoimatbang.h"
#include "jobdialog.h"
#include "mainwindow.h"
#include "numtext.h"
#include "plangridview.h"
#include "reportview.h"
#include "shell_test_util.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "uiparts.h"
#include "../../common/tests/read_only_folder.h"

namespace qv {
namespace {

std::string FixtureBytes(const char* name) {
  std::string b;
  EXPECT_TRUE(ReadFileBytes(std::string(QUORVIL_SHELL_FIXTURES "/") + name, b)) << name;
  return b;
}

using test::ReadOnlyFolder;

class PlanEditor : public test::MainWindowTest {
 protected:
  void SetUp() override {
    w_.Load();
    InstallPlanEditor(w_);
  }

  std::string Path(const char* name) const {
    return (dir_.path() + QLatin1Char('/') + QString::fromUtf8(name)).toStdString();
  }
  std::string Write(const char* name, const std::string& bytes) {
    const std::string p = Path(name);
    EXPECT_TRUE(WriteFileAtomic(p, bytes));
    return p;
  }
  std::string Read(const std::string& path) {
    std::string b;
    return ReadFileBytes(path, b) ? b : "<missing>";
  }
  // Opens the editor from the main window's menu on `file`.
  frmLuoiMatBang* Open(const std::string& file) {
    w_.CurrentDataFile() = file;
    w_.mnuLuoiMatBang->trigger();
    QApplication::processEvents();
    return w_.findChild<frmLuoiMatBang*>();
  }
  // Opens the editor with no file, `named` (the file a test will name) not there yet.
  frmLuoiMatBang* OpenWithNoFile(const std::string& named) {
    QFile::remove(QString::fromStdString(named));
    return Open("");
  }
  // Types `text` into the first cell of `component` and leaves the cell with Down,
  // as a user edits the grid.
  static void TypeFirstCell(frmLuoiMatBang* e, int component, const char* text) {
    e->SelectComponent(component);
    e->GridView()->OpenEditor();  // on the first cell
    e->txtCell->setText(QString::fromUtf8(text));
    QTest::keyClick(e->txtCell, Qt::Key_Down);
  }
  // Types `text` as a user does: into "Theo thứ tự" when `textView`, else as the
  // network's name in the grid.
  static void TypeWork(frmLuoiMatBang* e, bool textView, const char* text) {
    if (textView) {
      e->SelectTab(1);
      QTest::keyClicks(e->rtbView, QString::fromUtf8(text));
    } else {
      TypeFirstCell(e, kComponentName, text);
    }
  }
  // What the shown view holds, in TCVN3.
  static std::string Shown(frmLuoiMatBang* e) {
    if (!e->TextViewShown()) return e->Grid().Cell(0, 0);
    std::string text;
    EXPECT_TRUE(e->rtbView->Tcvn3Text(text));
    return text;
  }
  std::string Report(frmLuoiMatBang* e) {
    std::string out;
    Utf8ToTcvn3(e->txtReport->toPlainText().toStdString(), out);
    return out;
  }
  // Clicks tab `tab` of an editor with no file as a user does, the question about
  // unsaved changes answered `answer` and a name asked for answered `file`; with no
  // answer no question may come. Checks the question's words for that tab.
  void ClickTabOverWork(frmLuoiMatBang* e, int tab, std::optional<SaveAnswer> answer,
                        const QString& file) {
    rec_.saveQuestions.clear();
    rec_.saveAnswers.clear();
    if (answer) rec_.saveAnswers = {*answer};
    rec_.fileAnswers.clear();
    if (!file.isEmpty()) rec_.fileAnswers = {file};
    QTest::mouseClick(e->TabStrip1, Qt::LeftButton, {}, e->TabStrip1->tabRect(tab).center());
    if (!answer) {
      EXPECT_TRUE(rec_.saveQuestions.isEmpty());
      return;
    }
    ASSERT_EQ(rec_.saveQuestions.size(), 1);
    EXPECT_EQ(rec_.saveQuestions[0].section(QLatin1Char('|'), 1),
              U("Lưới mặt bằng có thay đổi chưa ghi vào tệp.\nGhi lại trước khi chuyển sang ") +
                  (tab == 0 ? U("\"Theo nhóm\"?") : U("\"Theo thứ tự\"?")));
  }

};

TEST_F(PlanEditor, OpeningAndClosingNeverRewritesTheFile) {
  // A levelling file fails the check: its report, its text, its bytes kept.
  const std::string level = Write("cao do.txt", T("Lưới độ cao\r\n2 1 1\r\n1 10.5\r\nA\r\nB\r\n"));
  const std::string levelBytes = Read(level);
  frmLuoiMatBang* e = Open(level);
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->TextViewShown());
  EXPECT_EQ(e->TabStrip1->currentIndex(), 1);
  EXPECT_NE(Report(e).find(T("Dòng 2:")), std::string::npos);
  std::string shown;
  ASSERT_TRUE(e->rtbView->Tcvn3Text(shown));
  EXPECT_EQ(shown, levelBytes);
  e->close();
  EXPECT_EQ(Read(level), levelBytes);

  // A network typed with its own spacing and digits: shown in the grid, and
  // neither the switch to the text nor the closing writes it.
  const std::string network = FixtureBytes("plan_network.dat");
  const std::string path = Write("net.dat", network);
  e = Open(path);
  EXPECT_FALSE(e->TextViewShown());
  EXPECT_EQ(e->Record().NumAngles, 14);
  e->SelectComponent(kComponentKnown);
  e->SelectTab(1);
  EXPECT_EQ(Read(path), network);
  e->SelectTab(0);
  e->SelectComponent(kComponentAngles);
  e->close();
  EXPECT_EQ(Read(path), network);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();

  // A changed cell is written at the closing, in the writer's layout, with
  // every other number as the file had it.
  e = Open(path);
  EXPECT_EQ(e->CurrentComponent(), kComponentAngles);  // as it was at the closing
  EXPECT_TRUE(e->lstThanhPhan->selectedItems().isEmpty());
  TypeFirstCell(e, kComponentPoints, "DC1A");
  e->close();
  const std::string written = Read(path);
  EXPECT_NE(written, network);
  EXPECT_NE(written.find("\r\nDC1A" + std::string(7, ' ') + "25.3\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\r\nDC4LONGN   28.0\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n4  4 1 6 279 53 24.63 2.5\r\n"), std::string::npos);
  EXPECT_NE(written.find("\r\n6  6 3 694.663 0.004\r\n"), std::string::npos);
}

TEST_F(PlanEditor, TheTextViewWritesItsChangesBeforeTheCheck) {
  const std::string network = FixtureBytes("plan_network.dat");
  const std::string path = Write("net.dat", network);
  frmLuoiMatBang* e = Open(path);
  e->SelectTab(1);
  ASSERT_TRUE(e->TextViewShown());
  QTextCursor c(e->rtbView->document()->firstBlock());
  c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  c.insertText(QString::fromUtf8("Lưới mới"));
  e->SelectTab(0);
  EXPECT_FALSE(e->TextViewShown());
  EXPECT_EQ(e->Record().NetName, T("Lưới mới"));
  EXPECT_EQ(Read(path), T("Lưới mới") + network.substr(network.find("\r\n")));

  // A text that breaks the check is written all the same and stays shown.
  e->SelectTab(1);
  e->rtbView->appendPlainText(QStringLiteral("x"));
  c = QTextCursor(e->rtbView->document()->findBlockByNumber(1));
  c.insertText(QStringLiteral("x"));
  e->SelectTab(0);
  EXPECT_TRUE(e->TextViewShown());
  EXPECT_EQ(e->TabStrip1->currentIndex(), 1);
  EXPECT_EQ(Read(path).substr(0, 20), T("Lưới mới\r\nx14 11 1 5"));
  EXPECT_EQ(e->Record().NetName, T("Lưới mới"));
}

TEST_F(PlanEditor, EnterInTheLastCellAppendsARowAndReopensOnIt) {
  frmLuoiMatBang* e = Open("");
  ASSERT_TRUE(e);
  e->SelectComponent(kComponentAngles);
  ASSERT_EQ(e->MSFGrid->model()->rowCount(), 1);
  e->MSFGrid->setCurrentIndex(e->MSFGrid->model()->index(0, 7));
  e->GridView()->OpenEditor();
  ASSERT_TRUE(e->txtCell->isVisible());
  QTest::keyClicks(e->txtCell, QStringLiteral("2.5"));
  // The press reaches the cell editor; the release, the grid that took the focus.
  QTest::keyPress(e->txtCell, Qt::Key_Return);
  QTest::keyRelease(e->MSFGrid, Qt::Key_Return);
  EXPECT_EQ(e->Grid().Rows(), 3);
  EXPECT_EQ(e->Grid().Cell(2, 0), "2");
  EXPECT_EQ(e->Grid().Cell(1, 7), "2.5");
  EXPECT_EQ(e->Grid().Row(), 2);
  EXPECT_EQ(e->Grid().Col(), 1);
  EXPECT_TRUE(e->txtCell->isVisible());
  EXPECT_EQ(e->MSFGrid->model()->rowCount(), 2);
  EXPECT_EQ(e->MSFGrid->model()->index(1, 0).data().toString(), QStringLiteral("2"));

  // Esc drops what was typed; Left at the start of the text moves left.
  QTest::keyClicks(e->txtCell, QStringLiteral("9"));
  QTest::keyClick(e->txtCell, Qt::Key_Escape);
  EXPECT_FALSE(e->txtCell->isVisible());
  EXPECT_EQ(e->Grid().Cell(2, 1), "");
  e->MSFGrid->setCurrentIndex(e->MSFGrid->model()->index(0, 3));
  e->GridView()->OpenEditor();
  QTest::keyClicks(e->txtCell, QStringLiteral("12"));
  QTest::keyClick(e->txtCell, Qt::Key_Home);
  QTest::keyClick(e->txtCell, Qt::Key_Left);
  EXPECT_EQ(e->Grid().Cell(1, 3), "12");
  EXPECT_EQ(e->Grid().Col(), 2);
  EXPECT_TRUE(e->txtCell->isVisible());
  EXPECT_EQ(e->txtCell->selectedText(), e->txtCell->text());
}

// A cell takes only what the file keeps as typed: a number cell one number with
// "." as its decimal point (a whole one without a fraction), the point-name
// cell one word of at most 8 characters. A refused text is told, stays in the
// open editor, and the file keeps the earlier value.
TEST_F(PlanEditor, ACellRefusesWhatTheFileWouldNotKeepAsTyped) {
  const std::string network = FixtureBytes("plan_network.dat");
  const std::string seconds = "\r\n1  7 2 4 350 47 ";  // the first angle up to its seconds
  const std::string degrees = "\r\n1  7 2 4 350 47 00.92\r\n";
  const std::string accuracy = "\r\n2 0.3 0.2 1 5000\r\n";
  const std::string name = "\r\nDC1        25.3\r\n";
  enum Said { Taken, Number, Whole, Name, TooLarge, NegativeDegrees, NegativeMinutes };
  const char* const said[] = {"", ": cần một số, dùng dấu chấm \".\" làm dấu thập phân.",
                              ": cần một số nguyên, không có phần thập phân.",
                              ": tên điểm có nhiều nhất 8 ký tự, không có dấu cách.",
                              ": số quá lớn, cần một số nguyên từ -2147483648 đến 2147483647.",
                              ": số độ không được âm.", ": số phút không được âm."};
  const struct Case {
    const char* typed;
    int component, row, col;
    Said message;
    const char* what;  // the column (or value) the message names
    std::string line;  // in the file after Tệp > Ghi tệp
  } cases[] = {
      // A real number: the seconds of an angle.
      {"abc", kComponentAngles, 1, 6, Number, "Cột Giây", seconds + "00.92\r\n"},
      {"31,07", kComponentAngles, 1, 6, Number, "Cột Giây", seconds + "00.92\r\n"},
      {"1.2.3", kComponentAngles, 1, 6, Number, "Cột Giây", seconds + "00.92\r\n"},
      {"12abc", kComponentAngles, 1, 6, Number, "Cột Giây", seconds + "00.92\r\n"},
      // A number taken is written with the digits typed, without the blanks.
      {"3.107e1", kComponentAngles, 1, 6, Taken, "", seconds + "3.107e1\r\n"},
      {"  +31.07 ", kComponentAngles, 1, 6, Taken, "", seconds + "+31.07\r\n"},
      {"31.07", kComponentAngles, 1, 6, Taken, "", seconds + "31.07\r\n"},
      {"25,4", kComponentPoints, 1, 2, Number, "Cột Độ cao (m)", name},
      // A sigma left out is the default one; the accuracy values are no such.
      {"", kComponentAngles, 4, 7, Taken, "", "\r\n4  4 1 6 279 53 24.63\r\n"},
      {"", kComponentAccuracy, 1, 1, Number, "Sai số trung phương đo góc", accuracy},
      {"1,5", kComponentAccuracy, 1, 1, Number, "Sai số trung phương đo góc", accuracy},
      {"1.5", kComponentAccuracy, 1, 1, Taken, "", "\r\n1.5 0.3 0.2 1 5000\r\n"},
      // A whole number: degrees, the diagram's scale, a datum flag.
      {"12.5", kComponentAngles, 1, 4, Whole, "Cột Độ", degrees},
      {"31,07", kComponentAngles, 1, 4, Number, "Cột Độ", degrees},
      {"abc", kComponentAngles, 1, 4, Number, "Cột Độ", degrees},
      {"1e10", kComponentAngles, 1, 4, TooLarge, "Cột Độ", degrees},
      {" 1.2e2 ", kComponentAngles, 1, 4, Taken, "", "\r\n1  7 2 4 1.2e2 47 00.92\r\n"},
      {"12", kComponentAngles, 1, 4, Taken, "", "\r\n1  7 2 4 12 47 00.92\r\n"},
      // A minus, on a 0 too: the 47 minutes after it would lose it.
      {"-9", kComponentAngles, 1, 4, NegativeDegrees, "Cột Độ", degrees},
      {"-0", kComponentAngles, 1, 4, NegativeDegrees, "Cột Độ", degrees},
      {"-0", kComponentAngles, 1, 5, NegativeMinutes, "Cột Phút", degrees},
      {"0", kComponentAngles, 1, 4, Taken, "", "\r\n1  7 2 4 0 47 00.92\r\n"},
      {"2500.5", kComponentAccuracy, 5, 1, Whole, "Tỷ lệ vẽ sơ đồ lưới", accuracy},
      {"", kComponentAccuracy, 5, 1, Taken, "", "\r\n2 0.3 0.2 1 0\r\n"},
      {"0.4", kComponentKnown, 1, 4, Whole, "Cột L.điểm", "\r\n2 2345000.000 563000.000\r\n"},
      {"0", kComponentKnown, 1, 4, Taken, "", "\r\n2 2345000.000 563000.000   0\r\n"},
      // A point name: the file keeps 8 characters of one word.
      {"TRAMTHIET", kComponentPoints, 1, 1, Name, "Cột Tên điểm", name},
      {"TRAM 5", kComponentPoints, 1, 1, Name, "Cột Tên điểm", name},
      {"TRAMTHIE", kComponentPoints, 1, 1, Taken, "", "\r\nTRAMTHIE   25.3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.typed + "\" in component " + std::to_string(c.component) +
                 ", cell " + std::to_string(c.row) + "," + std::to_string(c.col));
    const std::string path = Write("net.dat", network);
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    e->SelectComponent(c.component);
    const std::string before = e->Grid().Cell(c.row, c.col);
    e->MSFGrid->setCurrentIndex(e->MSFGrid->model()->index(c.row - 1, c.col));
    e->GridView()->OpenEditor();
    ASSERT_TRUE(e->txtCell->isVisible());
    if (*c.typed)
      QTest::keyClicks(e->txtCell, QString::fromUtf8(c.typed));
    else
      QTest::keyClick(e->txtCell, Qt::Key_Delete);  // the whole text is selected
    rec_.messages.clear();
    QTest::keyClick(e->txtCell, Qt::Key_Return);
    if (c.message != Taken) {
      EXPECT_EQ(rec_.messages,
                QStringList{U("Quorvil 3.0 for Windows|") + U(c.what) + U(said[c.message])});
      EXPECT_TRUE(e->txtCell->isVisible());
      EXPECT_EQ(e->txtCell->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(e->Grid().Cell(c.row, c.col), before);
      QTest::keyClick(e->txtCell, Qt::Key_Escape);  // else the closing below stops on it
    } else {
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_FALSE(e->txtCell->isVisible());
    }
    e->mnuFileSave->trigger();
    const std::string saved = Read(path);
    EXPECT_NE(saved.find(c.line), std::string::npos) << saved;
    e->close();
  }
}

TEST_F(PlanEditor, OptionsFollowTheSettingsAndReachTheEngineOnlyWithAJob) {
  const std::string path = Write("net.dat", FixtureBytes("plan_network.dat"));
  w_.Settings().KoBS = 0.9996;
  w_.Settings().ppTinhMB = 2;
  frmLuoiMatBang* e = Open(path);
  EXPECT_EQ(e->cmbQChieu->currentText(), QStringLiteral("VN 2000"));
  EXPECT_EQ(e->cmbKo->currentText(), QString::fromUtf8("Múi 6 độ"));
  EXPECT_TRUE(e->cmbKo->isEnabled());
  EXPECT_FALSE(e->txtDoLechGH->isEnabled());

  e->cmbQChieu->setCurrentIndex(1);
  emit e->cmbQChieu->activated(1);  // "HN 1972"
  EXPECT_FALSE(e->cmbKo->isEnabled());
  e->optPPT[1]->setChecked(true);
  EXPECT_TRUE(e->txtDoLechGH->isEnabled());
  e->txtDoLechGH->setText(QStringLiteral("2.5"));

  // The check takes no option.
  EXPECT_EQ(e->CheckErrors(), JobOutcome::Checked);
  EXPECT_EQ(w_.Settings().KoBS, 0.9996);
  EXPECT_EQ(w_.Settings().ppTinhMB, 2);

  w_.Engine().Options.ScaleFactorK0 = 0.5;
  EXPECT_EQ(e->Preliminary(), JobOutcome::Done) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(w_.Settings().KoBS, 1);
  EXPECT_EQ(w_.Engine().Options.ScaleFactorK0, 1);
  EXPECT_EQ(w_.Settings().ppTinhMB, 1);
  EXPECT_EQ(w_.Engine().Options.AdjustMethod, 1);
  EXPECT_EQ(w_.Settings().mbDolechGH, 2.5);
  EXPECT_EQ(w_.Engine().Options.DeviationLimit, 2.5);
  EXPECT_EQ(w_.Engine().Options.NetworkType, 2);
  // The report fills the main window; the editor keeps its own file.
  const std::string kl = Path("NET.KL");
  EXPECT_EQ(w_.ShownFile(), kl);
  EXPECT_TRUE(FileExists(Path("NET.XY")));
  EXPECT_EQ(e->EditorDataFile(), path);
  EXPECT_EQ(w_.CurrentDataFile(), path);

  // The Tools items hand the reports over by their result names (the test
  // folder has no converter, which each item reports).
  const qsizetype before = rec_.messages.size();
  e->MakeKhaiLuocWordFile();
  EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QString::fromStdString(kl)));
  e->MakeBSaiWordFile();
  EXPECT_TRUE(QApplication::clipboard()->text().endsWith(QString::fromStdString(Path("NET.BS"))));
  EXPECT_EQ(rec_.messages.size(), before + 2);
}

// A limit or a projection height that is not one number stops "Khái lược": the
// message names the box and says that "." is the decimal point, the box has the
// focus back with its text, no job runs and the settings keep their values.
// Mended, the same button runs the job.
TEST_F(PlanEditor, OptionBoxThatIsNoNumberIsRefusedAndNoJobRuns) {
  const std::string path = Write("net.dat", FixtureBytes("plan_network.dat"));
  w_.Settings().mbDolechGH = 3;
  w_.Settings().HoBS = 7;
  w_.Settings().ppTinhMB = 2;
  frmLuoiMatBang* e = Open(path);
  e->optPPT[1]->setChecked(true);
  e->show();
  QApplication::setActiveWindow(e);
  const QString decimal = QString::fromUtf8(": cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
  const struct {
    NumberBox* box;
    const char* typed;
    const char* named;
  } cases[] = {{e->txtDoLechGH, "2,5", "Độ lệch gh"},
               {e->txtDoLechGH, "", "Độ lệch gh"},
               {e->txtHo, "25,5", "Độ cao mặt chiếu"},
               {e->txtHo, "1/2", "Độ cao mặt chiếu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    rec_.messages.clear();
    e->txtDoLechGH->setText(QStringLiteral("2.5"));
    e->txtHo->setText(QStringLiteral("0"));
    c.box->setText(QString::fromUtf8(c.typed));
    QTest::mouseClick(e->cmbTinhKhaiLuoc, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(rec_.messages.size(), 1);
    EXPECT_TRUE(rec_.messages[0].endsWith(QString::fromUtf8("|Ô ") + QString::fromUtf8(c.named) + decimal))
        << rec_.messages[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), c.box);
    EXPECT_EQ(c.box->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(w_.Settings().mbDolechGH, 3);
    EXPECT_EQ(w_.Settings().HoBS, 7);
    EXPECT_EQ(w_.Settings().ppTinhMB, 2);
    EXPECT_FALSE(FileExists(Path("NET.KL")));
    EXPECT_TRUE(w_.ShownFile().empty());
  }
  // A constrained network does not use the limit: its greyed box, holding a text
  // it would refuse, neither stops the job nor changes the stored limit.
  rec_.messages.clear();
  e->optPPT[0]->setChecked(true);
  ASSERT_FALSE(e->txtDoLechGH->isEnabled());
  e->txtDoLechGH->setText(QStringLiteral("2,5"));
  e->txtHo->setText(QStringLiteral("0"));
  EXPECT_EQ(e->Preliminary(), JobOutcome::Done) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(w_.Settings().mbDolechGH, 3);
  EXPECT_EQ(w_.Settings().ppTinhMB, 2);
  ASSERT_TRUE(std::filesystem::remove(Path("NET.KL")));
  e->optPPT[1]->setChecked(true);

  rec_.messages.clear();
  e->txtDoLechGH->setText(QStringLiteral("2.5"));
  e->txtHo->setText(QStringLiteral("0"));
  EXPECT_EQ(e->Preliminary(), JobOutcome::Done) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(w_.Settings().mbDolechGH, 2.5);
  EXPECT_EQ(w_.Engine().Options.DeviationLimit, 2.5);
  EXPECT_TRUE(FileExists(Path("NET.KL")));
}

TEST_F(PlanEditor, AdjustmentWithoutApproximateCoordinatesRunsNothing) {
  const std::string path = Write("net.dat", FixtureBytes("plan_network.dat"));
  frmLuoiMatBang* e = Open(path);
  EXPECT_EQ(e->Adjust(), JobOutcome::CheckFailed);
  EXPECT_NE(Report(e).find(T("Không tìm thấy tệp tọa độ gần đúng")), std::string::npos);
  EXPECT_FALSE(FileExists(Path("NET.BS")));
  EXPECT_FALSE(FileExists(Path("NET.OXY")));
  EXPECT_TRUE(w_.ShownFile().empty());

  // The preliminary computation makes them; then the adjustment runs.
  ASSERT_EQ(e->Preliminary(), JobOutcome::Done);
  ASSERT_EQ(e->Adjust(), JobOutcome::Done) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(w_.ShownFile(), Path("NET.BS"));
  EXPECT_TRUE(FileExists(Path("NET.OXY")));
}

TEST_F(PlanEditor, FileNewOnAnExistingNameAsksFirst) {
  const std::string network = FixtureBytes("plan_network.dat");
  const std::string path = Write("net.dat", network);
  frmLuoiMatBang* e = Open("");
  rec_.fileAnswers = {QString::fromStdString(path), QString::fromStdString(path)};
  rec_.questionAnswers = {false, true};
  e->FileNew();
  EXPECT_EQ(rec_.questions.size(), 1);
  EXPECT_EQ(e->EditorDataFile(), "");
  e->FileNew();
  EXPECT_EQ(rec_.questions.size(), 2);
  EXPECT_EQ(e->EditorDataFile(), path);
  EXPECT_EQ(Read(path), network);  // nothing is written before a save
  e->close();
  EXPECT_EQ(Read(path), "\r\n0 0 0 0 0\r\n0 0 0 0 0\r\n");
}

// "Tạo tệp mới" on the name of an existing file, through the program's own save
// dialog: nothing is written yet, so the dialog does not ask about replacing; the
// editor asks once, in the words of what will happen, and about unsaved edits
// only when there are some.
// A copy of the existing file's earlier text that an interrupted save left is
// named under the question.
TEST_F(PlanEditor, NewOnAnExistingNameAsksAboutThatFileOnce) {
  const std::string network = FixtureBytes("plan_network.dat");
  w_.Hooks().newFileName = DesktopUiHooks().newFileName;  // the real dialog
  const struct {
    const char* name;
    bool edited, interrupted;
  } cases[] = {{"without edits", false, false},
               {"with edits", true, false},
               {"a copy an interrupted save left", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("net.dat", network);
    const std::string existing = Write("cu.dat", network);
    QString left;
    if (c.interrupted) {
      ASSERT_NO_FATAL_FAILURE(test::InterruptSave(existing, "cut\r\n"));
      left = QStringLiteral("\n\n") + QString::fromStdU32String(Tcvn3ToU32(EarlierCopiesNotice(existing)));
    }
    const std::string before = Read(existing);
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    if (c.edited) {
      TypeFirstCell(e, kComponentName, "Ten moi");
    }
    rec_.questions.clear();
    rec_.saveQuestions.clear();
    rec_.questionAnswers = {true};
    rec_.saveAnswers = {SaveAnswer::Discard};
    QStringList dialogQuestions;
    {
      const test::SaveDialogDriver user(dir_.path(), QStringLiteral("cu.dat"), true);
      e->mnuFileNew->trigger();
      dialogQuestions = user.Questions();
      EXPECT_EQ(user.Dialogs(), 1);
    }
    EXPECT_TRUE(dialogQuestions.isEmpty()) << dialogQuestions.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rec_.questions,
              QStringList{U("Quorvil 3.0 for Windows|Tệp ") + QString::fromStdString(existing) +
                          U(" đã có.\nTạo tệp mới sẽ thay nội dung của tệp này bằng lưới mới khi ghi. Tiếp tục?") +
                          left});
    EXPECT_EQ(rec_.saveQuestions.size(), c.edited ? 1 : 0);
    EXPECT_EQ(e->EditorDataFile(), existing);
    EXPECT_EQ(Read(existing), before);
    EXPECT_EQ(Read(path), network);
    e->close();
  }
}

// The editor is a dialog window of the main window: it stays above it, and the
// menu item brings it back without emptying the report.
TEST_F(PlanEditor, BelongsToTheMainWindowAndComesBackWithTheReport) {
  w_.show();
  frmLuoiMatBang* e = Open(Write("net.dat", FixtureBytes("plan_network.dat")));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->windowType(), Qt::Dialog);
  EXPECT_EQ(e->parentWidget(), &w_);
  ASSERT_TRUE(e->windowHandle());
  EXPECT_EQ(e->windowHandle()->transientParent(), w_.windowHandle());
  EXPECT_FALSE(e->windowFlags() & Qt::WindowMinMaxButtonsHint);

  w_.SetViewText(T("báo cáo\r\n"));
  w_.SetCurrentFilePanel(Path("NET.BS"));
  w_.activateWindow();
  w_.mnuLuoiMatBang->trigger();
  EXPECT_EQ(w_.findChildren<frmLuoiMatBang*>().size(), 1);
  EXPECT_TRUE(e->isVisible());
  std::string view;
  ASSERT_TRUE(w_.ViewText(view));
  EXPECT_EQ(view, T("báo cáo\r\n"));
  EXPECT_FALSE(w_.Panels[0]->text().isEmpty());
}

// Ending the program asks once about edits the editor would lose: save them,
// drop them or stay; without edits it ends at once. A network typed with no file
// is asked about the same way, Ghi asking for its name.
TEST_F(PlanEditor, ProgramClosingAsksAboutUnsavedEdits) {
  const std::string network = FixtureBytes("plan_network.dat");
  struct Case {
    const char* name;
    bool edit;
    SaveAnswer answer;
    bool ends;
    bool written;
    bool noFile = false;
  };
  const Case cases[] = {
      {"cancel", true, SaveAnswer::Cancel, false, false},
      {"no edits", false, SaveAnswer::Cancel, true, false},
      {"don't save", true, SaveAnswer::Discard, true, false},
      {"save", true, SaveAnswer::Save, true, true},
      {"no file, don't save", true, SaveAnswer::Discard, true, false, true},
      {"no file, save", true, SaveAnswer::Save, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w_.show();
    const std::string path = Write("net.dat", network);
    frmLuoiMatBang* e = Open(c.noFile ? "" : path);
    ASSERT_TRUE(e);
    if (c.edit) {
      TypeFirstCell(e, kComponentPoints, "DC1A");
    }
    rec_.saveQuestions.clear();
    rec_.saveAnswers = {c.answer};
    rec_.fileAnswers = {QString::fromStdString(path)};
    const int ends = rec_.ends;
    w_.close();
    EXPECT_EQ(rec_.saveQuestions.size(), c.edit ? 1 : 0);
    EXPECT_EQ(rec_.ends - ends, c.ends ? 1 : 0);
    EXPECT_EQ(w_.isVisible(), !c.ends);
    EXPECT_EQ(Read(path) != network, c.written);
    if (c.written) {
      EXPECT_NE(Read(path).find("\r\nDC1A"), std::string::npos);
    }
    if (!c.ends) e->close();  // the editor's own closing saves
  }
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
}

// Open and New over edits the file lacks ask first, as ending the program does:
// Ghi writes them and goes on, Không ghi drops them and goes on, Hủy keeps the
// network shown with its edits. Without edits neither asks.
TEST_F(PlanEditor, OpenAndNewAskBeforeDroppingEdits) {
  const std::string network = FixtureBytes("plan_network.dat");
  const std::string other = Write("khac.dat", network);
  const std::string created = Path("moi.dat");
  const struct Case {
    bool open;  // Tệp > Mở, else Tệp > Tạo mới
    std::optional<SaveAnswer> answer;  // none: no edits
  } cases[] = {{true, SaveAnswer::Save},  {true, SaveAnswer::Discard},  {true, SaveAnswer::Cancel},
               {true, {}},                {false, SaveAnswer::Save}, {false, SaveAnswer::Discard},
               {false, SaveAnswer::Cancel}, {false, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.open ? "open" : "new") + (c.answer ? "" : ", no edits"));
    const std::string path = Write("net.dat", network);
    QFile::remove(QString::fromStdString(created));
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    if (c.answer) {
      TypeFirstCell(e, kComponentName, "Ten moi");
    }
    rec_.saveQuestions.clear();
    rec_.saveAnswers.clear();
    if (c.answer) rec_.saveAnswers = {*c.answer};
    rec_.fileAnswers = {QString::fromStdString(c.open ? other : created)};
    (c.open ? e->mnuFileOpen : e->mnuFileNew)->trigger();

    ASSERT_EQ(rec_.saveQuestions.size(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(rec_.saveQuestions[0].section(QLatin1Char('|'), 1),
                U("Lưới mặt bằng có thay đổi chưa ghi vào tệp ") + QString::fromStdString(path) +
                    U(".\nGhi lại trước khi ") + U(c.open ? "mở tệp khác" : "tạo tệp mới") + U("?"));
    }
    const bool kept = c.answer == SaveAnswer::Cancel;
    EXPECT_EQ(Read(path).find("Ten moi") != std::string::npos, c.answer == SaveAnswer::Save);
    EXPECT_EQ(e->EditorDataFile(), kept ? path : c.open ? other : created);
    EXPECT_EQ(e->Record().NetName.rfind("Ten moi", 0) == 0, kept);
    EXPECT_EQ(Read(other), network);
    EXPECT_EQ(Read(created), "<missing>");  // a new network is written at its first save
    e->close();
  }
}

// What the writer makes of an empty network named "Ten moi".
constexpr const char* kNamedEmptyNetwork = "Ten moi\r\n0 0 0 0 0\r\n0 0 0 0 0\r\n";

// With no file, Ghi tệp (Ctrl+S) asks for a name as Ghi tên mới does and writes
// the shown view there; a cancelled name changes nothing, and the work stays
// unsaved.
TEST_F(PlanEditor, SaveWithNoFileAsksForAName) {
  const struct Case {
    const char* name;
    bool textView;
    bool named;
    std::string bytes;  // of the file written
  } cases[] = {{"grid, named", false, true, kNamedEmptyNetwork},
               {"grid, cancelled", false, false, "<missing>"},
               {"text, named", true, true, "Ten moi"},
               {"text, cancelled", true, false, "<missing>"}};
  const std::string path = Path("moi.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmLuoiMatBang* e = OpenWithNoFile(path);
    ASSERT_TRUE(e);
    TypeWork(e, c.textView, "Ten moi");
    rec_.fileDialogDirs.clear();
    rec_.fileAnswers.clear();
    if (c.named) rec_.fileAnswers = {QString::fromStdString(path)};
    e->activateWindow();
    QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(rec_.fileDialogDirs.size(), 1);
    EXPECT_EQ(Read(path), c.bytes);
    EXPECT_EQ(e->EditorDataFile(), c.named ? path : "");
    EXPECT_EQ(e->Panels[0]->toolTip().toStdString(), e->EditorDataFile());
    EXPECT_EQ(e->TextViewShown(), c.textView);
    EXPECT_EQ(Shown(e), "Ten moi");
    rec_.saveQuestions.clear();
    rec_.saveAnswers = {SaveAnswer::Discard};
    e->close();
    EXPECT_EQ(rec_.saveQuestions.size(), c.named ? 0 : 1);
    EXPECT_FALSE(e->isVisible());
  }
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
}

// Closing (the close box or Tệp > Thoát) over work typed with no file asks Ghi /
// Không ghi / Hủy: Ghi asks for a name and closes once the file is written,
// Không ghi closes; Hủy, a cancelled name or a write that fails keep the window
// open with the work. With nothing typed it closes without a word.
TEST_F(PlanEditor, ClosingWithNoFileAsksAboutTypedWork) {
  const struct Case {
    const char* name;
    bool exitItem;  // Tệp > Thoát, else the close box
    bool textView;
    std::optional<SaveAnswer> answer;  // none: nothing typed
    bool named;   // Ghi is given a name
    bool locked;  // in a folder that cannot be written
    bool closes;
    std::string bytes;  // of the file named
  } cases[] = {
      {"save", false, false, SaveAnswer::Save, true, false, true, kNamedEmptyNetwork},
      {"save the text, Thoát", true, true, SaveAnswer::Save, true, false, true, "Ten moi"},
      {"save, name cancelled", false, false, SaveAnswer::Save, false, false, false, "<missing>"},
      {"save, write fails", true, false, SaveAnswer::Save, true, true, false, "<missing>"},
      {"save the text, write fails", false, true, SaveAnswer::Save, true, true, false, "<missing>"},
      {"don't save, Thoát", true, false, SaveAnswer::Discard, true, false, true, "<missing>"},
      {"don't save the text", false, true, SaveAnswer::Discard, true, false, true, "<missing>"},
      {"cancel", false, false, SaveAnswer::Cancel, true, false, false, "<missing>"},
      {"cancel the text, Thoát", true, true, SaveAnswer::Cancel, true, false, false, "<missing>"},
      {"nothing typed", false, false, {}, true, false, true, "<missing>"},
      {"nothing typed in the text, Thoát", true, true, {}, true, false, true, "<missing>"},
  };
  const QString locked = dir_.path() + QStringLiteral("/khoa");
  ASSERT_TRUE(QDir().mkpath(locked));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target =
        c.locked ? (locked + QStringLiteral("/moi.dat")).toStdString() : Path("moi.dat");
    QFile::remove(QString::fromStdString(target));
    frmLuoiMatBang* e = Open("");
    ASSERT_TRUE(e);
    if (c.answer) {
      TypeWork(e, c.textView, "Ten moi");
    } else if (c.textView) {
      e->SelectTab(1);
    }
    rec_.messages.clear();
    rec_.saveQuestions.clear();
    rec_.saveAnswers.clear();
    if (c.answer) rec_.saveAnswers = {*c.answer};
    rec_.fileAnswers.clear();
    if (c.named) rec_.fileAnswers = {QString::fromStdString(target)};
    {
      const ReadOnlyFolder readOnly(c.locked ? locked.toStdString() : std::string());
      if (c.exitItem)
        e->mnuFileExit->trigger();
      else
        e->close();
    }
    if (c.answer) {
      ASSERT_EQ(rec_.saveQuestions.size(), 1);
      EXPECT_EQ(rec_.saveQuestions[0].section(QLatin1Char('|'), 1),
                U("Lưới mặt bằng có thay đổi chưa ghi vào tệp.\nGhi lại trước khi đóng cửa sổ?"));
    } else {
      EXPECT_TRUE(rec_.saveQuestions.isEmpty());
    }
    EXPECT_EQ(rec_.fileAnswers.empty(), c.answer == SaveAnswer::Save);  // a name asked for Ghi only
    EXPECT_EQ(Read(target), c.bytes);
    EXPECT_EQ(rec_.messages, c.locked ? QStringList{U("Quorvil 3.0 for Windows|Không ghi được tệp: ") +
                                                    QString::fromStdString(target) + U(" (không có quyền ghi)")}
                                      : QStringList{});
    EXPECT_EQ(e->isVisible(), !c.closes);
    if (!c.closes) {
      EXPECT_EQ(e->EditorDataFile(), "");
      EXPECT_EQ(e->TextViewShown(), c.textView);
      EXPECT_EQ(Shown(e), "Ten moi");
      rec_.saveAnswers = {SaveAnswer::Discard};
      e->close();
      EXPECT_FALSE(e->isVisible());
    }
  }
}

// Choosing "Theo nhóm" while "Theo thứ tự" holds text typed with no file asks
// first: Ghi names a file and the switch goes on as on any file (write, check,
// grid), Không ghi shows the grid and drops the text, Hủy (or a cancelled name)
// stays on the text. With nothing typed the grid comes without a word.
TEST_F(PlanEditor, GroupsTabWithNoFileAsksAboutTypedText) {
  const std::string network = FixtureBytes("plan_network.dat");
  const struct Case {
    const char* name;
    std::optional<SaveAnswer> answer;  // none: nothing typed
    bool named;
    bool toGrid;
  } cases[] = {{"save", SaveAnswer::Save, true, true},
               {"save, name cancelled", SaveAnswer::Save, false, false},
               {"don't save", SaveAnswer::Discard, true, true},
               {"cancel", SaveAnswer::Cancel, true, false},
               {"nothing typed", {}, true, true}};
  const std::string path = Path("moi.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmLuoiMatBang* e = OpenWithNoFile(path);
    ASSERT_TRUE(e);
    e->SelectComponent(kComponentAngles);
    e->SelectTab(1);
    ASSERT_TRUE(e->TextViewShown());
    if (c.answer) {
      // A network pasted into the text.
      QTextCursor(e->rtbView->document()).insertText(ReportView::ToDisplay(network));
    }
    ClickTabOverWork(e, 0, c.answer, c.named ? QString::fromStdString(path) : QString());
    const bool saved = c.answer == SaveAnswer::Save && c.named;
    EXPECT_EQ(Read(path), saved ? network : "<missing>");
    EXPECT_EQ(e->EditorDataFile(), saved ? path : "");
    EXPECT_EQ(e->TextViewShown(), !c.toGrid);
    EXPECT_EQ(e->TabStrip1->currentIndex(), c.toGrid ? 0 : 1);
    // Saved, the grid shows the network read back from its file; dropped, the
    // empty network held before.
    EXPECT_EQ(e->Record().NumAngles, saved ? 14 : 0);
    if (c.toGrid) {
      EXPECT_EQ(e->Grid().Rows() > 2, saved);
    } else {
      std::string text;
      ASSERT_TRUE(e->rtbView->Tcvn3Text(text));
      EXPECT_EQ(text, network);
    }
    rec_.saveAnswers = {SaveAnswer::Discard};
    e->close();
  }
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
}

// The other way, "Theo thứ tự" with no file shows an empty text, so cells typed
// into the grid are asked about first: Ghi names a file and the text view shows
// what was written there; Không ghi shows the empty text and the grid keeps the
// cells for later; Hủy stays on the grid.
TEST_F(PlanEditor, TextTabWithNoFileAsksAboutTypedCells) {
  const struct Case {
    const char* name;
    std::optional<SaveAnswer> answer;  // none: nothing typed
    bool toText;
    std::string text;  // shown in the text view
  } cases[] = {{"save", SaveAnswer::Save, true, kNamedEmptyNetwork},
               {"don't save", SaveAnswer::Discard, true, ""},
               {"cancel", SaveAnswer::Cancel, false, ""},
               {"nothing typed", {}, true, ""}};
  const std::string path = Path("moi.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frmLuoiMatBang* e = OpenWithNoFile(path);
    ASSERT_TRUE(e);
    if (c.answer) TypeFirstCell(e, kComponentName, "Ten moi");
    ClickTabOverWork(e, 1, c.answer, QString::fromStdString(path));
    const bool saved = c.answer == SaveAnswer::Save;
    EXPECT_EQ(Read(path), saved ? c.text : "<missing>");
    EXPECT_EQ(e->EditorDataFile(), saved ? path : "");
    EXPECT_EQ(e->TextViewShown(), c.toText);
    EXPECT_EQ(e->TabStrip1->currentIndex(), c.toText ? 1 : 0);
    if (c.toText) {
      EXPECT_EQ(Shown(e), c.text);
    }
    if (!saved) {
      e->SelectTab(0);
      EXPECT_EQ(Shown(e), c.answer ? "Ten moi" : "");  // the grid still holds the cells
    }
    rec_.saveAnswers = {SaveAnswer::Discard};
    e->close();
  }
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
}

// Save As onto a file that cannot be written changes nothing: the editor stays on
// its own file (path, panel, start folder) with its edits still unsaved, and the
// next save writes them there, never over the other network.
TEST_F(PlanEditor, ASaveAsThatCannotWriteLeavesTheEditorOnItsFile) {
  const std::string network = FixtureBytes("plan_network.dat");
  const std::string otherBytes = T("Lưới khác\r\n0 0 0 0 0\r\n0 0 0 0 0\r\n");
  const struct Case {
    const char* name;
    bool textView;  // the edit made in "Theo thứ tự", else in the grid
    bool folderInItsPlace;  // the target is a folder, else a read-only file in a read-only folder
  } cases[] = {{"grid, read-only folder", false, false},
               {"text, read-only folder", true, false},
               {"grid, a folder of that name", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("net.dat", network);
    const QString locked = dir_.path() + QStringLiteral("/khoa");
    QDir(locked).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(locked));
    const std::string other = (locked + QStringLiteral("/khac.dat")).toStdString();
    if (c.folderInItsPlace)
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(other)));
    else
      ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(Write("khoa/khac.dat", otherBytes)),
                                        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    const std::string startFolder = w_.Settings().pathOPEN;
    if (c.textView) {
      e->SelectTab(1);
      QTextCursor(e->rtbView->document()->firstBlock()).insertText(QStringLiteral("Sua "));
    } else {
      TypeFirstCell(e, kComponentName, "Ten moi");
    }
    rec_.messages.clear();
    rec_.fileAnswers = {QString::fromStdString(other)};
    {
      const ReadOnlyFolder readOnly(c.folderInItsPlace ? std::string() : locked.toStdString());
      e->mnuFileSaveAs->trigger();
    }
    ASSERT_EQ(rec_.messages.size(), 1);
    EXPECT_EQ(rec_.messages[0].section(QLatin1Char('|'), 1),
              U("Không ghi được tệp: ") + QString::fromStdString(other) +
                  (c.folderInItsPlace ? U(" (tên này không dẫn tới một tệp thông thường)") : U(" (tệp chỉ đọc)")));
    EXPECT_EQ(e->EditorDataFile(), path);
    EXPECT_EQ(e->Panels[0]->toolTip(), QString::fromStdString(path));
    EXPECT_EQ(e->Panels[0]->text(), frmLuoiMatBang::FilePanelText(QString::fromStdString(path)));
    EXPECT_EQ(w_.Settings().pathOPEN, startFolder);
    EXPECT_EQ(Read(path), network);
    // The edits are still unsaved: a New asks about them, naming the editor's file.
    rec_.saveQuestions.clear();
    rec_.saveAnswers = {SaveAnswer::Cancel};
    rec_.fileAnswers = {QString::fromStdString(Path("moi.dat"))};
    e->mnuFileNew->trigger();
    ASSERT_EQ(rec_.saveQuestions.size(), 1);
    EXPECT_TRUE(rec_.saveQuestions[0].contains(QString::fromStdString(path) + U(".\nGhi lại")));

    // The next save (here the switch to the text) writes the edits to the editor's file.
    if (c.textView)
      e->mnuFileSave->trigger();
    else
      e->SelectTab(1);
    const std::string saved = Read(path);
    EXPECT_EQ(saved.rfind(c.textView ? "Sua " : "Ten moi", 0), 0u) << saved.substr(0, 20);
    std::string shown;
    ASSERT_TRUE(e->rtbView->Tcvn3Text(shown));
    EXPECT_EQ(shown, saved);
    if (c.folderInItsPlace) {
      EXPECT_TRUE(QFileInfo(QString::fromStdString(other)).isDir());
    } else {
      EXPECT_EQ(Read(other), otherBytes);
    }
    e->close();
  }
}

TEST_F(PlanEditor, ThousandsOfRowsAreShownEditedAndSaved) {
  // 10000 angles: shown, scrolled to the end, edited there and read back.
  // (Their speed is measured in the benchmarks, not here.)
  std::string text = "Big\r\n10000 0 0 3 0\r\n2 3 2 1\r\nA\r\nB\r\nC\r\n";
  for (int i = 1; i <= 10000; ++i) text += std::to_string(i) + "  1 2 3 10 20 30.5\r\n";
  const std::string path = Write("big.dat", text);
  frmLuoiMatBang* e = Open(path);
  e->SelectComponent(kComponentAngles);
  e->MSFGrid->scrollToBottom();
  e->MSFGrid->setCurrentIndex(e->MSFGrid->model()->index(9999, 4));
  e->GridView()->OpenEditor();
  e->txtCell->setText(QStringLiteral("11"));
  QTest::keyClick(e->txtCell, Qt::Key_Up);
  e->MSFGrid->repaint();
  e->close();
  EXPECT_EQ(e->Record().NumAngles, 10000);
  EXPECT_EQ(e->Record().Angles.back().Deg, 11);
  EXPECT_NE(Read(path).find("\r\n10000  1 2 3 11 20 30.5\r\n"), std::string::npos);
}

// A path too wide for the file panel loses the middle of its folders before
// any of the file name; only a name too wide on its own is shortened itself.
TEST_F(PlanEditor, FilePanelShowsTheFileNameWhole) {
  const QFontMetrics fm(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const auto width = [&fm](int chars) { return fm.horizontalAdvance(QString(chars, QLatin1Char('x'))); };
  const QString ellipsis = QString::fromUtf8("…");
  const QString name = QStringLiteral("LUOI_MAT_BANG_KHU_A.DAT");
  // A path cut to its first 3 and last 50 characters is cut further after its
  // "..."; any other path loses the middle of its folders.
  const QString text = QStringLiteral("/tm...u-muc-con-cua-cong-trinh/") + name;
  const QString whole = QStringLiteral("/home/ana/du-an/thu-muc-con/") + name;
  EXPECT_EQ(frmLuoiMatBang::FilePanelShown(text, fm, width(static_cast<int>(text.size()))), text);
  for (int chars : {50, 40, 30}) {
    QString shown = frmLuoiMatBang::FilePanelShown(text, fm, width(chars));
    EXPECT_EQ(shown, QStringLiteral("/tm...") + text.right(chars - 6)) << chars;
    shown = frmLuoiMatBang::FilePanelShown(whole, fm, width(chars));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/h")) && shown.contains(ellipsis) &&
                shown.endsWith(QLatin1Char('/') + name))
        << shown.toStdString();
    EXPECT_LE(fm.horizontalAdvance(shown), width(chars)) << shown.toStdString();
  }
  const QString shortName = frmLuoiMatBang::FilePanelShown(text, fm, width(15));
  EXPECT_TRUE(shortName.startsWith(QStringLiteral("LUOI")) &&
              shortName.endsWith(QStringLiteral(".DAT")) && shortName.contains(ellipsis))
      << shortName.toStdString();
  EXPECT_LE(fm.horizontalAdvance(shortName), width(15));

  // The panel of the window, on a path as long as a real project's.
  const QString folder = dir_.path() + QStringLiteral("/thu-muc-con-cua-cong-trinh-cau-vuot-song");
  ASSERT_TRUE(QDir().mkpath(folder));
  const std::string path = (folder + QLatin1Char('/') + name).toStdString();
  ASSERT_TRUE(WriteFileAtomic(path, "ab\r\ncd\r\n"));
  frmLuoiMatBang* e = Open(path);
  ASSERT_TRUE(e);
  const QString shown = e->FilePanelShownNow();
  EXPECT_TRUE(shown.endsWith(QLatin1Char('/') + name)) << shown.toStdString();
  EXPECT_EQ(e->Panels[0]->text(), frmLuoiMatBang::FilePanelText(QString::fromStdString(path)));
  EXPECT_LT(shown.size(), e->Panels[0]->text().size()) << shown.toStdString();
  EXPECT_LE(e->Panels[0]->fontMetrics().horizontalAdvance(shown),
            e->Panels[0]->contentsRect().width());
  EXPECT_EQ(e->Panels[0]->toolTip().toStdString(), path);
}

// Every component's name is shown whole in the list, the longest too.
TEST_F(PlanEditor, ComponentListShowsEveryNameWhole) {
  w_.show();
  frmLuoiMatBang* e = Open(Write("net.dat", FixtureBytes("plan_network.dat")));
  ASSERT_TRUE(e);
  QApplication::processEvents();
  QListWidget* list = e->lstThanhPhan;
  ASSERT_EQ(list->count(), kNumComponents);
  EXPECT_EQ(list->item(kComponentAccuracy)->text(), QString::fromUtf8("Các tham số độ chính xác của lưới"));
  for (int i = 0; i < list->count(); ++i) {
    const QModelIndex index = list->model()->index(i, 0);
    EXPECT_LE(list->sizeHintForIndex(index).width(), list->viewport()->width()) << i;
    EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(i)->text()),
              list->visualItemRect(list->item(i)).width())
        << i;
  }
  e->close();
}

// Every parameter's name is shown whole in the grid, the longest too, with its
// value beside it in sight.
TEST_F(PlanEditor, ParameterNamesAreShownWholeInTheGrid) {
  w_.show();
  frmLuoiMatBang* e = Open(Write("net.dat", FixtureBytes("plan_network.dat")));
  ASSERT_TRUE(e);
  QTableView* grid = e->MSFGrid;
  for (const int component : {kComponentParameters, kComponentAccuracy}) {
    e->SelectComponent(component);
    QApplication::processEvents();
    const QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 5) << component;
    if (component == kComponentAccuracy) {
      EXPECT_EQ(m->index(3, 0).data().toString(),
                QString::fromUtf8("Khoảng cách các mắt lưới chữ thập (km)"));
    }
    // What the view's own drawing reckons each name needs, and the grid line.
    const int gridLine = grid->showGrid() ? 1 : 0;
    const QFontMetrics fm(grid->font());
    for (int r = 0; r < m->rowCount(); ++r) {
      const QModelIndex index = m->index(r, 0);
      EXPECT_LE(grid->sizeHintForIndex(index).width() + gridLine, grid->columnWidth(0))
          << component << ' ' << r;
      EXPECT_LT(fm.horizontalAdvance(index.data().toString()), grid->columnWidth(0))
          << component << ' ' << r;
    }
    const int last = m->columnCount() - 1;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width())
        << component;
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << component;
  }
  e->close();
}

TEST_F(PlanEditor, StatusPanels) {
  EXPECT_EQ(frmLuoiMatBang::FilePanelText(QString(50, QLatin1Char('a'))), QString(50, QLatin1Char('a')));
  const QString p60 = QStringLiteral("/ab") + QString(57, QLatin1Char('x'));
  EXPECT_EQ(frmLuoiMatBang::FilePanelText(p60), QStringLiteral("/ab...") + p60.right(50));

  const std::string path = Write("two.dat", "ab\r\ncd\r\n");
  frmLuoiMatBang* e = Open(path);  // not a network: the text view
  ASSERT_TRUE(e->TextViewShown());
  QTextCursor c = e->rtbView->textCursor();
  c.setPosition(4);  // after "c"
  e->rtbView->setTextCursor(c);
  EXPECT_EQ(e->Panels[1]->text(), QString::fromUtf8("Dòng: 2"));
  EXPECT_EQ(e->Panels[2]->text(), QString::fromUtf8("Cột: 2"));
  c.setPosition(0);
  e->rtbView->setTextCursor(c);
  EXPECT_EQ(e->Panels[1]->text(), QString::fromUtf8("Dòng: 1"));
  EXPECT_EQ(e->Panels[2]->text(), QString::fromUtf8("Cột: 1"));
  EXPECT_EQ(e->Panels[0]->toolTip().toStdString(), path);
}

// The free network of the engine's fixtures, as a user opens it in the editor.
std::string FreeNetwork() {
  std::string b;
  EXPECT_TRUE(ReadFileBytes(QUORVIL_PLAN_FIXTURES "/free.txt", b));
  return b;
}

// What the writer makes of that network unchanged: its line 3 gains the
// diagram scale a network without one is drawn at.
std::string FreeNetworkRewritten() {
  std::string b = FreeNetwork();
  const std::string line3 = "\r\n3 0.5 1 0.5\r\n";
  const size_t at = b.find(line3);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) b.replace(at, line3.size(), "\r\n3 0.5 1 0.5 10000\r\n");
  return b;
}

// Opens the cell editor on cell (row, col) of `component`, its text selected.
void OpenCell(frmLuoiMatBang* e, int component, int row, int col) {
  e->SelectComponent(component);
  e->MSFGrid->setCurrentIndex(e->MSFGrid->model()->index(row - e->Grid().FixedRows(), col));
  e->GridView()->OpenEditor();
  ASSERT_TRUE(e->txtCell->isVisible());
}

// Text pasted into a cell (Ctrl+V, the text on the clipboard) goes through the
// rule typed text goes through: no cell takes a line break, a TAB or another
// control character, the network's name neither. Refused, it is told naming
// the cell and stays in the open editor; a save then writes nothing, and with
// the text dropped (Esc) the file is written with its lines as they were.
TEST_F(PlanEditor, PastedTextGoesThroughTheCellRule) {
  const std::string network = FreeNetwork();
  const std::string rewritten = FreeNetworkRewritten();
  const char* const control = ": không được có dấu xuống dòng, dấu TAB hay ký tự điều khiển khác.";
  const struct Case {
    const char* pasted;  // UTF-8
    int component, row, col;
    const char* what;  // the cell the refusal names; null: taken
    std::string line;  // in the file saved once it is taken
  } cases[] = {
      {"Lưới A\nLưới B", kComponentName, 0, 0, "Tên lưới", ""},
      {"Lưới A\r\nLưới B\r\n", kComponentName, 0, 0, "Tên lưới", ""},
      {"Lưới A\u2028Lưới B", kComponentName, 0, 0, "Tên lưới", ""},  // a line separator
      {"Lưới\tA", kComponentName, 0, 0, "Tên lưới", ""},
      {"AB\tCD", kComponentPoints, 1, 1, "Cột Tên điểm", ""},
      {"7.5\r\n", kComponentPoints, 1, 2, "Cột Độ cao (m)", ""},
      {"32.18\n", kComponentAngles, 1, 6, "Cột Giây", ""},
      {"Lưới mới, 2024", kComponentName, 0, 0, nullptr, T("Lưới mới, 2024") + "\r\n13 11 0 4 4\r\n"},
      {"KA", kComponentPoints, 1, 1, nullptr, "\r\nKA      \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.pasted)));
    const std::string path = Write("net.dat", network);
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    e->activateWindow();
    ASSERT_TRUE(test::WaitFor([e] { return QApplication::activeWindow() == e; },
                              "the editor to be the active window"));
    OpenCell(e, c.component, c.row, c.col);
    const std::string before = e->Grid().Cell(c.row, c.col);
    QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keyClick(e->txtCell, Qt::Key_V, Qt::ControlModifier);
    // The line edit keeps every character pasted, line breaks and TABs too.
    const QString pasted = e->txtCell->text();
    EXPECT_EQ(pasted, QString::fromUtf8(c.pasted));
    rec_.messages.clear();
    QTest::keyClick(e->txtCell, Qt::Key_Return);
    if (c.what) {
      const QStringList told{U("Quorvil 3.0 for Windows|") + U(c.what) + U(control)};
      EXPECT_EQ(rec_.messages, told);
      EXPECT_TRUE(e->txtCell->isVisible());
      EXPECT_EQ(e->txtCell->text(), pasted);
      // Shown as a blank, the line break (or TAB) comes back selected.
      EXPECT_FALSE(e->txtCell->selectedText().isEmpty());
      EXPECT_TRUE(e->txtCell->selectedText().trimmed().isEmpty()) << e->txtCell->selectedText().toStdString();
      EXPECT_EQ(e->Grid().Cell(c.row, c.col), before);
      // Saved with the text still open: told again, nothing written.
      QTest::keyClick(e->txtCell, Qt::Key_S, Qt::ControlModifier);
      EXPECT_EQ(rec_.messages, told + told);
      EXPECT_EQ(e->txtCell->text(), pasted);
      EXPECT_EQ(Read(path), network);
      QTest::keyClick(e->txtCell, Qt::Key_Escape);
    } else {
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_FALSE(e->txtCell->isVisible());
    }
    QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier);
    const std::string saved = Read(path);
    if (c.what) {
      EXPECT_EQ(saved, rewritten);
    } else {
      EXPECT_NE(saved.find(c.line), std::string::npos) << saved;
      EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(network.begin(), network.end(), '\n'));
    }
    EXPECT_EQ(saved.find('\t'), std::string::npos);
    e->close();
  }
}

// A point's name is never emptied beside its height, and a row without a name
// takes no height: the name line would start with the height, which every
// reader takes as the name. A row emptied whole stays an unnamed point.
TEST_F(PlanEditor, ANameIsNeverEmptiedBesideAHeight) {
  const std::string network = FreeNetwork();
  const std::string path = Write("net.dat", network);
  frmLuoiMatBang* e = Open(path);
  ASSERT_TRUE(e);
  const struct Step {
    int row, col;
    const char* typed;  // null: emptied (Ctrl+A, BackSpace)
    const char* told;   // null: taken
  } steps[] = {
      {1, 2, "7.5", nullptr},  // K1's height
      {1, 1, nullptr, "Cột Tên điểm: không được để trống tên khi dòng còn có độ cao."},
      {1, 1, "   ", "Cột Tên điểm: không được để trống tên khi dòng còn có độ cao."},
      {2, 1, nullptr, nullptr},  // Đ1 has no height: the row is empty
      {2, 2, "3.5", "Cột Độ cao (m): điểm chưa có tên; hãy nhập tên điểm trước."},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.row) + "," + std::to_string(s.col));
    OpenCell(e, kComponentPoints, s.row, s.col);
    const std::string before = e->Grid().Cell(s.row, s.col);
    if (s.typed) {
      QTest::keyClicks(e->txtCell, QString::fromUtf8(s.typed));
    } else {
      QTest::keyClick(e->txtCell, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(e->txtCell, Qt::Key_Backspace);
    }
    const QString typed = e->txtCell->text();
    rec_.messages.clear();
    QTest::keyClick(e->txtCell, Qt::Key_Return);
    if (s.told) {
      EXPECT_EQ(rec_.messages, QStringList{U("Quorvil 3.0 for Windows|") + U(s.told)});
      EXPECT_TRUE(e->txtCell->isVisible());
      EXPECT_EQ(e->txtCell->text(), typed);
      EXPECT_EQ(e->Grid().Cell(s.row, s.col), before);
      QTest::keyClick(e->txtCell, Qt::Key_Escape);
    } else {
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
    }
  }
  rec_.messages.clear();
  e->mnuFileSave->trigger();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  const std::string saved = Read(path);
  EXPECT_NE(saved.find("\r\nK1         7.5\r\n        \r\n" + T("Đ2      ") + "\r\n"), std::string::npos)
      << saved;
  e->close();
}

// A save (Ctrl+S, Tệp > Ghi tệp, Ghi tên mới, the closing, the switch to
// "Theo thứ tự", a job button) takes the text typed into the open cell as Enter
// would: taken, it is saved; refused, it is told, nothing is written and the
// editor stays open on it (the window too). A click on another cell or on
// another component takes it the same way, and then moves there; refused, it
// moves nothing.
TEST_F(PlanEditor, ASaveTakesTheTextOfTheOpenCell) {
  const std::string network = FreeNetwork();
  enum How { CtrlS, SaveItem, SaveAsItem, CloseBox, TextTab, OtherCell, ComponentList, JobButton };
  const struct Case {
    const char* name;
    How how;
    const char* typed;
    bool taken;  // else refused
  } cases[] = {
      {"Ctrl+S", CtrlS, "12.5", true},          {"Ctrl+S, refused", CtrlS, "12,5", false},
      {"Ghi tệp", SaveItem, "12.5", true},       {"Ghi tệp, refused", SaveItem, "12,5", false},
      {"Ghi tên mới", SaveAsItem, "12.5", true}, {"Ghi tên mới, refused", SaveAsItem, "12,5", false},
      {"closing", CloseBox, "12.5", true},       {"closing, refused", CloseBox, "12,5", false},
      {"Theo thứ tự", TextTab, "12.5", true},    {"Theo thứ tự, refused", TextTab, "12,5", false},
      {"another cell", OtherCell, "12.5", true},
      {"another cell, refused", OtherCell, "12,5", false},
      {"the component list", ComponentList, "12.5", true},
      {"the component list, refused", ComponentList, "12,5", false},
      {"Kiểm tra lỗi", JobButton, "12.5", true},
      {"Kiểm tra lỗi, refused", JobButton, "12,5", false},
  };
  const std::string other = Path("khac.dat");
  // Taken, the file holds it in K1's line, every other line as it was.
  std::string expected = FreeNetworkRewritten();
  const std::string k1 = "\r\nK1      \r\n";
  expected.replace(expected.find(k1), k1.size(), "\r\nK1         12.5\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("net.dat", network);
    QFile::remove(QString::fromStdString(other));
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    e->activateWindow();
    ASSERT_TRUE(test::WaitFor([e] { return QApplication::activeWindow() == e; },
                              "the editor to be the active window"));
    OpenCell(e, kComponentPoints, 1, 2);  // K1's height, empty
    QTest::keyClicks(e->txtCell, QString::fromUtf8(c.typed));
    rec_.messages.clear();
    rec_.questions.clear();
    rec_.fileDialogDirs.clear();
    rec_.fileAnswers = {QString::fromStdString(other)};
    switch (c.how) {
      case CtrlS: QTest::keyClick(e->txtCell, Qt::Key_S, Qt::ControlModifier); break;
      case SaveItem: e->mnuFileSave->trigger(); break;
      case SaveAsItem: e->mnuFileSaveAs->trigger(); break;
      case CloseBox: e->close(); break;
      case TextTab:
        QTest::mouseClick(e->TabStrip1, Qt::LeftButton, {}, e->TabStrip1->tabRect(1).center());
        break;
      case OtherCell: {
        const QModelIndex cell = e->MSFGrid->model()->index(2, 1);
        QTest::mouseClick(e->MSFGrid->viewport(), Qt::LeftButton, {},
                          e->MSFGrid->visualRect(cell).center());
        break;
      }
      case ComponentList: {
        QListWidgetItem* angles = e->lstThanhPhan->item(kComponentAngles);
        QTest::mouseClick(e->lstThanhPhan->viewport(), Qt::LeftButton, {},
                          e->lstThanhPhan->visualItemRect(angles).center());
        break;
      }
      case JobButton: QTest::mouseClick(e->cmbKiemTraLoi, Qt::LeftButton); break;
    }
    const bool save = c.how <= TextTab || c.how == JobButton;
    const std::string written = c.how == SaveAsItem ? other : path;
    if (c.taken) {
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
      if (c.how == OtherCell) {
        // The grid moved to Đ2's name, the editor open there.
        EXPECT_EQ(e->Grid().Row(), 3);
        EXPECT_EQ(e->Grid().Col(), 1);
        EXPECT_TRUE(e->txtCell->isVisible());
        EXPECT_EQ(e->txtCell->text().trimmed(), U("Đ2"));
      }
      if (c.how == ComponentList) EXPECT_EQ(e->CurrentComponent(), kComponentAngles);
      if (!save) e->mnuFileSave->trigger();
      EXPECT_EQ(Read(written), expected);
      EXPECT_EQ(e->isVisible(), c.how != CloseBox);
      EXPECT_EQ(e->TextViewShown(), c.how == TextTab);
      if (c.how == TextTab) {
        EXPECT_EQ(Shown(e), Read(path));
      }
      if (c.how == SaveAsItem) {
        EXPECT_EQ(e->EditorDataFile(), other);
        EXPECT_EQ(Read(path), network);
      }
    } else {
      EXPECT_EQ(rec_.messages,
                QStringList{U("Quorvil 3.0 for Windows|Cột Độ cao (m): cần một số, dùng dấu chấm "
                              "\".\" làm dấu thập phân.")});
      EXPECT_TRUE(rec_.questions.isEmpty());        // no question on closing
      EXPECT_TRUE(rec_.fileDialogDirs.isEmpty());   // no name asked for
      EXPECT_TRUE(e->isVisible());
      EXPECT_FALSE(e->TextViewShown());
      EXPECT_EQ(e->TabStrip1->currentIndex(), 0);
      EXPECT_TRUE(e->txtCell->isVisible());
      EXPECT_EQ(e->txtCell->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(e->Grid().Cell(1, 2), "");
      EXPECT_EQ(e->EditorDataFile(), path);
      // Nothing moved: the grid, the table shown, the list.
      EXPECT_EQ(e->Grid().Row(), 1);
      EXPECT_EQ(e->Grid().Col(), 2);
      EXPECT_EQ(e->CurrentComponent(), kComponentPoints);
      EXPECT_NE(e->lstThanhPhan->currentRow(), kComponentAngles);
      EXPECT_EQ(Read(path), network);
      EXPECT_EQ(Read(other), "<missing>");
      QTest::keyClick(e->txtCell, Qt::Key_Escape);
    }
    e->close();
    EXPECT_FALSE(e->isVisible());
  }
}

// Nothing else moves the grid's current cell from under an open cell: text
// from an input method, the table's own search or its current index set
// anew leave the cell open on its text, where it was. Ctrl+S then writes the
// text into that cell's own line and changes no other.
TEST_F(PlanEditor, NothingMovesTheGridFromUnderAnOpenCell) {
  const std::string network = FreeNetwork();
  std::string expected = FreeNetworkRewritten();
  const std::string k1 = "\r\nK1      \r\n";
  expected.replace(expected.find(k1), k1.size(), "\r\nKA      \r\n");
  enum How { InputMethod, Search, SetCurrent };
  // Each search starts afresh, not continuing the one before.
  const int interval = QApplication::keyboardInputInterval();
  QApplication::setKeyboardInputInterval(0);
  const char* const names[] = {"input method", "the table's search", "its current index set"};
  for (const How how : {InputMethod, Search, SetCurrent}) {
    SCOPED_TRACE(names[how]);
    const std::string path = Write("net.dat", network);
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    OpenCell(e, kComponentPoints, 1, 1);  // K1's name
    QTest::keyClicks(e->txtCell, QStringLiteral("KA"));
    QTableView* grid = e->MSFGrid;
    const QModelIndex k2 = grid->model()->index(3, 1);  // K2's name
    switch (how) {
      case InputMethod: {
        grid->setFocus();
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("K"));
        QApplication::sendEvent(grid, &typed);
        break;
      }
      case Search: grid->keyboardSearch(QStringLiteral("K2")); break;
      case SetCurrent: grid->setCurrentIndex(k2); break;
    }
    EXPECT_EQ(e->Grid().Row(), 1);
    EXPECT_EQ(e->Grid().Col(), 1);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1));
    EXPECT_TRUE(e->txtCell->isVisible());
    EXPECT_EQ(e->txtCell->text(), QStringLiteral("KA"));
    e->mnuFileSave->trigger();
    EXPECT_EQ(Read(path), expected);
    e->close();
  }
  QApplication::setKeyboardInputInterval(interval);
}

// A job started while a cell is typed takes the text first, through the path of
// a save, whether its button is clicked or its Alt key pressed: the file and the
// job's report use what was typed. A text the cell refuses is told and the job
// does not run; the editor stays open on it.
TEST_F(PlanEditor, AJobTakesTheTextOfTheOpenCellFirst) {
  const std::string network = FreeNetwork();
  enum How { Click, AltKey };
  const struct Case {
    const char* name;
    How how;
    Qt::Key key;         // the button's Alt key
    const char* result;  // the report the job writes; null: the check's only
    const char* typed;
    bool taken;
  } cases[] = {
      {"Bình sai clicked", Click, Qt::Key_B, "NET.BS", "391.52", true},
      {"Alt+B", AltKey, Qt::Key_B, "NET.BS", "391.52", true},
      {"Alt+K", AltKey, Qt::Key_K, "NET.KL", "391.52", true},
      {"Alt+L", AltKey, Qt::Key_L, nullptr, "391.52", true},
      {"Bình sai clicked, refused", Click, Qt::Key_B, "NET.BS", "391,52", false},
      {"Alt+K, refused", AltKey, Qt::Key_K, "NET.KL", "391,52", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("net.dat", network);
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    // The approximate coordinates the adjustment needs, from the network as read.
    ASSERT_EQ(e->Preliminary(), JobOutcome::Done);
    const std::string untouchedXY = Read(Path("NET.XY"));
    if (c.result) QFile::remove(QString::fromStdString(Path(c.result)));
    e->activateWindow();
    ASSERT_TRUE(test::WaitFor([e] { return QApplication::activeWindow() == e; },
                              "the editor to be the active window"));
    OpenCell(e, kComponentDistances, 1, 3);  // distance 1, 390.520
    QTest::keyClicks(e->txtCell, QString::fromUtf8(c.typed));
    rec_.messages.clear();
    e->txtReport->clear();
    if (c.how == Click) {
      QTest::mouseClick(e->cmdOK, Qt::LeftButton);
    } else {
      QTest::keyClick(e->txtCell, c.key, Qt::AltModifier);
    }
    if (c.taken) {
      // The check report shows once the job has checked the saved file.
      ASSERT_TRUE(test::WaitFor(
          [&] {
            return !e->txtReport->toPlainText().isEmpty() &&
                   (!c.result || FileExists(Path(c.result)));
          },
          "the job to run"));
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(e->Grid().Cell(1, 3), "391.52");
      EXPECT_NE(Read(path).find("\r\n1  1 2 391.52\r\n"), std::string::npos) << Read(path);
      if (c.result) {
        // The adjustment lists the distance as used; the preliminary
        // computation tells it by the coordinates it computed from it.
        const std::string report = Read(Path(c.result));
        EXPECT_NE(report, "<missing>");
        if (c.key == Qt::Key_B) {
          EXPECT_NE(report.find("391.520"), std::string::npos) << report;
          EXPECT_EQ(report.find("390.520"), std::string::npos) << report;
        } else {
          EXPECT_NE(Read(Path("NET.XY")), untouchedXY);
        }
      }
    } else {
      ASSERT_TRUE(test::WaitFor([&] { return !rec_.messages.isEmpty(); }, "the refusal"));
      EXPECT_EQ(rec_.messages,
                QStringList{U("Quorvil 3.0 for Windows|Cột Chiều dài (m): cần một số, dùng dấu chấm "
                              "\".\" làm dấu thập phân.")});
      EXPECT_TRUE(e->txtCell->isVisible());
      EXPECT_EQ(e->txtCell->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(Read(path), network);
      EXPECT_EQ(Read(Path(c.result)), "<missing>");
      EXPECT_TRUE(e->txtReport->toPlainText().isEmpty());
      QTest::keyClick(e->txtCell, Qt::Key_Escape);
    }
    e->close();
  }
}

// Quitting the program, Tệp mới and Mở tệp ask about the text still being typed
// into a cell as about any change: Ghi saves it; a text the cell refuses is told,
// nothing is asked, and the editor and the program stay with the text in the cell.
TEST_F(PlanEditor, QuittingNewAndOpenTakeTheTextOfTheOpenCell) {
  const std::string network = FreeNetwork();
  enum How { Quit, New, OpenItem };
  const struct Case {
    const char* name;
    How how;
    const char* typed;
  } cases[] = {{"quitting", Quit, "12.5"},     {"quitting, refused", Quit, "12,5"},
               {"Tệp mới", New, "12.5"},      {"Tệp mới, refused", New, "12,5"},
               {"Mở tệp", OpenItem, "12.5"}, {"Mở tệp, refused", OpenItem, "12,5"}};
  const std::string other = Write("khac.dat", network);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w_.show();
    const std::string path = Write("net.dat", network);
    frmLuoiMatBang* e = Open(path);
    ASSERT_TRUE(e);
    e->activateWindow();
    ASSERT_TRUE(test::WaitFor([e] { return QApplication::activeWindow() == e; },
                              "the editor to be the active window"));
    OpenCell(e, kComponentPoints, 1, 2);  // K1's height, empty
    QTest::keyClicks(e->txtCell, QString::fromUtf8(c.typed));
    rec_.messages.clear();
    rec_.saveQuestions.clear();
    rec_.saveAnswers = {SaveAnswer::Save};
    rec_.fileAnswers = {QString::fromStdString(c.how == New ? Path("moi.dat") : other)};
    const int ends = rec_.ends;
    switch (c.how) {
      case Quit: w_.close(); break;
      case New: e->mnuFileNew->trigger(); break;
      case OpenItem: e->mnuFileOpen->trigger(); break;
    }
    if (IsNumeric(c.typed)) {
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(rec_.saveQuestions.size(), 1);
      EXPECT_NE(Read(path).find("\r\nK1         12.5\r\n"), std::string::npos) << Read(path);
      EXPECT_EQ(rec_.ends - ends, c.how == Quit ? 1 : 0);
    } else {
      EXPECT_EQ(rec_.messages,
                QStringList{U("Quorvil 3.0 for Windows|Cột Độ cao (m): cần một số, dùng dấu chấm "
                              "\".\" làm dấu thập phân.")});
      EXPECT_TRUE(rec_.saveQuestions.isEmpty());
      EXPECT_EQ(rec_.ends, ends);
      EXPECT_TRUE(w_.isVisible());
      EXPECT_TRUE(e->txtCell->isVisible());
      EXPECT_EQ(e->txtCell->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(e->EditorDataFile(), path);
      EXPECT_EQ(Read(path), network);
      QTest::keyClick(e->txtCell, Qt::Key_Escape);
    }
    if (e->isVisible()) e->close();
  }
}

}  // namespace
}  // namespace qv
