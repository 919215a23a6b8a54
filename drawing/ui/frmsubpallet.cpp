#include "frmsubpallet.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>
#include <QWindow>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "box_rules.h"
#include "display.h"
#include "drawing.h"
#include "drawing_dialogs.h"
#include "fontface.h"
#include "frmvport.h"
#include "picvport.h"
#include "numberbox.h"
#include "numtext.h"
#include "tcvn3.h"
#include "uiparts.h"
#include "textout.h"

namespace qv::draw {

namespace palette_read {

std::optional<double> StrictNumber(std::string_view text) {
  if (!IsNumeric(text)) return std::nullopt;
  const double v = LeadingValue(text);
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<double> RotationRadians(std::string_view degrees) {
  const std::optional<double> v = StrictNumber(degrees);
  if (!v) return std::nullopt;
  return *v * 3.14159265358979 / 180;
}

std::optional<float> ZoomFactor(std::string_view text) {
  const std::optional<double> n = StrictNumber(text);
  if (!n) return std::nullopt;
  return PositiveFactor(*n);
}

std::optional<float> PositiveFactor(double v) {
  if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
  const float f = static_cast<float>(v);
  if (!(f > 0)) return std::nullopt;
  return f;
}

std::string SingleText(float v) {
  if (!std::isfinite(v)) return GeneralNumber(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return GeneralNumber(std::strtod(buf, nullptr));
}

}  // namespace palette_read

namespace {

QString Screen(const std::string& tcvn3) { return QString::fromStdString(Tcvn3ToUtf8(tcvn3)); }

// An item of a list filled from TCVN3 texts, which converts back whole.
std::string Listed(const QComboBox& list) {
  std::string tcvn3;
  TypedBytes(list.currentText(), tcvn3);
  return tcvn3;
}

int Px(double twips) { return static_cast<int>(std::lround(twips / frmSubPallet::kTwipsPerPixel)); }

// The order of the justification list.
constexpr int kJustifyOrder[15] = {kJustifyLeft,        kJustifyCentre,      kJustifyMiddle,
                                   kJustifyRight,       kJustifyAlign,       kJustifyFit,
                                   kJustifyTopLeft,     kJustifyTopCentre,   kJustifyTopRight,
                                   kJustifyMiddleLeft,  kJustifyMiddleCentre, kJustifyMiddleRight,
                                   kJustifyBottomLeft,  kJustifyBottomCentre, kJustifyBottomRight};

// Every row caption the palette shows.
constexpr const char* kRowCaptions[] = {"Bán kính: ",   "Chiều cao: ", "Tỷ lệ độ rộng: ", "Góc quay: ",
                                        "Kiểu chữ: ",   "Căn chỉnh: ", "Khoảng cách: ",   "Tỷ lệ X: ",
                                        "Tỷ lệ Y: ",    "Hệ số: ",     "Số đoạn: ",       "Độ dài: "};

}  // namespace

frmSubPallet::frmSubPallet(Drawing& d, CommandCore& core, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      d_(d),
      core_(core) {
  setObjectName(QStringLiteral("frmSubPallet"));
  // No minimise or maximise button: some window managers (openbox) give every
  // utility window both whatever it asks, which leaves the narrow title bar too
  // little room for the caption. As a tool bar first (a utility window where that
  // type is unknown) it gets only the close button. The type is taken from the
  // native window, so that is made first.
  create();
  setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
  setWindowTitle(QStringLiteral("SubPallet"));
  setFont(MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 8.25));
  for (size_t i = 0; i < 8; ++i) {
    lbl_[i] = new QLabel(this);
    lbl_[i]->setObjectName(QStringLiteral("lbl%1").arg(i));
    lbl_[i]->hide();
    txt_[i] = new QLineEdit(this);
    txt_[i]->setObjectName(QStringLiteral("txt%1").arg(i));
    txt_[i]->setAlignment(Qt::AlignHCenter);
    txt_[i]->hide();
    txt_[i]->installEventFilter(this);
  }
  cmbStyle_ = new QComboBox(this);
  cmbStyle_->setObjectName(QStringLiteral("CmbStyle"));
  cmbStyle_->hide();
  cmbJustify_ = new QComboBox(this);
  cmbJustify_->setObjectName(QStringLiteral("cmbJustify"));
  cmbJustify_->hide();
  for (const int code : kJustifyOrder) cmbJustify_->addItem(Screen(JustifyCodeToName(code)));
  // Choosing a style makes it the current one.
  connect(cmbStyle_, &QComboBox::activated, this,
          [this](int) { d_.CurrentStyleDef.Name = Listed(*cmbStyle_); });

  // Up and Down (and Enter) walk the rows in this order; hidden rows are passed over.
  QWidget* chain[] = {txt_[0], txt_[1], txt_[2], txt_[3], cmbStyle_, txt_[4],
                      cmbJustify_, txt_[5], txt_[6], txt_[7]};
  for (size_t i = 1; i < std::size(chain); ++i) setTabOrder(chain[i - 1], chain[i]);

  // The boxes stand right of the widest caption, so that no caption runs under a box.
  int widest = 0;
  for (const char* caption : kRowCaptions)
    widest = std::max(widest, lbl_[0]->fontMetrics().horizontalAdvance(QString::fromUtf8(caption)));
  boxLeft_ = std::max(Px(kBoxLeft), Px(kLabelLeft) + widest + 4);

  setFixedSize(Px(kFormWidth), Px(kFormHeight));
  Layout();
  FitWidth();
}

frmSubPallet::~frmSubPallet() = default;

// Rows one box height and a fifth apart, the first half a box down; each label
// stands on the bottom line of its box; the lists take the places of boxes 3 and 4.
void frmSubPallet::Layout() {
  const double h = kBoxHeight;
  const int gap = static_cast<int>(std::nearbyint(h / 5));
  boxTop_[0] = h / 2;
  for (size_t i = 1; i < 8; ++i) boxTop_[i] = boxTop_[i - 1] + h + gap;
  for (size_t i = 0; i < 8; ++i) {
    txt_[i]->setGeometry(boxLeft_, Px(boxTop_[i]), Px(kBoxWidth), Px(h));
    const QSize s = lbl_[i]->sizeHint();
    lbl_[i]->setGeometry(Px(kLabelLeft), Px(boxTop_[i] + h) - s.height(), s.width(), s.height());
  }
  // The lists stand where boxes 3 and 4 stand, reaching to the form's right edge so
  // that the names fit beside the arrow.
  for (const auto& [list, box] : {std::pair{cmbStyle_, txt_[3]}, std::pair{cmbJustify_, txt_[4]}}) {
    QRect r = box->geometry();
    r.setRight(std::max(r.right(), width() - 4));
    list->setGeometry(r);
  }
}

int frmSubPallet::CaptionWidth(const QString& caption) {
  // Window titles are set in the small-caption face, bold on most desktops; the
  // close button and the title's margins take about three button widths.
  QFont f = QApplication::font("QDockWidget");
  f.setBold(true);
  if (f.pointSizeF() > 0 && f.pointSizeF() < 10) f.setPointSizeF(10);
  return QFontMetrics(f).horizontalAdvance(caption) + 72;
}

void frmSubPallet::Show(const std::string& caption) { ShowTitled(Screen(caption)); }

void frmSubPallet::ShowTitled(const QString& caption) {
  setWindowTitle(caption);
  FitWidth();
  // The palette stays above the drawing window it belongs to: the window system
  // keeps it there through its transient parent, set again each time in case the
  // owner's window was made anew while the palette was hidden.
  if (QWidget* owner = parentWidget()) {
    if (!windowHandle()) create();
    if (QWindow* ownerWindow = owner->window()->windowHandle(); ownerWindow && windowHandle())
      windowHandle()->setTransientParent(ownerWindow);
  }
  show();
  KeepOnScreen();
  raise();
}

void frmSubPallet::FitWidth() {
  const int rows = boxLeft_ + Px(kBoxWidth) + Px(kFormWidth - kBoxLeft - kBoxWidth);
  const int wanted = std::max({Px(kFormWidth), rows, CaptionWidth(windowTitle())});
  if (wanted == width()) return;
  const int right = x() + width();
  setFixedWidth(wanted);
  Layout();
  if (placed_) move(right - wanted, y());
}

void frmSubPallet::KeepOnScreen() {
  const QScreen* s = screen();
  if (!s) return;
  const QRect area = s->availableGeometry();
  // The frame the window system adds (none offscreen) counts as part of the form.
  const QRect frame = isVisible() ? frameGeometry() : geometry();
  const int left = x() - frame.x(), top = y() - frame.y();
  int fx = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
  int fy = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
  if (fx != frame.x() || fy != frame.y()) move(fx + left, fy + top);
}

void frmSubPallet::Row(int i, const char* captionUtf8, const std::string& value) {
  QLabel* l = lbl_[static_cast<size_t>(i)];
  l->setText(QString::fromUtf8(captionUtf8));
  l->show();
  txt_[static_cast<size_t>(i)]->setText(Screen(value));
  txt_[static_cast<size_t>(i)]->show();
}

void frmSubPallet::CloseOwnedWindows() {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isWindow() && w->isVisible()) w->close();
}

void frmSubPallet::ShowSelect() {
  CloseOwnedWindows();
  for (size_t i = 0; i < 8; ++i) {
    lbl_[i]->hide();
    txt_[i]->hide();
  }
  const std::string& cmd = core_.State.CurrentCommand;
  const std::string& opt = core_.State.CommandOption;
  const bool text = cmd == "Text";
  cmbStyle_->setVisible(text);
  cmbJustify_->setVisible(text);
  if (cmd == "Circle" || cmd == "Arc") {
    Row(0, "Bán kính: ", "10");
  } else if (text) {
    const TextRecord& t = d_.CurrentText;
    Row(0, "Chiều cao: ", FormatNumber(t.Height, d_.CoordFormat));
    Row(1, "Tỷ lệ độ rộng: ", palette_read::SingleText(t.WidthFactor));
    Row(2, "Góc quay: ", GeneralNumber(t.Rotation / 10.0));
    lbl_[3]->setText(QString::fromUtf8("Kiểu chữ: "));
    lbl_[3]->show();
    lbl_[4]->setText(QString::fromUtf8("Căn chỉnh: "));
    lbl_[4]->show();
    cmbStyle_->clear();
    for (const TextStyleRecord& s : d_.TextStyles) cmbStyle_->addItem(Screen(s.Name));
    cmbStyle_->setCurrentIndex(cmbStyle_->findText(Screen(d_.CurrentStyleDef.Name)));
    cmbJustify_->setCurrentIndex(cmbJustify_->findText(Screen(JustifyCodeToName(t.Justify))));
  } else if (cmd == "Rotate") {
    Row(0, "Góc quay: ", GeneralNumber(d_.InsertParams.InsertRotation * 180 / 3.14159265358979));
  } else if (cmd == "Offset") {
    Row(0, "Khoảng cách: ", GeneralNumber(d_.Params.OffsetDistance));
  } else if (cmd == "Scale") {
    Row(0, "Tỷ lệ X: ", GeneralNumber(d_.InsertParams.InsertScaleX));
    Row(1, "Tỷ lệ Y: ", GeneralNumber(d_.InsertParams.InsertScaleY));
  } else if (cmd == "Zoom" && (opt == "Plus" || opt == "Minus")) {
    Row(0, "Hệ số: ", palette_read::SingleText(d_.Params.ZoomFactor));
  } else if (cmd == "Divide") {
    Row(0, "Số đoạn: ", std::to_string(d_.Params.DivideCount));
  } else if (cmd == "Measure") {
    Row(0, "Độ dài: ", GeneralNumber(d_.Params.MeasureLength));
  }
  Layout();
  FitHeight();
  KeepOnScreen();
  if (text && openTextWindow_) openTextWindow_(this);
}

// The form ends one box height below the first row not shown.
void frmSubPallet::FitHeight() {
  size_t i = 0;
  while (i < 7 && !lbl_[i]->isHidden()) ++i;
  heightTwips_ = static_cast<int>(std::lround(kBoxHeight + boxTop_[i] + kBoxHeight));
  // The twips height counts the title bar; the window system adds its own frame.
  const int frame = isVisible() ? frameGeometry().height() - height() : 0;
  setFixedSize(width(), std::max(Px(kBoxHeight), Px(heightTwips_) - frame));
}

std::optional<std::string> frmSubPallet::BoxText(int index) {
  if (index < 0 || index > 7) return std::string();
  std::string tcvn3;
  if (!TypedBytes(txt_[static_cast<size_t>(index)]->text(), tcvn3)) return std::nullopt;
  return tcvn3;
}

std::optional<double> frmSubPallet::TakeNumber(int index, const char* nameUtf8, BoxNumberRule rule) {
  if (index < 0 || index > 7) return OptionPalette::TakeNumber(index, nameUtf8, rule);
  // A refusal brings the floating palette to the front with its box.
  return TakeBoxNumber(*txt_[static_cast<size_t>(index)], QString::fromUtf8(nameUtf8), rule,
                       d_.Host());
}

void frmSubPallet::SetBoxText(int index, const std::string& tcvn3) {
  if (index < 0 || index > 7) return;
  txt_[static_cast<size_t>(index)]->setText(Screen(tcvn3));
}

void frmSubPallet::KeepShown() {
  Kept k;
  k.shown = isVisible();
  k.caption = windowTitle();
  for (size_t i = 0; i < 8; ++i) {
    k.labels[i] = lbl_[i]->text();
    k.labelShown[i] = !lbl_[i]->isHidden();
    k.boxes[i] = txt_[i]->text();
    k.boxShown[i] = !txt_[i]->isHidden();
  }
  k.lists = !cmbStyle_->isHidden();
  k.style = cmbStyle_->currentText();
  k.justify = cmbJustify_->currentText();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isWindow() && w->isVisible()) k.textWindow = true;
  kept_ = std::move(k);
}

void frmSubPallet::ShowKept() {
  if (!kept_) return;
  const Kept k = std::move(*kept_);
  kept_.reset();
  CloseOwnedWindows();
  for (size_t i = 0; i < 8; ++i) {
    lbl_[i]->setText(k.labels[i]);
    lbl_[i]->setVisible(k.labelShown[i]);
    txt_[i]->setText(k.boxes[i]);
    txt_[i]->setVisible(k.boxShown[i]);
  }
  // The style list holds the text styles as they are now; the one kept is chosen
  // again when it is still there.
  cmbStyle_->setVisible(k.lists);
  cmbJustify_->setVisible(k.lists);
  cmbStyle_->setCurrentIndex(cmbStyle_->findText(k.style));
  cmbJustify_->setCurrentIndex(cmbJustify_->findText(k.justify));
  if (!k.shown) {
    setWindowTitle(k.caption);
    hide();
    return;
  }
  ShowTitled(k.caption);
  Layout();
  FitHeight();
  KeepOnScreen();
  if (k.textWindow && openTextWindow_) openTextWindow_(this);
}

std::string frmSubPallet::StyleText() { return Listed(*cmbStyle_); }
std::string frmSubPallet::JustifyText() { return Listed(*cmbJustify_); }

std::optional<double> frmSubPallet::RotationRadians() {
  const std::optional<std::string> t = BoxText(0);
  return t ? palette_read::RotationRadians(*t) : std::nullopt;
}

std::optional<std::pair<double, double>> frmSubPallet::ScaleFactors() {
  const std::optional<std::string> tx = BoxText(0), ty = BoxText(1);
  if (!tx || !ty) return std::nullopt;
  const std::optional<double> x = palette_read::StrictNumber(*tx);
  const std::optional<double> y = palette_read::StrictNumber(*ty);
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

std::optional<double> frmSubPallet::OffsetDistance() {
  const std::optional<std::string> t = BoxText(0);
  return t ? palette_read::StrictNumber(*t) : std::nullopt;
}

std::optional<double> frmSubPallet::ZoomFactor() {
  const std::optional<std::string> t = BoxText(0);
  const std::optional<float> f = t ? palette_read::ZoomFactor(*t) : std::nullopt;
  if (!f) return std::nullopt;
  return *f;
}

PaletteNumber frmSubPallet::TakeZoomFactor() {
  const std::optional<double> typed = TakeNumber(0, "Hệ số", ZoomFactorRule());
  if (!typed) return PaletteNumber::Refused();
  const std::optional<float> f = palette_read::PositiveFactor(*typed);
  if (!f) return {};
  return std::optional<double>(*f);
}

// On its first showing the palette opens at the right edge of the drawing area, a
// seventh of its height down.
void frmSubPallet::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (placed_) return;
  placed_ = true;
  const auto& v = d_.Display;
  QPoint origin;
  if (QWidget* owner = parentWidget()) origin = owner->mapToGlobal(QPoint(0, 0));
  move(origin + QPoint(v.ScreenWidth - width(), v.ScreenHeight / 7));
  KeepOnScreen();
}

// The text box the palette owns goes with it.
void frmSubPallet::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  if (!e->spontaneous()) CloseOwnedWindows();
}

bool frmSubPallet::eventFilter(QObject* watched, QEvent* e) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (!box) return QWidget::eventFilter(watched, e);
  if (e->type() == QEvent::FocusIn) {
    // Typing replaces the whole value; a mouse click would place the caret after
    // this, so the selection is made once the click is through.
    QMetaObject::invokeMethod(box, [box] { box->selectAll(); }, Qt::QueuedConnection);
    box->selectAll();
  } else if (e->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
      focusNextChild();
      return true;
    }
    if (key == Qt::Key_Up) {
      focusPreviousChild();
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

frmSubPallet* AttachOptionPalette(frmVPORT& window) {
  auto* palette = new frmSubPallet(window.Database(), window.Core(), &window);
  window.SetOptionPalette(palette);
  window.SetPaletteZoomFactor([palette] { return palette->TakeZoomFactor(); });
  frmVPORT* w = &window;
  palette->SetTextWindowOpener([w](QWidget* owner) {
    Drawing& d = w->Database();
    DrawingDialogContext ctx{d, w->Core(), owner, [w] {
                               Redraw(w->Database());
                               if (picVPORT* p = w->Picture()) p->update();
                             }};
    if (!OpenDrawingDialog("FrmText", ctx)) qInfo("Drawing window: the text entry window is not available");
  });
  return palette;
}

}  // namespace qv::draw
