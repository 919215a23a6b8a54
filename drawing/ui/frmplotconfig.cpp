/*
 * Holds the plot dialog and its sketch window. The dialog writes each change straight into the
 * drawing's PlotSettings. It then runs Recompute, which lays the plot out against the current
 * printer, and ShowPlotSettings, which fills the controls from the settings again, so the settings
 * rather than the controls hold the state. reject puts back the copy taken at construction, and
 * the buttons that end the dialog leave a step word in the command core's CommandOption.
 */
#include "frmplotconfig.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "commands.h"
#include "numberbox.h"
#include "numtext.h"
#include "plot_layout.h"
#include "plot_print.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
// PlotSettings keeps its texts in TCVN3, and the label needs them as Unicode.
QString FromTcvn3(const std::string& text) { return QString::fromStdString(Tcvn3ToUtf8(text)); }

// Sets the object name and hands the widget back, so a control is made, named and stored in one
// expression.
template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace

FrmPlotConfig::FrmPlotConfig(DrawingDialogContext& ctx, QPrinter& printer)
    : QDialog(ctx.owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                             Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx),
      printer_(printer),
      kept_(ctx.drawing.PlotSettings) {
  setObjectName(QStringLiteral("FrmPlotConfig"));
  setWindowTitle(U("In và cài đặt các tham số in"));
  // The controls must exist before ShowPlotSettings fills them. Recompute comes between them so
  // that the device name and scale texts shown are those of the printer now current.
  Layout();
  Recompute();
  ShowPlotSettings();
  adjustSize();
  // The dialog is centred on the primary screen after adjustSize, so rect() already has its final
  // size.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void FrmPlotConfig::Layout() {
  auto* fmePrinter = Named(new QGroupBox(U("Máy in"), this), "fmePrinter");
  lblShowPrinter = Named(new QLabel(U("Máy in:"), fmePrinter), "lblShowPrinter");
  lblShowPrinter->setMinimumWidth(180);
  cmdChangePrinter = Named(new QPushButton(U("Chọn máy in ..."), fmePrinter), "cmdChangePrinter");
  auto* printerBox = new QVBoxLayout(fmePrinter);
  printerBox->addWidget(lblShowPrinter);
  printerBox->addWidget(cmdChangePrinter, 0, Qt::AlignLeft);

  auto* fmeUnits = Named(new QGroupBox(U("Đơn vị in"), this), "fmeUnits");
  optUnits[0] = Named(new QRadioButton(U("inch"), fmeUnits), "optUnits0");
  optUnits[1] = Named(new QRadioButton(U("mm"), fmeUnits), "optUnits1");
  // This is a default only: ShowPlotSettings replaces it when Units is 5 or 6.
  optUnits[1]->setChecked(true);
  auto* unitsBox = new QVBoxLayout(fmeUnits);
  unitsBox->addWidget(optUnits[0]);
  unitsBox->addWidget(optUnits[1]);

  auto* fmeScale = Named(new QGroupBox(U("Tỷ lệ in"), this), "fmeScale");
  txtPrintUnits = Named(new QLineEdit(U("1"), fmeScale), "txtPrintUnits");
  txtDrawingUnits = Named(new QLineEdit(U("1"), fmeScale), "txtDrawingUnits");
  // Both boxes stay disabled until ShowPlotSettings finds Fit off.
  txtPrintUnits->setEnabled(false);
  txtDrawingUnits->setEnabled(false);
  auto* label1 = Named(new QLabel(U("="), fmeScale), "Label1");
  Label2 = Named(new QLabel(U("Đơn vị in  =  Đơn vị vẽ"), fmeScale), "Label2");
  ChkFit = Named(new QCheckBox(U("Vừa khít"), fmeScale), "ChkFit");
  auto* scaleBox = new QGridLayout(fmeScale);
  scaleBox->addWidget(txtPrintUnits, 0, 0);
  scaleBox->addWidget(label1, 0, 1);
  scaleBox->addWidget(txtDrawingUnits, 0, 2);
  scaleBox->addWidget(Label2, 1, 0, 1, 3);
  scaleBox->addWidget(ChkFit, 2, 0, 1, 3);

  auto* lblPlotArea = Named(new QLabel(U("Diện tích in:"), this), "lblPlotArea");
  auto* fmeParameters = Named(new QGroupBox(U("Các tham số in"), this), "FrmPlotParameters");
  const char* areaCaptions[4] = {"Màn hình", "Extend", "Limmits", "Cửa sổ"};
  auto* areaBox = new QGridLayout(fmeParameters);
  for (int i = 0; i < 4; ++i) {
    optPlotParameters[i] = new QRadioButton(U(areaCaptions[i]), fmeParameters);
    optPlotParameters[i]->setObjectName(QStringLiteral("optPlotParameters%1").arg(i));
    // Two buttons go in each row: i = 3 goes to row 1, column 1.
    areaBox->addWidget(optPlotParameters[i], i / 2, i % 2);
  }
  optPlotParameters[0]->setChecked(true);
  cmdPickWindows = Named(new QPushButton(U("Chọn ..."), fmeParameters), "cmdPickWindows");
  cmdPickWindows->setEnabled(false);
  areaBox->addWidget(cmdPickWindows, 2, 1, Qt::AlignRight);

  auto* fmePreview = Named(new QGroupBox(U("Xem trước khi in"), this), "fmePrintPreview");
  optPrintPreview[0] = Named(new QRadioButton(U("Khái lược"), fmePreview), "optPrintPreview0");
  optPrintPreview[1] = Named(new QRadioButton(U("Đầy đủ"), fmePreview), "optPrintPreview1");
  optPrintPreview[0]->setChecked(true);
  cmdPrintPreview = Named(new QPushButton(U("Xem ..."), fmePreview), "cmdPrintPreview");
  auto* previewBox = new QHBoxLayout(fmePreview);
  previewBox->addWidget(optPrintPreview[0]);
  previewBox->addWidget(optPrintPreview[1]);
  previewBox->addStretch();
  previewBox->addWidget(cmdPrintPreview);

  cmdPrint = Named(new QPushButton(U("In"), this), "cmdPrint");
  CmdCancel = Named(new QPushButton(U("Thoát in"), this), "CmdCancel");
  // Neither button becomes the default, so Enter in a scale box is not a press of Print or Cancel.
  cmdPrint->setAutoDefault(false);
  CmdCancel->setAutoDefault(false);
  LeavesNumberBoxesUnchecked(*CmdCancel);

  // Three button groups, so each row of options is exclusive on its own.
  for (QRadioButton* const* row : {optUnits, optPrintPreview}) {
    auto* group = new QButtonGroup(this);
    group->addButton(row[0]);
    group->addButton(row[1]);
  }
  auto* areaGroup = new QButtonGroup(this);
  for (QRadioButton* b : optPlotParameters) areaGroup->addButton(b);

  auto* grid = new QGridLayout(this);
  grid->addWidget(fmePrinter, 0, 0);
  grid->addWidget(fmeUnits, 0, 1);
  grid->addWidget(fmeScale, 1, 0);
  auto* areaColumn = new QVBoxLayout;
  areaColumn->addWidget(lblPlotArea);
  areaColumn->addWidget(fmeParameters);
  grid->addLayout(areaColumn, 1, 1);
  grid->addWidget(fmePreview, 2, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cmdPrint);
  buttons->addWidget(CmdCancel);
  grid->addLayout(buttons, 2, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);

  connect(cmdChangePrinter, &QPushButton::clicked, this, &FrmPlotConfig::ChangePrinterClicked);
  // 5 goes with the inch button and 6 with the mm button, the values ShowPlotSettings looks for.
  connect(optUnits[0], &QRadioButton::clicked, this, [this] { UnitsClicked(5); });
  connect(optUnits[1], &QRadioButton::clicked, this, [this] { UnitsClicked(6); });
  // editingFinished comes on Enter or when the box loses focus, so these calls take the box as
  // left.
  connect(txtPrintUnits, &QLineEdit::editingFinished, this, [this] { PrintUnitsEdited(true); });
  connect(txtDrawingUnits, &QLineEdit::editingFinished, this, [this] { DrawingUnitsEdited(true); });
  connect(ChkFit, &QCheckBox::clicked, this, &FrmPlotConfig::FitClicked);
  for (int i = 0; i < 4; ++i)
    connect(optPlotParameters[i], &QRadioButton::clicked, this, [this, i] { AreaModeClicked(i); });
  connect(cmdPickWindows, &QPushButton::clicked, this, &FrmPlotConfig::PickWindowsClicked);
  // The preview kind is written to the step at once; a later cancel overwrites it with "Cancel".
  connect(optPrintPreview[0], &QRadioButton::clicked, this, [this] { Step() = "PartialPreview"; });
  connect(optPrintPreview[1], &QRadioButton::clicked, this, [this] { Step() = "Preview"; });
  connect(cmdPrintPreview, &QPushButton::clicked, this, &FrmPlotConfig::PreviewClicked);
  connect(cmdPrint, &QPushButton::clicked, this, &FrmPlotConfig::PrintClicked);
  connect(CmdCancel, &QPushButton::clicked, this, &FrmPlotConfig::reject);
}

// This returns a reference, so assigning to Step() writes the core's CommandOption itself.
std::string& FrmPlotConfig::Step() { return ctx_.core.State.CommandOption; }

void FrmPlotConfig::Recompute() { ComputePlotLayout(ctx_.drawing, printer_); }

// A non-empty problem text is shown through the drawing's host and makes the layout unusable.
bool FrmPlotConfig::LayoutUsable() {
  const std::string problem = PlotOutputProblem(ctx_.drawing);
  if (problem.empty()) return true;
  ctx_.drawing.Host().ShowMessage(problem);
  return false;
}

void FrmPlotConfig::ShowPlotSettings() {
  const PlotSettingsRecord& s = ctx_.drawing.PlotSettings;
  lblShowPrinter->setText(FromTcvn3(s.DeviceName));
  // An AreaMode of 4 or more leaves the area buttons as they were.
  if (s.AreaMode < 4) optPlotParameters[s.AreaMode]->setChecked(true);
  cmdPickWindows->setEnabled(s.AreaMode == 3);
  // Units other than 5 or 6 change neither the buttons nor the caption.
  if (s.Units == 5) {
    optUnits[0]->setChecked(true);
    Label2->setText(U("Đơn vị in (inches) =  Đơn vị vẽ"));
  } else if (s.Units == 6) {
    optUnits[1]->setChecked(true);
    Label2->setText(U("Đơn vị in (mm) =  Đơn vị vẽ"));
  }
  const bool fit = s.Fit == -1;
  ChkFit->setChecked(fit);
  txtPrintUnits->setEnabled(!fit);
  txtDrawingUnits->setEnabled(!fit);
  // QLineEdit::setText clears a box's modified flag, so texts filled in here are never taken back
  // by TakeUnits and cannot round the stored scale.
  const auto [print, drawing] = PlotScaleTexts(s);
  txtPrintUnits->setText(QString::fromStdString(print));
  txtDrawingUnits->setText(QString::fromStdString(drawing));
}

// A box takes its number only when the user typed in it: passing through a box
// must not round the scale to the four decimals it shows. A text that is no number
// is refused and stays typed, to be taken when it has been mended. `leaving`: the
// box has finished its editing (the focus left, or Enter); otherwise a button
// takes the box.
bool FrmPlotConfig::TakeUnits(QLineEdit* box, const char* name, float& units, bool leaving) {
  if (!box->isModified()) return true;
  Host& host = ctx_.drawing.Host();
  double v = 0;
  // A box that has lost its focus is taken on the leaving path, which is told whether the window
  // itself lost activation. Enter, with the focus still in the box, and the buttons take the box
  // directly.
  if (leaving && !box->hasFocus()) {
    const Qt::FocusReason reason =
        isActiveWindow() ? Qt::OtherFocusReason : Qt::ActiveWindowFocusReason;
    if (!TakeBoxNumberOnLeaving(*box, U(name), {}, host, reason, v)) return false;
  } else {
    const std::optional<double> taken = TakeBoxNumber(*box, U(name), {}, host);
    if (!taken) return false;
    v = *taken;
  }
  // The flag is cleared so the same text is not taken again by the next leaving or button.
  box->setModified(false);
  // The value is stored as float, so it keeps about seven significant digits.
  units = static_cast<float>(v);
  Recompute();
  return true;
}

bool FrmPlotConfig::PrintUnitsEdited(bool leaving) {
  return TakeUnits(txtPrintUnits, "Đơn vị in", ctx_.drawing.PlotSettings.PrintUnits, leaving);
}

bool FrmPlotConfig::DrawingUnitsEdited(bool leaving) {
  return TakeUnits(txtDrawingUnits, "Đơn vị vẽ", ctx_.drawing.PlotSettings.DrawingUnits, leaving);
}

void FrmPlotConfig::UnitsClicked(int units) {
  ChangePlotUnits(ctx_.drawing.PlotSettings, units);
  Recompute();
  ShowPlotSettings();
}

void FrmPlotConfig::FitClicked() {
  ctx_.drawing.PlotSettings.Fit = ChkFit->isChecked() ? -1 : 0;
  Recompute();
  ShowPlotSettings();
}

void FrmPlotConfig::AreaModeClicked(int mode) {
  ctx_.drawing.PlotSettings.AreaMode = static_cast<uint8_t>(mode);
  Recompute();
  ShowPlotSettings();
}

void FrmPlotConfig::ChangePrinterClicked() {
  QPrintDialog dialog(&printer_, this);
  dialog.setObjectName(QStringLiteral("cmd1"));
  if (dialog.exec() != QDialog::Accepted) return;  // the printer stays as it was
  Recompute();  // takes the device name and page of the printer now current
  ShowPlotSettings();
}

void FrmPlotConfig::PickWindowsClicked() {
  // Picking a window ends the dialog with the step PlotWindow, without taking the scale boxes.
  Step() = "PlotWindow";
  accept();
}

void FrmPlotConfig::PreviewClicked() {
  // A refused box keeps the dialog open, and when the print units are refused the drawing units
  // are not tried.
  if (!PrintUnitsEdited(false) || !DrawingUnitsEdited(false)) return;
  // The outline preview shows a modal sketch of the settings as they are and the dialog stays
  // open. The full preview needs a usable layout and ends the dialog.
  if (optPrintPreview[0]->isChecked()) {
    FrmPreview sketch(ctx_.drawing.PlotSettings, this);
    sketch.exec();
    return;
  }
  if (!LayoutUsable()) return;
  Step() = "Preview";
  accept();
}

void FrmPlotConfig::PrintClicked() {
  if (!PrintUnitsEdited(false) || !DrawingUnitsEdited(false)) return;
  // Recomputing here lets the check see the settings as they now are, also when neither box was
  // taken.
  Recompute();
  if (!LayoutUsable()) return;  // stays open so the settings can be mended
  Step() = "Plot";
  accept();
}

void FrmPlotConfig::reject() {
  // Every change made to PlotSettings since construction is undone.
  ctx_.drawing.PlotSettings = kept_;
  Step() = "Cancel";
  QDialog::reject();
}

// The settings are held by reference, so the sketch shows them as they are when painted, and they
// must outlive the window.
FrmPreview::FrmPreview(const PlotSettingsRecord& settings, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings) {
  setObjectName(QStringLiteral("FrmPreview"));
  setWindowTitle(U("Xem trước khi in"));
  setFixedSize(420, 340);
  // The owner is a top-level dialog whose geometry is in screen coordinates, so the sketch opens
  // centred over it.
  if (owner) move(owner->geometry().center() - rect().center());
}

void FrmPreview::paintEvent(QPaintEvent*) {
  const auto sketch = PlotPreviewSketch(settings_, width(), height());
  // When there is no sketch for these settings, the window stays blank.
  if (!sketch) return;
  QPainter painter(this);
  painter.setBrush(Qt::NoBrush);
  // A width of 0 gives Qt's cosmetic pen, one pixel wide whatever the transform.
  painter.setPen(QPen(QColor(255, 0, 0), 0));
  // normalized() keeps the rectangle drawable when a pair of corners comes in reversed order.
  painter.drawRect(QRectF(QPointF(sketch->sheetX1, sketch->sheetY1),
                          QPointF(sketch->sheetX2, sketch->sheetY2)).normalized());
  painter.setPen(QPen(QColor(0, 0, 255), 0));
  painter.drawRect(QRectF(QPointF(sketch->areaX1, sketch->areaY1),
                          QPointF(sketch->areaX2, sketch->areaY2)).normalized());
}

}  // namespace qv::draw
