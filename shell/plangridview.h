// The editor's grid on the screen: a table view over the PlanGrid model, its
// header row drawn as the view's header (it stays in place while the rows
// scroll), and the borderless cell editor laid over the current cell. Only the
// rows in sight are drawn, so a table of thousands of rows stays quick.
#pragma once

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

#include <functional>
#include <vector>

#include "plan_grid.h"

namespace qv {

class PlanGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit PlanGridModel(const PlanGrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The grid was filled afresh / rows were appended at its end / a cell changed.
  void Reload();
  void RowsAppended(int before);
  void CellChanged(int row, int col);

  // Grid row of a view index and back (the header row is the view's header).
  int GridRow(const QModelIndex& index) const;
  QModelIndex IndexOf(int gridRow, int col) const;

 private:
  const PlanGrid& grid_;
};

class PlanGridView : public QObject {
  Q_OBJECT

 public:
  // `grid` is the editor's table, `cell` the editor laid over its current cell
  // (a child of the grid's viewport, so that it scrolls with the cell);
  // `message` tells the user why a text was refused.
  PlanGridView(PlanGrid& model, QTableView* grid, QLineEdit* cell,
               std::function<void(const QString&)> message);

  // A press of the mouse on `area` where `moves` says it changes the table
  // shown or its current cell (another cell of the grid, another component in
  // the list) first takes the open cell's text into its own cell, as Enter
  // does, and the press goes on with the cell editor hidden. A text the cell
  // refuses is told; the press, its drag and its release then go nowhere, and
  // the editor stays open on the text. The grid's own cells are such an area.
  void TakeTextBeforeClicksOn(QWidget* area, std::function<bool(const QPoint&)> moves);

  // After PutGrid: the rows, the header, the column widths.
  void Reload();
  // Shows the cell editor over the current cell with its whole text selected.
  void OpenEditor();
  // Hides the cell editor; what was typed is dropped. Of the user's doings
  // only Esc drops it: the keys and clicks that move the grid take it into its
  // own cell first, and the editor stays open, with the text, while another
  // window, the menu bar or another control of the window has the focus, while
  // the table is scrolled by the wheel or its scroll bars, and for a job
  // button, whose job takes it. While it is open the grid's current cell stays
  // the editor's own, however else the table would move it.
  void HideEditor();
  // Before a save: commits the open cell editor's text, when it differs from
  // the cell's, as Enter does but without moving; the editor stays open. False
  // (the user told, the editor reopened on its text) when the cell refuses it.
  // True when no editor is open.
  bool CommitOpenEditor();
  bool EditorVisible() const;

  // Column widths in pixels for a width in twips (the header text's own width
  // for PlanGrid::kHeaderWidth); a column of names is at least as wide as its
  // longest name needs in `view`'s font and style.
  int ColumnPixels(int col) const { return ColumnPixels(model_, col, *grid_); }
  static int ColumnPixels(const PlanGrid& grid, int col, const QTableView& view);
  // The width of all the columns of `grid` shown in `view`.
  static int ColumnsPixels(const PlanGrid& grid, const QTableView& view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool CellKeyPress(QKeyEvent* event);
  // A key that moves the grid's current cell, pressed while a cell is typed:
  // the text goes into its own cell first, as Tab takes it, then the grid
  // moves and the editor opens where it went. A refused text stays, told,
  // and the grid does not move.
  bool GridMoveKeyPress(QKeyEvent* event);
  struct ClickArea {
    const QObject* object;  // told apart by identity, as the grid and the cell are
    std::function<bool(const QPoint&)> moves;
  };
  // The mouse on a click area: see TakeTextBeforeClicksOn.
  bool AreaMouseEvent(const ClickArea& area, QEvent* event);
  // The editor's text in TCVN3; false (the user told, the editor reopened on
  // its text) when it holds a character TCVN3 has none for.
  bool EditorText(std::string& tcvn3);
  // Tells the user why the editor's text was refused and reopens the editor on
  // it, with `length` characters from `start` selected (all of it for 0).
  void Refuse(const QString& message, const QString& typed, int start, int length);
  // Why cell (row, col) does not take `text` (TCVN3), the text typed: its column
  // (or value) and what it holds.
  QString RefusalText(int row, int col, const std::string& text) const;
  // Refuse() for a text (TCVN3) cell (row, col) does not take.
  void RefuseCommit(int row, int col, const std::string& text);
  // The column (or value) of cell (row, col) as a refusal names it.
  QString CellName(int row, int col) const;
  void SyncCurrent();

  PlanGrid& model_;
  QPointer<QTableView> grid_;
  QPointer<QLineEdit> cell_;
  // The two as the event filter tells them apart: by identity alone, since
  // their events still come while they are being destroyed, when they no
  // longer are a table or a line edit.
  const QObject* const gridObject_;
  const QObject* const cellObject_;
  PlanGridModel* table_ = nullptr;
  std::function<void(const QString&)> message_;
  std::vector<ClickArea> clickAreas_;
  // The area whose press a refused text stopped: its drag and release go nowhere.
  const QObject* heldArea_ = nullptr;
  bool movingGrid_ = false;  // the grid is handed a move key taken from the editor
  bool mouseInTable_ = false;  // the press that gave the table the focus is not yet seen
};

}  // namespace qv
