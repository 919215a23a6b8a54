// The zone-to-zone transformation of the main window's current data file:
// the reference system, the zone kind and projection-surface height of each of
// the two zones, and the direction of the transformation.
#pragma once

#include <QComboBox>
#include <array>

#include "jobdialog.h"
#include "jobrunner.h"

namespace qv {

class frmTCTDCungHe : public JobDialog {
  Q_OBJECT

 public:
  explicit frmTCTDCungHe(ShellServices& shell);

  // List indices of cmbQChieu.
  enum System { kVN2000 = 0, kHN1972 = 1, kUTM = 2 };

  QLabel* Label1 = nullptr;
  QComboBox* cmbQChieu = nullptr;  // "VN 2000", "HN 1972", "UTM"
  QGroupBox* Frame2 = nullptr;     // zone 1
  QLabel *Label2 = nullptr, *lblHo = nullptr;
  QComboBox* cmbKo1 = nullptr;  // "Múi 3 độ", "Múi 6 độ"
  NumberBox* txtHo1 = nullptr;
  QGroupBox* Frame1 = nullptr;  // zone 2
  QLabel *Label3 = nullptr, *Label4 = nullptr;
  QComboBox* cmbKo2 = nullptr;
  NumberBox* txtHo2 = nullptr;
  QGroupBox* FraKieuTinh = nullptr;
  std::array<QRadioButton*, 3> optPPT{};  // the transformation modes 0, 1, 2
  QPushButton *cmbOK = nullptr, *cmbCancel = nullptr;

  // "&Chấp nhận": stores the settings, checks the data file and transforms it.
  JobOutcome Transform();

 private:
  void Load();
  void UpdateZoneLists();
};

}  // namespace qv
