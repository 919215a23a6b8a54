#include "plangridview.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

#include "numtext.h"
#include "tcvn3.h"
#include "uiparts.h"

namespace qv {

namespace {

constexpr int kTwipsPerPixel = 15;

QString FromTcvn3(const std::string& t) { return QString::fromStdU32String(Tcvn3ToU32(t)); }

Qt::Alignment AlignmentOf(char a) {
  switch (a) {
    case '^': return Qt::AlignHCenter | Qt::AlignVCenter;
    case '>': return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

CellKey KeyOf(const QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CellKey::Enter;
    case Qt::Key_Escape: return CellKey::Escape;
    default: break;
  }
  if (mods != Qt::NoModifier) return CellKey::Other;
  switch (e->key()) {
    case Qt::Key_Left: return CellKey::Left;
    case Qt::Key_Right: return CellKey::Right;
    case Qt::Key_Up: return CellKey::Up;
    case Qt::Key_Down: return CellKey::Down;
    default: return CellKey::Other;
  }
}

// Tab or Shift+Tab as focus moves take them (no Ctrl or Alt held).
bool IsTab(const QKeyEvent* e) {
  return (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// A key with which the table moves its current cell (whatever the modifiers:
// Ctrl+Home, Shift+PageDown, Alt+Down all move it). The cell editor handles
// the plain arrows itself and lets the others through to the table.
bool IsGridMove(const QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
}

// A key whose text the table looks for at the start of its cells, moving its
// current cell to the next that starts so (no Ctrl, Alt or Meta held; Space
// selects the current cell instead).
bool IsSearchKey(const QKeyEvent* e) {
  return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
         e->key() != Qt::Key_Space && !e->text().isEmpty() && e->text().front().isPrint();
}

// A line break, a TAB or another control character: shown as a blank, if at
// all, by the line edit.
bool IsControl(QChar c) {
  const QChar::Category kind = c.category();
  return kind == QChar::Other_Control || kind == QChar::Separator_Line ||
         kind == QChar::Separator_Paragraph;
}

// Why a text with a line break, a TAB or another control character is refused
// by the cell `what` names.
QString ControlRefusal(const QString& what) {
  return what + QString::fromUtf8(
                    ": không được có dấu xuống dòng, dấu TAB hay ký tự điều khiển khác.");
}

}  // namespace

// ---------------------------------------------------------------------------
// Model

PlanGridModel::PlanGridModel(const PlanGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int PlanGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || grid_.IsConditionBox()) return 0;
  return std::max(0, grid_.Rows() - grid_.FixedRows());
}

int PlanGridModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || grid_.IsConditionBox()) return 0;
  return grid_.Cols();
}

int PlanGridModel::GridRow(const QModelIndex& index) const {
  return index.isValid() ? index.row() + grid_.FixedRows() : -1;
}

QModelIndex PlanGridModel::IndexOf(int gridRow, int col) const {
  return index(gridRow - grid_.FixedRows(), col);
}

QVariant PlanGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column();
  switch (role) {
    case Qt::DisplayRole: return FromTcvn3(grid_.Cell(GridRow(index), col));
    case Qt::TextAlignmentRole: return QVariant::fromValue(AlignmentOf(grid_.Alignment(col)));
    case Qt::BackgroundRole:
      if (col < grid_.FixedCols()) return QApplication::palette().button();
      return {};
    default: return {};
  }
}

QVariant PlanGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || grid_.FixedRows() == 0) return {};
  if (role == Qt::DisplayRole) return FromTcvn3(grid_.Cell(0, section));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(grid_.Alignment(section)));
  return {};
}

Qt::ItemFlags PlanGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  if (index.column() < grid_.FixedCols() || !grid_.Editable()) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PlanGridModel::Reload() {
  beginResetModel();
  endResetModel();
}

void PlanGridModel::RowsAppended(int before) {
  const int first = before - grid_.FixedRows();
  const int last = grid_.Rows() - grid_.FixedRows() - 1;
  if (last < first) return;
  beginInsertRows(QModelIndex(), first, last);
  endInsertRows();
}

void PlanGridModel::CellChanged(int row, int col) {
  const QModelIndex i = IndexOf(row, col);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

// ---------------------------------------------------------------------------
// View

PlanGridView::PlanGridView(PlanGrid& model, QTableView* grid, QLineEdit* cell,
                           std::function<void(const QString&)> message)
    : QObject(grid),
      model_(model),
      grid_(grid),
      cell_(cell),
      gridObject_(grid),
      cellObject_(cell),
      message_(std::move(message)) {
  table_ = new PlanGridModel(model_, this);
  grid_->setModel(table_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setTabKeyNavigation(false);
  grid_->setWordWrap(false);
  grid_->setCornerButtonEnabled(false);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setHighlightSections(false);
  grid_->horizontalHeader()->setSectionsClickable(false);
  grid_->horizontalHeader()->setMinimumSectionSize(8);
  grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

  cell_->setFrame(false);
  cell_->hide();
  cell_->installEventFilter(this);
  grid_->installEventFilter(this);

  connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    // The press took the open editor's text and hid it, or kept it open: a
    // click opens only an editor that is not open.
    if (EditorVisible()) return;
    if (model_.SetCurrent(table_->GridRow(index), index.column())) OpenEditor();
  });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (EditorVisible() && !movingGrid_) {
      // Nothing moves the current cell from under the open editor, whose text
      // goes into the model's current cell: whatever moved the table's (a key
      // typed for its search through an input method, say) is undone.
      const QModelIndex own = table_->IndexOf(model_.Row(), model_.Col());
      if (grid_->currentIndex() != own) grid_->setCurrentIndex(own);
      return;
    }
    SyncCurrent();
  });
  // Scrolling keeps the cell editor open on its cell: laid in the grid's
  // viewport, it moves with the cell and is cut off where the cell leaves sight.
  // The wheel does not take the focus from it, nor do the scroll bars: a press
  // on them gives the table the focus, and the cell gets it back (see
  // eventFilter).
  grid_->setFocusPolicy(Qt::StrongFocus);
  grid_->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
  grid_->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
  // A press on a cell; one below the last row moves nothing and keeps the
  // editor open with the focus.
  TakeTextBeforeClicksOn(grid_->viewport(),
                         [this](const QPoint& at) { return grid_ && grid_->indexAt(at).isValid(); });
}

void PlanGridView::TakeTextBeforeClicksOn(QWidget* area, std::function<bool(const QPoint&)> moves) {
  clickAreas_.push_back({area, std::move(moves)});
  area->installEventFilter(this);
}

int PlanGridView::ColumnPixels(const PlanGrid& grid, int col, const QTableView& view) {
  const int twips = grid.ColumnWidth(col);
  int pixels = 0;
  if (twips != PlanGrid::kHeaderWidth) {
    pixels = std::max(1, twips / kTwipsPerPixel);
  } else {
    const QFontMetrics fm(view.horizontalHeader()->font());
    pixels = fm.horizontalAdvance(FromTcvn3(grid.Cell(0, col))) + 10;
  }
  if (grid.NamesColumn(col)) {
    // What the cell's text needs to be drawn unshortened: the text, the
    // style's margin on either side, and the grid line the cell gives up.
    const QFontMetricsF fm(view.font());
    const int margins = 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) +
                        (view.showGrid() ? 1 : 0);
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
      const qreal text = fm.horizontalAdvance(FromTcvn3(grid.Cell(r, col)));
      pixels = std::max(pixels, static_cast<int>(std::ceil(text)) + margins);
    }
  }
  return pixels;
}

int PlanGridView::ColumnsPixels(const PlanGrid& grid, const QTableView& view) {
  int pixels = 0;
  for (int c = 0; c < grid.Cols(); ++c) pixels += ColumnPixels(grid, c, view);
  return pixels;
}

void PlanGridView::Reload() {
  HideEditor();
  table_->Reload();
  grid_->horizontalHeader()->setVisible(model_.FixedRows() > 0);
  for (int c = 0; c < model_.Cols(); ++c) grid_->setColumnWidth(c, ColumnPixels(c));
  if (model_.Editable()) {
    grid_->setCurrentIndex(table_->IndexOf(model_.Row(), model_.Col()));
  } else {
    grid_->selectionModel()->clearCurrentIndex();
  }
  grid_->scrollToTop();
}

bool PlanGridView::EditorVisible() const { return cell_ && cell_->isVisible(); }

void PlanGridView::SyncCurrent() {
  const QModelIndex cur = grid_->currentIndex();
  if (!cur.isValid()) return;
  const int row = table_->GridRow(cur);
  if (model_.SetCurrent(row, cur.column())) return;
  // The running-number column takes no caret: the row's first editable cell does.
  if (model_.SetCurrent(row, model_.FixedCols()))
    grid_->setCurrentIndex(table_->IndexOf(row, model_.FixedCols()));
}

void PlanGridView::OpenEditor() {
  if (!model_.Editable() || !cell_) return;
  const QModelIndex index = table_->IndexOf(model_.Row(), model_.Col());
  if (!index.isValid()) return;
  grid_->setCurrentIndex(index);
  grid_->scrollTo(index);
  const QRect r = grid_->visualRect(index);
  const QPoint topLeft = grid_->viewport()->mapTo(cell_->parentWidget(), r.topLeft());
  cell_->setGeometry(QRect(topLeft, r.size() - QSize(1, 1)));
  cell_->setFont(grid_->font());
  cell_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  cell_->setText(FromTcvn3(model_.Cell(model_.Row(), model_.Col())));
  cell_->selectAll();
  cell_->show();
  cell_->raise();
  cell_->setFocus(Qt::OtherFocusReason);
}

void PlanGridView::HideEditor() {
  if (cell_) cell_->hide();
}

bool PlanGridView::EditorText(std::string& tcvn3) {
  const QString typed = cell_->text();
  char32_t bad = 0;
  tcvn3.clear();
  if (U32ToTcvn3(typed.normalized(QString::NormalizationForm_C).toStdU32String(), tcvn3, &bad))
    return true;
  const QString character = QString::fromUcs4(&bad, 1);
  const qsizetype at = typed.indexOf(character);
  // A line or paragraph separator or a control character of its own has no
  // byte either; it is told as the line break it is, not shown.
  const bool control = bad <= 0xFFFF && IsControl(QChar(static_cast<char16_t>(bad)));
  Refuse(control ? ControlRefusal(CellName(model_.Row(), model_.Col())) : NoTcvn3Byte(bad),
         typed, at >= 0 ? static_cast<int>(at) : 0,
         at >= 0 ? static_cast<int>(character.size()) : 0);
  return false;
}

void PlanGridView::Refuse(const QString& message, const QString& typed, int start, int length) {
  if (message_) message_(message);
  // The box took the focus from the editor: bring it back with what was typed.
  OpenEditor();
  cell_->setText(typed);
  if (length > 0)
    cell_->setSelection(start, length);
  else
    cell_->selectAll();
}

void PlanGridView::RefuseCommit(int row, int col, const std::string& text) {
  // The line edit shows a line break or a TAB as a blank, if at all: the first
  // run of them comes back selected, so that the user sees where it is.
  const QString typed = cell_->text();
  qsizetype start = 0, length = 0;
  if (PlanGrid::HasControlCharacter(text)) {
    while (start < typed.size() && !IsControl(typed[start])) ++start;
    while (start + length < typed.size() && IsControl(typed[start + length])) ++length;
  }
  Refuse(RefusalText(row, col, text), typed, static_cast<int>(start), static_cast<int>(length));
}

QString PlanGridView::CellName(int row, int col) const {
  const auto trimmed = [](const std::string& t, const char* ends) {
    const size_t b = t.find_first_not_of(ends);
    return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(ends) - b + 1);
  };
  // The network's name has one cell and no header; the accuracy table names
  // its values in its first column, the scale's name ending in "1 / ".
  switch (model_.Component()) {
    case kComponentName: return QString::fromUtf8("Tên lưới");
    case kComponentAccuracy: return FromTcvn3(trimmed(model_.Cell(row, 0), " /1"));
    default: return QString::fromUtf8("Cột ") + FromTcvn3(trimmed(model_.Cell(0, col), " ."));
  }
}

QString PlanGridView::RefusalText(int row, int col, const std::string& text) const {
  const QString what = CellName(row, col);
  if (PlanGrid::HasControlCharacter(text)) return ControlRefusal(what);
  if (model_.LeavesValueWithoutName(row, col, text)) {
    return what + QString::fromUtf8(model_.RuleOf(row, col).kind == CellKind::PointName
                                        ? ": không được để trống tên khi dòng còn có độ cao."
                                        : ": điểm chưa có tên; hãy nhập tên điểm trước.");
  }
  if (std::string why = model_.ValueFault(row, col, text); !why.empty()) return what + FromTcvn3(why);
  const CellKind kind = model_.RuleOf(row, col).kind;
  if (kind == CellKind::PointName)
    return what + QString::fromUtf8(": tên điểm có nhiều nhất 8 ký tự, không có dấu cách.");
  // Numbers are told as every number box tells them: a fraction where a whole
  // number goes, or no number at all.
  const BoxNumberRule rule{kind == CellKind::Whole ? BoxNumberKind::Whole : BoxNumberKind::Real};
  const BoxNumber read = ReadBoxNumber(text, rule);
  return what + FromTcvn3(BoxNumberRefusal({}, read ? BoxNumberFault::NotNumber : read.fault, rule));
}

bool PlanGridView::CommitOpenEditor() {
  if (!EditorVisible()) return true;
  std::string text;
  if (!EditorText(text)) return false;
  const int row = model_.Row(), col = model_.Col();
  if (text == model_.Cell(row, col)) return true;
  if (!model_.Commit(text)) {
    RefuseCommit(row, col, text);
    return false;
  }
  table_->CellChanged(row, col);
  return true;
}

bool PlanGridView::CellKeyPress(QKeyEvent* event) {
  // A key brings back into sight a cell scrolled away while it was typed.
  grid_->scrollTo(table_->IndexOf(model_.Row(), model_.Col()));
  CellKey key = KeyOf(event);
  int s = cell_->hasSelectedText() ? cell_->selectionStart() : cell_->cursorPosition();
  int l = static_cast<int>(cell_->selectedText().size());
  CellKeyAction action = PlanGrid::DecideKey(key, s, l, static_cast<int>(cell_->text().size()));
  if (IsTab(event)) {
    // Tab takes the text as Enter does and moves on (Shift+Tab one column back,
    // as Left does at the start of the text), the editor open there: the focus
    // does not leave the grid for the next control.
    key = event->key() == Qt::Key_Backtab ? CellKey::Left : CellKey::Enter;
    action = CellKeyAction::CommitReopen;
  }
  switch (action) {
    case CellKeyAction::PassOn:
      if (key == CellKey::Left || key == CellKey::Right) cell_->setCursorPosition(s);
      return false;
    case CellKeyAction::Drop:
      grid_->setFocus();
      cell_->hide();
      return true;
    case CellKeyAction::CommitHide:
    case CellKeyAction::CommitReopen: {
      std::string text;
      if (!EditorText(text)) return true;
      const int row = model_.Row(), col = model_.Col(), rows = model_.Rows();
      if (!model_.CommitAndMove(key, text)) {
        RefuseCommit(row, col, text);
        return true;
      }
      table_->CellChanged(row, col);
      if (model_.Rows() > rows) table_->RowsAppended(rows);
      if (action == CellKeyAction::CommitReopen) {
        OpenEditor();
      } else {
        // The key's release in the grid opens the editor on the new cell.
        grid_->setFocus();
        cell_->hide();
        grid_->setCurrentIndex(table_->IndexOf(model_.Row(), model_.Col()));
      }
      return true;
    }
  }
  return false;
}

bool PlanGridView::GridMoveKeyPress(QKeyEvent* event) {
  if (!CommitOpenEditor()) return true;  // told; the editor is open on the text again
  // The table moves as it does for the key, then the editor opens there.
  QKeyEvent move(event->type(), event->key(), event->modifiers(), event->text(),
                 event->isAutoRepeat(), static_cast<quint16>(event->count()));
  movingGrid_ = true;
  QApplication::sendEvent(grid_, &move);
  movingGrid_ = false;
  if (grid_) {
    SyncCurrent();
    OpenEditor();
  }
  return true;
}

bool PlanGridView::AreaMouseEvent(const ClickArea& area, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      heldArea_ = nullptr;
      if (!EditorVisible() || !area.moves(static_cast<QMouseEvent*>(event)->position().toPoint()))
        return false;
      mouseInTable_ = false;  // the press that took the focus is seen
      if (!CommitOpenEditor()) {
        heldArea_ = area.object;  // told; the editor is open on the text again
        return true;
      }
      HideEditor();  // the text is in its cell: the press moves on from there
      return false;
    }
    case QEvent::MouseMove:
      return heldArea_ == area.object && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
    case QEvent::MouseButtonRelease:
      if (heldArea_ != area.object) return false;
      if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) heldArea_ = nullptr;
      return true;
    default:
      return false;
  }
}

bool PlanGridView::eventFilter(QObject* watched, QEvent* event) {
  for (const ClickArea& area : clickAreas_)
    if (watched == area.object && AreaMouseEvent(area, event)) return true;
  if (watched == cellObject_) {
    if (event->type() == QEvent::KeyPress) return CellKeyPress(static_cast<QKeyEvent*>(event));
    // The focus leaving keeps the cell open with its text (another window made
    // active, the menu bar, a popup, a shortcut, a click on another control),
    // for the next key, click on a cell, save or quit to take.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason &&
        QApplication::focusWidget() == gridObject_) {
      // A press in the table: on a cell it takes the text (the press comes
      // next, to the viewport); on a scroll bar, the header, the corner or
      // below the rows it does not, and the cell takes the focus back once the
      // press is in.
      mouseInTable_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            if (!mouseInTable_) return;
            mouseInTable_ = false;
            if (EditorVisible() && grid_ && grid_->hasFocus()) cell_->setFocus(Qt::OtherFocusReason);
          },
          Qt::QueuedConnection);
    }
  } else if (watched == gridObject_ && event->type() == QEvent::KeyPress && !movingGrid_ &&
             EditorVisible() && IsGridMove(static_cast<QKeyEvent*>(event))) {
    // A move key the cell editor let through (or pressed in the table while a
    // cell is open): the editor remembers its cell.
    return GridMoveKeyPress(static_cast<QKeyEvent*>(event));
  } else if (watched == gridObject_ && event->type() == QEvent::KeyPress && !movingGrid_ &&
             EditorVisible() && IsSearchKey(static_cast<QKeyEvent*>(event))) {
    // A key the table searches its rows for, pressed in the table while a cell
    // is open (the focus left on it by Tab from a button, say): the text goes
    // into its own cell first; refused, it is told and nothing moves. Then the
    // search goes on as with no cell open, the table keeping the focus for the
    // search's next key, and Enter opens the cell found.
    if (!CommitOpenEditor()) return true;
    HideEditor();
    return false;
  } else if (watched == gridObject_ && event->type() == QEvent::KeyRelease) {
    const auto* e = static_cast<QKeyEvent*>(event);
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat() &&
        model_.Editable() && !EditorVisible()) {
      SyncCurrent();
      OpenEditor();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qv
