// The layer table editor and the two choosers of the drawing window: layers by name
// and line types by name (with the replacement of the line-type table from a file).
// They work on the drawing's tables and hand their results through the command
// core's choice values (ChosenLayer, ChosenLinetype, ChosenColor).
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing_dialogs.h"
#include "records.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidget;

namespace qv::draw {

// Opens another dialog of the drawing window by its form name (the colour dialog,
// the name box, a chooser) and answers whether it exists; a dialog that does not
// exist counts as cancelled.
using SubDialogOpener = std::function<bool(std::string_view form)>;

// The line types of a dialog that opens the line-type chooser, while that dialog
// lives: the drawing's, or those the chooser loaded from a file and chose from,
// which reach the drawing only with the dialog's OK (Commit) and are dropped with
// it otherwise. It points the context's linetypeStage at itself meanwhile.
class LinetypeStage {
 public:
  explicit LinetypeStage(DrawingDialogContext& ctx);
  ~LinetypeStage();
  LinetypeStage(const LinetypeStage&) = delete;
  LinetypeStage& operator=(const LinetypeStage&) = delete;

  // The line types the dialog shows and numbers by.
  const std::vector<LinetypeRecord>& Listed() const;
  // FindLinetype in them; the name of number n in them (empty outside).
  int32_t Find(std::string_view name) const;
  std::string Name(int64_t n) const;
  // The chooser's "Chọn" after a file was loaded.
  void Keep(std::vector<LinetypeRecord> loaded) { loaded_ = std::move(loaded); }
  // The dialog's OK: the loaded line types become the drawing's, every line-type
  // number of the drawing following its name (see Drawing::ReplaceLinetypeTable).
  void Commit();

 private:
  DrawingDialogContext& ctx_;
  LinetypeStage* outer_;
  std::optional<std::vector<LinetypeRecord>> loaded_;
};

// "Bảng thuộc tính lớp": edits a copy of the layer table row by row; the table, the
// entities' statuses, the selection (see PruneSelection) and the current layer
// change only on "&Chấp nhận".
class FrmLayerCtrl : public QDialog {
  Q_OBJECT

 public:
  FrmLayerCtrl(DrawingDialogContext& ctx, SubDialogOpener openDialog, QWidget* parent = nullptr);

  QPushButton* cmdCurLayer = nullptr;
  QLabel* lblCurLayer = nullptr;
  QTreeWidget* ListViewLayer = nullptr;
  QPushButton* CmdNew = nullptr;
  QPushButton* CmdRename = nullptr;
  QPushButton* CmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  enum Column { kName, kOn, kFreeze, kLock, kLType, kColor, kColumns };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct Row {
    std::string name;  // TCVN3
    bool on = true, frozen = false, locked = false;
    std::string linetype;  // a line-type name
    int color = 7;
  };
  void AddRow(Row row);
  void ShowRow(int r);
  void SetColumnWidths();
  void PressList(const QPoint& pos);
  int SelectedRow() const;  // 0-based, -1 when none
  int RowNamed(const std::string& name, int except) const;
  bool NameTaken(const std::string& name, int except);
  std::string AskName(const char* mode, const std::string& proposal);
  void MakeCurrent();
  void NewLayer();
  void RenameLayer();
  void Confirm();

  DrawingDialogContext& ctx_;
  SubDialogOpener open_;
  LinetypeStage linetypes_{ctx_};
  std::vector<Row> rows_;
  std::string current_;  // the name lblCurLayer shows
};

// "Chọn lớp": one existing layer by name into ChosenLayer.
class FrmSelectLayer : public QDialog {
  Q_OBJECT

 public:
  explicit FrmSelectLayer(DrawingDialogContext& ctx, QWidget* parent = nullptr);

  QLabel* LblCurrentLayer = nullptr;
  QListWidget* LstLayer = nullptr;
  QLineEdit* txtSetLayerName = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

 private:
  void NameEdited();
  void Choose();

  DrawingDialogContext& ctx_;
};

// "Chọn kiểu đường": one line type by name into ChosenLinetype. Its File menu lists
// the line types of a *.lin file in place of the loaded ones; they replace the
// drawing's on "Chọn" (or wait, opened from a dialog with a LinetypeStage, for that
// dialog's OK), and "Huỷ", Esc or the close box drop them.
class FrmSelectLType : public QDialog {
  Q_OBJECT

 public:
  explicit FrmSelectLType(DrawingDialogContext& ctx, QWidget* parent = nullptr);

  QListWidget* LstLType = nullptr;
  QLineEdit* txtSetLType = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QMenu* mnuFile = nullptr;
  QAction* mnuFileLoadLType = nullptr;
  QAction* mnuFileSaveLType = nullptr;
  QAction* mnuFileSaveLTypeAs = nullptr;
  QAction* mnuFileExit = nullptr;

  // The open dialog of "&Tải kiểu đường..." (an empty answer: cancelled); tests
  // put their own in its place.
  std::function<QString()> chooseFile;

  void LoadLinetypes();

 private:
  void FillList();
  void NameEdited();
  void Choose();

  DrawingDialogContext& ctx_;
  // The line types listed: the drawing's, or a file's waiting for "Chọn".
  std::vector<LinetypeRecord> listed_;
  bool loaded_ = false;
};

}  // namespace qv::draw
