/*
 * Builds the plane-transformation dialog and runs its two jobs on the main window's current data
 * file. The constructor places the report box, the four method options with the hold-scale tick
 * and the three buttons in twips through TwipsPlacement, which scales them all as one. Check and
 * Transform both go through CheckFile, whose syntax check depends on the method code that the
 * checked option gives. Transform then reaches the .TC result, copies the settings into the
 * engine, runs the Helmert or affine job and hands its report to ShowAndSaveTransformReport.
 */
#include "frmtctdphang.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <string>

#include "plane_check.h"
#include "plane_transform.h"
#include "savejob.h"
#include "transformdialogs.h"

namespace qv {

namespace {

// Indexed by option: optPPNan[i] gives kMethodCodes[i], so this order must match the options the
// constructor builds, Helmert first.
constexpr int32_t kMethodCodes[] = {kPlaneHelmert, kPlaneAffine1, kPlaneAffine2, kPlaneAffine3};

// Squared, the weight that holds Helmert's scale at 1.
constexpr double kScaleHold = 1e9;
// The Helmert job is passed the squared weight (w * w in Transform); the assert keeps the held
// weight equal to kFixedScaleWeight if either value changes.
static_assert(kScaleHold * kScaleHold == kFixedScaleWeight);

}  // namespace

frmTCTDPhang::frmTCTDPhang(ShellServices& shell) : JobDialog(shell, "frmTCTDPhang", 5265, 2985) {
  setWindowTitle(QString::fromUtf8("Tính chuyển hệ tọa độ phẳng"));

  MakeReportBox();
  // Lines stay whole (a wrapped rule would show as a stray line); a line wider
  // than the box scrolls.
  txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Cleared so that the report box keeps its designed height once placed, instead of the minimum
  // that MakeReportBox sets.
  txtReport->setMinimumHeight(0);
  TwipsPlacement place;
  // fitWidth is false here and for the frame, so only the option, tick and button captions decide
  // how far the dialog is scaled.
  place.Add(txtReport, {0, 30, 5265, 1620}, false);

  Frame1 = Frame("Frame1", "Phương pháp tính", false);
  place.Add(Frame1, {0, 1680, 3900, 1275}, false);
  // Each option is made on the dialog and then moved into Frame1, so its twips are counted from
  // the frame's top-left corner.
  const auto option = [this, &place](size_t i, const char* name, const char* caption, QRect tw) {
    optPPNan[i] = Option(name, caption);
    optPPNan[i]->setParent(Frame1);
    place.Add(optPPNan[i], tw);
  };
  option(0, "optPPNan(0)", "&Helmert", {315, 420, 1260, 225});
  chkTL = new QCheckBox(QString::fromUtf8("&Giữ nguyên tỷ lệ"), Frame1);
  chkTL->setObjectName(QStringLiteral("chkTL"));
  place.Add(chkTL, {1680, 420, 2010, 225});
  option(1, "optPPNan(1)", "Affine &1", {315, 840, 960, 225});
  option(2, "optPPNan(2)", "Affine &2", {1680, 840, 960, 225});
  option(3, "optPPNan(3)", "Affine &3", {2835, 840, 960, 225});
  // Helmert starts chosen, which matches the tick starting enabled.
  optPPNan[0]->setChecked(true);

  cmbChkErr = Button("cmbChkErr", "&Kiểm tra lỗi");
  place.Add(cmbChkErr, {4020, 1785, 1140, 330});
  cmbOK = Button("cmbOK", "&Chấp nhận");
  place.Add(cmbOK, {4020, 2205, 1140, 330});
  cmbCancel = Button("cmbCancel", "Th&oát");
  place.Add(cmbCancel, {4020, 2625, 1140, 330});
  // Esc presses Th&oát (see SetCancelButton).
  SetCancelButton(cmbCancel);

  // The tab order reads the rows: Helmert and its tick, then the affine options from left to
  // right, then the buttons from top to bottom.
  setTabOrder(txtReport, optPPNan[0]);
  setTabOrder(optPPNan[0], chkTL);
  setTabOrder(chkTL, optPPNan[1]);
  setTabOrder(optPPNan[1], optPPNan[2]);
  setTabOrder(optPPNan[2], optPPNan[3]);
  setTabOrder(optPPNan[3], cmbChkErr);
  setTabOrder(cmbChkErr, cmbOK);
  setTabOrder(cmbOK, cmbCancel);

  // Only Helmert has a scale to hold; the tick stays as it is for a later
  // return to Helmert.
  for (size_t i = 0; i < optPPNan.size(); ++i)
    connect(optPPNan[i], &QRadioButton::clicked, this, [this, i] { chkTL->setEnabled(i == 0); });
  connect(cmbChkErr, &QPushButton::clicked, this, [this] { Check(); });
  connect(cmbOK, &QPushButton::clicked, this, [this] { Transform(); });
  connect(cmbCancel, &QPushButton::clicked, this, &QWidget::close);

  place.Apply(this, {5265, 2985});  // the client area
}

// Returns the code of the first checked option; the options share Frame1 as parent, so at most one
// is checked.
int32_t frmTCTDPhang::MethodCode() const {
  for (size_t i = 0; i < optPPNan.size(); ++i)
    if (optPPNan[i]->isChecked()) return kMethodCodes[i];
  return 0;
}

int frmTCTDPhang::CheckFile() {
  std::string report;
  // The method code goes into the check because the least number of common points depends on it.
  const int32_t errors = CheckPlaneTransformFile(report, MethodCode(), shell_.CurrentDataFile());
  ShowReport(report);
  // Only a file with errors is opened for correction; a clean file leaves the report as the only
  // result.
  if (errors > 0) ShowInputForCorrection(shell_, shell_.CurrentDataFile());
  return errors;
}

JobOutcome frmTCTDPhang::Check() {
  const ViewCommand command(shell_);
  if (!MayStartOn(shell_, shell_.CurrentDataFile(), false)) return JobOutcome::Kept;
  // Checked only when the check counts no errors.
  return CheckFile() > 0 ? JobOutcome::CheckFailed : JobOutcome::Checked;
}

JobOutcome frmTCTDPhang::Transform() {
  const ViewCommand command(shell_);
  if (!MayStartOn(shell_, shell_.CurrentDataFile(), true)) return JobOutcome::Kept;
  // A failed check stops before the .TC is reached, so no result file is touched.
  if (CheckFile() > 0) return JobOutcome::CheckFailed;
  PendingFiles files;
  std::vector<std::string> data;
  // Fills `files` for the save at the end and `data` with the lines the job reads.
  const std::optional<std::string> result = TransformResultPath(shell_, files, data);
  if (!result) return JobOutcome::JobFailed;

  CopySettingsToEngine(shell_.Settings(), shell_.Engine().Options);
  const int32_t code = MethodCode();
  TransformJobResult r;
  if (code == kPlaneHelmert) {
    // Held: kScaleHold, squared below into kFixedScaleWeight; solved: 0, which squares to 0.
    const double w = chkTL->isChecked() ? kScaleHold : 0;
    r = TransformPlaneHelmertLines(w * w, data, shell_.Engine(), shell_.Lib(), shell_);
  } else {
    // Affine 1 gives order 1, Affine 2 order 2, and any other code order 3.
    const int32_t kind = code == kPlaneAffine1 ? 1 : code == kPlaneAffine2 ? 2 : 3;
    r = TransformPlaneAffineLines(kind, data, shell_.Engine(), shell_.Lib(), shell_);
  }
  if (!r.Ok) return JobOutcome::JobFailed;  // the job has told the user why

  // The time and the iteration count go to the main window's panels before the report takes its
  // text.
  shell_.SetElapsedPanel(r.Seconds, false);
  shell_.SetIterationPanel(std::to_string(r.Iterations));
  ShowAndSaveTransformReport(shell_, r.Report, *result, files, r.Notice);
  return JobOutcome::Done;
}

}  // namespace qv
