/*
 * Builds the zone transformation dialog. It offers a reference system, two projection zones (each
 * with a zone width and a projection-plane height), and one of three conversion modes, all placed
 * in twips and applied to the client area at the end. Load fills the controls from the settings,
 * recovering the reference system from zone 1's scale factor, since the system itself is not
 * stored. Transform validates both heights, asks whether to start on the current data file, and
 * stores the heights and scale factors. It then checks the file, picks a result path and computes
 * the report lines, which it shows and saves.
 */
#include "frmtctdcunghe.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <string>

#include "numtext.h"
#include "savejob.h"
#include "transformdialogs.h"
#include "uiparts.h"
#include "zone_transform.h"

namespace qv {

namespace {

// The order is the reference combo's item order, and Transform indexes this array again with the
// chosen item to name the system for the engine.
const char* const kSystems[] = {"VN 2000", "HN 1972", "UTM"};

// Scale factors of the 3-degree and the 6-degree zones (list indices 0 and 1).
constexpr double kScale3 = 0.9999;
constexpr double kScale6 = 0.9996;

}  // namespace

frmTCTDCungHe::frmTCTDCungHe(ShellServices& shell) : JobDialog(shell, "frmTCTDCungHe", 5220, 2910) {
  setWindowTitle(U("Tính chuyển múi tọa độ"));
  // The form's own font: the dialog face in the standard small size.
  QFont small = font();
  small.setPointSizeF(8.25);
  setFont(small);
  // Copied after setFont, so the bold face has the small size too.
  QFont bold = font();
  bold.setBold(true);

  Label1 = Label("Label1", "&Hệ quy chiếu:");
  Label1->setFont(bold);
  TwipsPlacement place;
  place.AddLabel(Label1, 105, 210, 1425);
  cmbQChieu = new QComboBox(this);
  cmbQChieu->setObjectName(QStringLiteral("cmbQChieu"));
  cmbQChieu->setFont(bold);
  for (const char* system : kSystems) cmbQChieu->addItem(QString::fromLatin1(system));
  place.Add(cmbQChieu, {1575, 210, 1170, 315});
  Label1->setBuddy(cmbQChieu);

  // The two zones: zone 1 above, zone 2 below, with the same controls.
  const auto zone = [this, &place](QGroupBox*& frame, const char* frameName, const char* caption,
                                   int topTw, QLabel*& kindLabel, const char* kindLabelName,
                                   QComboBox*& kind, const char* kindName, QLabel*& heightLabel,
                                   const char* heightLabelName, NumberBox*& height,
                                   const char* heightName, const char* boxName) {
    frame = Frame(frameName, caption, true);
    place.Add(frame, {105, topTw, 2640, 1065}, false);
    kindLabel = Label(kindLabelName, "Múi chiếu:");
    kindLabel->setParent(frame);
    place.AddLabel(kindLabel, 105, 420, 1320);
    kind = new QComboBox(frame);
    kind->setObjectName(QString::fromLatin1(kindName));
    kind->setFont(kindLabel->font());
    kind->addItem(U("Múi 3 độ"));
    kind->addItem(U("Múi 6 độ"));
    place.Add(kind, {1470, 315, 1065, 315});
    heightLabel = Label(heightLabelName, "Độ cao mặt chiếu:");
    heightLabel->setParent(frame);
    place.AddLabel(heightLabel, 105, 735, 1320);
    height = new NumberBox(shell_, boxName, frame);
    height->setObjectName(QString::fromLatin1(heightName));
    height->setFont(kindLabel->font());
    height->setAlignment(Qt::AlignCenter);
    height->setText(QStringLiteral("0"));
    place.Add(height, {1470, 630, 1065, 330}, false);
  };
  // Frame2 holds zone 1 at top 630 and Frame1 holds zone 2 at top 1785, so zone 1 sits above.
  zone(Frame2, "Frame2", "Múi chiếu 1", 630, Label2, "Label2", cmbKo1, "cmbKo1", lblHo, "lblHo",
       txtHo1, "txtHo1", "Độ cao mặt chiếu (Múi chiếu 1)");
  zone(Frame1, "Frame1", "Múi chiếu 2", 1785, Label3, "Label3", cmbKo2, "cmbKo2", Label4, "Label4",
       txtHo2, "txtHo2", "Độ cao mặt chiếu (Múi chiếu 2)");

  FraKieuTinh = Frame("FraKieuTinh", "Phương pháp tính", true);
  place.Add(FraKieuTinh, {2835, 105, 2325, 1590}, false);
  const char* const modes[] = {"&1. X, Y sang X, Y", "&2. X, Y sang B, L", "&3. B, L sang X, Y"};
  for (int i = 0; i < 3; ++i) {
    const std::string name = "optPPT(" + std::to_string(i) + ")";
    QRadioButton* o = Option(name.c_str(), modes[i]);
    o->setParent(FraKieuTinh);
    // Option tops step by 420 twips: 315, 735 and 1155.
    place.Add(o, {525, 315 + 420 * i, 1695, 330});
    optPPT[static_cast<size_t>(i)] = o;
  }
  optPPT[0]->setChecked(true);

  cmbOK = Button("cmbOK", "&Chấp nhận");
  cmbOK->setFont(bold);
  place.Add(cmbOK, {3255, 1890, 1380, 435});
  cmbCancel = Button("cmbCancel", "Th&oát");
  cmbCancel->setFont(bold);
  place.Add(cmbCancel, {3255, 2415, 1380, 435});
  SetCancelButton(cmbCancel);

  // The focus follows the order of the controls on the form.
  setTabOrder(cmbQChieu, cmbKo1);
  setTabOrder(cmbKo1, txtHo1);
  setTabOrder(txtHo1, cmbKo2);
  setTabOrder(cmbKo2, txtHo2);
  setTabOrder(txtHo2, optPPT[0]);
  setTabOrder(optPPT[0], cmbOK);
  setTabOrder(cmbOK, cmbCancel);

  // Changing the reference system enables or disables both zone lists.
  connect(cmbQChieu, &QComboBox::currentIndexChanged, this, [this] { UpdateZoneLists(); });
  connect(cmbOK, &QPushButton::clicked, this, [this] { Transform(); });
  connect(cmbCancel, &QPushButton::clicked, this, &QWidget::close);

  place.Apply(this, {5220, 2910});  // the client area
  Load();
}

void frmTCTDCungHe::Load() {
  const ShellSettings& s = shell_.Settings();
  // UTM unless zone 1's stored scale factor matches a case below.
  cmbQChieu->setCurrentIndex(kUTM);
  txtHo1->setText(QString::fromStdString(GeneralNumber(s.HoTC1)));
  cmbKo1->setCurrentIndex(0);
  txtHo2->setText(QString::fromStdString(GeneralNumber(s.HoTC2)));
  cmbKo2->setCurrentIndex(0);
  // The reference system is kept nowhere: it is told again by zone 1's scale
  // factor, so that a run with "UTM" comes back as "VN 2000".
  if (s.KoTC1 == kScale3) {
    cmbQChieu->setCurrentIndex(kVN2000);
    cmbKo1->setCurrentIndex(0);
  } else if (s.KoTC1 == kScale6) {
    cmbQChieu->setCurrentIndex(kVN2000);
    cmbKo1->setCurrentIndex(1);
  } else if (s.KoTC1 == 1) {
    cmbQChieu->setCurrentIndex(kHN1972);
  }
  // 0.9996 picks the 6-degree zone; any other value picks the 3-degree zone.
  cmbKo2->setCurrentIndex(s.KoTC2 == kScale6 ? 1 : 0);
  // Called directly because a setCurrentIndex that does not change the index emits no signal.
  UpdateZoneLists();
}

void frmTCTDCungHe::UpdateZoneLists() {
  // "HN 1972" has one scale factor for every zone.
  const bool zoned = cmbQChieu->currentIndex() != kHN1972;
  cmbKo1->setEnabled(zoned);
  cmbKo2->setEnabled(zoned);
}

JobOutcome frmTCTDCungHe::Transform() {
  // Both heights are validated before anything is asked or stored, and the first refusal stops the
  // action.
  const std::optional<double> height1 = txtHo1->Take();
  if (!height1) return JobOutcome::Refused;
  const std::optional<double> height2 = txtHo2->Take();
  if (!height2) return JobOutcome::Refused;
  const ViewCommand command(shell_);
  // A declined start returns Kept with the settings untouched.
  if (!MayStartOn(shell_, shell_.CurrentDataFile(), true)) return JobOutcome::Kept;
  ShellSettings& s = shell_.Settings();
  s.HoTC1 = *height1;
  s.HoTC2 = *height2;
  // "HN 1972" stores a scale factor of 1 for both zones whatever the lists show; otherwise index 1
  // gives 0.9996 and index 0 gives 0.9999.
  if (cmbQChieu->currentIndex() == kHN1972) {
    s.KoTC1 = s.KoTC2 = 1;
  } else {
    s.KoTC1 = cmbKo1->currentIndex() == 1 ? kScale6 : kScale3;
    s.KoTC2 = cmbKo2->currentIndex() == 1 ? kScale6 : kScale3;
  }
  // The first checked mode, 0..2; with none checked the mode stays 0.
  int mode = 0;
  for (int i = 0; i < 3; ++i) {
    if (optPPT[static_cast<size_t>(i)]->isChecked()) {
      mode = i;
      break;
    }
  }

  const std::string& data = shell_.CurrentDataFile();
  // One or more errors show the data file for correction and end the action before any result path
  // is chosen.
  if (CheckZoneTransformFile(mode, data, shell_) >= 1) {
    ShowInputForCorrection(shell_, data);
    return JobOutcome::CheckFailed;
  }
  PendingFiles files;
  std::vector<std::string> lines;
  // Fills files and lines while choosing where the result goes; no path means the job fails with
  // nothing computed.
  const std::optional<std::string> result = TransformResultPath(shell_, files, lines);
  if (!result) return JobOutcome::JobFailed;

  // The settings just stored reach the engine options before the computation reads them.
  CopySettingsToEngine(s, shell_.Engine().Options);
  const ZoneSettings zones{s.KoTC1, s.KoTC2, s.HoTC1, s.HoTC2};
  const int system = cmbQChieu->currentIndex();
  const ZoneTransformResult r = ComputeZoneTransformLines(
      mode, kSystems[system >= 0 && system <= 2 ? system : kUTM], lines, zones, shell_.Engine());
  if (!r.Ok) {
    shell_.ShowMessage(r.Message);
    return JobOutcome::JobFailed;
  }
  // This job measures no time and counts no iterations.
  shell_.SetPanelText(2, {});
  shell_.SetPanelText(5, {});
  // Shows the report, with the engine's notice, and saves it to the chosen path.
  ShowAndSaveTransformReport(shell_, r.Report, *result, files, r.Notice);
  return JobOutcome::Done;
}

}  // namespace qv
