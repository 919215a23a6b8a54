// The plane transformations of the main window's current data file: Helmert
// (its scale solved or held at 1) and the affine polynomials of first, second
// and third order, with the file's syntax check in the window's report box.
#pragma once

#include <QCheckBox>
#include <array>
#include <cstdint>

#include "jobdialog.h"
#include "jobrunner.h"

namespace qv {

class frmTCTDPhang : public JobDialog {
  Q_OBJECT

 public:
  explicit frmTCTDPhang(ShellServices& shell);

  QGroupBox* Frame1 = nullptr;
  // "&Helmert", "Affine &1", "Affine &2", "Affine &3"
  std::array<QRadioButton*, 4> optPPNan{};
  QCheckBox* chkTL = nullptr;  // "&Giữ nguyên tỷ lệ": Helmert's scale held at 1
  QPushButton *cmbChkErr = nullptr, *cmbOK = nullptr, *cmbCancel = nullptr;

  // The chosen method's code, which is also the least number of common points
  // it needs; 0 while none is chosen.
  int32_t MethodCode() const;

  JobOutcome Check();      // "&Kiểm tra lỗi"
  JobOutcome Transform();  // "&Chấp nhận"

 private:
  int CheckFile();  // the number of errors; the report goes into the box
};

}  // namespace qv
