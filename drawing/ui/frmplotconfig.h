// The plot dialog: edits the drawing's PlotSettings (printer, paper unit, scale or
// fitting, the part of the drawing to print) and leaves the next printing step in
// the command core's CommandOption; and the sketch window of the sheet and plot area.
#pragma once

#include <QDialog>

#include "drawing_dialogs.h"
#include "records.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace qv::draw {

class FrmPlotConfig : public QDialog {
  Q_OBJECT
 public:
  FrmPlotConfig(DrawingDialogContext& ctx, QPrinter& printer);

  // Shows PlotSettings in the controls.
  void ShowPlotSettings();
  // "Thoát in", Esc and the close box: what this opening changed is put back and the
  // step is "Cancel", so that nothing is previewed or printed and the command ends.
  void reject() override;

  QLabel* lblShowPrinter = nullptr;
  QPushButton* cmdChangePrinter = nullptr;
  QRadioButton* optUnits[2] = {};
  QLineEdit* txtPrintUnits = nullptr;
  QLineEdit* txtDrawingUnits = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* ChkFit = nullptr;
  QRadioButton* optPlotParameters[4] = {};
  QPushButton* cmdPickWindows = nullptr;
  QRadioButton* optPrintPreview[2] = {};
  QPushButton* cmdPrintPreview = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* CmdCancel = nullptr;

 private:
  void Layout();
  std::string& Step();
  void Recompute();
  // The layout can be printed or previewed; otherwise its message is shown.
  bool LayoutUsable();
  // The scale boxes taken; false after a box's refusal.
  bool TakeUnits(QLineEdit* box, const char* name, float& units, bool leaving);
  bool PrintUnitsEdited(bool leaving);
  bool DrawingUnitsEdited(bool leaving);
  void UnitsClicked(int units);
  void FitClicked();
  void AreaModeClicked(int mode);
  void ChangePrinterClicked();
  void PickWindowsClicked();
  void PreviewClicked();
  void PrintClicked();

  DrawingDialogContext& ctx_;
  QPrinter& printer_;
  PlotSettingsRecord kept_;  // undone to on "Thoát in"
};

// The sketch window: the sheet centred in red, the plot area on its lower-left corner
// in blue, redrawn whenever the window is sized.
class FrmPreview : public QDialog {
  Q_OBJECT
 public:
  FrmPreview(const PlotSettingsRecord& settings, QWidget* owner);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const PlotSettingsRecord& settings_;
};

}  // namespace qv::draw
