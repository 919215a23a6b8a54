/*
 * Builds the horizontal network design dialog and runs its three actions on the main window's
 * current data file through RunOnDataFile. Each action fills a JobSteps: Check sets only the check
 * of the design file, Diagram checks it together with its coordinates and draws the network only
 * when that check passes, and Design sets the engine options, runs the same check and then the
 * design job. The diagram button exists only when a drawing function is given.
 */
#include "frmtkluoimatbang.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

#include "plan_check.h"
#include "plan_design.h"

namespace qv {

namespace {

int CheckDesignFile(EngineState& s, const std::string& path, std::string& report) {
  return CheckPlanDesignFile(s, path, report, false);
}

// With the planned coordinates of <BASE>.XY as well; Diagram and Design use this one.
int CheckDesignFileWithXY(EngineState& s, const std::string& path, std::string& report) {
  return CheckPlanDesignFile(s, path, report, true);
}

JobResult DesignJob(EngineState& s, Library& lib, Host& host, const std::string& path) {
  return DesignHorizontalNetwork(s, lib, host, path);
}

}  // namespace

frmTKLuoiMatBang::frmTKLuoiMatBang(ShellServices& shell, DiagramFn drawNetworkDiagram)
    : JobDialog(shell, "frmTKLuoiMatBang", 4440, 2385),
      drawNetworkDiagram_(std::move(drawNetworkDiagram)) {
  MakeReportBox();
  cmbKiemTraLoi = Button("cmbKiemTraLoi", "Kiểm tra &lỗi");
  // Made only with a drawing function; the code below tests cmbSoDoLuoi for null before laying it
  // out or connecting it.
  if (drawNetworkDiagram_) cmbSoDoLuoi = Button("cmbSoDoLuoi", "&Sơ đồ lưới");
  cmdOK = Button("cmdOK", "&Thiết kế");

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  buttons->addWidget(cmbKiemTraLoi, 1);
  if (cmbSoDoLuoi) buttons->addWidget(cmbSoDoLuoi, 1);
  buttons->addWidget(cmdOK, 1);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->setSpacing(6);
  page->addWidget(txtReport, 1);
  page->addLayout(buttons);

  connect(cmbKiemTraLoi, &QPushButton::clicked, this, [this] { Check(); });
  if (cmbSoDoLuoi) connect(cmbSoDoLuoi, &QPushButton::clicked, this, [this] { Diagram(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { Design(); });

  setWindowTitle(QString::fromUtf8("Quorvil 3.0 - Thiết kế lưới mặt bằng"));
  FixSize();
}

JobOutcome frmTKLuoiMatBang::Check() {
  // The design file alone; no option is set.
  JobSteps steps;
  steps.check = CheckDesignFile;
  return RunOnDataFile(std::move(steps));
}

JobOutcome frmTKLuoiMatBang::Diagram() {
  JobSteps steps;
  steps.check = CheckDesignFileWithXY;
  const JobOutcome outcome = RunOnDataFile(std::move(steps));
  // Drawn only after the check has passed, never after a refusal or a failed check.
  if (outcome == JobOutcome::Checked && drawNetworkDiagram_)
    drawNetworkDiagram_(shell_.CurrentDataFile());
  return outcome;
}

JobOutcome frmTKLuoiMatBang::Design() {
  JobSteps steps;
  steps.copyOptions = [](ShellSettings& s, EngineOptions& o) {
    o.NetworkType = 2;
    o.AdjustMethod = 2;
    // Planned distances are taken as computed, without reductions; the
    // settings keep this until the network editor sets them again.
    s.HC_Elip = 0;
    s.HC_MP = 0;
  };
  // Design checks with the coordinates because the design job uses the planned coordinates.
  steps.check = CheckDesignFileWithXY;
  steps.job = DesignJob;
  return RunOnDataFile(std::move(steps));
}

}  // namespace qv
