/*
 * Builds two levelling dialogs on JobDialog: an adjustment form with method, network kind, unit
 * options and a deviation limit, and a design form with only the network kind. Each button fills a
 * JobSteps and hands it to RunOnDataFile. The steps hold a copyOptions callback that writes the
 * form's choices into ShellSettings and EngineOptions, a check function, and, for the main action,
 * a job. The adjustment form takes its starting state from the shell's settings in Load, after its
 * defaults are set. It writes that state back through CopyOptions when a check or job runs.
 */
#include "frmluoidocao.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

#include "level_check.h"
#include "level_jobs.h"
#include "uiparts.h"

namespace qv {

namespace {

// The three buttons along the bottom, equally wide.
QHBoxLayout* ButtonRow(QPushButton* a, QPushButton* b, QPushButton* c) {
  auto* row = new QHBoxLayout;
  row->setSpacing(8);
  // A stretch factor of 1 on every button gives each the same share of the row's width.
  for (QPushButton* button : {a, b, c}) row->addWidget(button, 1);
  return row;
}

// Sets the same margin on all four sides. The defaults 6 and 4 suit the inner frames; the page
// passes 8 and 6.
void Tight(QLayout* layout, int margin = 6, int spacing = 4) {
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(spacing);
}

// Kind of levelling network: 1 "Công trình", 2 "Hình học", 3 "Lượng giác".
int32_t CheckedKind(const std::array<QRadioButton*, 3>& options) {
  // Returns the 1-based position of the first checked option; for example, OptKieuLuoi[2] checked
  // gives 3, matching the stored dcKieuLuoi codes.
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i]->isChecked()) return static_cast<int32_t>(i) + 1;
  // With no option checked it falls back to 2, the same "Hình học" that both forms check at start.
  return 2;
}

JobResult AdjustmentJob(EngineState& s, Library& lib, Host& host, const std::string& path) {
  return AdjustLevellingNetwork(s, lib, host, path);
}

JobResult DesignJob(EngineState& s, Library& lib, Host& host, const std::string& path) {
  return DesignLevellingNetwork(s, lib, host, path);
}

}  // namespace

// ---------------------------------------------------------------------------
// Adjustment

frmLuoiDoCao::frmLuoiDoCao(ShellServices& shell) : JobDialog(shell, "frmLuoiDoCao", 4920, 4065) {
  FraKieuTinh = Frame("FraKieuTinh", "Phương pháp tính", true);
  optPPT[1] = Option("optPPT(1)", "&Tự do");
  optPPT[0] = Option("optPPT(0)", "&Phụ thuộc");
  lblDoLechGH = Label("lblDoLechGH", "Độ lệch gh:");
  txtDoLechGH = new NumberBox(shell, "Độ lệch gh", this, DeviationLimitRule());
  txtDoLechGH->setObjectName(QStringLiteral("txtDoLechGH"));
  txtDoLechGH->setAlignment(Qt::AlignCenter);
  txtDoLechGH->setFont(lblDoLechGH->font());
  txtDoLechGH->setFixedWidth(40);
  // Only a starting text: Load always replaces it with the stored limit.
  txtDoLechGH->setText(QStringLiteral("5.0"));
  lblDVDL = Label("lblDVDL", "(mm)");
  lblDoLechGH->setBuddy(txtDoLechGH);

  FraKieuLuoi = Frame("FraKieuLuoi", "Kiểu lưới", true);
  OptKieuLuoi[0] = Option("OptKieuLuoi(0)", "&Công trình");
  OptKieuLuoi[1] = Option("OptKieuLuoi(1)", "&Hình học");
  OptKieuLuoi[2] = Option("OptKieuLuoi(2)", "&Lượng giác");

  Frame1 = Frame("Frame1", "Đơn vị", true);
  Frame3 = Frame("Frame3", "Độ c&ao", false);
  OptDonViH[0] = Option("OptDonViH(0)", "m");
  OptDonViH[1] = Option("OptDonViH(1)", "mm");
  Frame2 = Frame("Frame2", "Chê&nh cao", false);
  OptDonViHH[0] = Option("OptDonViHH(0)", "m");
  OptDonViHH[1] = Option("OptDonViHH(1)", "mm");

  MakeReportBox();
  Command1 = Button("Command1", "Kiểm tra &lỗi");
  cmdOK = Button("cmdOK", "&Bình sai");
  cmdCancel = Button("cmdCancel", "Th&oát");

  // Layout: the three option frames side by side, the report box, the buttons.
  auto* method = new QVBoxLayout(FraKieuTinh);
  Tight(method);
  method->addWidget(optPPT[1]);
  method->addWidget(optPPT[0]);
  auto* limit = new QHBoxLayout;
  limit->setSpacing(3);
  limit->addWidget(lblDoLechGH);
  limit->addWidget(txtDoLechGH);
  limit->addWidget(lblDVDL);
  limit->addStretch(1);
  method->addLayout(limit);
  method->addStretch(1);

  auto* kind = new QVBoxLayout(FraKieuLuoi);
  Tight(kind);
  for (QRadioButton* o : OptKieuLuoi) kind->addWidget(o);
  kind->addStretch(1);

  // Puts a frame's two unit options side by side, with a smaller margin of 2 and wider spacing of
  // 6 than the other frames.
  const auto unitFrame = [](QGroupBox* frame, const std::array<QRadioButton*, 2>& options) {
    auto* row = new QHBoxLayout(frame);
    Tight(row, 2, 6);
    row->addWidget(options[0]);
    row->addWidget(options[1]);
  };
  unitFrame(Frame3, OptDonViH);
  unitFrame(Frame2, OptDonViHH);
  auto* units = new QVBoxLayout(Frame1);
  Tight(units, 4, 0);
  units->addWidget(Frame3);
  units->addWidget(Frame2);

  auto* frames = new QHBoxLayout;
  frames->setSpacing(6);
  // Only the method frame stretches, so extra width goes to it and the other two frames keep their
  // natural width.
  frames->addWidget(FraKieuTinh, 1);
  frames->addWidget(FraKieuLuoi);
  frames->addWidget(Frame1);

  // Room for a few lines of the check report.
  txtReport->setMinimumHeight(6 * txtReport->fontMetrics().lineSpacing());

  auto* page = new QVBoxLayout(this);
  Tight(page, 8, 6);
  page->addLayout(frames);
  page->addWidget(txtReport, 1);
  page->addLayout(ButtonRow(Command1, cmdOK, cmdCancel));

  // The focus follows the order of the controls on the form.
  setTabOrder(optPPT[1], optPPT[0]);
  setTabOrder(optPPT[0], txtDoLechGH);
  setTabOrder(txtDoLechGH, OptKieuLuoi[0]);

  // optPPT[0] toggles whenever the choice moves between the two methods in either direction, so
  // this one connection keeps the limit controls in step.
  connect(optPPT[0], &QRadioButton::toggled, this, [this] { UpdateLimitControls(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Check(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { Adjust(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  SetCancelButton(cmdCancel);

  // Initial choices of the form, before the settings are applied.
  optPPT[0]->setChecked(true);
  OptKieuLuoi[1]->setChecked(true);
  OptDonViH[0]->setChecked(true);
  OptDonViHH[0]->setChecked(true);
  // Runs after the layout exists, and FixSize follows, so the size is fixed with the loaded texts
  // in place.
  Load();
  FixSize();
}

void frmLuoiDoCao::Load() {
  setWindowTitle(U("Quorvil 3.0 - Bình sai lưới độ cao"));
  const ShellSettings& s = shell_.Settings();
  // Stored codes: ppTinhDC 2 is "Phụ thuộc" and 1 is "Tự do"; the unit settings use 1 for m and
  // 1000 for mm.
  if (s.ppTinhDC == 2) optPPT[0]->setChecked(true);
  if (s.ppTinhDC == 1) optPPT[1]->setChecked(true);
  if (s.dcDonVi_H == 1) OptDonViH[0]->setChecked(true);
  if (s.dcDonVi_H == 1000) OptDonViH[1]->setChecked(true);
  if (s.dcDonVi_hh == 1) OptDonViHH[0]->setChecked(true);
  if (s.dcDonVi_hh == 1000) OptDonViHH[1]->setChecked(true);
  // Kinds 1..3 map to options 0..2; a value outside that range keeps "Hình học".
  if (s.dcKieuLuoi >= 1 && s.dcKieuLuoi <= 3)
    OptKieuLuoi[static_cast<size_t>(s.dcKieuLuoi - 1)]->setChecked(true);
  txtDoLechGH->setText(QString::fromStdString(FormatNumber(s.dcDolechGH, "0.0")));
  // Called directly because setChecked emits no toggled signal when the stored method equals the
  // default, which would leave the limit controls unsynced.
  UpdateLimitControls();
}

void frmLuoiDoCao::UpdateLimitControls() {
  // The limit concerns only a free network.
  const bool free = optPPT[1]->isChecked();
  lblDoLechGH->setEnabled(free);
  txtDoLechGH->setEnabled(free);
  lblDVDL->setEnabled(free);
}

void frmLuoiDoCao::CopyOptions(ShellSettings& s, EngineOptions& o, std::optional<double> limit) const {
  o.NetworkType = 1;
  // The same code, 1 free or 2 constrained, goes both to the settings and to the engine's
  // AdjustMethod.
  s.ppTinhDC = optPPT[1]->isChecked() ? 1 : 2;
  o.AdjustMethod = s.ppTinhDC;
  s.dcDonVi_H = OptDonViH[1]->isChecked() ? 1000 : 1;
  s.dcDonVi_hh = OptDonViHH[1]->isChecked() ? 1000 : 1;
  s.dcKieuLuoi = CheckedKind(OptKieuLuoi);
  if (limit) {
    // Millimetres to the tenth, as the box shows them; the engine takes metres.
    // A constrained adjustment carries the limit too, unused.
    s.dcDolechGH = LeadingValue(FormatNumber(*limit, "0.0"));
    o.DeviationLimit = s.dcDolechGH / 1000;
  }
}

JobOutcome frmLuoiDoCao::Check() {
  JobSteps steps;
  // A check passes no limit, so the limit box's text is neither validated nor stored, and
  // DeviationLimit is left as it was.
  steps.copyOptions = [this](ShellSettings& s, EngineOptions& o) { CopyOptions(s, o, std::nullopt); };
  steps.check = CheckLevelNetworkFile;
  return RunOnDataFile(std::move(steps));
}

JobOutcome frmLuoiDoCao::Adjust() {
  // Only a free network uses the limit: a constrained one is not stopped by its
  // greyed box, whose refused text leaves the stored limit as it was.
  const std::optional<double> limit = txtDoLechGH->TakeWhereUsed(shell_.Settings().dcDolechGH);
  // An empty optional ends the action before any setting is copied or any file is touched.
  if (!limit) return JobOutcome::Refused;
  JobSteps steps;
  steps.copyOptions = [this, limit](ShellSettings& s, EngineOptions& o) { CopyOptions(s, o, limit); };
  steps.check = CheckLevelNetworkFile;
  // Adjust has the same options and check as Check; it adds only the adjustment job.
  steps.job = AdjustmentJob;
  return RunOnDataFile(std::move(steps));
}

// ---------------------------------------------------------------------------
// Design

frmTKLuoiDoCao::frmTKLuoiDoCao(ShellServices& shell)
    : JobDialog(shell, "frmTKLuoiDoCao", 4920, 3045) {
  FraKieuLuoi = Frame("FraKieuLuoi", "Kiểu lưới", true);
  OptKieuLuoi[0] = Option("OptKieuLuoi(0)", "&Công trình");
  OptKieuLuoi[1] = Option("OptKieuLuoi(1)", "&Hình học");
  OptKieuLuoi[2] = Option("OptKieuLuoi(2)", "&Lượng giác");
  MakeReportBox();
  Command1 = Button("Command1", "Kiểm tra &lỗi");
  cmdOK = Button("cmdOK", "&Thiết kế");
  cmdCancel = Button("cmdCancel", "Th&oát");

  auto* kind = new QHBoxLayout(FraKieuLuoi);
  Tight(kind);
  // Each of the three kinds gets an equal share of the frame's width.
  for (QRadioButton* o : OptKieuLuoi) kind->addWidget(o, 1);

  auto* page = new QVBoxLayout(this);
  Tight(page, 8, 6);
  page->addWidget(FraKieuLuoi);
  page->addWidget(txtReport, 1);
  page->addLayout(ButtonRow(Command1, cmdOK, cmdCancel));

  connect(Command1, &QPushButton::clicked, this, [this] { Check(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { Design(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
  SetCancelButton(cmdCancel);

  // The kind always starts at "Hình học", whatever was chosen before.
  OptKieuLuoi[1]->setChecked(true);
  setWindowTitle(U("Quorvil 3.0 - Thiết kế lưới độ cao"));
  FixSize();
}

void frmTKLuoiDoCao::CopyOptions(ShellSettings& s, EngineOptions& o) const {
  // Always passes method code 2, the code the adjustment form uses for "Phụ thuộc". The design
  // form stores only the kind, so the method, unit and limit settings are untouched.
  o.NetworkType = 1;
  o.AdjustMethod = 2;
  s.dcKieuLuoi = CheckedKind(OptKieuLuoi);
}

JobOutcome frmTKLuoiDoCao::Check() {
  JobSteps steps;
  steps.copyOptions = [this](ShellSettings& s, EngineOptions& o) { CopyOptions(s, o); };
  // A different check from the adjustment form's, run on the same current data file.
  steps.check = CheckLevelDesignFile;
  return RunOnDataFile(std::move(steps));
}

JobOutcome frmTKLuoiDoCao::Design() {
  JobSteps steps;
  steps.copyOptions = [this](ShellSettings& s, EngineOptions& o) { CopyOptions(s, o); };
  steps.check = CheckLevelDesignFile;
  steps.job = DesignJob;
  return RunOnDataFile(std::move(steps));
}

}  // namespace qv
