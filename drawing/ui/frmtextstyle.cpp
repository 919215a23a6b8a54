#include "frmtextstyle.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <optional>

#include "box_rules.h"
#include "dialog_text.h"
#include "drawing.h"
#include "numberbox.h"
#include "numtext.h"
#include "tcvn3.h"

namespace qv::draw {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

// The sizes of a style are 32-bit: a typed value beyond their range is held at it.
float StyleSize(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<float>(std::clamp(v, -static_cast<double>(FLT_MAX),
                                       static_cast<double>(FLT_MAX)));
}

// The shortest decimal that reads back as the same 32-bit value ("2.5", "0.1").
QString SizeText(float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
}


struct NameBoxMode {
  std::string_view mode;
  const char* caption;
  const char* label;
};
constexpr NameBoxMode kNameBoxModes[] = {
    {"NewStyle", "Tạo kiểu chữ mới", "Tên kiểu chữ: "},
    {"RenameStyle", "Đổi tên kiểu chữ", "Tên kiểu chữ: "},
    {"NewLayer", "Tạo lớp mới", "Tên lớp: "},
    {"RenameLayer", "Đổi tên lớp", "Tên lớp: "},
};

}  // namespace

// ---------------------------------------------------------------------------
// Name box

frmNewStr::frmNewStr(std::string_view mode, const std::string& proposal, QWidget* owner)
    : QDialog(owner) {
  setObjectName(QStringLiteral("frmNewStr"));
  // No close box: only the two buttons (or Enter and Esc) close it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  lblNewStr = new QLabel(this);
  lblNewStr->setObjectName(QStringLiteral("lblNewStr"));
  for (const NameBoxMode& m : kNameBoxModes) {
    if (m.mode == mode) {
      setWindowTitle(U(m.caption));
      lblNewStr->setText(U(m.label));
    }
  }
  txtNewStr = new QLineEdit(Shown(proposal), this);
  txtNewStr->setObjectName(QStringLiteral("txtNewStr"));
  txtNewStr->selectAll();
  txtNewStr->setMinimumWidth(180);
  cmdOK = new QPushButton(U("&Chấp nhận"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdCancel = new QPushButton(U("&Huỷ bỏ"), this);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);

  auto* row = new QHBoxLayout;
  row->addWidget(lblNewStr);
  row->addWidget(txtNewStr, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* page = new QVBoxLayout(this);
  page->addLayout(row);
  page->addLayout(buttons);

  connect(cmdOK, &QPushButton::clicked, this, [this] {
    // Upper-cased in TCVN3: a letter without a TCVN3 capital stays small and whole.
    std::string typed;
    if (!TakeTyped(txtNewStr->text().trimmed(), txtNewStr, typed)) return;
    answer_ = TrimBlanks(Tcvn3Upper(typed));
    accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, [this] {
    answer_.clear();
    reject();
  });
  adjustSize();
  setFixedSize(size());
  txtNewStr->setFocus();
}

std::string AskNewName(std::string_view mode, const std::string& proposal, QWidget* owner) {
  frmNewStr box(mode, proposal, owner);
  box.exec();
  return box.Answer();
}

// ---------------------------------------------------------------------------
// Text style dialog

FrmTextStyle::FrmTextStyle(Drawing& d, int32_t& chosenTextStyle, QWidget* owner)
    : QDialog(owner), d_(d), chosen_(chosenTextStyle) {
  setObjectName(QStringLiteral("FrmTextStyle"));
  setWindowTitle(U("Bảng thuộc tính văn bản"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  askName = [this](std::string_view mode, const std::string& proposal) {
    return AskNewName(mode, proposal, this);
  };

  fmeStyle = new QGroupBox(U("Tên kiểu chữ"), this);
  fmeStyle->setObjectName(QStringLiteral("fmeStyle"));
  cmbStyle = new QComboBox(fmeStyle);
  cmbStyle->setObjectName(QStringLiteral("cmbStyle"));
  cmbStyle->setEditable(false);
  cmbStyle->setMinimumWidth(160);
  CmdNew = Button(fmeStyle, "CmdNew", "Tạo mới");
  CmdRename = Button(fmeStyle, "CmdRename", "Đổi tên");
  cmdDelete = Button(fmeStyle, "cmdDelete", "Xóa");
  auto* styleRow = new QHBoxLayout(fmeStyle);
  styleRow->addWidget(cmbStyle, 1);
  styleRow->addWidget(CmdNew);
  styleRow->addWidget(CmdRename);
  styleRow->addWidget(cmdDelete);

  fmeFonts = new QGroupBox(U("Thuộc tính chữ"), this);
  fmeFonts->setObjectName(QStringLiteral("fmeFonts"));
  cmbFonts = new QComboBox(fmeFonts);
  cmbFonts->setObjectName(QStringLiteral("cmbFonts"));
  cmbFonts->setEditable(true);
  cmbFonts->setInsertPolicy(QComboBox::NoInsert);
  cmbFonts->setMinimumWidth(160);
  txtHeight = new QLineEdit(QStringLiteral("2.0"), fmeFonts);
  txtHeight->setObjectName(QStringLiteral("txtHeight"));
  txtHeight->setAlignment(Qt::AlignCenter);
  txtHeight->setFixedWidth(70);
  TxtWidthFactor = new QLineEdit(QStringLiteral("1"), fmeFonts);
  TxtWidthFactor->setObjectName(QStringLiteral("TxtWidthFactor"));
  TxtWidthFactor->setAlignment(Qt::AlignCenter);
  TxtWidthFactor->setFixedWidth(70);
  // Three boxes side by side with equal gaps, each under its centred label.
  auto* fonts = new QGridLayout(fmeFonts);
  const char* labels[] = {"Phông chữ", "Độ cao", "Hệ số độ rộng"};
  QWidget* boxes[] = {cmbFonts, txtHeight, TxtWidthFactor};
  for (int i = 0; i < 3; ++i) {
    fonts->addWidget(new QLabel(U(labels[i]), fmeFonts), 0, 2 * i + 1, Qt::AlignHCenter);
    fonts->addWidget(boxes[i], 1, 2 * i + 1);
  }
  for (int gap = 0; gap <= 6; gap += 2) fonts->setColumnStretch(gap, 1);

  CmdOK = Button(this, "CmdOK", "Chấp nhận");
  CmdOK->setEnabled(false);
  cmdCancel = Button(this, "cmdCancel", "Thoát");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CmdOK);
  buttons->addWidget(cmdCancel);
  auto* page = new QVBoxLayout(this);
  page->addWidget(fmeStyle);
  page->addWidget(fmeFonts);
  page->addLayout(buttons);

  connect(cmbStyle, &QComboBox::currentIndexChanged, this, [this](int k) { ShowStyle(k); });
  // A font chosen from the list, or any change of a size, makes the boxes worth
  // applying; typing a font name alone does not.
  connect(cmbFonts, &QComboBox::activated, this, [this] { CmdOK->setEnabled(true); });
  connect(txtHeight, &QLineEdit::textChanged, this, [this] { CmdOK->setEnabled(true); });
  connect(TxtWidthFactor, &QLineEdit::textChanged, this, [this] { CmdOK->setEnabled(true); });
  connect(CmdOK, &QPushButton::clicked, this, [this] { Apply(); });
  connect(CmdNew, &QPushButton::clicked, this, [this] { NewStyle(); });
  connect(CmdRename, &QPushButton::clicked, this, [this] { RenameStyle(); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteStyle(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  styles_ = d.TextStyles;
  for (size_t k = 0; k < styles_.size(); ++k) origin_.push_back(static_cast<int32_t>(k));
  {
    const QSignalBlocker quiet(cmbStyle);
    for (const TextStyleRecord& s : styles_) cmbStyle->addItem(Shown(s.Name));
    cmbStyle->setCurrentIndex(-1);
  }
  for (const QString& family : QFontDatabase::families()) cmbFonts->addItem(family.trimmed());
  // The current style, found as the table's lookups find names (capitals and small
  // letters alike); STANDARD when the table no longer has it.
  SelectStyle(std::max(0, d.FindTextStyle(d.CurrentStyleDef.Name)));

  adjustSize();
  setFixedSize(size());
}

int FrmTextStyle::ListedStyle(const std::string& name) const {
  for (size_t k = 0; k < styles_.size(); ++k)
    if (styles_[k].Name == name) return static_cast<int>(k);
  return -1;
}

void FrmTextStyle::SelectStyle(int k) {
  if (cmbStyle->currentIndex() != k) {
    cmbStyle->setCurrentIndex(k);  // shows it
  } else {
    ShowStyle(k);
  }
}

// The boxes show the style; "Chấp nhận" is offered while it has something to hand
// over without a box changed: styles made, renamed or deleted, or a style selected
// that is not the current one (the way to make it current).
void FrmTextStyle::ShowStyle(int k) {
  if (k < 0 || static_cast<size_t>(k) >= styles_.size()) return;
  const TextStyleRecord& s = styles_[static_cast<size_t>(k)];
  cmbFonts->setEditText(Shown(s.FontName));
  txtHeight->setText(SizeText(s.Height));
  TxtWidthFactor->setText(SizeText(s.WidthFactor));
  CmdRename->setEnabled(k != 0);
  cmdDelete->setEnabled(k != 0);
  const int32_t current = std::max(0, d_.FindTextStyle(d_.CurrentStyleDef.Name));
  CmdOK->setEnabled(tableEdited_ || origin_[static_cast<size_t>(k)] != current);
}

bool FrmTextStyle::TakeSizes(double& height, double& widthFactor) {
  const std::optional<double> h = TakeBoxNumber(*txtHeight, U("Độ cao"), FloatRule(), d_.Host());
  if (!h) return false;
  const std::optional<double> w =
      TakeBoxNumber(*TxtWidthFactor, U("Hệ số độ rộng"), FloatRule(), d_.Host());
  if (!w) return false;
  height = *h;
  widthFactor = *w;
  return true;
}

// The table as edited becomes the drawing's (every style number of the drawing
// following its style), with the boxes applied to the selected style, which becomes
// the current style and that of the next text.
void FrmTextStyle::Apply() {
  const int k = cmbStyle->currentIndex();
  if (k < 0 || static_cast<size_t>(k) >= styles_.size()) return;
  double height = 0, widthFactor = 0;
  if (!TakeSizes(height, widthFactor)) return;
  std::string font;
  if (!TakeTyped(cmbFonts->currentText(), cmbFonts, font)) return;
  TextStyleRecord& s = styles_[static_cast<size_t>(k)];
  s.FontName = font;
  s.Height = StyleSize(height);
  s.WidthFactor = StyleSize(widthFactor);
  d_.ReplaceTextStyles(styles_, origin_);
  for (size_t p = 0; p < origin_.size(); ++p) origin_[p] = static_cast<int32_t>(p);
  tableEdited_ = false;
  d_.CurrentStyleDef.Name = s.Name;
  d_.CurrentText.StyleIndex = static_cast<int16_t>(k);
  d_.CurrentText.Height = height;
  d_.CurrentText.WidthFactor = StyleSize(widthFactor);
  chosen_ = k;
  applied_ = true;
  CmdOK->setEnabled(false);
}

void FrmTextStyle::NewStyle() {
  // The new style takes the sizes shown: they are checked before its name is asked.
  double height = 0, widthFactor = 0;
  if (!TakeSizes(height, widthFactor)) return;
  std::string font;
  if (!TakeTyped(cmbFonts->currentText(), cmbFonts, font)) return;
  const std::string name = askName("NewStyle", "STYLE" + std::to_string(cmbStyle->count()));
  if (name.empty()) return;
  if (const int listed = ListedStyle(name); listed >= 0) {
    SelectStyle(listed);
    return;
  }
  TextStyleRecord s;
  s.Name = name;
  s.FontName = font;
  s.Height = StyleSize(height);
  s.WidthFactor = StyleSize(widthFactor);
  styles_.push_back(s);
  origin_.push_back(-1);
  tableEdited_ = true;
  cmbStyle->addItem(Shown(name));
  SelectStyle(static_cast<int>(styles_.size()) - 1);
}

void FrmTextStyle::RenameStyle() {
  const int k = cmbStyle->currentIndex();
  if (k < 1 || static_cast<size_t>(k) >= styles_.size()) return;
  const std::string name = askName("RenameStyle", styles_[static_cast<size_t>(k)].Name);
  if (name.empty()) return;
  if (const int listed = ListedStyle(name); listed >= 0) {
    SelectStyle(listed);
    return;
  }
  styles_[static_cast<size_t>(k)].Name = name;
  tableEdited_ = true;
  cmbStyle->setItemText(k, Shown(name));
  SelectStyle(k);
}

// The last style moves into the place of the one deleted.
void FrmTextStyle::DeleteStyle() {
  const int k = cmbStyle->currentIndex();
  const int last = static_cast<int>(styles_.size()) - 1;
  if (k < 1 || k > last) return;
  styles_[static_cast<size_t>(k)] = styles_.back();
  origin_[static_cast<size_t>(k)] = origin_.back();
  styles_.pop_back();
  origin_.pop_back();
  tableEdited_ = true;
  {
    const QSignalBlocker quiet(cmbStyle);
    if (k != last) cmbStyle->setItemText(k, Shown(styles_[static_cast<size_t>(k)].Name));
    cmbStyle->removeItem(last);
  }
  SelectStyle(0);
}

}  // namespace qv::draw
