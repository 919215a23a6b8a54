// The levelling windows: the adjustment of a levelling network and the
// accuracy design of a planned one, both on the main window's current data file.
#pragma once

#include <array>
#include <optional>

#include "jobdialog.h"
#include "jobrunner.h"

namespace qv {

class frmLuoiDoCao : public JobDialog {
  Q_OBJECT

 public:
  explicit frmLuoiDoCao(ShellServices& shell);

  QGroupBox* FraKieuTinh = nullptr;
  std::array<QRadioButton*, 2> optPPT{};  // 0 "&Phụ thuộc", 1 "&Tự do"
  QLabel* lblDoLechGH = nullptr;
  NumberBox* txtDoLechGH = nullptr;
  QLabel* lblDVDL = nullptr;
  QGroupBox* FraKieuLuoi = nullptr;
  std::array<QRadioButton*, 3> OptKieuLuoi{};  // "&Công trình", "&Hình học", "&Lượng giác"
  QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr;
  std::array<QRadioButton*, 2> OptDonViH{};   // "m", "mm"
  std::array<QRadioButton*, 2> OptDonViHH{};  // "m", "mm"
  QPushButton *Command1 = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;

  JobOutcome Check();   // "Kiểm tra &lỗi"
  JobOutcome Adjust();  // "&Bình sai"

 private:
  void Load();
  void UpdateLimitControls();
  // `limit`: the deviation limit to copy, none for the check.
  void CopyOptions(ShellSettings& s, EngineOptions& o, std::optional<double> limit) const;
};

class frmTKLuoiDoCao : public JobDialog {
  Q_OBJECT

 public:
  explicit frmTKLuoiDoCao(ShellServices& shell);

  QGroupBox* FraKieuLuoi = nullptr;
  std::array<QRadioButton*, 3> OptKieuLuoi{};
  QPushButton *Command1 = nullptr, *cmdOK = nullptr, *cmdCancel = nullptr;

  JobOutcome Check();   // "Kiểm tra &lỗi"
  JobOutcome Design();  // "&Thiết kế"

 private:
  void CopyOptions(ShellSettings& s, EngineOptions& o) const;
};

}  // namespace qv
