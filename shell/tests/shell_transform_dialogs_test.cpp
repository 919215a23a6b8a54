/*
 * Drives the zone and plane transformation dialogs and the spatial menu of the main window through
 * recording hooks. Each job is compared with the engine run directly on a fresh EngineState with
 * the same decimal setting. A successful job writes its report beside the data file, named with
 * the upper-cased base name and .TC, shows it in the view and names it in panel 0. SetBefore and
 * ExpectBefore mark the view and panels to show that jobs which stop early leave them alone, while
 * faulty data comes up in the view for correction.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <string>
#include <utility>

#include "frmtctdcunghe.h"
#include "frmtctdphang.h"
#include "mainwindow.h"
#include "plane_check.h"
#include "plane_transform.h"
#include "reportview.h"
#include "shell_test_util.h"
#include "spatial_transform.h"
#include "tcvn3.h"
#include "transformdialogs.h"
#include "uihooks.h"
#include "uiparts.h"
#include "zone_transform.h"

namespace qv {
namespace {

// Two header lines and two points; written as zone.txt, this data yields the report ZONE.TC.
const char* const kZonePoints =
    "105 0 0\r\n"
    "107 45 0\r\n"
    "1 P1 2300000 550000\r\n"
    "2 DC-02 2312345.678 498765.432\r\n";

// Six common points and one point to carry.
const char* const kPlanePoints =
    "6\r\n"
    "1 GPS01 2344471.498 578952.548  2338142.274 600277.846\r\n"
    "2 GPS02 2345452.803 578717.309  2339125.612 600051.179\r\n"
    "3 GPS03 2345107.646 579597.067  2338772.769 600927.906\r\n"
    "4 DC-04 2343673.997 580022.307  2337335.438 601340.641  2\r\n"
    "5 DC-05 2343612.487 579800.937  2337275.859 601118.734\r\n"
    "6 DC-06 2343709.566 578772.139  2337381.923 600090.797\r\n"
    "1\r\n"
    "1 M1 2344321.456 579654.321\r\n";

// Four common points and one point to carry; unqualified uses in this file name this table, not
// the three-point table in qv::test.
const char* const kSpatialPoints =
    "4\r\n"
    "1 HN01 -1621904.818 5732390.895 2316968.423 -1622180.861 5732338.521 2316892.145\r\n"
    "2 HN02 -1632613.586 5730476.346 2305195.309 -1632889.584 5730423.888 2305118.926\r\n"
    "3 HN03 -1636373.179 5742385.781 2307737.539 -1636649.375 5742333.339 2307661.246 3\r\n"
    "4 HN04 -1613843.099 5734622.508 2286299.764 -1614119.040 5734570.419 2286223.402\r\n"
    "1\r\n"
    "1 P1 -1615432.100 5728765.432 2301234.567\r\n";

class TransformDialogs : public test::MenuWindowTest {
 protected:
  // Runs after the base constructor has loaded the window, so the menus exist when the dialogs are
  // installed.
  TransformDialogs() { InstallTransformDialogs(w_); }

  template <class W>
  W* Open(QAction* menu) {
    // Hides the base Open, so every opening also requires the menu to be enabled.
    EXPECT_TRUE(menu->isEnabled());
    return MenuWindowTest::Open<W>(menu);
  }
  // The zone dialog set for VN 2000 points of `data` taken to zone 1 at 30 m.
  frmTCTDCungHe* OpenZoneDialog(const std::string& data) {
    w_.CurrentDataFile() = data;
    auto* d = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
    if (!d) return nullptr;
    d->cmbQChieu->setCurrentIndex(frmTCTDCungHe::kVN2000);
    // Index 0 of a zone list gives 0.9999 and index 1 gives 0.9996, so this setup runs with
    // factors 0.9999 and 0.9996 and a height of 30 for zone 1.
    d->cmbKo2->setCurrentIndex(1);
    d->txtHo1->setText(QStringLiteral("30"));
    d->optPPT[0]->setChecked(true);
    return d;
  }
  // The view and panels as a job that ends early must leave them.
  void SetBefore() {
    w_.SetViewText("before");
    w_.SetCurrentFilePanel("/before.TC");
    // Shown as 9.00 with a blank before the seconds sign, unlike the elapsed time that a finished
    // plane or spatial run writes.
    w_.SetElapsedPanel(9);
    w_.SetIterationPanel("4");
  }
  void ExpectBefore() {
    EXPECT_EQ(View(), "before");
    EXPECT_EQ(w_.ShownFile(), "/before.TC");
    EXPECT_EQ(w_.Panels[1]->text(), QStringLiteral("9.00 \""));
    EXPECT_EQ(w_.Panels[4]->text(), QStringLiteral("4"));
  }
  // A successful job: its report in the view with headings, saved under `tc`,
  // which panel 1 names by the shared shortening rule.
  void ExpectReport(const std::string& tc, const std::string& report) {
    EXPECT_EQ(Read(tc), report);
    EXPECT_EQ(View(), report);
    EXPECT_TRUE(w_.rtbView->IsHeadingLine(1));
    EXPECT_EQ(w_.ShownFile(), tc);
    const QString path = QString::fromStdString(tc);
    // Panel 0 shortens a path of more than 42 characters to its first 3 characters, three dots and
    // its last 38, so a 60-character path shows as 44 characters.
    ASSERT_GT(path.size(), 42);
    EXPECT_EQ(w_.Panels[0]->toolTip(), path);
    EXPECT_EQ(w_.Panels[0]->text(), path.left(3) + QStringLiteral("...") + path.right(38));
  }

};

// Texts a user must read whole: captions of dialogs and boxes, the lines of a
// report box.
TEST_F(TransformDialogs, CaptionsAndReportLinesStayWhole) {
  auto* zone = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
  auto* plane = Open<frmTCTDPhang>(w_.mnuTinhChuyenToaDoHeToaDoPhang);
  ASSERT_TRUE(zone && plane);
  for (QWidget* d : {static_cast<QWidget*>(zone), static_cast<QWidget*>(plane)}) {
    // CaptionWidth is the width the caption needs; a narrower window would cut the caption off.
    EXPECT_GE(d->width(), CaptionWidth(d)) << d->windowTitle().toStdString();
  }
  // With no wrapping, each report line stays whole on one row.
  EXPECT_EQ(plane->txtReport->lineWrapMode(), QPlainTextEdit::NoWrap);

  const QString caption = QString::fromUtf8("Quorvil 3.0 for Windows - một tiêu đề rất dài");
  const auto box = NewMessageBox(&w_, caption, QStringLiteral("x"));
  const auto input = NewInputBox(&w_, caption, QStringLiteral(" "), QStringLiteral("0.000"));
  for (QWidget* d : {static_cast<QWidget*>(box.get()), static_cast<QWidget*>(input.get())}) {
    // Each box is shown and given a round of events before measuring, so the width checked is the
    // one laid out on screen.
    d->show();
    QApplication::processEvents();
    EXPECT_GE(d->width(), CaptionWidth(d));
    d->close();
  }
}

TEST_F(TransformDialogs, WindowsAreFixedModelessAndEnterPressesNoButton) {
  auto* zone = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
  auto* plane = Open<frmTCTDPhang>(w_.mnuTinhChuyenToaDoHeToaDoPhang);
  ASSERT_TRUE(zone && plane);
  EXPECT_EQ(zone->windowTitle(), QString::fromUtf8("Tính chuyển múi tọa độ"));
  EXPECT_EQ(plane->windowTitle(), QString::fromUtf8("Tính chuyển hệ tọa độ phẳng"));
  // The designed client areas, grown as one where the fonts need more room;
  // no text is cut and no label runs into the box beside it.
  const struct {
    QDialog* dialog;
    QSize designed;
  } designs[] = {{zone, {348, 194}}, {plane, {351, 199}}};
  for (const auto& c : designs) {
    const QSize size = c.dialog->size();
    EXPECT_GE(size.width(), c.designed.width());
    // Width and height must grow by the same factor, within 0.02. For example, a zone dialog grown
    // to 400 wide (a factor of 1.149) must stand about 223 high.
    EXPECT_NEAR(double(size.width()) / c.designed.width(),
                double(size.height()) / c.designed.height(), 0.02);
    for (QWidget* w : c.dialog->findChildren<QWidget*>()) {
      // Only buttons, labels and combo boxes are checked: each must have room for its size hint
      // and must lie inside its parent.
      if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w) &&
          !qobject_cast<QComboBox*>(w))
        continue;
      EXPECT_LE(w->sizeHint().width(), w->width()) << w->objectName().toStdString();
      EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry()))
          << w->objectName().toStdString();
    }
  }
  const std::pair<QWidget*, QWidget*> besides[] = {{zone->Label1, zone->cmbQChieu},
                                                   {zone->Label2, zone->cmbKo1},
                                                   {zone->lblHo, zone->txtHo1},
                                                   {zone->Label4, zone->txtHo2}};
  // A label's right edge must stay to the left of its box, so the two never overlap.
  for (const auto& [label, box] : besides)
    EXPECT_LT(label->geometry().right(), box->geometry().left())
        << label->objectName().toStdString();

  for (QDialog* d : {static_cast<QDialog*>(zone), static_cast<QDialog*>(plane)}) {
    EXPECT_EQ(d->parentWidget(), &w_);
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->minimumSize(), d->maximumSize());
    EXPECT_FALSE(d->windowFlags() & Qt::WindowMinMaxButtonsHint);
    // No push button is default or auto-default, so Enter in these dialogs presses none of them.
    for (QPushButton* p : d->findChildren<QPushButton*>()) {
      EXPECT_FALSE(p->autoDefault()) << p->objectName().toStdString();
      EXPECT_FALSE(p->isDefault()) << p->objectName().toStdString();
    }
  }
  // A second click brings the open window forward; Esc closes it as "Th&oát" does.
  w_.mnuTinhChuyenToaDoCungHeQuyChieu->trigger();
  w_.mnuTinhChuyenToaDoHeToaDoPhang->trigger();
  // Triggering the menu of an open dialog again brings that dialog forward instead of making a
  // second one.
  EXPECT_EQ(w_.findChildren<frmTCTDCungHe*>().size(), 1);
  EXPECT_EQ(w_.findChildren<frmTCTDPhang*>().size(), 1);
  for (QDialog* d : {static_cast<QDialog*>(zone), static_cast<QDialog*>(plane)}) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(d, &esc);
  }
  // Closed dialogs are deleted only when deferred deletes are delivered; only after that do they
  // vanish from findChildren.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w_.findChildren<frmTCTDCungHe*>().isEmpty());
  EXPECT_TRUE(w_.findChildren<frmTCTDPhang*>().isEmpty());
}

TEST_F(TransformDialogs, ZoneDialogStoresTheScaleFactorsAndTellsTheSystemFromThem) {
  // No such file exists, and the dialog must still open and show its defaults.
  w_.CurrentDataFile() = Path("khong co.txt");
  auto* d = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
  ASSERT_TRUE(d);
  // Never set: "UTM", both zones 3 degrees, heights 0.
  EXPECT_EQ(d->cmbQChieu->currentText(), QStringLiteral("UTM"));
  EXPECT_EQ(d->cmbKo1->currentIndex(), 0);
  EXPECT_EQ(d->cmbKo2->currentIndex(), 0);
  EXPECT_EQ(d->txtHo1->text(), QStringLiteral("0"));
  EXPECT_TRUE(d->optPPT[0]->isChecked());

  d->cmbQChieu->setCurrentIndex(frmTCTDCungHe::kHN1972);
  EXPECT_FALSE(d->cmbKo1->isEnabled());
  EXPECT_FALSE(d->cmbKo2->isEnabled());
  // This is set while the list is disabled, and HN 1972 still stores 1 for both factors.
  d->cmbKo1->setCurrentIndex(1);
  d->txtHo1->setText(QStringLiteral("12"));
  // Blanks around a number are accepted, and the height reads as 0.
  d->txtHo2->setText(QStringLiteral(" 0 "));
  d->cmbOK->click();
  EXPECT_EQ(w_.Settings().KoTC1, 1);
  EXPECT_EQ(w_.Settings().KoTC2, 1);
  EXPECT_EQ(w_.Settings().HoTC1, 12);
  EXPECT_EQ(w_.Settings().HoTC2, 0);

  d->cmbQChieu->setCurrentIndex(frmTCTDCungHe::kUTM);
  EXPECT_TRUE(d->cmbKo1->isEnabled());
  EXPECT_TRUE(d->cmbKo2->isEnabled());
  d->cmbKo2->setCurrentIndex(0);
  d->txtHo2->setText(QStringLiteral("250.75"));
  d->cmbOK->click();
  // Under UTM, the first list's index 1 gives 0.9996 and the second list's index 0 gives 0.9999;
  // HoTC1 keeps the 12 from the first click.
  EXPECT_EQ(w_.Settings().KoTC1, 0.9996);
  EXPECT_EQ(w_.Settings().KoTC2, 0.9999);
  EXPECT_EQ(w_.Settings().HoTC2, 250.75);
  w_.SaveCurSetting();
  QSettings store(settings_.IniFile(), QSettings::IniFormat);
  EXPECT_EQ(store.value(QStringLiteral("Startup/KoTC1")).toString(), QStringLiteral("0.9996"));
  EXPECT_EQ(store.value(QStringLiteral("Startup/KoTC2")).toString(), QStringLiteral("0.9999"));
  // Each factor and height is stored as text, in the same form it was entered or chosen.
  EXPECT_EQ(store.value(QStringLiteral("Startup/HoTC1")).toString(), QStringLiteral("12"));

  // Opened again, the UTM run shows as "VN 2000" with the zones it chose.
  CloseAndDelete(d);
  d = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
  ASSERT_TRUE(d);
  // Because neither stored factor is 1, VN 2000 is shown, and each list is set back from its
  // factor: 0.9996 to index 1 and 0.9999 to index 0.
  EXPECT_EQ(d->cmbQChieu->currentText(), QStringLiteral("VN 2000"));
  EXPECT_EQ(d->cmbKo1->currentIndex(), 1);
  EXPECT_EQ(d->cmbKo2->currentIndex(), 0);
  EXPECT_EQ(d->txtHo1->text(), QStringLiteral("12"));
  EXPECT_EQ(d->txtHo2->text(), QStringLiteral("250.75"));
  // And "HN 1972" comes back as itself, its zone lists disabled.
  w_.Settings().KoTC1 = 1;
  CloseAndDelete(d);
  d = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
  ASSERT_TRUE(d);
  // Only KoTC1 was set to 1 and KoTC2 is still 0.9999, so the first factor alone brings back HN
  // 1972.
  EXPECT_EQ(d->cmbQChieu->currentText(), QStringLiteral("HN 1972"));
  EXPECT_FALSE(d->cmbKo1->isEnabled());
}

TEST_F(TransformDialogs, ZoneReportIsSavedAsTcBesideTheDataFile) {
  const std::string data = Write("zone.txt", kZonePoints);
  SetBefore();
  auto* d = OpenZoneDialog(data);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Transform(), JobOutcome::Done);
  ASSERT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();

  EngineState fresh;
  fresh.Options.nDecimal = "0.000";
  // The engine is run directly with the values the dialog derives: 0.9999 from the first list's
  // index 0, 0.9996 from the second list's index 1, a height of 30 for zone 1 and 0 for zone 2.
  const ZoneTransformResult expected =
      ComputeZoneTransform(kZoneXYToXY, "VN 2000", data, {0.9999, 0.9996, 30, 0}, fresh);
  ASSERT_TRUE(expected.Ok);
  ExpectReport(Path("ZONE.TC"), expected.Report);
  // The zone job clears both the elapsed-time panel and the iteration panel, and leaves the data
  // file as the current one.
  EXPECT_EQ(w_.Panels[1]->text(), QString());
  EXPECT_EQ(w_.Panels[4]->text(), QString());
  EXPECT_EQ(w_.CurrentDataFile(), data);
}

// A report whose name leads to the data file itself (a link made under the
// report's name) is not written over the data: the window says why and the data
// file stays as it was.
TEST_F(TransformDialogs, ZoneReportIsNeverWrittenOverItsDataFile) {
  const std::string data = Write("zone.txt", kZonePoints);
  // ZONE.TC is a link to zone.txt, so writing the report through it would replace the data.
  std::filesystem::create_symlink("zone.txt", Path("ZONE.TC"));
  auto* d = OpenZoneDialog(data);
  ASSERT_TRUE(d);
  d->Transform();
  EXPECT_EQ(Read(data), kZonePoints);
  EXPECT_TRUE(rec_.messages.join('\n').contains(QString::fromUtf8("tệp kết quả chính là tệp dữ liệu của lần chạy này")))
      << rec_.messages.join('\n').toStdString();
}

// A projection height that is not one number stops the transformation: the message
// names the box and says that "." is the decimal point, the box has the focus back
// with its text, no report is written and the setting keeps its value. Mended, the
// same button runs the job.
TEST_F(TransformDialogs, ZoneHeightThatIsNoNumberIsRefusedAndNothingRuns) {
  const std::string data = Write("zone.txt", kZonePoints);
  w_.CurrentDataFile() = data;
  w_.Settings().HoTC1 = 7;
  w_.Settings().HoTC2 = 8;
  SetBefore();
  auto* d = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
  ASSERT_TRUE(d);
  d->cmbQChieu->setCurrentIndex(frmTCTDCungHe::kVN2000);
  // Makes the dialog the active window, so focusWidget can show where the focus went back to.
  QApplication::setActiveWindow(d);
  const QString decimal = QString::fromUtf8(": cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
  const struct {
    NumberBox* box;
    const char* typed;
    const char* zone;
  } cases[] = {{d->txtHo1, "25,5", "1"}, {d->txtHo1, "1/2", "1"}, {d->txtHo1, "", "1"},
               {d->txtHo2, "abc", "2"}, {d->txtHo2, "25,5", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in zone " + c.zone);
    rec_.messages.clear();
    // Both boxes are reset to valid heights each time, so exactly one box is wrong in each case
    // and the message names only its zone.
    d->txtHo1->setText(QStringLiteral("30"));
    d->txtHo2->setText(QStringLiteral("0"));
    c.box->setText(QString::fromUtf8(c.typed));
    d->cmbOK->click();
    ASSERT_EQ(rec_.messages.size(), 1);
    EXPECT_TRUE(rec_.messages[0].endsWith(QString::fromUtf8("|Ô Độ cao mặt chiếu (Múi chiếu ") +
                                          QLatin1String(c.zone) + QLatin1Char(')') + decimal))
        << rec_.messages[0].toStdString();
    EXPECT_EQ(QApplication::focusWidget(), c.box);
    EXPECT_EQ(c.box->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(w_.Settings().HoTC1, 7);
    EXPECT_EQ(w_.Settings().HoTC2, 8);
    EXPECT_EQ(Read(Path("ZONE.TC")), "<missing>");
    ExpectBefore();
  }
  rec_.messages.clear();
  d->txtHo1->setText(QStringLiteral("25.5"));
  d->txtHo2->setText(QStringLiteral("0"));
  // The same dialog, with the box mended, now runs, and HoTC1 takes the mended 25.5.
  EXPECT_EQ(d->Transform(), JobOutcome::Done);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  EXPECT_EQ(w_.Settings().HoTC1, 25.5);
  EXPECT_NE(Read(Path("ZONE.TC")), "<missing>");
}

TEST_F(TransformDialogs, FailedChecksAndRefusedNamesLeaveNoReport) {
  const struct {
    bool plane;
    const char* name;  // nullptr: a file that does not exist
    const char* content;
    bool dataShown;  // the data file comes up for correction
  } cases[] = {
      {false, "sai.txt", "105 0 0\r\n107 45 0\r\n1 P1 x 550000\r\n", true},
      {false, nullptr, "", false},
      {false, "ZONE.TC", kZonePoints, false},  // the report would replace its own data
      {false, "zone", kZonePoints, false},     // no "." gives no name
      {true, nullptr, "", false},
      {true, "PTS.TC", kPlanePoints, false},
  };
  // Each case reuses the dialog left open by the one before, since triggering the menu again
  // brings that dialog forward rather than opening another.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.plane ? "plane " : "zone ") + (c.name ? c.name : "missing"));
    const std::string data = c.name ? Write(c.name, c.content) : Path("khong co.txt");
    w_.CurrentDataFile() = data;
    SetBefore();
    rec_.messages.clear();
    JobOutcome outcome;
    if (c.plane) {
      auto* d = Open<frmTCTDPhang>(w_.mnuTinhChuyenToaDoHeToaDoPhang);
      ASSERT_TRUE(d);
      outcome = d->Transform();
    } else {
      auto* d = Open<frmTCTDCungHe>(w_.mnuTinhChuyenToaDoCungHeQuyChieu);
      ASSERT_TRUE(d);
      outcome = d->Transform();
    }
    EXPECT_NE(outcome, JobOutcome::Done);
    // A missing plane data file is the one case whose message count goes unchecked.
    if (!c.plane || c.name) {
      EXPECT_EQ(rec_.messages.size(), 1);
    }
    // Whatever went wrong, an existing data file must keep its bytes.
    if (c.name) {
      EXPECT_EQ(Read(data), c.content);
    }
    if (c.dataShown) {
      EXPECT_EQ(View(), c.content);
      EXPECT_EQ(w_.ShownFile(), data);
    } else {
      ExpectBefore();
    }
  }
  // The faulty data file sai.txt must not have produced a report.
  EXPECT_EQ(Read(Path("SAI.TC")), "<missing>");
}

TEST_F(TransformDialogs, AffineMethodsSetTheScaleBoxAsideAndCheckTheirMinimum) {
  const std::string data = Write("pts.txt", kPlanePoints);
  w_.CurrentDataFile() = data;
  auto* d = Open<frmTCTDPhang>(w_.mnuTinhChuyenToaDoHeToaDoPhang);
  ASSERT_TRUE(d);
  // Helmert is the first method, and only under it can the scale tick be changed.
  EXPECT_TRUE(d->optPPNan[0]->isChecked());
  EXPECT_TRUE(d->chkTL->isEnabled());
  EXPECT_FALSE(d->chkTL->isChecked());
  EXPECT_EQ(d->MethodCode(), kPlaneHelmert);

  d->chkTL->setChecked(true);
  const int32_t codes[] = {kPlaneAffine1, kPlaneAffine2, kPlaneAffine3};
  // Options 1 to 3 map to kPlaneAffine1 to kPlaneAffine3. Each one disables the tick but leaves it
  // set, and going back to Helmert enables the tick again with it still on.
  for (size_t i = 1; i <= 3; ++i) {
    d->optPPNan[i]->click();
    EXPECT_FALSE(d->chkTL->isEnabled());
    EXPECT_TRUE(d->chkTL->isChecked());
    EXPECT_EQ(d->MethodCode(), codes[i - 1]);
  }
  d->optPPNan[0]->click();
  EXPECT_TRUE(d->chkTL->isEnabled());
  EXPECT_TRUE(d->chkTL->isChecked());

  // The check alone on a sound file: its summary in the box, the main window untouched.
  SetBefore();
  // A check writes its summary only to the dialog's report box; a result of 0 from
  // CheckPlaneTransformFile means the file passed.
  EXPECT_EQ(d->Check(), JobOutcome::Checked);
  std::string expected;
  EXPECT_EQ(CheckPlaneTransformFile(expected, kPlaneHelmert, data), 0);
  EXPECT_EQ(d->ReportText(), expected);
  ExpectBefore();

  // Affine 3 needs ten common points: the box says so and the data file comes up.
  d->optPPNan[3]->click();
  // The file has six common points, fewer than the ten that Affine 3 needs, so the run stops at
  // the check. The reason appears in the box, not in a message.
  EXPECT_EQ(d->Transform(), JobOutcome::CheckFailed);
  EXPECT_GT(CheckPlaneTransformFile(expected, kPlaneAffine3, data), 0);
  EXPECT_EQ(d->ReportText(), expected);
  EXPECT_NE(d->txtReport->toPlainText().indexOf(
                QString::fromUtf8("Phương pháp Affine 3 cần tối thiểu 10 điểm trùng!")),
            -1);
  EXPECT_EQ(View(), kPlanePoints);
  EXPECT_EQ(w_.ShownFile(), data);
  EXPECT_EQ(Read(Path("PTS.TC")), "<missing>");
  EXPECT_TRUE(rec_.messages.isEmpty());
}

TEST_F(TransformDialogs, PlaneRunsShowSecondsWithoutBlankAndTheIterations) {
  const std::string data = Write("pts.txt", kPlanePoints);
  w_.CurrentDataFile() = data;
  w_.Settings().nDecimal = "0.0000";
  auto* d = Open<frmTCTDPhang>(w_.mnuTinhChuyenToaDoHeToaDoPhang);
  ASSERT_TRUE(d);
  const struct {
    int option;
    bool hold;
  } cases[] = {{0, false}, {0, true}, {2, true}};  // Affine 2 ignores the tick
  for (const auto& c : cases) {
    // The trace reads the option times ten plus the tick: 0, 1 and 21.
    SCOPED_TRACE(c.option * 10 + c.hold);
    d->optPPNan[static_cast<size_t>(c.option)]->click();
    d->chkTL->setChecked(c.hold);
    SetBefore();
    EXPECT_EQ(d->Transform(), JobOutcome::Done);
    ASSERT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();

    EngineState fresh;
    fresh.Options.nDecimal = "0.0000";
    Library lib;
    NullHost host;
    // With the tick, Helmert holds the scale with kFixedScaleWeight, and without it the weight is
    // 0; Affine 2 is computed the same way either way.
    const TransformJobResult expected =
        c.option == 0
            ? TransformPlaneHelmert(c.hold ? kFixedScaleWeight : 0, data, fresh, lib, host)
            : TransformPlaneAffine(2, data, fresh, lib, host);
    ASSERT_TRUE(expected.Ok);
    ExpectReport(Path("PTS.TC"), expected.Report);
    // Elapsed seconds are shown with two decimals and the seconds sign straight after, with no
    // blank between.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d\"$"))
                    .match(w_.Panels[1]->text())
                    .hasMatch())
        << w_.Panels[1]->text().toStdString();
    EXPECT_EQ(w_.Panels[4]->text(), QString::number(expected.Iterations));
    if (c.option == 0) {
      EXPECT_GE(expected.Iterations, 2);
    }
    // The check report stays in the box after the run.
    std::string check;
    // After a run, the box holds the check report of the chosen method.
    CheckPlaneTransformFile(check, d->MethodCode(), data);
    EXPECT_EQ(d->ReportText(), check);
  }
}

// At five decimals a coordinate of seven whole digits in a cell of 12 (the
// plane report's eastings of a system with a large false easting) or 13 (the
// geocentric coordinates) keeps four decimals: the report is saved as the job
// wrote it, and then the notice comes, once.
TEST_F(TransformDialogs, ReportsWithShortenedCellsAreSavedThenNoticed) {
  // The new system's eastings moved by 1 000 000 m.
  QString wide = QString::fromLatin1(kPlanePoints);
  // The double space comes just before each new-system northing, so the easting after it gets a 1
  // in front: 600277.846 becomes 1600277.846, with seven whole digits.
  wide.replace(QRegularExpression(QStringLiteral("  (\\d+\\.\\d+) 60")), QStringLiteral("  \\1 160"));
  const std::string planePoints = wide.toStdString();
  ASSERT_NE(planePoints, kPlanePoints);
  // At five decimals, 1600277.84600 needs 13 characters, one more than a cell of 12, so only four
  // decimals fit. Likewise, -1621904.81800 needs 14 characters in a geocentric cell of 13.
  w_.Settings().nDecimal = "0.00000";
  struct Case {
    const char* name;
    const std::string content;
    const char* result;
  } const cases[] = {
      {"pts.txt", planePoints, "PTS.TC"},
      {"khong gian.txt", kSpatialPoints, "KHONG GIAN.TC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = Write(c.name, c.content.c_str());
    w_.CurrentDataFile() = data;
    SetBefore();
    rec_.messages.clear();
    EngineState fresh;
    fresh.Options.nDecimal = "0.00000";
    Library lib;
    NullHost host;
    TransformJobResult expected;
    // The result name tells the plane case from the spatial one, which runs straight from its menu
    // without a dialog.
    if (c.result == std::string("PTS.TC")) {
      auto* d = Open<frmTCTDPhang>(w_.mnuTinhChuyenToaDoHeToaDoPhang);
      ASSERT_TRUE(d);
      d->optPPNan[0]->click();
      d->chkTL->setChecked(false);
      EXPECT_EQ(d->Transform(), JobOutcome::Done);
      expected = TransformPlaneHelmert(0, data, fresh, lib, host);
    } else {
      w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
      expected = TransformSpatial7Param(data, fresh, lib, host);
    }
    ASSERT_TRUE(expected.Ok);
    ASSERT_FALSE(expected.Notice.empty());
    ExpectReport(Path(c.result), expected.Report);
    ASSERT_EQ(rec_.messages.size(), 1);
    // The engine's notice is in TCVN3 and is converted to UTF-8 before it reaches the message.
    EXPECT_TRUE(rec_.messages[0].endsWith(QString::fromStdString(Tcvn3ToUtf8(expected.Notice))))
        << rec_.messages[0].toStdString();
  }
}

TEST_F(TransformDialogs, SpatialMenuRunsOnTheCurrentDataFile) {
  ASSERT_TRUE(w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->isEnabled());
  const std::string data = Write("khong gian.txt", kSpatialPoints);
  w_.CurrentDataFile() = data;
  SetBefore();
  // The spatial job has no dialog: triggering the menu runs it at once on the current data file.
  w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
  ASSERT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  EngineState fresh;
  fresh.Options.nDecimal = "0.000";
  Library lib;
  NullHost host;
  const TransformJobResult expected = TransformSpatial7Param(data, fresh, lib, host);
  ASSERT_TRUE(expected.Ok);
  ExpectReport(Path("KHONG GIAN.TC"), expected.Report);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d\"$"))
                  .match(w_.Panels[1]->text())
                  .hasMatch())
      << w_.Panels[1]->text().toStdString();
  EXPECT_EQ(w_.Panels[4]->text(), QString::number(expected.Iterations));

  // A data file that is itself the .TC is refused and left as it is; a faulty
  // one comes up for correction; one whose point overflows past the largest
  // number stops with its message, nothing shown and no .TC.
  std::string overflowing = kSpatialPoints;
  // The 12 characters of the carried point's first coordinate become the largest double, so the
  // computation overflows.
  overflowing.replace(overflowing.find("-1615432.100"), 12, "1.7976931348623157e308");
  const struct {
    const char* name;
    const char* content;
    bool dataShown;
  } cases[] = {{"CU.TC", kSpatialPoints, false},
               {"sai.txt", "2\r\n1 A 1 2\r\n", true},
               {"tran.txt", overflowing.c_str(), false}};
  // Each case writes its file and makes it current; each must bring exactly one message and leave
  // the data file's bytes unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w_.CurrentDataFile() = Write(c.name, c.content);
    SetBefore();
    rec_.messages.clear();
    w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
    EXPECT_EQ(rec_.messages.size(), 1);
    EXPECT_EQ(Read(w_.CurrentDataFile()), c.content);
    if (c.dataShown) {
      EXPECT_EQ(View(), c.content);
      EXPECT_EQ(w_.ShownFile(), w_.CurrentDataFile());
    } else {
      ExpectBefore();
    }
  }
  // The overflowing run stops before any report is written.
  EXPECT_EQ(Read(Path("TRAN.TC")), "<missing>");
}

}  // namespace
}  // namespace qv
