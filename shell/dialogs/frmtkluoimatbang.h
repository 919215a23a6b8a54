// The design (accuracy pre-analysis) of a horizontal network on the main
// window's current data file, with its planned coordinates in <BASE>.XY.
#pragma once

#include <functional>
#include <string>

#include "jobdialog.h"
#include "jobrunner.h"

namespace qv {

class frmTKLuoiMatBang : public JobDialog {
  Q_OBJECT

 public:
  // Draws the network of a checked design file in the drawing window. Without
  // it the window has no "&Sơ đồ lưới" button.
  using DiagramFn = std::function<void(const std::string& path)>;

  explicit frmTKLuoiMatBang(ShellServices& shell, DiagramFn drawNetworkDiagram = {});

  QPushButton* cmbKiemTraLoi = nullptr;
  QPushButton* cmbSoDoLuoi = nullptr;  // null while there is no network diagram
  QPushButton* cmdOK = nullptr;

  JobOutcome Check();    // "Kiểm tra &lỗi": the design file alone
  JobOutcome Diagram();  // "&Sơ đồ lưới": the file and its .XY, then the diagram
  JobOutcome Design();   // "&Thiết kế"

 private:
  DiagramFn drawNetworkDiagram_;
};

}  // namespace qv
