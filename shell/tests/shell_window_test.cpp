#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QPushButton>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

#include "../../common/save/tests/save_fixture.h"
#include "../../common/tests/read_only_folder.h"
#include "../../desktop/tests/stand_in_programs.h"
#include "aboutbox.h"
#include "mainwindow.h"
#include "reportview.h"
#include "savejob.h"
#include "shell_test_util.h"
#include "tcvn3.h"
#include "transformdialogs.h"
#include "uihooks.h"

namespace qv {
namespace {

const QString kTitle = QStringLiteral("Quorvil 3.0 for Windows");

class ShellWindow : public test::MainWindowTest {
 protected:

  QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
  void Write(const QString& name, const std::string& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  std::string Read(const QString& name) {
    QFile f(Path(name));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }
};

TEST_F(ShellWindow, CurrentFilePanelShortensPathsLongerThan42Characters) {
  const std::string p42 = "/home/ana/Luoi/" + std::string(42 - 15 - 4, 'a') + ".DAT";
  const std::string p43 = p42 + "X";
  ASSERT_EQ(p42.size(), 42u);
  w_.SetCurrentFilePanel(p42);
  EXPECT_EQ(w_.Panels[0]->text().toStdString(), p42);
  EXPECT_EQ(w_.ShownFile(), p42);
  w_.SetCurrentFilePanel(p43);
  EXPECT_EQ(w_.Panels[0]->text().toStdString(), "/ho..." + p43.substr(43 - 38));
  EXPECT_EQ(w_.Panels[0]->text().size(), 44);
  EXPECT_EQ(w_.Panels[0]->toolTip().toStdString(), p43);
  // Counted in characters, not bytes.
  const std::string viet = "/home/ana/Lưới độ cao/" + std::string(42 - 22, 'b');
  w_.SetCurrentFilePanel(viet);
  EXPECT_EQ(w_.Panels[0]->text().toStdString(), viet);
}

TEST_F(ShellWindow, HandOffPutsTitleAndPathOnTheClipboardAndStartsTheConverter) {
  const QString report = Path(QStringLiteral("net/a b/NET.BS"));
  rec_.fileAnswers = {report};
  // Converter missing: the message names the file; the request stays on the clipboard.
  w_.MakeWordFile();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kTitle + QLatin1Char('/') + report);
  EXPECT_TRUE(rec_.started.isEmpty());
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_EQ(rec_.messages[0],
            kTitle + QStringLiteral("|File ") + dir_.path() + QStringLiteral("/scrivona not found!"));

  // Converter present: started by its absolute path, once.
  Write(QStringLiteral("scrivona"), "#!/bin/sh\n");
  QGuiApplication::clipboard()->setText(QStringLiteral("other"));
  w_.SendWordExportRequest(report.toStdString());
  EXPECT_EQ(QGuiApplication::clipboard()->text(), kTitle + QLatin1Char('/') + report);
  ASSERT_EQ(rec_.started.size(), 1);
  EXPECT_EQ(rec_.started[0], Path(QStringLiteral("scrivona")));
  EXPECT_TRUE(QFileInfo(rec_.started[0]).isAbsolute());
  EXPECT_EQ(rec_.messages.size(), 1);

  // Cancelling the dialog changes nothing; the dialog starts where the last one ended.
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  w_.MakeWordFile();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  EXPECT_EQ(rec_.fileDialogDirs.back(), report);
  EXPECT_EQ(rec_.started.size(), 1);
}

TEST_F(ShellWindow, FileCommandsSetTheCurrentAndTheShownFile) {
  w_.Load();
  const std::string data = qv::T("Lưới độ cao\r\n4 2 2 20\r\n");
  Write(QStringLiteral("net.dat"), data);

  // Save with no shown file asks for a name.
  w_.SetViewText(data);
  rec_.fileAnswers = {Path(QStringLiteral("first.dat"))};
  w_.FileSave();
  EXPECT_EQ(Read(QStringLiteral("first.dat")), data);
  EXPECT_EQ(w_.CurrentDataFile(), Path(QStringLiteral("first.dat")).toStdString());
  EXPECT_EQ(w_.ShownFile(), w_.CurrentDataFile());

  // Open: current and shown file, pathOPEN stored at once.
  rec_.fileAnswers = {Path(QStringLiteral("net.dat"))};
  w_.FileOpen();
  EXPECT_EQ(w_.CurrentDataFile(), Path(QStringLiteral("net.dat")).toStdString());
  QSettings stored(settings_.IniFile(), QSettings::IniFormat);
  EXPECT_EQ(stored.value(QStringLiteral("Startup/pathOPEN")).toString(), dir_.path());

  // A job shows its report; Save writes the report, the data file stays current.
  w_.SetViewText(qv::T("\t\r\nbáo cáo\r\n"));
  w_.SetCurrentFilePanel(Path(QStringLiteral("NET.DC")).toStdString());
  w_.FileSave();
  EXPECT_EQ(Read(QStringLiteral("NET.DC")), qv::T("\t\r\nbáo cáo\r\n"));
  EXPECT_EQ(w_.CurrentDataFile(), Path(QStringLiteral("net.dat")).toStdString());

  // New ends both; a cancelled Save As changes nothing.
  w_.FileNew();
  EXPECT_EQ(w_.CurrentDataFile(), "");
  EXPECT_EQ(w_.ShownFile(), "");
  EXPECT_EQ(w_.Panels[0]->toolTip(), QString::fromUtf8("Tệp hiện thời"));
  w_.FileSave();
  EXPECT_EQ(w_.CurrentDataFile(), "");
  EXPECT_EQ(rec_.fileDialogDirs.back(), dir_.path());  // start folder pathOPEN

  // A file that cannot be read leaves everything as it was.
  w_.SetViewText("kept");
  rec_.fileAnswers = {Path(QStringLiteral("missing.dat"))};
  w_.FileOpen();
  EXPECT_EQ(w_.CurrentDataFile(), "");
  std::string text;
  ASSERT_TRUE(w_.ViewText(text));
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(rec_.messages.size(), 1);
}

TEST_F(ShellWindow, NumberFormatTakesOnlyTheFiveFormats) {
  const QString named = QString::fromUtf8(
      "|Số lẽ thập phân chỉ nhận một trong năm dạng: 0.0, 0.00, 0.000, 0.0000, 0.00000. "
      "Cài đặt vẫn là 0.00.");
  // Cancel, an empty answer and any text but the five formats keep the format
  // in use; only the last one says why.
  const struct {
    std::optional<QString> answer;
    const char* result;
    bool message;
  } cases[] = {{QStringLiteral("0.00000"), "0.00000", false},
               {QStringLiteral("0.0"), "0.0", false},
               {QStringLiteral(" 0.0000 "), "0.0000", false},
               {QStringLiteral("0.000000"), "0.00", true},
               {QStringLiteral("0,000"), "0.00", true},
               {QStringLiteral("3"), "0.00", true},
               {QStringLiteral(""), "0.00", false},
               {QStringLiteral("  "), "0.00", false},
               {std::nullopt, "0.00", false}};
  for (const auto& c : cases) {
    const std::string label = c.answer.value_or(QStringLiteral("<cancel>")).toStdString();
    w_.Settings().nDecimal = "0.00";
    rec_.messages.clear();
    rec_.inputAnswer = c.answer;
    w_.SetDecimal();
    EXPECT_EQ(w_.Settings().nDecimal, c.result) << label;
    EXPECT_EQ(rec_.messages, c.message ? QStringList{kTitle + named} : QStringList{}) << label;
  }
}

// The menu item with the desktop's own input box, answered once it is up, as
// the user does: after 0.00000 was set, Cancel and an empty answer leave
// 0.00000 in the settings file.
TEST_F(ShellWindow, NumberFormatCancelledInTheInputBoxStaysInTheSettingsFile) {
  w_.Load();
  w_.Hooks().inputText = DesktopUiHooks().inputText;
  QStringList prompts;  // the answer each box offered
  // nullopt presses Cancel; a text is typed over the offered answer and accepted.
  const auto answerNextBox = [&prompts](std::optional<QString> text) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, text, &prompts] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      prompts << box->textValue();
      auto* buttons = box->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      if (text) box->setTextValue(*text);
      buttons->button(text ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
    poll->start(20);
  };
  const auto stored = [this] {
    QSettings file(settings_.IniFile(), QSettings::IniFormat);
    return file.value(QStringLiteral("Startup/nDecimal")).toString();
  };

  answerNextBox(QStringLiteral("0.00000"));
  w_.mnuToolsSetDecimal->trigger();
  w_.SaveCurSetting();
  EXPECT_EQ(stored(), QStringLiteral("0.00000"));

  answerNextBox(std::nullopt);
  w_.mnuToolsSetDecimal->trigger();
  answerNextBox(QString());
  w_.mnuToolsSetDecimal->trigger();
  w_.close();
  EXPECT_EQ(prompts, (QStringList{QStringLiteral("0.000"), QStringLiteral("0.00000"),
                                  QStringLiteral("0.00000")}));
  EXPECT_EQ(w_.Settings().nDecimal, "0.00000");
  EXPECT_EQ(stored(), QStringLiteral("0.00000"));
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShellWindow, HostAndStatusPanels) {
  w_.ShowMessage(qv::T("Không có tệp: "));
  w_.ShowMessage("x", qv::T("Lưới"));
  ASSERT_EQ(rec_.messages.size(), 2);
  EXPECT_EQ(rec_.messages[0], kTitle + QString::fromUtf8("|Không có tệp: "));
  EXPECT_EQ(rec_.messages[1], QString::fromUtf8("Lưới|x"));

  w_.ShowProgress(true);
  EXPECT_FALSE(w_.prb1->isHidden());
  EXPECT_EQ(w_.prb1->value(), 1);
  w_.SetProgress(50);
  EXPECT_EQ(w_.prb1->value(), 50);
  w_.ShowProgress(false);
  EXPECT_TRUE(w_.prb1->isHidden());
  EXPECT_EQ(w_.prb1->value(), 100);

  w_.SetElapsedPanel(1.5);
  EXPECT_EQ(w_.Panels[1]->text(), QStringLiteral("1.50 \""));
  w_.SetElapsedPanel(0.004, false);
  EXPECT_EQ(w_.Panels[1]->text(), QStringLiteral("0.00\""));
  w_.SetIterationPanel("3");
  EXPECT_EQ(w_.Panels[4]->text(), QStringLiteral("3"));
}

TEST_F(ShellWindow, MenusOfUnwiredJobsWaitForTheirHandlers) {
  w_.Load();
  EXPECT_FALSE(w_.mnuLuoiDoCao->isEnabled());
  EXPECT_FALSE(w_.mnuTinhToanBienDangDoLun->isEnabled());
  EXPECT_FALSE(w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->isEnabled());

  int mode = 0;
  std::string folder;
  w_.SetDeformationHandler([&](int m, const std::string& f) {
    mode = m;
    folder = f;
  });
  w_.Settings().pathLUN = "/lun";
  w_.Settings().pathCDN = "/cdn";
  w_.CurrentDataFile() = "/a/net.dat";
  w_.SetCurrentFilePanel("/a/NET.DC");
  w_.SetElapsedPanel(2);
  w_.mnuTinhToanBienDangChuyenDichNgang->trigger();
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(w_.DeformationMode(), 2);
  EXPECT_EQ(folder, "/cdn");
  EXPECT_EQ(w_.CurrentDataFile(), "");
  EXPECT_EQ(w_.Panels[0]->toolTip(), QString());
  EXPECT_EQ(w_.Panels[1]->text(), QString());
  w_.mnuTinhToanBienDangDoLun->trigger();
  EXPECT_EQ(folder, "/lun");

  int shown = 0;
  w_.SetViewText("text");
  w_.SetJobHandler(frmRA2005::Job::LuoiMatBang, [&] { ++shown; });
  ASSERT_TRUE(w_.mnuLuoiMatBang->isEnabled());
  w_.mnuLuoiMatBang->trigger();
  EXPECT_EQ(shown, 1);
  std::string text;
  ASSERT_TRUE(w_.ViewText(text));
  EXPECT_EQ(text, "");
}

TEST_F(ShellWindow, SpatialTransformationShowsSavesAndNamesItsReport) {
  Write(QStringLiteral("khong gian.txt"), "4\r\n");
  w_.CurrentDataFile() = Path(QStringLiteral("khong gian.txt")).toStdString();
  int checks = 0;
  w_.SetSpatialTransform([&] { return checks++ == 0 ? 0 : 1; },
                         [](const std::vector<std::string>&, int32_t& iterations, std::string& report,
                            std::string& notice) -> std::optional<double> {
                           iterations = 3;
                           report = qv::T("\t\r\nkết quả\r\n");
                           notice = qv::T("2 giá trị được ghi với ít chữ số thập phân hơn");
                           return 1.234;
                         });
  w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
  EXPECT_EQ(Read(QStringLiteral("KHONG GIAN.TC")), qv::T("\t\r\nkết quả\r\n"));
  // The notice of shortened values comes once, after the report is saved.
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_EQ(rec_.messages[0], kTitle + QString::fromUtf8("|2 giá trị được ghi với ít chữ số thập phân hơn"));
  EXPECT_EQ(w_.ShownFile(), Path(QStringLiteral("KHONG GIAN.TC")).toStdString());
  EXPECT_EQ(w_.Panels[1]->text(), QStringLiteral("1.23\""));
  EXPECT_EQ(w_.Panels[4]->text(), QStringLiteral("3"));
  EXPECT_TRUE(w_.rtbView->IsHeadingLine(1));

  // A failed check brings the existing input up for correction.
  Write(QStringLiteral("khong gian.txt"), "3\r\n");
  w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
  std::string text;
  ASSERT_TRUE(w_.ViewText(text));
  EXPECT_EQ(text, "3\r\n");
  EXPECT_EQ(w_.ShownFile(), w_.CurrentDataFile());
}

// The report's folder is found as a transformation starts, and the data read
// through it: the project folder swapped with another, in one step, just after
// that folder was found and before the data is read, or while the job computes,
// still takes the report, computed from the data beside it, and the other
// folder stays as it was; so for the spatial transformation from the menu and
// for the dialogs' start and save. A report that cannot be written there stops
// the transformation before it runs, with the message of its save.
TEST_F(ShellWindow, TransformationReportGoesToTheFolderFoundAsItStarts) {
  const std::string report = qv::T("kết quả\r\n");
  // What the job was handed: the data lines, then the report computed from them.
  std::vector<std::string> data;
  const struct {
    const char* name;
    std::function<void(frmRA2005& w, const std::function<void()>& computing)> run;
  } ways[] = {
      {"menu",
       [&](frmRA2005& w, const std::function<void()>& computing) {
         w.SetSpatialTransform([] { return 0; },
                               [&](const std::vector<std::string>& lines, int32_t& iterations,
                                   std::string& text, std::string&) -> std::optional<double> {
                                 data = lines;
                                 computing();
                                 iterations = 3;
                                 text = report;
                                 return 1.0;
                               });
         w.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
       }},
      {"dialog",
       [&](frmRA2005& w, const std::function<void()>& computing) {
         PendingFiles files;
         const std::optional<std::string> tc = TransformResultPath(w, files, data);
         ASSERT_TRUE(tc);
         computing();
         ShowAndSaveTransformReport(w, report, *tc, files, {});
       }},
  };
  // The folders swapped just after the report's folder is found, or while the
  // job computes.
  for (const bool found : {true, false}) {
    for (const auto& way : ways) {
      SCOPED_TRACE(std::string(way.name) + (found ? ", swapped once found" : ", swapped computing"));
      const QString base = QString::fromUtf8(way.name) + (found ? QStringLiteral("-found") : QString());
      const QString p = base + QStringLiteral("/p"), q = base + QStringLiteral("/q");
      ASSERT_TRUE(QDir(dir_.path()).mkpath(p));
      ASSERT_TRUE(QDir(dir_.path()).mkpath(q));
      Write(p + QStringLiteral("/khong gian.txt"), "4\r\np's points\r\n");
      Write(q + QStringLiteral("/khong gian.txt"), "5\r\nq's points\r\n");
      w_.CurrentDataFile() = Path(p + QStringLiteral("/khong gian.txt")).toStdString();
      data.clear();
      int swaps = 0;
      const auto swap = [&] {
        ++swaps;
        EXPECT_EQ(::renameat2(AT_FDCWD, Path(p).toUtf8().constData(), AT_FDCWD,
                              Path(q).toUtf8().constData(), RENAME_EXCHANGE),
                  0);
      };
      {
        std::optional<savetest::ActAt> once;
        if (found) once.emplace("reached", 1, swap);
        way.run(w_, found ? [] {} : std::function<void()>(swap));
      }
      EXPECT_EQ(swaps, 1);
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
      // p's folder is now named q, and q's p.
      EXPECT_EQ(data, (std::vector<std::string>{"4", "p's points"}));
      EXPECT_EQ(Read(q + QStringLiteral("/KHONG GIAN.TC")), report);
      const QStringList other = QDir(Path(p)).entryList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
      EXPECT_EQ(other, QStringList(QStringLiteral("khong gian.txt")));
      EXPECT_EQ(w_.ShownFile(), Path(p + QStringLiteral("/KHONG GIAN.TC")).toStdString());
    }
  }

  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("menu/q/KHONG GIAN.TC"))));
  ASSERT_TRUE(QFile::link(QStringLiteral("gone/A.TC"), Path(QStringLiteral("menu/q/KHONG GIAN.TC"))));
  w_.CurrentDataFile() = Path(QStringLiteral("menu/q/khong gian.txt")).toStdString();
  int runs = 0;
  w_.SetSpatialTransform([] { return 0; },
                         [&](const std::vector<std::string>&, int32_t&, std::string&,
                             std::string&) -> std::optional<double> {
                           ++runs;
                           return std::nullopt;
                         });
  w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(rec_.messages, QStringList(kTitle + QString::fromUtf8("|Không ghi được tệp: ") +
                                       Path(QStringLiteral("menu/q/KHONG GIAN.TC")) +
                                       QString::fromUtf8(" (không có thư mục chứa tệp)")));
}

// The fields of a text's lines, one blank between them, empty lines left out;
// headings print in capitals, so everything is compared in capitals.
QStringList Fields(const QString& text) {
  QStringList out;
  for (QString line : text.split(QRegularExpression(QStringLiteral("[\r\n\f]+")))) {
    line = line.simplified().toUpper();
    if (!line.isEmpty()) out << line;
  }
  return out;
}

// Wide reports print whole at every font size: each line on one printed line,
// with its last field.
TEST_F(ShellWindow, PrintingLosesNothingOfWideReports) {
  const struct {
    const char* report;
    int fontSize;
  } cases[] = {{"zone_xy_xy.golden", 1}, {"zone_xy_bl.golden", 1}, {"plane_helmert.golden", 3},
               {"plane_affine1.golden", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report);
    // The report files hold UTF-8 with LF line ends; the view gets the job's bytes.
    QFile original(QString::fromUtf8(QUORVIL_TRANSFORM_FIXTURES "/") + QString::fromUtf8(c.report));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QString shown = QString::fromUtf8(original.readAll());
    std::string tcvn3;
    ASSERT_TRUE(Utf8ToTcvn3(shown.toStdString(), tcvn3));
    std::string report;
    for (char ch : tcvn3) report += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    w_.SetViewText(report);
    w_.InHoaCacBang();
    w_.SetFontSizeIndex(c.fontSize);
    rec_.pdfFile = Path(QStringLiteral("report.pdf"));
    w_.FilePrint();
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), rec_.pdfFile, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext from poppler-utils is needed";
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    // Line by line, every last field.
    const QStringList expected = Fields(shown), got = Fields(printed);
    ASSERT_EQ(got.size(), expected.size()) << printed.toStdString();
    for (qsizetype i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(got[i].section(QLatin1Char(' '), -1).toStdString(),
                expected[i].section(QLatin1Char(' '), -1).toStdString())
          << expected[i].toStdString();
    }
  }
}

TEST_F(ShellWindow, PrintAndHelpUseTheDesktop) {
  w_.SetViewText(qv::T("dòng 1\r\ndòng 2\r\n"));
  QTextCursor c = w_.rtbView->textCursor();
  c.setPosition(0);
  c.setPosition(4, QTextCursor::KeepAnchor);
  w_.rtbView->setTextCursor(c);
  w_.FilePrint();  // cancelled
  EXPECT_EQ(rec_.printDialogs, 1);
  EXPECT_TRUE(rec_.lastPrintHadSelection);
  rec_.pdfFile = Path(QStringLiteral("out.pdf"));
  w_.FilePrint();
  EXPECT_GT(QFileInfo(rec_.pdfFile).size(), 0);

  // A file printed to is saved as every file is: one that cannot be written
  // is named with the reason, and nothing is left in its stead.
  const QString locked = Path(QString::fromUtf8("bản in"));
  ASSERT_TRUE(QDir().mkpath(locked));
  rec_.pdfFile = locked + QString::fromUtf8("/báo cáo.pdf");
  {
    test::ReadOnlyFolder lock(locked.toStdString());
    w_.FilePrint();
  }
  EXPECT_EQ(rec_.messages, QStringList(kTitle + QString::fromUtf8("|Không ghi được tệp: ") + rec_.pdfFile +
                                       QString::fromUtf8(" (không có quyền ghi)")));
  EXPECT_EQ(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
  rec_.messages.clear();

  w_.ShowHelp();  // no guide in the folder: nothing happens
  EXPECT_TRUE(rec_.opened.isEmpty());
  Write(QStringLiteral("quorvil-help.html"), "<html></html>");
  w_.ShowHelp();
  ASSERT_EQ(rec_.opened.size(), 1);
  EXPECT_EQ(rec_.opened[0], QUrl::fromLocalFile(Path(QStringLiteral("quorvil-help.html"))).toString());
  EXPECT_TRUE(rec_.messages.isEmpty());
}

// The guide asked for on a desktop that starts no program for it: the window
// names the document and the folder it lies in; where it opens, nothing is said.
// So it does through the desktop's own call where xdg-open is installed but has
// no program for the guide.
TEST_F(ShellWindow, HelpTheDesktopDoesNotOpenIsNamedWithItsFolder) {
  Write(QStringLiteral("quorvil-help.html"), "<html></html>");
  const QStringList notOpened{kTitle +
                              QStringLiteral("|Không mở được tài liệu \"quorvil-help.html\" trong thư mục \"") +
                              dir_.path() + QStringLiteral("\": máy không có chương trình mở loại tệp này.")};
  for (const bool opens : {false, true}) {
    rec_.opens = opens;
    rec_.messages.clear();
    w_.mnuHelpHelp->trigger();
    EXPECT_EQ(rec_.messages, opens ? QStringList() : notOpened) << "opens: " << opens;
  }
  EXPECT_EQ(rec_.opened.size(), 2);

  test::StandInPrograms programs;
  w_.Hooks().openUrl = DesktopUiHooks().openUrl;
  for (const bool opens : {false, true}) {
    programs.Put(QStringLiteral("xdg-open"), opens ? "exit 0\n" : "exit 3\n");
    rec_.messages.clear();
    w_.mnuHelpHelp->trigger();
    EXPECT_EQ(rec_.messages, opens ? QStringList() : notOpened) << "xdg-open opens: " << opens;
  }
}

TEST_F(ShellWindow, AboutBoxMarqueeAndClosingSequence) {
  frmAbout* about = w_.ShowAboutModeless();
  const QString start = kTitle + QString(17, QLatin1Char(' '));
  EXPECT_EQ(about->MarqueeText(), start);
  EXPECT_EQ(about->Timer1()->interval(), 100);
  about->Tick();
  EXPECT_EQ(about->MarqueeText(), QStringLiteral("uorvil 3.0 for Windows") + QString(17, QLatin1Char(' ')) +
                                      QStringLiteral("Q"));
  for (int i = 1; i < start.size(); ++i) about->Tick();
  EXPECT_EQ(about->MarqueeText(), start);

  // Closing stores the settings, shows a fresh box for the slide and ends the program.
  about->close();
  w_.SetFontSizeIndex(2);
  w_.close();
  QSettings stored(settings_.IniFile(), QSettings::IniFormat);
  EXPECT_EQ(stored.value(QStringLiteral("Startup/FontSize")).toString(), QStringLiteral("2"));
  ASSERT_NE(w_.AboutBox(), nullptr);
  EXPECT_TRUE(w_.AboutBox()->isVisible());
  EXPECT_EQ(w_.AboutBox()->y(), 0);
  EXPECT_EQ(rec_.ends, 1);
}

}  // namespace
}  // namespace qv
