#include "layer_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "commands.h"
#include "display.h"
#include "drawing.h"
#include "frmobjectinfo.h"
#include "layer_dialog_text.h"
#include "layer_status.h"

namespace qv::draw {

using layerdlg::Caption;
using layerdlg::FoldedName;
using layerdlg::Shown;
using layerdlg::Typed;

namespace {

// Fixed border, no minimise or maximise button; a dialog with an owner keeps out
// of the task bar and opens centred on it.
void FixedDialog(QDialog* d) {
  d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

std::string LayerName(const Drawing& d, int64_t layer) {
  return d.IsLayerIndex(layer) ? d.Layers[static_cast<size_t>(layer)].Name : std::string();
}

std::string LinetypeName(const Drawing& d, int64_t linetype) {
  return d.IsLinetypeIndex(linetype) ? d.Linetypes[static_cast<size_t>(linetype)].Name
                                     : std::string();
}

// The name box's text in TCVN3 when it equals one of `names` ignoring case.
bool IsListedName(const QLineEdit* box, const std::vector<std::string>& names) {
  std::string typed;
  if (!Typed(box->text(), typed) || typed.empty()) return false;
  const std::string key = FoldedName(typed);
  for (const std::string& n : names) {
    if (FoldedName(n) == key) return true;
  }
  return false;
}

// A label beside its box, their bottoms on one line.
void AddLabelledBox(QGridLayout* grid, int row, QLabel* label, QLineEdit* box) {
  grid->addWidget(label, row, 0, Qt::AlignBottom);
  grid->addWidget(box, row, 1, Qt::AlignBottom);
}

}  // namespace

// ---------------------------------------------------------------------------
// LinetypeStage

LinetypeStage::LinetypeStage(DrawingDialogContext& ctx) : ctx_(ctx), outer_(ctx.linetypeStage) {
  ctx_.linetypeStage = this;
}

LinetypeStage::~LinetypeStage() { ctx_.linetypeStage = outer_; }

const std::vector<LinetypeRecord>& LinetypeStage::Listed() const {
  return loaded_ ? *loaded_ : ctx_.drawing.Linetypes;
}

int32_t LinetypeStage::Find(std::string_view name) const {
  return loaded_ ? Drawing::FindLinetypeIn(*loaded_, name) : ctx_.drawing.FindLinetype(name);
}

std::string LinetypeStage::Name(int64_t n) const {
  const std::vector<LinetypeRecord>& listed = Listed();
  return n >= 0 && n < static_cast<int64_t>(listed.size()) ? listed[static_cast<size_t>(n)].Name
                                                           : std::string();
}

void LinetypeStage::Commit() {
  if (!loaded_) return;
  ctx_.drawing.ReplaceLinetypeTable(std::move(*loaded_));
  loaded_.reset();
}

// ---------------------------------------------------------------------------
// FrmLayerCtrl

FrmLayerCtrl::FrmLayerCtrl(DrawingDialogContext& ctx, SubDialogOpener openDialog,
                           QWidget* parent)
    : QDialog(parent), ctx_(ctx), open_(std::move(openDialog)) {
  setObjectName("FrmLayerCtrl");
  FixedDialog(this);
  setWindowTitle(Caption("Bảng thuộc tính lớp"));

  cmdCurLayer = new QPushButton(Caption("&Hiện thời"), this);
  lblCurLayer = new QLabel(this);
  lblCurLayer->setFrameShape(QFrame::Panel);
  lblCurLayer->setFrameShadow(QFrame::Sunken);
  ListViewLayer = new QTreeWidget(this);
  ListViewLayer->setColumnCount(kColumns);
  ListViewLayer->setHeaderLabels({"Name", "On", "Freeze", "Lock", "LType", "Color"});
  ListViewLayer->setRootIsDecorated(false);
  ListViewLayer->setUniformRowHeights(true);
  ListViewLayer->setSelectionMode(QAbstractItemView::SingleSelection);
  ListViewLayer->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewLayer->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewLayer->header()->setStretchLastSection(false);
  ListViewLayer->header()->setSectionsMovable(false);
  ListViewLayer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListViewLayer->viewport()->installEventFilter(this);
  ListViewLayer->setMinimumSize(520, 260);
  CmdNew = new QPushButton(Caption("&Tạo mới"), this);
  CmdRename = new QPushButton(Caption("Đổi tê&n"), this);
  CmdOK = new QPushButton(Caption("&Chấp nhận"), this);
  cmdCancel = new QPushButton(Caption("Th&oát"), this);
  CmdOK->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);

  auto* top = new QHBoxLayout;
  top->addWidget(cmdCurLayer);
  top->addWidget(lblCurLayer, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CmdNew);
  buttons->addWidget(CmdRename);
  buttons->addStretch(1);
  buttons->addWidget(CmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(ListViewLayer, 1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const Drawing& d = ctx_.drawing;
  for (int32_t i = 1; i <= d.LayerCount(); ++i) {
    const LayerRecord& l = d.Layers[i];
    AddRow({l.Name, (l.Flags & kLayerOn) != 0, (l.Flags & kLayerFrozen) != 0,
            (l.Flags & kLayerLocked) != 0, LinetypeName(d, l.LineType), l.Color});
  }
  current_ = LayerName(d, d.CurrentLayer);
  lblCurLayer->setText(Shown(current_));

  connect(cmdCurLayer, &QPushButton::clicked, this, &FrmLayerCtrl::MakeCurrent);
  connect(CmdNew, &QPushButton::clicked, this, &FrmLayerCtrl::NewLayer);
  connect(CmdRename, &QPushButton::clicked, this, &FrmLayerCtrl::RenameLayer);
  connect(CmdOK, &QPushButton::clicked, this, &FrmLayerCtrl::Confirm);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetColumnWidths();
}

void FrmLayerCtrl::AddRow(Row row) {
  rows_.push_back(std::move(row));
  new QTreeWidgetItem(ListViewLayer);
  ShowRow(static_cast<int>(rows_.size()) - 1);
}

void FrmLayerCtrl::ShowRow(int r) {
  const Row& row = rows_[static_cast<size_t>(r)];
  QTreeWidgetItem* item = ListViewLayer->topLevelItem(r);
  item->setText(kName, Shown(row.name));
  item->setText(kOn, row.on ? "O" : "");
  item->setText(kFreeze, row.frozen ? "F" : "");
  item->setText(kLock, row.locked ? "L" : "");
  item->setText(kLType, Shown(row.linetype));
  item->setText(kColor, QString::number(row.color));
  SetColumnWidths();
}

// Column widths in thirtieths of the list's width: 9, 1, 1, 1, 7 and 1.5; a column
// is never narrower than its heading and its widest cell, so no name, flag or colour
// number is cut.
void FrmLayerCtrl::SetColumnWidths() {
  const double u = ListViewLayer->viewport()->width() / 30.0;
  const double parts[kColumns] = {9, 1, 1, 1, 7, 1.5};
  const QFontMetrics headerMetrics(ListViewLayer->header()->font());
  const QFontMetrics cellMetrics(ListViewLayer->font());
  constexpr int kPadding = 14;
  for (int c = 0; c < kColumns; ++c) {
    int need = headerMetrics.horizontalAdvance(ListViewLayer->headerItem()->text(c)) + kPadding;
    for (int r = 0; r < ListViewLayer->topLevelItemCount(); ++r)
      need = std::max(need, cellMetrics.horizontalAdvance(ListViewLayer->topLevelItem(r)->text(c)) + kPadding);
    ListViewLayer->setColumnWidth(c, std::max(need, static_cast<int>(std::lround(parts[c] * u))));
  }
}

void FrmLayerCtrl::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  SetColumnWidths();
}

// The editor opens in the middle of the screen, not of its owner.
void FrmLayerCtrl::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

bool FrmLayerCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListViewLayer->viewport() && event->type() == QEvent::Resize) SetColumnWidths();
  if (watched == ListViewLayer->viewport() && event->type() == QEvent::MouseButtonPress) {
    PressList(static_cast<QMouseEvent*>(event)->position().toPoint());
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// A press selects the row whose band holds the pointer and works on the cell of
// the column whose header spans it.
void FrmLayerCtrl::PressList(const QPoint& pos) {
  SetColumnWidths();
  int r = -1;
  for (int i = 0; i < ListViewLayer->topLevelItemCount(); ++i) {
    const QRect band = ListViewLayer->visualItemRect(ListViewLayer->topLevelItem(i));
    if (band.top() < pos.y() && pos.y() < band.top() + band.height()) {
      r = i;
      break;
    }
  }
  if (r < 0) return;
  ListViewLayer->setCurrentItem(ListViewLayer->topLevelItem(r));
  int column = -1;
  const QHeaderView* header = ListViewLayer->header();
  for (int c = 0; c < kColumns; ++c) {
    const int left = header->sectionViewportPosition(c);
    if (left < pos.x() && pos.x() < left + header->sectionSize(c)) column = c;
  }
  Row& row = rows_[static_cast<size_t>(r)];
  CommandCore& core = ctx_.core;
  switch (column) {
    case kOn: row.on = !row.on; break;
    case kFreeze: row.frozen = !row.frozen; break;
    case kLock: row.locked = !row.locked; break;
    case kLType:
      core.ChosenLinetype = linetypes_.Find(row.linetype);
      open_("FrmSelectLType");
      // The chooser may have loaded another table: the row keeps a name, never a number.
      rows_[static_cast<size_t>(r)].linetype = linetypes_.Name(core.ChosenLinetype);
      break;
    case kColor:
      core.ChosenColor = row.color;
      core.ChoosingLayerColor = true;
      open_("FrmColorPallette");
      core.ChoosingLayerColor = false;
      rows_[static_cast<size_t>(r)].color = core.ChosenColor;
      break;
    default: return;
  }
  ShowRow(r);
}

int FrmLayerCtrl::SelectedRow() const {
  QTreeWidgetItem* item = ListViewLayer->currentItem();
  return item && item->isSelected() ? ListViewLayer->indexOfTopLevelItem(item) : -1;
}

// A layer name is one name whatever its case: GetOrAddLayer finds layers so, and a
// DXF reader keeps one of two LAYER entries that differ only in case, giving the
// entities of the other its colour and line type. The row (0-based), other than
// `except`, whose name equals `name` ignoring case; -1 when none.
int FrmLayerCtrl::RowNamed(const std::string& name, int except) const {
  const std::string key = FoldedName(name);
  for (size_t r = 0; r < rows_.size(); ++r) {
    if (static_cast<int>(r) != except && FoldedName(rows_[r].name) == key) {
      return static_cast<int>(r);
    }
  }
  return -1;
}

// True, after saying which layer holds it, when another row has the name.
bool FrmLayerCtrl::NameTaken(const std::string& name, int except) {
  const int r = RowNamed(name, except);
  if (r < 0) return false;
  ctx_.drawing.Host().ShowMessage(T("Đã có lớp ") + rows_[static_cast<size_t>(r)].name + ".");
  return true;
}

// The name box's answer; empty when it was cancelled or is not available.
std::string FrmLayerCtrl::AskName(const char* mode, const std::string& proposal) {
  CommandCore& core = ctx_.core;
  core.NewNameMode = mode;
  core.NewNameResult = proposal;
  if (!open_("frmNewStr")) core.NewNameResult.clear();
  return core.NewNameResult;
}

void FrmLayerCtrl::MakeCurrent() {
  const int r = SelectedRow();
  if (r < 0) return;
  current_ = rows_[static_cast<size_t>(r)].name;
  lblCurLayer->setText(Shown(current_));
  ctx_.core.ChosenLayer = r + 1;
}

void FrmLayerCtrl::NewLayer() {
  const std::string answer = AskName("NewLayer", "LAYER" + std::to_string(rows_.size()));
  if (answer.empty() || NameTaken(answer, -1)) return;
  AddRow({answer, true, false, false, "CONTINUOUS", 7});
}

void FrmLayerCtrl::RenameLayer() {
  const int r = SelectedRow();
  if (r <= 0) return;  // none selected, or layer "0", which keeps its name
  const std::string old = rows_[static_cast<size_t>(r)].name;
  const std::string answer = AskName("RenameLayer", old);
  // The row's own name in another case is no clash: the layer keeps its place.
  if (answer.empty() || answer == old || NameTaken(answer, r)) return;
  if (current_ == old) {
    current_ = answer;
    lblCurLayer->setText(Shown(current_));
  }
  rows_[static_cast<size_t>(r)].name = answer;
  ShowRow(r);
}

void FrmLayerCtrl::Confirm() {
  Drawing& d = ctx_.drawing;
  linetypes_.Commit();  // the rows name their line types in the table it leaves
  const size_t existing = d.Layers.size();
  d.Layers.resize(rows_.size() + 1);
  for (size_t r = 0; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    LayerRecord& l = d.Layers[r + 1];
    uint8_t flags = r + 1 < existing ? l.Flags : 0;
    flags &= static_cast<uint8_t>(~(kLayerOn | kLayerFrozen | kLayerLocked));
    if (row.on) flags |= kLayerOn;
    if (row.frozen) flags |= kLayerFrozen;
    if (row.locked) flags |= kLayerLocked;
    l.Flags = flags;
    l.Name = row.name;
    l.LineType = static_cast<int16_t>(d.FindLinetype(row.linetype));
    l.Color = static_cast<int16_t>(row.color);
  }
  d.ReindexTables();
  MarkEntsStatus(d);
  IndexThawedEntities(d);
  // The statuses just set leave no entity selected: a held selection is brought
  // back in line, so that the next command acts only on what is drawn selected and
  // on no entity of a layer now off, frozen or locked.
  PruneSelection(d);
  // A current layer that named no layer at opening leaves the label empty: no
  // nameless layer is made for it.
  if (!current_.empty()) d.CurrentLayer = d.GetOrAddLayer(current_);
  if (!d.IsLayerIndex(d.CurrentLayer)) d.CurrentLayer = 1;
  if (StatusPanels* panels = ctx_.core.Panels()) {
    panels->SetPanelText(3, d.Layers[d.CurrentLayer].Name);
  }
  // The window shows the layers as they now are (states, colours, line types).
  Redraw(d);
  accept();
}

// ---------------------------------------------------------------------------
// FrmSelectLayer

FrmSelectLayer::FrmSelectLayer(DrawingDialogContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  setObjectName("FrmSelectLayer");
  FixedDialog(this);
  setWindowTitle(Caption("Chọn lớp"));
  LblCurrentLayer = new QLabel(this);
  LstLayer = new QListWidget(this);
  txtSetLayerName = new QLineEdit(this);
  cmdOK = new QPushButton(Caption("Chọn"), this);
  cmdCancel = new QPushButton(Caption("Huỷ"), this);
  cmdOK->setDefault(true);

  auto* current = new QHBoxLayout;
  current->addWidget(new QLabel(Caption("Lớp hiện thời:"), this));
  current->addWidget(LblCurrentLayer, 1);
  auto* name = new QGridLayout;
  AddLabelledBox(name, 0, new QLabel(Caption("Gán lớp:"), this), txtSetLayerName);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(current);
  layout->addWidget(LstLayer, 1);
  layout->addLayout(name);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  const Drawing& d = ctx_.drawing;
  for (int32_t i = 1; i <= d.LayerCount(); ++i) LstLayer->addItem(Shown(d.Layers[i].Name));
  LblCurrentLayer->setText(Shown(LayerName(d, d.CurrentLayer)));

  connect(LstLayer, &QListWidget::currentRowChanged, this, [this](int p) {
    if (p >= 0) txtSetLayerName->setText(Shown(LayerName(ctx_.drawing, p + 1)));
  });
  connect(txtSetLayerName, &QLineEdit::textChanged, this, &FrmSelectLayer::NameEdited);
  connect(cmdOK, &QPushButton::clicked, this, &FrmSelectLayer::Choose);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  txtSetLayerName->setText(Shown(LayerName(d, ctx_.core.ChosenLayer)));
  if (d.IsLayerIndex(ctx_.core.ChosenLayer)) LstLayer->setCurrentRow(ctx_.core.ChosenLayer - 1);
  NameEdited();
}

void FrmSelectLayer::NameEdited() {
  std::vector<std::string> names;
  const Drawing& d = ctx_.drawing;
  for (int32_t i = 1; i <= d.LayerCount(); ++i) names.push_back(d.Layers[i].Name);
  cmdOK->setEnabled(IsListedName(txtSetLayerName, names));
}

void FrmSelectLayer::Choose() {
  std::string name;
  if (!cmdOK->isEnabled() || !Typed(txtSetLayerName->text(), name)) return;
  ctx_.core.ChosenLayer = ctx_.drawing.GetOrAddLayer(name);
  accept();
}

// ---------------------------------------------------------------------------
// FrmSelectLType

FrmSelectLType::FrmSelectLType(DrawingDialogContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx) {
  setObjectName("FrmSelectLType");
  FixedDialog(this);
  setWindowTitle(Caption("Chọn kiểu đường"));
  LstLType = new QListWidget(this);
  txtSetLType = new QLineEdit(this);
  cmdOK = new QPushButton(Caption("Chọn"), this);
  cmdCancel = new QPushButton(Caption("Huỷ"), this);
  cmdOK->setDefault(true);

  auto* menuBar = new QMenuBar(this);
  mnuFile = menuBar->addMenu(Caption("&Tệp"));
  mnuFile->setObjectName("mnuFile");
  mnuFileLoadLType = mnuFile->addAction(Caption("&Tải kiểu đường..."));
  mnuFileLoadLType->setObjectName("mnuFileLoadLType");
  mnuFile->addSeparator();
  mnuFileSaveLType = mnuFile->addAction(Caption("&Ghi kiểu đường"));
  mnuFileSaveLType->setObjectName("mnuFileSaveLType");
  mnuFileSaveLType->setEnabled(false);
  mnuFileSaveLTypeAs = mnuFile->addAction(Caption("Ghi tên &khác..."));
  mnuFileSaveLTypeAs->setObjectName("mnuFileSaveLTypeAs");
  mnuFile->addSeparator();
  mnuFileExit = mnuFile->addAction(Caption("T&hoát"));
  mnuFileExit->setObjectName("mnuFileExit");

  auto* name = new QGridLayout;
  AddLabelledBox(name, 0, new QLabel(Caption("Kiểu đường:"), this), txtSetLType);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(LstLType, 1);
  layout->addLayout(name);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  chooseFile = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), "LType Table (*.lin)");
  };

  listed_ = ctx_.linetypeStage ? ctx_.linetypeStage->Listed() : ctx_.drawing.Linetypes;
  FillList();
  connect(LstLType, &QListWidget::currentRowChanged, this, [this](int p) {
    if (p >= 0 && static_cast<size_t>(p) < listed_.size())
      txtSetLType->setText(Shown(listed_[static_cast<size_t>(p)].Name));
  });
  connect(txtSetLType, &QLineEdit::textChanged, this, &FrmSelectLType::NameEdited);
  connect(cmdOK, &QPushButton::clicked, this, &FrmSelectLType::Choose);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mnuFileLoadLType, &QAction::triggered, this, &FrmSelectLType::LoadLinetypes);

  const int32_t chosen = ctx_.core.ChosenLinetype;
  const bool listed = chosen >= 0 && static_cast<size_t>(chosen) < listed_.size();
  txtSetLType->setText(listed ? Shown(listed_[static_cast<size_t>(chosen)].Name) : QString());
  if (listed) LstLType->setCurrentRow(chosen);
  NameEdited();
}

void FrmSelectLType::FillList() {
  LstLType->clear();
  for (const LinetypeRecord& l : listed_) LstLType->addItem(Shown(l.Name));
}

void FrmSelectLType::NameEdited() {
  std::vector<std::string> names;
  for (const LinetypeRecord& l : listed_) names.push_back(l.Name);
  cmdOK->setEnabled(IsListedName(txtSetLType, names));
}

// Line types loaded from a file become the drawing's now (every line-type number of
// the drawing following its name into the new table), or, opened from a dialog that
// stages them, with that dialog's OK. The choice is the entry of the name chosen in
// the table listed.
void FrmSelectLType::Choose() {
  std::string name;
  if (!cmdOK->isEnabled() || !Typed(txtSetLType->text(), name)) return;
  LinetypeStage* stage = ctx_.linetypeStage;
  if (loaded_ && stage) stage->Keep(listed_);
  if (loaded_ && !stage) ctx_.drawing.ReplaceLinetypeTable(listed_);
  ctx_.core.ChosenLinetype = stage ? stage->Find(name) : ctx_.drawing.FindLinetype(name);
  accept();
}

// Only a file chosen and read changes the list; the drawing keeps its table until
// "Chọn".
void FrmSelectLType::LoadLinetypes() {
  const QString file = chooseFile ? chooseFile() : QString();
  if (file.isEmpty()) return;
  std::vector<LinetypeRecord> table;
  if (!ctx_.drawing.ReadLinetypeTable(QFile::encodeName(file).toStdString(), table)) return;
  listed_ = std::move(table);
  loaded_ = true;
  FillList();
  NameEdited();
}

// ---------------------------------------------------------------------------

OpenedDialog OpenLayerDialog(std::string_view form, DrawingDialogContext& ctx) {
  SubDialogOpener open = [&ctx](std::string_view f) { return static_cast<bool>(OpenDrawingDialog(f, ctx)); };
  int result = QDialog::Rejected;
  if (form == "FrmLayerCtrl") {
    result = FrmLayerCtrl(ctx, open, ctx.owner).exec();
  } else if (form == "FrmSelectLayer") {
    result = FrmSelectLayer(ctx, ctx.owner).exec();
  } else if (form == "FrmSelectLType") {
    result = FrmSelectLType(ctx, ctx.owner).exec();
  } else if (form == "FrmObjectInfo") {
    FrmObjectInfo info(ctx, open, ctx.owner);
    if (info.HasEntity()) result = info.exec();
  } else {
    return {};
  }
  return {true, result == QDialog::Accepted};
}

}  // namespace qv::draw
