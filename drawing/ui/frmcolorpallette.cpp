/*
 * Shows entries 1 to 256 of the drawing's palette as a 16 by 16 grid. The user picks a cell, types
 * a number or a word, or takes by-layer or by-block, and the choice is stored as the chosen colour
 * on OK. The grid, the number box and the swatch label are kept in step: choosing a cell writes
 * its number into the box, and each change to the box repaints the swatch when the box can read
 * it. The File menu replaces the palette from a file or the default table and recolours the cells,
 * or saves it. chooseFile is the only place files are asked for.
 */
#include "frmcolorpallette.h"

#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

#include "colour_table.h"
#include "dialog_text.h"
#include "drawing.h"
#include "numberbox.h"
#include "savejob.h"
#include "textfile.h"
#include "uiparts.h"
#include "uihooks.h"

namespace qv::draw {

namespace {

constexpr int kUnit = 20;  // pixels; the window is 20 units wide

// The low byte is red, the next green, the third blue; the top byte is ignored.
QColor ColourOf(uint32_t rgb) {
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

// A swatch fills its cell; the selected one is framed, so its colour stays visible.
class SwatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Paints only the cell's background brush, set by ColourCells, with no text or focus frame. The
  // black outer and white inner frames together stand out against any swatch colour.
  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    p->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    if (option.state & QStyle::State_Selected) {
      p->save();
      p->setPen(QPen(Qt::black, 2));
      p->drawRect(option.rect.adjusted(1, 1, -1, -1));
      p->setPen(QPen(Qt::white, 1));
      p->drawRect(option.rect.adjusted(3, 3, -4, -4));
      p->restore();
    }
  }
};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(U(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

FrmColorPallette::FrmColorPallette(Drawing& d, int32_t& chosenColor, QWidget* owner, bool layerColour)
    : QDialog(owner), d_(d), chosen_(chosenColor), layerColour_(layerColour) {
  setObjectName(QStringLiteral("FrmColorPallette"));
  setWindowTitle(U("Bảng màu"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Held as a function member so it can be replaced; the import and Save As items reach files only
  // through it.
  chooseFile = [this](bool save) { return DefaultChooseFile(save); };

  menuBar = new QMenuBar(this);
  QMenu* mnuFile = menuBar->addMenu(U("&Tệp"));
  mnuFile->setObjectName(QStringLiteral("mnuFile"));
  const auto item = [&](const char* name, const char* caption) {
    QAction* a = mnuFile->addAction(U(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  mnuFileImport = item("mnuFileImport", "&Nhập bảng màu...");
  mnuFileDefaultColor = item("mnuFileDefaultColor", "&Bảng màu chuẩn");
  mnuFile->addSeparator();
  mnuFileSave = item("mnuFileSave", "&Ghi bảng màu");
  mnuFileSaveAs = item("mnuFileSaveAs", "Ghi tên &khác...");
  mnuFile->addSeparator();
  mnuFileExit = item("mnuFileExit", "&Thoát");

  cmdBY_LAYER = Button(this, "cmdBY_LAYER", "Theo &lớp");
  cmdBY_BLOCK = Button(this, "cmdBY_BLOCK", "Theo &khối");
  FmeColorTable = new QGroupBox(U("Bảng màu"), this);
  FmeColorTable->setObjectName(QStringLiteral("FmeColorTable"));
  // One cell per palette entry 1 to 256; row and column sizes are set in resizeEvent, and a
  // minimum section size of 1 lets them shrink to one unit.
  FGrdColorPallette = new QTableWidget(16, 16, FmeColorTable);
  FGrdColorPallette->setObjectName(QStringLiteral("FGrdColorPallette"));
  FGrdColorPallette->horizontalHeader()->hide();
  FGrdColorPallette->verticalHeader()->hide();
  FGrdColorPallette->horizontalHeader()->setMinimumSectionSize(1);
  FGrdColorPallette->verticalHeader()->setMinimumSectionSize(1);
  FGrdColorPallette->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FGrdColorPallette->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FGrdColorPallette->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FGrdColorPallette->setSelectionMode(QAbstractItemView::SingleSelection);
  FGrdColorPallette->setFrameShape(QFrame::NoFrame);
  FGrdColorPallette->setShowGrid(true);
  FGrdColorPallette->setItemDelegate(new SwatchDelegate(FGrdColorPallette));
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) FGrdColorPallette->setItem(r, c, new QTableWidgetItem);
  lblColor = new QLabel(U("Màu:"), this);
  lblColor->setObjectName(QStringLiteral("lblColor"));
  LblColorValue = new QLabel(this);
  LblColorValue->setObjectName(QStringLiteral("LblColorValue"));
  LblColorValue->setFrameShape(QFrame::Box);
  LblColorValue->setAutoFillBackground(true);
  txtColorNumber = new QLineEdit(this);
  txtColorNumber->setObjectName(QStringLiteral("txtColorNumber"));
  cmdOK = Button(this, "cmdOK", "Chọn");
  cmdCancel = Button(this, "cmdCancel", "Huỷ");

  connect(cmdBY_LAYER, &QPushButton::clicked, this, [this] {
    txtColorNumber->setText(QStringLiteral("BY_LAYER"));
    ShowSwatch(kColorByLayer);
  });
  connect(cmdBY_BLOCK, &QPushButton::clicked, this, [this] {
    txtColorNumber->setText(QStringLiteral("BY_BLOCK"));
    ShowSwatch(kColorByBlock);
  });
  // Cell (row, col) stands for entry row × 16 + col + 1, so row 2, column 5 is 38. A negative row
  // or column, given when no cell is current, is ignored.
  const auto takeCell = [this](int row, int col) {
    if (row < 0 || col < 0) return;
    const int32_t entry = row * 16 + col + 1;
    txtColorNumber->setText(QString::number(entry));
    ShowSwatch(entry);
    CheckNumber();
  };
  connect(FGrdColorPallette, &QTableWidget::currentCellChanged, this, takeCell);
  // A click on the cell that is already current (the one the dialog opened on, after
  // a number was typed) takes that cell too.
  connect(FGrdColorPallette, &QTableWidget::cellClicked, this, takeCell);
  connect(txtColorNumber, &QLineEdit::textChanged, this, [this] { CheckNumber(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { Confirm(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mnuFileExit, &QAction::triggered, this, &QDialog::reject);
  connect(mnuFileDefaultColor, &QAction::triggered, this, [this] {
    d_.SetDefaultPalette();
    ColourCells();
  });
  connect(mnuFileImport, &QAction::triggered, this, [this] {
    if (ImportColorTable()) ColourCells();
  });
  connect(mnuFileSaveAs, &QAction::triggered, this, [this] { SaveAs(); });

  // Opening: the cells, then the caller's colour in the box. The grid starts on that
  // colour's cell (entry 1's for the two special numbers) without a change of cell.
  ColourCells();
  // A colour outside 0 to 256 is shown as the nearer end: 300 shows as 256.
  const int32_t shown = std::clamp<int32_t>(chosen_, 0, 256);
  {
    // Blocking the grid's signals keeps takeCell from replacing the caller's number with the
    // cell's. Entry 256 lands on cell 255 (row 15, column 15); 0 lands on row 0, column 0.
    const QSignalBlocker quiet(FGrdColorPallette);
    const int32_t cell = shown >= 1 ? shown - 1 : 0;
    FGrdColorPallette->setCurrentCell(cell / 16, cell % 16);
  }
  ShowSwatch(shown);
  txtColorNumber->setText(QString::fromStdString(ColorBoxText(shown)));
  CheckNumber();

  const int buttonHeight = cmdOK->sizeHint().height();
  const int top = menuBar->sizeHint().height() + kUnit / 2;
  // The same layout arithmetic as resizeEvent, with a unit of 20 pixels: the number row sits one
  // unit under the 19-unit frame, and the OK row one unit under that.
  const int boxTop = top + buttonHeight + kUnit + 19 * kUnit + kUnit;
  const int okTop = boxTop + buttonHeight + kUnit;
  // 400 pixels wide, with three and a half button heights below the top of the OK row; resizeEvent
  // places the controls for this size.
  setFixedSize(20 * kUnit, okTop + buttonHeight * 7 / 2);
}

void FrmColorPallette::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // One twentieth of the width is the layout unit; with the fixed 400-pixel width it is 20.
  const int u = width() / 20;
  const int h = cmdOK->sizeHint().height();
  const int menuHeight = menuBar->sizeHint().height();
  menuBar->setGeometry(0, 0, width(), menuHeight);
  const int top = menuHeight + u / 2;
  cmdBY_LAYER->setGeometry(u, top, 8 * u, h);
  cmdBY_BLOCK->setGeometry(11 * u, top, 8 * u, h);
  const int frameTop = top + h + u;
  FmeColorTable->setGeometry(u, frameTop, 18 * u, 19 * u);
  // Relative to the group box, which parents the grid: one unit in from its left edge and two
  // units down, below the box's title.
  FGrdColorPallette->setGeometry(u, 2 * u, 16 * u, 16 * u);
  for (int i = 0; i < 16; ++i) {
    FGrdColorPallette->setRowHeight(i, u);
    FGrdColorPallette->setColumnWidth(i, u);
  }
  const int boxTop = frameTop + 19 * u + u;
  txtColorNumber->setGeometry(14 * u, boxTop, 5 * u, h);
  LblColorValue->setGeometry(10 * u, boxTop, 2 * u, h);
  const int labelHeight = lblColor->sizeHint().height();
  // The label's bottom lines up with the bottom of the number box and the swatch on the same row.
  lblColor->setGeometry(u, boxTop + h - labelHeight, 4 * u, labelHeight);
  const int okTop = boxTop + h + u;
  cmdOK->setGeometry(u, okTop, 8 * u, h);
  cmdCancel->setGeometry(11 * u, okTop, 8 * u, h);
}

// Entries 1 to 256 of ColorPalette; entry 0 is not shown in the grid. Called again after the
// palette is replaced, so the cells follow the new table.
void FrmColorPallette::ColourCells() {
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      FGrdColorPallette->item(r, c)->setBackground(
          ColourOf(d_.ColorPalette[static_cast<size_t>(r * 16 + c + 1)]));
}

void FrmColorPallette::ShowSwatch(int32_t entry) {
  QPalette p = LblColorValue->palette();
  // Indexes ColorPalette with entry and no range check, so entry must be an index the palette
  // holds.
  p.setColor(QPalette::Window, ColourOf(d_.ColorPalette[static_cast<size_t>(entry)]));
  LblColorValue->setPalette(p);
}

// The swatch follows a text the box takes; "Chọn" stays enabled, so that a text
// it does not take is told why when chosen.
void FrmColorPallette::CheckNumber() {
  std::string tcvn3;
  // Text the box cannot convert or read leaves the swatch as it was, with no message; Confirm
  // tells why.
  if (!TypedBytes(txtColorNumber->text(), tcvn3)) return;
  if (const std::optional<int32_t> n = ColorBoxNumber(tcvn3)) ShowSwatch(*n);
}

void FrmColorPallette::Confirm() {
  std::string tcvn3;
  std::optional<int32_t> n;
  // A word the box knows is taken first. Otherwise the text must pass the number rule, which tells
  // the user and keeps the dialog open when it fails.
  if (TypedBytes(txtColorNumber->text(), tcvn3)) n = ColorBoxWord(tcvn3);
  if (!n) {
    const std::optional<double> v = TakeBoxNumber(
        *txtColorNumber, U(layerColour_ ? "Màu lớp" : "Màu"),
        layerColour_ ? LayerColorNumberRule() : ColorNumberRule(), d_.Host());
    if (!v) return;
    // The number the rule accepted is cut to an int32_t, dropping any fraction.
    n = static_cast<int32_t>(*v);
  } else if (layerColour_ && (*n < 1 || *n > 255)) {
    d_.Host().ShowMessage(
        BoxNumberRefusal(T("Ô Màu lớp"), BoxNumberFault::OutOfRange, LayerColorNumberRule()));
    return;
  }
  chosen_ = *n;
  accept();
}

bool FrmColorPallette::ImportColorTable() {
  const QString path = chooseFile(false);
  if (path.isEmpty()) return false;
  const std::string file = QFile::encodeName(path).toStdString();
  std::string message = qv::draw::ImportColorTable(file, d_.ColorPalette);
  // Success depends only on the import's own message; the notice added below does not make it
  // fail.
  const bool read = message.empty();
  // A save of the file that was interrupted may have left it part new, part
  // earlier, and the palette with it: the copy of its earlier text is named,
  // after the reason when the file could not be read.
  const std::string left = EarlierCopiesNotice(file);
  if (!left.empty()) message += (message.empty() ? "" : "\n") + left;
  // One message box carries both the import's reason and the notice.
  if (!message.empty()) d_.Host().ShowMessage(message);
  return read;
}

void FrmColorPallette::SaveAs() {
  const QString path = chooseFile(true);
  if (path.isEmpty()) return;
  const std::string message =
      SaveColorTable(QFile::encodeName(path).toStdString(), d_.ColorPalette);
  if (!message.empty()) d_.Host().ShowMessage(message);
}

// Saving asks for a name, with the .tbl suffix added; opening accepts only an existing file.
// Cancel, or no file selected, gives an empty name, which both callers take as no file.
QString FrmColorPallette::DefaultChooseFile(bool save) {
  const QString filter = QStringLiteral("Color table (*.tbl)");
  if (save) return AskSaveFileName(this, QString(), filter, QStringLiteral("tbl"));
  QFileDialog dialog(this);
  dialog.setNameFilter(filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

// True only when Confirm accepted; Cancel, Esc, the close box and File, Exit all reject.
bool ChooseColor(Drawing& d, int32_t& chosenColor, QWidget* owner, bool layerColour) {
  FrmColorPallette dialog(d, chosenColor, owner, layerColour);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace qv::draw
