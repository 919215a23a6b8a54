#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

#include "frmluoidocao.h"
#include "frmtkluoimatbang.h"
#include "jobdialog.h"
#include "jobrunner.h"
#include "level_check.h"
#include "mainwindow.h"
#include "drawing.h"
#include "networkdiagram.h"
#include "reportview.h"
#include "shell_test_util.h"
#include "tcvn3.h"

namespace qv {
namespace {

using test::kLevelNetwork;

// The same with a height difference whose value is no number.
const char* const kLevelNetworkWithError =
    "Lưới thử\r\n"
    "2 1 2 20\r\n"
    "1 10.000\r\n"
    "3 12.000\r\n"
    "A\r\n"
    "P\r\n"
    "B\r\n"
    "1 1 2 1.000 1\r\n"
    "2 2 3 x 1\r\n";

// A new point that no height difference reaches: the adjustment cannot start.
const char* const kLevelNetworkUnreached =
    "Lưới thử\r\n"
    "1 2 2 20\r\n"
    "1 10.000\r\n"
    "4 12.000\r\n"
    "A\r\n"
    "P\r\n"
    "Q\r\n"
    "B\r\n"
    "1 1 2 1.000 1\r\n";

const char* const kLevelDesign =
    "Thiết kế\r\n"
    "2 1 2 2\r\n"
    "1 10.000\r\n"
    "3 12.000\r\n"
    "A\r\n"
    "P\r\n"
    "B\r\n"
    "1 1 2 1.5\r\n"
    "2 2 3 2.0\r\n";

const char* const kLevelDesignWithError =
    "Thiết kế\r\n"
    "2 1 2 2\r\n"
    "1 10.000\r\n"
    "3 12.000\r\n"
    "A\r\n"
    "P\r\n"
    "B\r\n"
    "1 1 2 0\r\n"
    "2 2 3 2.0\r\n";

// A planned horizontal network: two known points, two new points fixed by
// angles and distances; the planned coordinates are in the .XY file.
const char* const kPlanDesign =
    "Thiết kế mặt bằng\r\n"
    "4 5 0 2 2\r\n"
    "2 1 1 1\r\n"
    "3 1000 1000\r\n"
    "4 1000 2000\r\n"
    "P1\r\n"
    "P2\r\n"
    "GH3\r\n"
    "GH4\r\n"
    "1 4 3 1\r\n"
    "2 3 4 2\r\n"
    "3 3 1 2\r\n"
    "4 1 2 4\r\n"
    "1 3 1\r\n"
    "2 1 2\r\n"
    "3 2 4\r\n"
    "4 1 4\r\n"
    "5 2 3\r\n";
const char* const kPlanDesignXY = "1 1800 1200\r\n2 1800 1900\r\n";

class JobDialogs : public test::MenuWindowTest {
 protected:
  JobDialogs() { InstallJobDialogs(w_); }

  // The panels a failed job must leave as they were.
  struct Panels {
    QString file, tip, time, rounds;
    bool operator==(const Panels&) const = default;
  };
  Panels PanelState() const {
    return {w_.Panels[0]->text(), w_.Panels[0]->toolTip(), w_.Panels[1]->text(),
            w_.Panels[4]->text()};
  }

};

TEST_F(JobDialogs, LevellingAdjustmentOpensWithTheStoredChoices) {
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Quorvil 3.0 - Bình sai lưới độ cao"));
  EXPECT_EQ(d->parentWidget(), &w_);
  EXPECT_FALSE(d->isModal());
  // First use: constrained, limit disabled at 3.0, units m and m, "Hình học".
  EXPECT_TRUE(d->optPPT[0]->isChecked());
  EXPECT_EQ(d->txtDoLechGH->text(), QStringLiteral("3.0"));
  for (QWidget* c : {static_cast<QWidget*>(d->lblDoLechGH), static_cast<QWidget*>(d->txtDoLechGH),
                     static_cast<QWidget*>(d->lblDVDL)})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  EXPECT_TRUE(d->OptDonViH[0]->isChecked());
  EXPECT_TRUE(d->OptDonViHH[0]->isChecked());
  EXPECT_TRUE(d->OptKieuLuoi[1]->isChecked());

  // Choosing the free method enables the limit; the constrained one disables it.
  d->optPPT[1]->click();
  EXPECT_TRUE(d->txtDoLechGH->isEnabled());
  EXPECT_TRUE(d->lblDVDL->isEnabled());
  d->optPPT[0]->click();
  EXPECT_FALSE(d->txtDoLechGH->isEnabled());

  // A second menu click brings the same window forward.
  w_.mnuLuoiDoCao->trigger();
  EXPECT_EQ(w_.findChildren<frmLuoiDoCao*>().size(), 1);

  // Closed and opened again, it shows the mirrors as they are now.
  CloseAndDelete(d);
  EXPECT_TRUE(w_.findChildren<frmLuoiDoCao*>().isEmpty());
  w_.Settings().ppTinhDC = 1;
  w_.Settings().dcDonVi_H = 1000;
  w_.Settings().dcDonVi_hh = 1000;
  w_.Settings().dcKieuLuoi = 3;
  w_.Settings().dcDolechGH = 2.46;
  d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  ASSERT_TRUE(d);
  EXPECT_TRUE(d->optPPT[1]->isChecked());
  EXPECT_TRUE(d->txtDoLechGH->isEnabled());
  EXPECT_EQ(d->txtDoLechGH->text(), QStringLiteral("2.5"));
  EXPECT_TRUE(d->OptDonViH[1]->isChecked());
  EXPECT_TRUE(d->OptDonViHH[1]->isChecked());
  EXPECT_TRUE(d->OptKieuLuoi[2]->isChecked());
}

TEST_F(JobDialogs, WindowsAreFixedAndEnterPressesNoButton) {
  auto* a = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  auto* b = Open<frmTKLuoiDoCao>(w_.mnuThietKeLuoiDoCao);
  auto* c = Open<frmTKLuoiMatBang>(w_.mnuThietKeLuoiMatBang);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(b->windowTitle(), QString::fromUtf8("Quorvil 3.0 - Thiết kế lưới độ cao"));
  EXPECT_EQ(c->windowTitle(), QString::fromUtf8("Quorvil 3.0 - Thiết kế lưới mặt bằng"));
  for (QDialog* d : {static_cast<QDialog*>(a), static_cast<QDialog*>(b), static_cast<QDialog*>(c)}) {
    EXPECT_EQ(d->minimumSize(), d->maximumSize()) << d->objectName().toStdString();
    EXPECT_FALSE(d->windowFlags() & Qt::WindowMinMaxButtonsHint);
    for (QPushButton* p : d->findChildren<QPushButton*>()) {
      EXPECT_FALSE(p->autoDefault()) << p->objectName().toStdString();
      EXPECT_FALSE(p->isDefault()) << p->objectName().toStdString();
    }
  }
  // Esc closes the levelling windows as their "Th&oát" does; the horizontal
  // design window has no such button and stays.
  for (QDialog* d : {static_cast<QDialog*>(b), static_cast<QDialog*>(c)}) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w_.findChildren<frmTKLuoiDoCao*>().isEmpty());
  EXPECT_TRUE(c->isVisible());
  // The design always starts at "Hình học", whatever was chosen before.
  w_.Settings().dcKieuLuoi = 1;
  b = Open<frmTKLuoiDoCao>(w_.mnuThietKeLuoiDoCao);
  EXPECT_TRUE(b->OptKieuLuoi[1]->isChecked());
  // No network diagram yet: its button is not there.
  EXPECT_EQ(c->cmbSoDoLuoi, nullptr);
  EXPECT_EQ(c->findChildren<QPushButton*>().size(), 2);
}

TEST_F(JobDialogs, LimitBoxSelectsOnFocusAndKeepsOnlyItsNumber) {
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  d->optPPT[1]->click();
  const struct {
    const char* typed;
    const char* kept;
  } cases[] = {{"2.4", "2.4"}, {"5.0", "5"}, {"2.50e0", "2.5"}, {" 7", "7"}};
  for (const auto& c : cases) {
    d->txtDoLechGH->setText(QString::fromUtf8(c.typed));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(d->txtDoLechGH, &out);
    EXPECT_EQ(d->txtDoLechGH->text().toStdString(), c.kept) << c.typed;
  }
  QApplication::setActiveWindow(d);
  d->txtDoLechGH->setText(QStringLiteral("4.5"));
  d->txtDoLechGH->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  EXPECT_EQ(d->txtDoLechGH->selectedText(), QStringLiteral("4.5"));
}

// A limit that is not one number stops "Bình sai": the message names the box and
// says that "." is the decimal point, the box has the focus back with its text
// selected, and no option is copied and no report written. Leaving the box with
// such a text tells the same once.
TEST_F(JobDialogs, LimitThatIsNoNumberIsRefusedAndNothingRuns) {
  w_.CurrentDataFile() = Write("cao do.txt", T(kLevelNetwork));
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  d->optPPT[1]->click();
  QApplication::setActiveWindow(d);
  const QString notNumber =
      QString::fromUtf8("Ô Độ lệch gh: cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
  const QString negative = QString::fromUtf8("Ô Độ lệch gh: cần một số không nhỏ hơn 0.");
  const QString finer =
      QString::fromUtf8("Ô Độ lệch gh: cần một số có nhiều nhất 1 chữ số sau dấu chấm \".\".");
  // Pasted as from a document: grouping spaces, full-width and Arabic-Indic
  // digits and the minus sign U+2212 have no TCVN3 byte, and make no number.
  const struct {
    const char* typed;
    const QString& refusal;
  } cases[] = {{"25,5", notNumber},   {"1/2", notNumber},           {"abc", notNumber},
               {"", notNumber},       {"2.5 mm", notNumber},        {"2\u202F5", notNumber},
               {"3\u2009000", notNumber}, {"1\uFF12\uFF13", notNumber}, {"1\u0665", notNumber},
               {"\u22125", notNumber},   {"-5", negative},             {"-0", negative},
               {"25.55", finer},      {"0.04", finer}};
  for (const auto& [typed, refusal] : cases) {
    SCOPED_TRACE(typed);
    rec_.messages.clear();
    d->txtDoLechGH->clear();
    QApplication::clipboard()->setText(QString::fromUtf8(typed));
    d->txtDoLechGH->paste();
    ASSERT_EQ(d->txtDoLechGH->text(), QString::fromUtf8(typed));
    QTest::mouseClick(d->cmdOK, Qt::LeftButton);  // the press takes the focus from the box
    QCoreApplication::processEvents();
    ASSERT_EQ(rec_.messages.size(), 1);
    EXPECT_TRUE(rec_.messages[0].endsWith(QLatin1Char('|') + refusal)) << rec_.messages[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), d->txtDoLechGH);
    EXPECT_EQ(d->txtDoLechGH->text(), QString::fromUtf8(typed));
    EXPECT_EQ(d->txtDoLechGH->selectedText(), QString::fromUtf8(typed));
    EXPECT_EQ(w_.Settings().ppTinhDC, 2);  // nothing copied
    EXPECT_EQ(w_.Settings().dcDolechGH, 3);
    EXPECT_EQ(Read(Path("CAO DO.DC")), "<missing>");
    EXPECT_EQ(w_.ShownFile(), "");
  }
  // Leaving the box: refused once the focus has settled, and given back.
  rec_.messages.clear();
  d->txtDoLechGH->setText(QStringLiteral("25,5"));
  d->OptKieuLuoi[0]->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_EQ(QApplication::focusWidget(), d->txtDoLechGH);
  EXPECT_EQ(d->txtDoLechGH->text(), QStringLiteral("25,5"));

  // A constrained adjustment does not use the limit: its greyed box, holding
  // text it would refuse, neither stops the job nor changes the stored limit.
  rec_.messages.clear();
  d->optPPT[0]->click();
  EXPECT_FALSE(d->txtDoLechGH->isEnabled());
  EXPECT_EQ(d->Adjust(), JobOutcome::Done);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  EXPECT_EQ(w_.Settings().ppTinhDC, 2);
  EXPECT_EQ(w_.Settings().dcDolechGH, 3);
  EXPECT_NE(Read(Path("CAO DO.DC")), "<missing>");
  d->optPPT[1]->click();

  // Mended, the same click runs the job.
  rec_.messages.clear();
  d->txtDoLechGH->setText(QStringLiteral("25.5"));
  EXPECT_EQ(d->Adjust(), JobOutcome::Done);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  EXPECT_EQ(w_.Settings().dcDolechGH, 25.5);
  EXPECT_NE(Read(Path("CAO DO.DC")), "<missing>");
}

TEST_F(JobDialogs, CancelIsReachedFromALimitBoxHoldingNoNumber) {
  // A press moves the focus at once and the release clicks later: a refusal told
  // in between would swallow the click, so that the window could not be left by
  // its Cancel while the box holds such a text.
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  d->optPPT[1]->click();
  QApplication::setActiveWindow(d);
  d->txtDoLechGH->setFocus(Qt::TabFocusReason);
  d->txtDoLechGH->setText(QStringLiteral("25,5"));
  rec_.messages.clear();
  QTest::mousePress(d->cmdCancel, Qt::LeftButton);
  d->cmdCancel->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  const QPointer<frmLuoiDoCao> open(d);  // the window goes when it closes
  QTest::mouseRelease(d->cmdCancel, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  EXPECT_TRUE(open.isNull() || !open->isVisible());
  EXPECT_EQ(w_.Settings().dcDolechGH, 3);  // nothing taken
}

TEST_F(JobDialogs, AdjustmentCopiesItsOptionsAndShowsTheReport) {
  w_.CurrentDataFile() = Write("cao do.txt", T(kLevelNetwork));
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  d->optPPT[1]->click();
  d->txtDoLechGH->setText(QStringLiteral("2.5"));
  d->OptDonViHH[1]->click();
  d->OptKieuLuoi[0]->click();

  // The check copies everything but the limit.
  EXPECT_EQ(d->Check(), JobOutcome::Checked);
  EXPECT_EQ(w_.Settings().ppTinhDC, 1);
  EXPECT_EQ(w_.Settings().dcDonVi_hh, 1000);
  EXPECT_EQ(w_.Engine().Options.dcDonVi_hh, 1000);
  EXPECT_EQ(w_.Settings().dcKieuLuoi, 1);
  EXPECT_EQ(w_.Settings().dcDolechGH, 3);
  EXPECT_EQ(w_.ShownFile(), "");  // a clean check leaves the view alone

  d->OptDonViHH[0]->click();
  d->OptKieuLuoi[1]->click();
  d->cmdOK->click();
  EXPECT_EQ(w_.Settings().dcDolechGH, 2.5);
  EXPECT_EQ(w_.Engine().Options.DeviationLimit, 0.0025);
  EXPECT_EQ(w_.Engine().Options.AdjustMethod, 1);
  EXPECT_EQ(w_.Engine().Options.NetworkType, 1);
  EXPECT_EQ(w_.Engine().Options.dcKieuLuoi, 2);
  EXPECT_EQ(w_.Engine().Options.dcDonVi_H, 1);

  // The report of the real engine, in capitals next to the input.
  ASSERT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  const std::string report = Path("CAO DO.DC");
  EXPECT_NE(Read(report), "<missing>");
  EXPECT_EQ(View(), Read(report));
  EXPECT_EQ(w_.ShownFile(), report);
  EXPECT_TRUE(w_.rtbView->IsHeadingLine(1));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d \"$"))
                  .match(w_.Panels[1]->text())
                  .hasMatch())
      << w_.Panels[1]->text().toStdString();
  EXPECT_TRUE(w_.prb1->isHidden());
  std::string expected;
  EngineState fresh;
  CheckLevelNetworkFile(fresh, w_.CurrentDataFile(), expected);
  EXPECT_EQ(d->ReportText(), expected);

  // The constrained method still carries the (disabled) box's limit.
  d->optPPT[0]->click();
  d->txtDoLechGH->setText(QStringLiteral("4"));
  EXPECT_EQ(d->Adjust(), JobOutcome::Done);
  EXPECT_EQ(w_.Engine().Options.AdjustMethod, 2);
  EXPECT_EQ(w_.Settings().dcDolechGH, 4.0);
  EXPECT_EQ(w_.Engine().Options.DeviationLimit, 0.004);
}

TEST_F(JobDialogs, DesignWritesItsReportUnderTheSameName) {
  w_.CurrentDataFile() = Write("Thiet Ke.txt", T(kLevelDesign));
  w_.Settings().dcDonVi_H = 1000;  // the design takes heights as written
  auto* d = Open<frmTKLuoiDoCao>(w_.mnuThietKeLuoiDoCao);
  d->OptKieuLuoi[2]->click();
  d->cmdOK->click();
  ASSERT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  EXPECT_EQ(w_.Settings().dcKieuLuoi, 3);
  EXPECT_EQ(w_.Engine().Options.AdjustMethod, 2);
  EXPECT_EQ(w_.ShownFile(), Path("THIET KE.DC"));
  EXPECT_EQ(View(), Read(Path("THIET KE.DC")));
  EXPECT_TRUE(w_.prb1->isHidden());
}

TEST_F(JobDialogs, FilesWithErrorsComeUpForCorrectionAndNoJobRuns) {
  struct Case {
    bool design;
    const char* file;  // nullptr: no such file
  };
  const Case cases[] = {{false, kLevelNetworkWithError}, {true, kLevelDesignWithError},
                        {false, nullptr}, {true, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.design ? "design " : "adjustment ") + (c.file ? "" : "missing"));
    const std::string input = c.file ? Write("loi.txt", T(c.file)) : Path("khong co.txt");
    w_.CurrentDataFile() = input;
    w_.SetViewText("before");
    w_.SetCurrentFilePanel("/before.DC");
    w_.SetElapsedPanel(9);
    JobDialog* d = nullptr;
    JobOutcome outcome;
    if (c.design) {
      auto* f = Open<frmTKLuoiDoCao>(w_.mnuThietKeLuoiDoCao);
      d = f;
      outcome = f->Design();
    } else {
      auto* f = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
      d = f;
      outcome = f->Adjust();
    }
    EXPECT_EQ(outcome, JobOutcome::CheckFailed);
    std::string expected;
    EngineState fresh;
    const int errors = c.design ? CheckLevelDesignFile(fresh, input, expected)
                                : CheckLevelNetworkFile(fresh, input, expected);
    EXPECT_GE(errors, 1);
    EXPECT_EQ(d->ReportText(), expected);
    if (c.file) {
      EXPECT_EQ(View(), T(c.file));
      EXPECT_EQ(w_.ShownFile(), input);
    } else {
      EXPECT_EQ(View(), "before");
      EXPECT_EQ(w_.ShownFile(), "/before.DC");
    }
    EXPECT_EQ(w_.Panels[1]->text(), QStringLiteral("9.00 \""));
    EXPECT_EQ(Read(Path("LOI.DC")), "<missing>");
    EXPECT_TRUE(w_.prb1->isHidden());
  }
}

TEST_F(JobDialogs, FailedAdjustmentLoadsNothing) {
  w_.CurrentDataFile() = Write("tach roi.txt", T(kLevelNetworkUnreached));
  w_.SetViewText("before");
  w_.SetCurrentFilePanel("/before.DC");
  w_.SetElapsedPanel(9);
  w_.SetIterationPanel("4");
  const Panels before = PanelState();
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  EXPECT_EQ(d->Adjust(), JobOutcome::JobFailed);
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_TRUE(rec_.messages[0].endsWith(
      QString::fromUtf8("Thiếu điều kiện, không tính được độ cao gần đúng!")));
  EXPECT_EQ(View(), "before");
  EXPECT_TRUE(PanelState() == before);
  EXPECT_TRUE(w_.prb1->isHidden());
  EXPECT_EQ(Read(Path("TACH ROI.DC")), "<missing>");
}

// The shared routine on its own, with stand-in checks and jobs.
TEST_F(JobDialogs, RunJobHidesTheProgressAndKeepsThePanelsOfAFailedJob) {
  const std::string input = Write("net.dat", "data\r\n");
  const std::string reportPath = Write("NET.BS", "\t\r\nHEAD\r\nbody\r\n");
  enum class Ends { Success, Failure, StdException, OtherException };
  const struct {
    Ends ends;
    JobOutcome outcome;
  } cases[] = {{Ends::Success, JobOutcome::Done},
               {Ends::Failure, JobOutcome::JobFailed},
               {Ends::StdException, JobOutcome::JobFailed},
               {Ends::OtherException, JobOutcome::JobFailed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ends));
    w_.SetViewText("before");
    w_.SetCurrentFilePanel("/before.DC");
    w_.SetElapsedPanel(9);
    w_.SetIterationPanel("4");
    const Panels before = PanelState();
    rec_.messages.clear();
    bool progressShownDuringJob = false;
    std::string shownReport;
    JobSteps steps;
    steps.copyOptions = [](ShellSettings& s, EngineOptions& o) {
      s.nDecimal = "0.0000";
      o.AdjustMethod = 1;
    };
    steps.check = [](EngineState&, const std::string&, std::string& report) {
      report = "ok\r\n";
      return 0;
    };
    steps.showReport = [&](const std::string& r) { shownReport = r; };
    steps.job = [&](EngineState& s, Library&, Host& host, const std::string& path) {
      progressShownDuringJob = !w_.prb1->isHidden() && w_.prb1->value() == 1;
      EXPECT_EQ(path, input);
      EXPECT_EQ(s.Options.nDecimal, "0.0000");
      EXPECT_EQ(s.Options.AdjustMethod, 1);
      host.SetProgress(50);
      host.SetIterationPanel("3");
      JobResult r;
      switch (c.ends) {
        case Ends::Success:
          r.ok = true;
          r.seconds = 0.42;
          r.reportPath = reportPath;
          return r;
        case Ends::Failure: return JobFailed(host, "no");
        case Ends::StdException: throw std::runtime_error("broken");
        case Ends::OtherException: throw 7;
      }
      return r;
    };
    JobOutcome outcome = JobOutcome::Checked;
    if (c.ends == Ends::OtherException) {
      EXPECT_THROW(RunJob(w_, input, steps), int);
      outcome = JobOutcome::JobFailed;
    } else {
      outcome = RunJob(w_, input, steps);
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_TRUE(progressShownDuringJob);
    EXPECT_TRUE(w_.prb1->isHidden());
    EXPECT_EQ(shownReport, "ok\r\n");
    if (c.ends == Ends::Success) {
      EXPECT_EQ(View(), Read(reportPath));
      EXPECT_TRUE(w_.rtbView->IsHeadingLine(1));
      EXPECT_EQ(w_.ShownFile(), reportPath);
      EXPECT_EQ(w_.Panels[1]->text(), QStringLiteral("0.42 \""));
      EXPECT_EQ(w_.Panels[4]->text(), QStringLiteral("3"));
    } else {
      EXPECT_EQ(View(), "before");
      EXPECT_TRUE(PanelState() == before);
    }
    if (c.ends == Ends::StdException) {
      ASSERT_EQ(rec_.messages.size(), 1);
      EXPECT_TRUE(rec_.messages[0].endsWith(QStringLiteral("|broken")));
    }
  }
}

TEST_F(JobDialogs, HorizontalDesignSwitchesTheReductionsOffAndStoresIt) {
  w_.CurrentDataFile() = Path("khong co.dat");
  auto* d = Open<frmTKLuoiMatBang>(w_.mnuThietKeLuoiMatBang);
  // The check alone sets nothing.
  EXPECT_EQ(d->Check(), JobOutcome::CheckFailed);
  EXPECT_EQ(w_.Settings().HC_Elip, 2);
  EXPECT_EQ(w_.Settings().HC_MP, 1);
  EXPECT_EQ(d->Design(), JobOutcome::CheckFailed);
  EXPECT_EQ(w_.Settings().HC_Elip, 0);
  EXPECT_EQ(w_.Settings().HC_MP, 0);
  EXPECT_EQ(w_.Engine().Options.HC_Elip, 0);
  EXPECT_EQ(w_.Engine().Options.HC_MP, 0);
  EXPECT_EQ(w_.Engine().Options.NetworkType, 2);
  EXPECT_EQ(w_.Engine().Options.AdjustMethod, 2);
  w_.SaveCurSetting();
  QSettings store(settings_.IniFile(), QSettings::IniFormat);
  EXPECT_EQ(store.value(QStringLiteral("Startup/HC_Elip")).toString(), QStringLiteral("0"));
  EXPECT_EQ(store.value(QStringLiteral("Startup/HC_MP")).toString(), QStringLiteral("0"));

  // With the real engine: the report in capitals next to the input.
  w_.CurrentDataFile() = Write("thiet ke mb.dat", T(kPlanDesign));
  Write("THIET KE MB.XY", kPlanDesignXY);
  d->cmdOK->click();
  ASSERT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  const std::string report = Path("THIET KE MB.DCX");
  EXPECT_EQ(w_.ShownFile(), report);
  EXPECT_EQ(View(), Read(report));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d \"$"))
                  .match(w_.Panels[1]->text())
                  .hasMatch());
  EXPECT_TRUE(w_.prb1->isHidden());
}

TEST_F(JobDialogs, HorizontalDesignChecksThePlannedCoordinatesOnlyForDiagramAndJob) {
  const std::string input = Write("mb.dat", T(kPlanDesign));
  w_.CurrentDataFile() = input;
  std::vector<std::string> drawn;
  frmTKLuoiMatBang d(w_, [&](const std::string& path) { drawn.push_back(path); });
  ASSERT_TRUE(d.cmbSoDoLuoi);
  EXPECT_EQ(d.cmbSoDoLuoi->text(), QString::fromUtf8("&Sơ đồ lưới"));

  // No MB.XY: the design file alone is clean, with its coordinates it is not.
  w_.SetViewText("before");
  EXPECT_EQ(d.Check(), JobOutcome::Checked);
  EXPECT_EQ(View(), "before");
  EXPECT_EQ(d.Diagram(), JobOutcome::CheckFailed);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(View(), T(kPlanDesign));
  w_.SetViewText("before");
  EXPECT_EQ(d.Design(), JobOutcome::CheckFailed);
  EXPECT_EQ(View(), T(kPlanDesign));
  EXPECT_EQ(Read(Path("MB.DCX")), "<missing>");

  Write("MB.XY", kPlanDesignXY);
  w_.SetViewText("before");
  EXPECT_EQ(d.Diagram(), JobOutcome::Checked);
  EXPECT_EQ(drawn, std::vector<std::string>{input});
  EXPECT_EQ(View(), "before");
}

// The scale typed for the diagram must be one whole number: "25,5" is told, naming
// the scale, and nothing is drawn or shown; "5000" then draws.
TEST_F(JobDialogs, DiagramButtonDrawsTheCheckedDesignIntoTheDrawingWindow) {
  const std::string input = Write("mb.dat", T(kPlanDesign));
  Write("MB.XY", kPlanDesignXY);
  w_.CurrentDataFile() = input;
  draw::NullDrawingHost drawingHost;
  draw::Drawing drawing(&drawingHost);
  int shown = 0;
  DeformationDrawingWindow window{[&]() -> draw::Drawing& { return drawing; },
                                  [&] { ++shown; }, {}};
  frmTKLuoiMatBang withWindow(w_, NetworkDiagramAction(w_, PlanFileKind::Design, window));
  frmTKLuoiMatBang withoutWindow(w_, NetworkDiagramAction(w_, PlanFileKind::Design));

  // The file gives no scale: the answer to the question sets it; Cancel draws nothing.
  rec_.inputAnswer = std::nullopt;
  EXPECT_EQ(withWindow.Diagram(), JobOutcome::Checked);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(drawing.EntityCount(), 0);
  // An answer that is not one whole number is told, and nothing is drawn.
  for (const char* typed : {"25,5", "2000.7"}) {
    rec_.messages.clear();
    rec_.inputAnswer = QString::fromUtf8(typed);
    EXPECT_EQ(withWindow.Diagram(), JobOutcome::Checked) << typed;
    ASSERT_EQ(rec_.messages.size(), 1) << typed;
    EXPECT_TRUE(rec_.messages[0].contains(QString::fromUtf8("|Tỷ lệ sơ đồ lưới: cần một số")))
        << rec_.messages[0].toStdString();
    EXPECT_EQ(shown, 0) << typed;
    EXPECT_EQ(drawing.EntityCount(), 0) << typed;
  }
  rec_.messages.clear();
  rec_.inputAnswer = QStringLiteral("5000");
  EXPECT_EQ(withWindow.Diagram(), JobOutcome::Checked);
  EXPECT_EQ(shown, 1);
  bool scaleText = false;
  for (size_t i = 1; i < drawing.Texts.size(); ++i)
    scaleText |= drawing.Texts[i].Text == T("Tỷ lệ: 1/5000");
  EXPECT_TRUE(scaleText);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();

  // No drawing window yet: the diagram is built and the user is told so.
  EXPECT_EQ(withoutWindow.Diagram(), JobOutcome::Checked);
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_TRUE(rec_.messages[0].contains(QString::fromUtf8("cửa sổ bản vẽ chưa có")));
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace qv
