/*
 * Builds the Insert-block and Make-block dialogs and hands their values to the drawing on OK. Each
 * constructor creates its boxes and buttons with the local helpers and lays them out. It then
 * connects OK to its Confirm and Cancel to reject, and finally fixes the size and centres the
 * window, once every widget exists. Confirm reads the number boxes in order through BoxValues. It
 * returns early, leaving the dialog open, at the first box that holds no number.
 */
#include "frmblocks.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <array>
#include <optional>
#include <utility>

#include "block_ops.h"
#include "box_rules.h"
#include "dialog_text.h"
#include "drawing.h"
#include "numberbox.h"
#include "numtext.h"

namespace qv::draw {

namespace {

constexpr double kPi = 3.14159265358979;

QLineEdit* Box(QWidget* parent, const char* name, const QString& text, bool centred) {
  auto* box = new QLineEdit(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  if (centred) box->setAlignment(Qt::AlignCenter);
  return box;
}

// Auto-default is off, so a button does not become the dialog's default when it takes the focus.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// The frame of the three coordinate boxes "X:", "Y:", "Z:".
QGroupBox* PointFrame(QWidget* parent, const char* name, const char* caption,
                      QLineEdit* const (&boxes)[3]) {
  auto* frame = new QGroupBox(U(caption), parent);
  frame->setObjectName(QString::fromLatin1(name));
  auto* grid = new QFormLayout(frame);
  const char* labels[] = {"X:", "Y:", "Z:"};
  for (int i = 0; i < 3; ++i) grid->addRow(U(labels[i]), boxes[i]);
  return frame;
}

QHBoxLayout* ButtonRow(QPushButton* ok, QPushButton* cancel) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}

// Fixed size, no minimise or maximise button, centred on the screen.
void FixAndCentre(QDialog* dialog) {
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
  // Sizes to the layout first, so the fixed size is the one the widgets ask for.
  dialog->adjustSize();
  dialog->setFixedSize(dialog->size());
  // With no primary screen, the dialog is left where Qt puts it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = dialog->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    dialog->move(frame.topLeft());
  }
}

// The insert-point and origin boxes use the default-constructed rule.
struct NamedBox {
  QLineEdit* box;
  const char* name;
  BoxNumberRule rule = {};
};

// The numbers of `boxes` in order, each named by its caption and read by its
// rule; empty after the first box that holds none (told, and given the focus back).
template <size_t N>
std::optional<std::array<double, N>> BoxValues(Drawing& d, const NamedBox (&boxes)[N]) {
  std::array<double, N> values{};
  // Stops at the first box without a number, so later boxes are not checked and only that box's
  // message is shown. The order of `boxes` sets which fault the user sees first.
  for (size_t i = 0; i < N; ++i) {
    const std::optional<double> v =
        TakeBoxNumber(*boxes[i].box, U(boxes[i].name), boxes[i].rule, d.Host());
    if (!v) return std::nullopt;
    values[i] = *v;
  }
  return values;
}

}  // namespace

// ---------------------------------------------------------------------------
// Insert block

FrmBlocks::FrmBlocks(Drawing& d, QWidget* owner) : QDialog(owner), d_(d) {
  setObjectName(QStringLiteral("FrmBlocks"));
  setWindowTitle(U("Chèn khối"));
  setFont(CommandDialogFont());

  CmbBlocks = new QComboBox(this);
  CmbBlocks->setObjectName(QStringLiteral("CmbBlocks"));
  CmbBlocks->setEditable(false);
  TxtXFactor = Box(this, "TxtXFactor", QStringLiteral("1"), true);
  TxtYFactor = Box(this, "TxtYFactor", QStringLiteral("1"), true);
  TxtRotationAngle = Box(this, "TxtRotationAngle", QStringLiteral("0"), true);
  TxtX = Box(this, "TxtX", QStringLiteral("0.000"), false);
  TxtY = Box(this, "TxtY", QStringLiteral("0.000"), false);
  txtZ = Box(this, "txtZ", QStringLiteral("0.000"), false);
  // The three boxes are passed as an array reference, so the frame lists them in X, Y, Z order.
  Frame1 = PointFrame(this, "Frame1", "Điểm chèn", {TxtX, TxtY, txtZ});
  CmdOK = Button(this, "CmdOK", "OK");
  CmdCancel = Button(this, "CmdCancel", "Cancel");

  auto* fields = new QFormLayout;
  fields->addRow(U("Tên khối:"), CmbBlocks);
  fields->addRow(U("Tỷ lệ X:"), TxtXFactor);
  fields->addRow(U("Tỷ lệ Y:"), TxtYFactor);
  fields->addRow(U("Góc nghiêng:"), TxtRotationAngle);
  auto* page = new QVBoxLayout(this);
  page->addLayout(fields);
  page->addWidget(Frame1);
  page->addLayout(ButtonRow(CmdOK, CmdCancel));
  CmbBlocks->setMinimumWidth(160);

  connect(CmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The block table in table order; the block of the last insert chosen again.
  const std::string& current = d.Params.CurrentBlockName;
  // With an empty block table the list stays empty and the point boxes keep "0.000".
  if (d.BlockCount() > 0) {
    // The table is read from 1 to BlockCount, so element 0 is not listed. names_ holds the TCVN3
    // names in the list's order, so a list index is also a names_ index.
    for (int32_t i = 1; i <= d.BlockCount(); ++i) {
      names_.push_back(d.Blocks[static_cast<size_t>(i)].Name);
      CmbBlocks->addItem(Shown(names_.back()));
    }
    // No item is selected unless the name of the last inserted block is found below.
    CmbBlocks->setCurrentIndex(-1);
    if (!current.empty()) {
      for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == current) {
          CmbBlocks->setCurrentIndex(static_cast<int>(i));
          break;
        }
      }
    }
    // The point boxes show the drawing's DefPoint1 in its coordinate format.
    TxtX->setText(Shown(FormatNumber(d.DefPoint1.X, d.CoordFormat)));
    TxtY->setText(Shown(FormatNumber(d.DefPoint1.Y, d.CoordFormat)));
  }
  FixAndCentre(this);
}

void FrmBlocks::Confirm() {
  // The Z box is not read.
  const auto v = BoxValues(d_, {{TxtXFactor, "Tỷ lệ X", ScaleRule()},
                                {TxtYFactor, "Tỷ lệ Y", ScaleRule()},
                                {TxtRotationAngle, "Góc nghiêng", AngleRule()},
                                {TxtX, "Điểm chèn X"},
                                {TxtY, "Điểm chèn Y"}});
  if (!v) return;
  // -1 when nothing is selected, which stores an empty block name.
  const int i = CmbBlocks->currentIndex();
  d_.Params.CurrentBlockName =
      i >= 0 && static_cast<size_t>(i) < names_.size() ? names_[static_cast<size_t>(i)] : "";
  // Degrees in the box, radians in the drawing: 90 becomes 90 × 3.14159265358979 / 180 ≈ 1.5708.
  // The indices follow the order of the boxes above.
  d_.InsertParams.InsertRotation = (*v)[2] * kPi / 180;
  d_.InsertParams.InsertScaleX = (*v)[0];
  d_.InsertParams.InsertScaleY = (*v)[1];
  // Only X and Y of DefPoint1 change; its Z keeps its earlier value.
  d_.DefPoint1.X = (*v)[3];
  d_.DefPoint1.Y = (*v)[4];
  accept();
}

// ---------------------------------------------------------------------------
// Make block

FrmBlockMake::FrmBlockMake(Drawing& d, QWidget* owner) : QDialog(owner), d_(d) {
  setObjectName(QStringLiteral("FrmBlockMake"));
  setWindowTitle(U("Tạo khối"));
  setFont(CommandDialogFont());

  TxtBlockName = Box(this, "TxtBlockName", QString(), false);
  TxtX = Box(this, "TxtX", Shown(FormatNumber(d.DefPoint1.X, d.CoordFormat)), false);
  TxtY = Box(this, "TxtY", Shown(FormatNumber(d.DefPoint1.Y, d.CoordFormat)), false);
  txtZ = Box(this, "txtZ", Shown(FormatNumber(d.DefPoint1.Z, d.CoordFormat)), false);
  FrmXYZ = PointFrame(this, "FrmXYZ", "Điểm gốc", {TxtX, TxtY, txtZ});
  CmdOK = Button(this, "CmdOK", "OK");
  CmdCancel = Button(this, "CmdCancel", "Cancel");

  auto* fields = new QFormLayout;
  fields->addRow(U("Tên khối:"), TxtBlockName);
  auto* page = new QVBoxLayout(this);
  page->addLayout(fields);
  page->addWidget(FrmXYZ);
  page->addLayout(ButtonRow(CmdOK, CmdCancel));
  TxtBlockName->setMinimumWidth(160);

  connect(CmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  FixAndCentre(this);
}

void FrmBlockMake::Confirm() {
  // The point is taken even when the name is missing and the dialog stays open.
  const auto v = BoxValues(d_, {{TxtX, "Điểm gốc X"}, {TxtY, "Điểm gốc Y"}, {txtZ, "Điểm gốc Z"}});
  if (!v) return;
  std::string name;
  // A character without a TCVN3 byte is told, and the dialog stays open with nothing stored.
  if (!TakeTyped(TxtBlockName->text(), TxtBlockName, name)) return;
  d_.DefPoint1 = {(*v)[0], (*v)[1], (*v)[2]};
  // The trimmed name is stored before it is checked ("  K1 " becomes "K1"), so a refused name also
  // stays in CurrentBlockName.
  d_.Params.CurrentBlockName = TrimBlanks(name);
  // An all-blank name stores an empty name and keeps the dialog open, with no message.
  if (d_.Params.CurrentBlockName.empty()) return;
  // A name the block cannot take is told here, while the user can still change it.
  if (const std::string why = BlockNameRefusal(d_, d_.Params.CurrentBlockName); !why.empty()) {
    d_.Host().ShowMessage(why + ".");
    return;
  }
  accept();
}

}  // namespace qv::draw
