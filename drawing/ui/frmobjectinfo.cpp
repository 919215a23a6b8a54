/*
 * Shows and edits the properties of the one drawing entity named by ctx_.core.InfoEntity. The
 * constructor checks that entity and its record index, then Fill writes the record's values into
 * the boxes and Remember records what each box and list shows. The Colour, Layer and Type buttons
 * open sub-dialogs through open_; these work on the CommandCore Chosen* fields that Fill seeded
 * from the entity header, and the labels are refreshed from those fields afterwards. On confirm,
 * ApplyObjectChanges first checks every changed box and only then writes the header and the
 * changed record fields.
 */
#include "frmobjectinfo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "box_rules.h"
#include "commands.h"
#include "display.h"
#include "drawing.h"
#include "fontface.h"
#include "geometry.h"
#include "layer_dialog_text.h"
#include "layer_status.h"
#include "numberbox.h"
#include "numtext.h"
#include "textout.h"
#include "textroutines.h"
#include "uihooks.h"
#include "uiparts.h"

namespace qv::draw {

using layerdlg::Caption;
using layerdlg::Shown;
using layerdlg::Typed;

namespace {

// Used to turn arc angles and insert rotations between the stored radians and the degrees shown in
// the boxes.
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;

// The fifteen justification names in the order of the list.
constexpr const char* kJustifyNames[] = {
    "Trái",      "Tâm",      "Giữa",      "Phải",      "Align",
    "Fit",       "Trên-Trái", "Trên-Tâm", "Trên-Phải", "Giữa-Trái",
    "Giữa-Tâm",  "Giữa-Phải", "Dưới-Trái", "Dưới-Tâm", "Dưới-Phải"};

// A box named as its label shows it, without the colon and the blanks after it.
QString Named(QString caption) {
  // Trims before and after the chop, so an insert's relabelled " Góc nghiêng: " becomes "Góc
  // nghiêng". Only one trailing colon is removed.
  caption = caption.trimmed();
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

// Only the two special numbers are shown as words; every other value, including one outside
// 0..256, is shown as its digits.
QString ColourText(int32_t colour) {
  if (colour == kColorByLayer) return Caption("(theo lớp)");
  if (colour == kColorByBlock) return Caption("(theo khối)");
  return QString::number(colour);
}

// The packed value has red in the low byte and blue in bits 16..23. For example, 0x00FF8000 gives
// r = 0x00, g = 0x80 and b = 0xFF, which is painted as "#0080ff".
void Paint(QLabel* swatch, uint32_t rgb) {
  const QColor c(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>((rgb >> 16) & 0xFF));
  swatch->setStyleSheet(QString("QLabel { background-color: %1; border: 1px solid black; }")
                            .arg(c.name()));
}

// Every number box in the dialog has the same fixed 110-pixel width, so the columns line up.
QLineEdit* Box(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setFixedWidth(110);
  return box;
}

}  // namespace

// Always builds the controls. entity_ stays 0, so HasEntity is false and nothing is filled, when
// InfoEntity or the header's record index is out of range, or when the kind is not one of the
// eight handled here.
FrmObjectInfo::FrmObjectInfo(DrawingDialogContext& ctx, SubDialogOpener openDialog,
                             QWidget* parent)
    : QDialog(parent), ctx_(ctx), open_(std::move(openDialog)) {
  setObjectName("FrmObjectInfo");
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFont(MapFontFace("RO Zidu Ruvuv", 8.25));
  BuildControls();

  const Drawing& d = ctx_.drawing;
  const int32_t info = ctx_.core.InfoEntity;
  // Entity numbers start at 1, so 0 or a number past the count names no entity.
  if (info < 1 || info > d.EntityCount()) return;
  const EntityHeader& h = d.Entities[info];
  const int32_t i = h.Index;
  // The record index must lie in 1..count of its own kind's table. Any other kind falls to default
  // and is refused.
  bool known = i >= 1;
  switch (h.Kind) {
    case kLine: known = known && i <= d.LineCount(); break;
    case kPoint: known = known && i <= d.PointCount(); break;
    case kCircle: known = known && i <= d.CircleCount(); break;
    case kText: known = known && i <= d.TextCount(); break;
    case kArc: known = known && i <= d.ArcCount(); break;
    case kInsert: known = known && i <= d.InsertCount(); break;
    case kAttdef: known = known && i <= d.AttdefCount(); break;
    case kPolyline: known = known && i <= d.PolylineCount(); break;
    default: known = false;
  }
  if (!known) return;
  entity_ = info;
  kind_ = h.Kind;
  index_ = i;
  // Fill must run before Remember, so that the snapshot holds the values as shown. Changed
  // compares against that snapshot.
  Fill();
  Remember();
}

// Used only after the constructor has set entity_: by Fill, and by ApplyObjectChanges after its
// entity check.
EntityHeader& FrmObjectInfo::Header() { return ctx_.drawing.Entities[entity_]; }

// Creates the widgets for every kind at once and hides the kind-specific ones; Fill then shows
// what the entity needs. fmeType[0] holds the first point and the vertex stepper, fmeType[1] the
// second point, and fmeType[2] the text attributes.
void FrmObjectInfo::BuildControls() {
  fmeProperties = new QGroupBox(Caption("Thuộc tính đối tượng"), this);
  cmdColor = new QPushButton(Caption("Màu ..."), fmeProperties);
  LblColorValue = new QLabel(fmeProperties);
  LblColorBY_LAYER = new QLabel(fmeProperties);
  cmdLayer = new QPushButton(Caption("Lớp ..."), fmeProperties);
  LblLayerName = new QLabel(fmeProperties);
  cmdLType = new QPushButton(Caption("Kiểu ..."), fmeProperties);
  LblLType = new QLabel(fmeProperties);
  txtLTScale = Box(fmeProperties);
  txtLTScale->setText("1.0000");
  // The entity records hold no line-type scale: shown, not editable.
  txtLTScale->setReadOnly(true);
  // The swatch is three quarters of a button high and as tall as a button: a 24-pixel button gives
  // an 18 x 24 swatch.
  const int buttonHeight = cmdColor->sizeHint().height();
  LblColorValue->setFixedSize(buttonHeight * 3 / 4, buttonHeight);
  auto* props = new QGridLayout(fmeProperties);
  props->addWidget(cmdColor, 0, 0);
  auto* colour = new QHBoxLayout;
  colour->addWidget(LblColorValue);
  colour->addWidget(LblColorBY_LAYER, 0, Qt::AlignBottom);
  colour->addStretch(1);
  props->addLayout(colour, 0, 1);
  props->addWidget(cmdLayer, 1, 0);
  props->addWidget(LblLayerName, 1, 1);
  props->addWidget(cmdLType, 2, 0);
  props->addWidget(LblLType, 2, 1);
  props->addWidget(new QLabel(Caption("Hệ số kiểu đường:"), fmeProperties), 3, 0, Qt::AlignBottom);
  props->addWidget(txtLTScale, 3, 1, Qt::AlignLeft | Qt::AlignBottom);
  props->setColumnStretch(1, 1);

  lblView = new QLabel(this);
  txtEdit = new QLineEdit(this);
  auto* summary = new QHBoxLayout;
  summary->addWidget(lblView);
  summary->addWidget(txtEdit, 1);

  // Both point groups are built by the same loop. lblX/txtX and the others are indexed by group,
  // so [1] is the second point of a line.
  const char* axes[3] = {"X", "Y", "Z"};
  for (int g = 0; g < 2; ++g) {
    fmeType[g] = new QGroupBox(this);
    auto* grid = new QGridLayout;
    std::array<QLabel*, 2>* labels[3] = {&lblX, &lblY, &lblZ};
    std::array<QLineEdit*, 2>* boxes[3] = {&txtX, &txtY, &txtZ};
    for (int a = 0; a < 3; ++a) {
      (*labels[a])[g] = new QLabel(axes[a], fmeType[g]);
      (*boxes[a])[g] = Box(fmeType[g]);
      grid->addWidget((*labels[a])[g], a, 0, Qt::AlignBottom);
      grid->addWidget((*boxes[a])[g], a, 1, Qt::AlignBottom);
    }
    auto* v = new QVBoxLayout(fmeType[g]);
    // Only the first group has the vertex row, and it stays hidden unless a polyline is shown.
    if (g == 0) {
      lblCurVertex = new QLabel(fmeType[0]);
      cmdNext = new QPushButton(Caption("Tiếp"), fmeType[0]);
      auto* vertex = new QHBoxLayout;
      vertex->addWidget(lblCurVertex, 1);
      vertex->addWidget(cmdNext);
      v->addLayout(vertex);
      lblCurVertex->hide();
      cmdNext->hide();
    }
    v->addLayout(grid);
    v->addStretch(1);
  }
  // The second point group is needed only for lines.
  fmeType[1]->hide();

  // The radius/angle grid has no group box of its own. Its six widgets stay hidden unless the
  // entity is an arc or an insert, and an insert relabels them.
  auto* circle = new QGridLayout;
  lblRadius = new QLabel(Caption("Bán kính:"), this);
  lblStartAngle = new QLabel(Caption("Góc khởi:"), this);
  lblEndAngle = new QLabel(Caption("Góc cuối:"), this);
  txtRadius = Box(this);
  txtStartAngle = Box(this);
  txtEndAngle = Box(this);
  QLabel* circleLabels[3] = {lblRadius, lblStartAngle, lblEndAngle};
  QLineEdit* circleBoxes[3] = {txtRadius, txtStartAngle, txtEndAngle};
  for (int k = 0; k < 3; ++k) {
    circle->addWidget(circleLabels[k], k, 0, Qt::AlignBottom);
    circle->addWidget(circleBoxes[k], k, 1, Qt::AlignBottom);
    circleLabels[k]->hide();
    circleBoxes[k]->hide();
  }
  circle->setRowStretch(3, 1);

  fmeType[2] = new QGroupBox(this);
  txtHeight = Box(fmeType[2]);
  TxtWidthFactor = Box(fmeType[2]);
  txtRotation = Box(fmeType[2]);
  cmbJustify = new QComboBox(fmeType[2]);
  cmbStyle = new QComboBox(fmeType[2]);
  auto* text = new QGridLayout(fmeType[2]);
  const char* textLabels[5] = {"Độ cao:", "Độ rộng:", "Góc quay:", "Căn chỉnh:", "Kiểu chữ:"};
  QWidget* textFields[5] = {txtHeight, TxtWidthFactor, txtRotation, cmbJustify, cmbStyle};
  for (int k = 0; k < 5; ++k) {
    text->addWidget(new QLabel(Caption(textLabels[k]), fmeType[2]), k, 0, Qt::AlignBottom);
    text->addWidget(textFields[k], k, 1, Qt::AlignBottom);
  }
  text->setRowStretch(5, 1);
  fmeType[2]->hide();

  auto* groups = new QHBoxLayout;
  groups->addWidget(fmeType[0]);
  groups->addWidget(fmeType[1]);
  groups->addLayout(circle);
  groups->addWidget(fmeType[2]);
  groups->addStretch(1);

  cmdOK = new QPushButton(Caption("Chấp nhận"), this);
  cmdCancel = new QPushButton(Caption("Bỏ qua"), this);
  cmdOK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fmeProperties);
  layout->addLayout(summary);
  layout->addLayout(groups);
  layout->addSpacing(buttonHeight);
  layout->addLayout(buttons);
  // With a fixed size constraint, the dialog shrinks and grows to fit as Fill shows or hides
  // groups.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The list order matches kJustifyNames, so a list index is also an array index;
  // ApplyObjectChanges relies on this to get the name back.
  for (const char* name : kJustifyNames) cmbJustify->addItem(Caption(name));
  // The list order matches TextStyles, so a list index is a style index; FillTextAttributes
  // selects the entry by StyleIndex for this reason.
  for (const TextStyleRecord& s : ctx_.drawing.TextStyles) cmbStyle->addItem(Shown(s.Name));

  connect(cmdColor, &QPushButton::clicked, this, &FrmObjectInfo::ChooseColour);
  connect(cmdLayer, &QPushButton::clicked, this, &FrmObjectInfo::ChooseLayer);
  connect(cmdLType, &QPushButton::clicked, this, &FrmObjectInfo::ChooseLinetype);
  connect(cmdNext, &QPushButton::clicked, this, &FrmObjectInfo::NextVertex);
  // The dialog closes only after everything has been written. A refusal keeps it open with the
  // user's edits in place.
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    if (ApplyObjectChanges()) accept();
  });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Serves texts and attribute definitions: an AttdefRecord is passed here as a TextRecord. Rotation
// is stored in tenths of a degree, so 900 is shown as "90.0".
void FrmObjectInfo::FillTextAttributes(const TextRecord& t) {
  const Drawing& d = ctx_.drawing;
  txtX[0]->setText(Shown(FormatNumber(t.AlignPoint.X, d.CoordFormat)));
  txtY[0]->setText(Shown(FormatNumber(t.AlignPoint.Y, d.CoordFormat)));
  txtZ[0]->setText(Shown(FormatNumber(t.AlignPoint.Z, d.CoordFormat)));
  txtHeight->setText(Shown(FormatNumber(t.Height, "0.00")));
  TxtWidthFactor->setText(Shown(FormatNumber(t.WidthFactor, "0.00")));
  txtRotation->setText(Shown(FormatNumber(t.Rotation / 10.0, "0.0")));
  cmbJustify->setCurrentIndex(cmbJustify->findText(Shown(JustifyCodeToName(t.Justify))));
  // A code with no name leaves no entry selected. Changed ignores index -1, so the stored code is
  // kept unless the user picks an entry.
  if (JustifyCodeToName(t.Justify).empty()) cmbJustify->setCurrentIndex(-1);
  // A style index outside the table shows no entry, and so is never written back unless the user
  // picks a style.
  cmbStyle->setCurrentIndex(d.IsTextStyleIndex(t.StyleIndex) ? t.StyleIndex : -1);
  fmeType[2]->show();
}

// Fills the boxes and titles for the entity's kind. It then seeds CommandCore's chosen colour,
// layer and line type from the header; the choosers start from these values.
void FrmObjectInfo::Fill() {
  Drawing& d = ctx_.drawing;
  const std::string& f = d.CoordFormat;
  auto coords = [&](const Point3D& p, int g) {
    txtX[g]->setText(Shown(FormatNumber(p.X, f)));
    txtY[g]->setText(Shown(FormatNumber(p.Y, f)));
    txtZ[g]->setText(Shown(FormatNumber(p.Z, f)));
  };
  auto summary = [&](const std::string& tcvn3) {
    lblView->setText(Shown(tcvn3));
    lblView->show();
  };
  // The summary label and edit box start hidden; each kind shows the summary through the summary
  // lambda, and the edit box where it needs it.
  lblView->hide();
  txtEdit->hide();
  const char* caption = "";
  const char* group0 = "";
  switch (kind_) {
    case kLine: {
      const LineRecord& l = d.Lines[index_];
      caption = "Đoạn thẳng";
      group0 = "Từ điểm";
      coords(l.P1, 0);
      coords(l.P2, 1);
      fmeType[1]->setTitle(Caption("Tới điểm"));
      fmeType[1]->show();
      // Plan length only, ignoring Z: from (0,0,5) to (3,4,0) it is 5.
      const double length = std::hypot(l.P2.X - l.P1.X, l.P2.Y - l.P1.Y);
      // Clockwise from the drawing's +Y axis: the direction with X and Y exchanged.
      const std::string azimuth =
          DirectionAngleText({l.P1.Y, l.P1.X, 0}, {l.P2.Y, l.P2.X, 0});
      summary(T("Độ dài: ") + FormatNumber(length, f) + T("            Phương vị: ") + azimuth);
      break;
    }
    case kPoint:
      caption = "Điểm";
      group0 = "Tọa độ điểm";
      coords(d.Points[index_], 0);
      break;
    case kCircle: {
      const CircleRecord& c = d.Circles[index_];
      caption = "Đường tròn";
      group0 = "Tọa độ tâm";
      coords(c.Centre, 0);
      summary(T("Bán kính: "));
      txtEdit->setText(Shown(FormatNumber(c.Radius, f)));
      txtEdit->show();
      break;
    }
    case kText: {
      const TextRecord& t = d.Texts[index_];
      caption = "Văn bản";
      group0 = "Tọa độ điểm";
      FillTextAttributes(t);
      fmeType[2]->setTitle(Caption("Thuộc tính chữ"));
      summary(T("Văn bản: "));
      txtEdit->setText(Shown(t.Text));
      txtEdit->show();
      // The alignment point's Z is not stored back.
      txtZ[0]->setReadOnly(true);
      break;
    }
    case kArc: {
      const ArcRecord& a = d.Arcs[index_];
      caption = "Cung tròn";
      group0 = "Tọa độ tâm";
      coords(a.Centre, 0);
      txtRadius->setText(Shown(FormatNumber(a.Radius, f)));
      txtStartAngle->setText(Shown(FormatNumber(a.StartAngle * 180 / kPi, f)));
      txtEndAngle->setText(Shown(FormatNumber(a.EndAngle * 180 / kPi, f)));
      // Gives the included angle in 0..2π. With a start of 350° and an end of 10°, 10 − 350 + 360
      // = 20°; with radius 2 the arc length is 2 × 0.349 ≈ 0.698.
      const double included = RealMod(a.EndAngle - a.StartAngle + kTwoPi, kTwoPi);
      summary(T("Góc kẹp:  ") + FormatNumber(included * 180 / kPi, f) +
              T("            Độ dài cung: ") + FormatNumber(a.Radius * included, f));
      for (QWidget* w : std::initializer_list<QWidget*>{lblRadius, lblStartAngle, lblEndAngle,
                                                         txtRadius, txtStartAngle, txtEndAngle}) {
        w->show();
      }
      break;
    }
    case kInsert: {
      const InsertRecord& ins = d.Inserts[index_];
      const std::string block =
          d.IsBlockIndex(ins.BlockIndex) ? d.Blocks[ins.BlockIndex].Name : std::string();
      // A block name beginning with "*X" gets the "Mẫu to" caption. Any other name, and a missing
      // block, gets "Khối".
      caption = block.rfind("*X", 0) == 0 ? "Mẫu to" : "Khối";
      group0 = "Tại điểm";
      coords(ins.InsPoint, 0);
      txtZ[0]->setReadOnly(true);  // not stored back
      // An insert reuses the arc rows: the radius row holds the rotation in degrees and the
      // start/end rows hold the X/Y scales. ApplyObjectChanges reads them in these same roles.
      lblRadius->setText(Caption("Góc nghiêng: "));
      lblStartAngle->setText(Caption("Tỷ lệ X: "));
      lblEndAngle->setText(Caption("Tỷ lệ Y: "));
      txtRadius->setText(Shown(FormatNumber(ins.Rotation * 180 / kPi, "0.00")));
      txtStartAngle->setText(Shown(FormatNumber(ins.ScaleX, "0.00")));
      txtEndAngle->setText(Shown(FormatNumber(ins.ScaleY, "0.00")));
      summary(T("Tên khối:  ") + block);
      for (QWidget* w : std::initializer_list<QWidget*>{lblRadius, lblStartAngle, lblEndAngle,
                                                         txtRadius, txtStartAngle, txtEndAngle}) {
        w->show();
      }
      break;
    }
    case kAttdef: {
      const AttdefRecord& a = d.Attdefs[index_];
      caption = "Định thuộc tính";
      group0 = "Tọa độ điểm";
      FillTextAttributes(a);
      TxtWidthFactor->setReadOnly(true);  // not stored back
      fmeType[2]->setTitle(Caption("Thuộc tính"));
      summary(T("Trị măc định: ") + a.Text + T(";  Nhãn : ") + a.Tag + T(";  Lời nhắc: ") +
              a.Prompt);
      break;
    }
    case kPolyline: {
      const PolylineRecord& p = d.Polylines[index_];
      // Only header flags equal to exactly 1 give the closed caption.
      caption = Header().Flags == 1 ? "Đa giác khép kín" : "Đa giác";
      group0 = "Danh sách đỉnh";
      firstVertex_ = shownVertex_ = p.FirstVertex;
      lastVertex_ = p.LastVertex;
      // The vertex is shown as text in the X/Y/Z labels, so a polyline's vertices are read only
      // and no coordinate box is checked or written for it.
      for (QLineEdit* box : {txtX[0], txtY[0], txtZ[0]}) box->hide();
      lblCurVertex->show();
      cmdNext->show();
      summary(T("Kiểu đa giác: 2D"));
      ShowVertex();
      break;
    }
    default: break;
  }
  setWindowTitle(Caption(caption));
  fmeType[0]->setTitle(Caption(group0));

  // Colour, layer and line type of the header.
  CommandCore& core = ctx_.core;
  const EntityHeader& h = Header();
  // Seeded from the header, so that confirming without using a chooser writes back the same
  // colour, layer and line type.
  core.ChosenColor = h.Color;
  core.ChosenLayer = h.Layer;
  core.ChosenLinetype = h.LineType;
  // The header is copied into CurrentEntity before EntityColorRgb is asked for the swatch colour.
  d.CurrentEntity = h;
  Paint(LblColorValue, d.EntityColorRgb());
  LblLayerName->setText(Shown(d.IsLayerIndex(h.Layer) ? d.Layers[h.Layer].Name : ""));
  LblLType->setText(Shown(d.IsLinetypeIndex(h.LineType) ? d.Linetypes[h.LineType].Name : ""));
  LblColorBY_LAYER->setText(ColourText(h.Color));
}

// The vertex number counts from the polyline's first vertex: with first = 40 and shown = 42, the
// label reads "Đỉnh: 3". A vertex outside the table or past the last vertex shows its axis labels
// with no values.
void FrmObjectInfo::ShowVertex() {
  const Drawing& d = ctx_.drawing;
  lblCurVertex->setText(Caption("Đỉnh: ") + QString::number(shownVertex_ - firstVertex_ + 1));
  const bool valid = shownVertex_ >= 1 && shownVertex_ <= d.VertexCount() &&
                     shownVertex_ <= lastVertex_;
  const Point3D p = valid ? d.Vertices[shownVertex_] : Point3D{};
  auto line = [&](const char* axis, double v) {
    return QString(axis) + ":  " + (valid ? Shown(FormatNumber(v, d.CoordFormat)) : QString());
  };
  lblX[0]->setText(line("X", p.X));
  lblY[0]->setText(line("Y", p.Y));
  lblZ[0]->setText(line("Z", p.Z));
}

void FrmObjectInfo::NextVertex() {
  ++shownVertex_;
  // Steps wrap around: with vertices 40..42, "Tiếp" at 42 goes back to 40.
  if (shownVertex_ > lastVertex_) shownVertex_ = firstVertex_;
  ShowVertex();
}

// The swatch is repainted only for a palette number, but the colour text is updated in every case.
void FrmObjectInfo::ShowColour() {
  const int32_t c = ctx_.core.ChosenColor;
  if (Drawing::IsColorNumber(c)) Paint(LblColorValue, ctx_.drawing.ColorPalette[static_cast<size_t>(c)]);
  LblColorBY_LAYER->setText(ColourText(c));
}

void FrmObjectInfo::ChooseColour() {
  Drawing& d = ctx_.drawing;
  const int32_t layer = ctx_.core.ChosenLayer;
  // Before the chooser opens, the palette's BY_LAYER entry takes the chosen layer's colour, so
  // BY_LAYER shows that layer's colour. This changes the drawing's palette itself.
  if (d.IsLayerIndex(layer) && Drawing::IsColorNumber(d.Layers[layer].Color)) {
    d.ColorPalette[kColorByLayer] = d.ColorPalette[static_cast<size_t>(d.Layers[layer].Color)];
  }
  // The sub-dialog works on ctx_.core.ChosenColor, which ShowColour then reads.
  open_("FrmColorPallette");
  ShowColour();
}

void FrmObjectInfo::ChooseLayer() {
  open_("FrmSelectLayer");
  const Drawing& d = ctx_.drawing;
  const int32_t layer = ctx_.core.ChosenLayer;
  LblLayerName->setText(Shown(d.IsLayerIndex(layer) ? d.Layers[layer].Name : ""));
}

void FrmObjectInfo::ChooseLinetype() {
  open_("FrmSelectLType");
  // The name is looked up through linetypes_, which holds line types loaded in the chooser that
  // are not committed to the drawing until ApplyObjectChanges.
  LblLType->setText(Shown(linetypes_.Name(ctx_.core.ChosenLinetype)));
}

// What each box and list shows once filled: the measure of "changed".
void FrmObjectInfo::Remember() {
  // Snapshots every box and list, including hidden ones and txtLTScale, by widget address.
  for (QLineEdit* box : findChildren<QLineEdit*>()) shownTexts_[box] = box->text();
  for (QComboBox* list : findChildren<QComboBox*>()) shownEntries_[list] = list->currentIndex();
}

bool FrmObjectInfo::Changed(const QLineEdit* box) const {
  const auto it = shownTexts_.find(box);
  // A box missing from the snapshot counts as changed.
  return it == shownTexts_.end() || it->second != box->text();
}

bool FrmObjectInfo::Changed(const QComboBox* list) const {
  const auto it = shownEntries_.find(list);
  // A list with no entry selected (-1) never counts as changed, so a nameless justification or an
  // unknown style is kept.
  return list->currentIndex() >= 0 && (it == shownEntries_.end() || it->second != list->currentIndex());
}

bool FrmObjectInfo::ApplyObjectChanges() {
  // With no entity, nothing is written and the dialog stays open.
  if (!entity_) return false;
  Drawing& d = ctx_.drawing;

  // Everything that can refuse is read first, so that a refusal writes nothing.
  std::string typedText;
  // The typed text is converted only if it changed; the result is kept in typedText for the write
  // below.
  if (kind_ == kText && Changed(txtEdit)) {
    char32_t bad = 0;
    if (!TypedBytes(txtEdit->text(), typedText, &bad)) {
      NewMessageBox(this, windowTitle(), NoTcvn3Byte(bad))->exec();
      txtEdit->setFocus();
      return false;
    }
  }
  // The number boxes the kind stores from, in the window's order, each named as
  // the window labels it; a box left as it was shown is not read.
  struct RuledBox {
    QLineEdit* box;
    QString name;
    BoxNumberRule rule = {};
  };
  std::vector<RuledBox> numberBoxes;
  // A circle's radius is in txtEdit. It is named from the summary label, so "Bán kính: " becomes
  // "Bán kính".
  if (kind_ == kCircle) numberBoxes.push_back({txtEdit, Named(lblView->text()), SizeRule()});
  if (kind_ != kPolyline) {
    // Z is read only for kinds that store it back. The Z box of a text or insert is read-only and
    // is left out here.
    const bool withZ = kind_ != kText && kind_ != kInsert;
    for (int g = 0; g < (kind_ == kLine ? 2 : 1); ++g) {
      // Names take the form of the group title plus the axis, for example "Từ điểm X"; coordinates
      // use the default rule.
      const QString group = fmeType[g]->title() + QLatin1Char(' ');
      numberBoxes.push_back({txtX[g], group + QLatin1Char('X')});
      numberBoxes.push_back({txtY[g], group + QLatin1Char('Y')});
      if (withZ) numberBoxes.push_back({txtZ[g], group + QLatin1Char('Z')});
    }
  }
  // An arc's first box is its radius, an insert's its rotation (degrees); an
  // insert's other two are its scales.
  if (kind_ == kArc) {
    numberBoxes.push_back({txtRadius, Named(lblRadius->text()), SizeRule()});
    numberBoxes.push_back({txtStartAngle, Named(lblStartAngle->text()), AngleRule()});
    numberBoxes.push_back({txtEndAngle, Named(lblEndAngle->text()), AngleRule()});
  } else if (kind_ == kInsert) {
    numberBoxes.push_back({txtRadius, Named(lblRadius->text()), AngleRule()});
    numberBoxes.push_back({txtStartAngle, Named(lblStartAngle->text()), ScaleRule()});
    numberBoxes.push_back({txtEndAngle, Named(lblEndAngle->text()), ScaleRule()});
  }
  if (kind_ == kText || kind_ == kAttdef) {
    numberBoxes.push_back({txtHeight, Named(Caption("Độ cao:")), SizeRule()});
    if (kind_ == kText) numberBoxes.push_back({TxtWidthFactor, Named(Caption("Độ rộng:")), FloatRule()});
    numberBoxes.push_back({txtRotation, Named(Caption("Góc quay:")), RotationRule()});
  }
  std::map<const QLineEdit*, double> taken;
  // Stops at the first bad box and returns before any write. Unchanged boxes are skipped, so the
  // rounded shown values are never written over the stored ones.
  for (const auto& [box, name, rule] : numberBoxes) {
    if (!Changed(box)) continue;
    const std::optional<double> v = TakeBoxNumber(*box, name, rule, d.Host());
    if (!v) return false;
    taken[box] = *v;
  }

  // Line types loaded in the chooser become the drawing's; the number chosen is one
  // of their table.
  linetypes_.Commit();
  EntityHeader& h = Header();
  const CommandCore& core = ctx_.core;
  // Header fields are int16_t, so a chosen value outside that range is not written. The layer
  // status and selection are updated only when the layer really changes.
  if (core.ChosenLayer >= INT16_MIN && core.ChosenLayer <= INT16_MAX &&
      h.Layer != core.ChosenLayer) {
    // On another layer the entity is shown, hidden or frozen as that layer is, and
    // the selection gives it up when it may not be picked there.
    h.Layer = static_cast<int16_t>(core.ChosenLayer);
    // The layer must be written before MarkEntStatus, so that the status follows the new layer;
    // PruneSelection then uses that status.
    MarkEntStatus(d, h);
    PruneSelection(d);
  }
  // The line type and colour are written even if the user chose nothing; they then hold the
  // header's own values from Fill.
  if (core.ChosenLinetype >= INT16_MIN && core.ChosenLinetype <= INT16_MAX) {
    h.LineType = static_cast<int16_t>(core.ChosenLinetype);
  }
  if (core.ChosenColor >= INT16_MIN && core.ChosenColor <= INT16_MAX) {
    h.Color = static_cast<int16_t>(core.ChosenColor);
  }

  // Writes a field only when its box was changed and read. Untouched fields keep their stored
  // values.
  auto put = [&taken](const QLineEdit* box, double& field) {
    if (const auto it = taken.find(box); it != taken.end()) field = it->second;
  };
  auto putPoint = [&](int g, Point3D& p, bool withZ) {
    put(txtX[g], p.X);
    put(txtY[g], p.Y);
    if (withZ) put(txtZ[g], p.Z);
  };
  auto putTextAttributes = [&](TextRecord& t, bool widthFactor) {
    put(txtHeight, t.Height);
    // The record's width factor is a float, so the value read is narrowed.
    if (widthFactor && taken.count(TxtWidthFactor)) t.WidthFactor = static_cast<float>(taken[TxtWidthFactor]);
    if (taken.count(txtRotation)) {
      // Tenths of a degree, halves to even; the rule keeps them within 32 bits.
      if (const auto tenths = ToInt32(taken[txtRotation] * 10)) t.Rotation = *tenths;
    }
    if (Changed(cmbJustify)) {
      // The list index maps back through kJustifyNames to the name, and from the name to its code.
      t.Justify = JustifyNameToCode(T(kJustifyNames[cmbJustify->currentIndex()]));
    }
    if (Changed(cmbStyle)) {
      // The style is found again by its name in the drawing; a negative result keeps the old
      // style.
      const int32_t style = d.FindTextStyle(d.TextStyles[static_cast<size_t>(cmbStyle->currentIndex())].Name);
      if (style >= 0) t.StyleIndex = static_cast<int16_t>(style);
    }
  };

  switch (kind_) {
    case kLine:
      putPoint(0, d.Lines[index_].P1, true);
      putPoint(1, d.Lines[index_].P2, true);
      break;
    case kPoint: putPoint(0, d.Points[index_], true); break;
    case kCircle:
      putPoint(0, d.Circles[index_].Centre, true);
      // A circle's radius comes from the summary edit box, not txtRadius.
      put(txtEdit, d.Circles[index_].Radius);
      break;
    case kText: {
      TextRecord& t = d.Texts[index_];
      if (Changed(txtEdit)) t.Text = typedText;
      // A text's alignment Z is not written (false), but an attribute definition's Z is (below,
      // true).
      putPoint(0, t.AlignPoint, false);
      putTextAttributes(t, true);
      break;
    }
    case kArc: {
      ArcRecord& a = d.Arcs[index_];
      putPoint(0, a.Centre, true);
      put(txtRadius, a.Radius);
      // Degrees become radians: 90 becomes π/2, about 1.5708.
      if (taken.count(txtStartAngle)) a.StartAngle = taken[txtStartAngle] * kPi / 180;
      if (taken.count(txtEndAngle)) a.EndAngle = taken[txtEndAngle] * kPi / 180;
      break;
    }
    case kInsert: {
      InsertRecord& ins = d.Inserts[index_];
      putPoint(0, ins.InsPoint, false);
      // The insert's rotation box holds degrees, and the record stores radians.
      if (taken.count(txtRadius)) ins.Rotation = taken[txtRadius] * kPi / 180;
      put(txtStartAngle, ins.ScaleX);
      put(txtEndAngle, ins.ScaleY);
      break;
    }
    case kAttdef: {
      AttdefRecord& a = d.Attdefs[index_];
      putPoint(0, a.AlignPoint, true);
      putTextAttributes(a, false);
      break;
    }
    default: break;  // a polyline: the header only
  }
  return true;
}

}  // namespace qv::draw
