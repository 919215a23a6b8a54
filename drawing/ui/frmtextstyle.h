// The text style dialog (create, rename and delete styles, set a style's font and
// sizes and the settings of the next text) and the name box that asks for the name
// of a new or renamed text style or layer.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records.h"

namespace qv::draw {

class Drawing;

// The name box. Modes: "NewStyle", "RenameStyle", "NewLayer", "RenameLayer".
class frmNewStr : public QDialog {
  Q_OBJECT
 public:
  // `proposal` (TCVN3) stands in the box, all of it selected.
  frmNewStr(std::string_view mode, const std::string& proposal, QWidget* owner);
  // After "&Chấp nhận": the box's text without its outer blanks, in capitals; after
  // "&Huỷ bỏ" (or before either): empty.
  std::string Answer() const { return answer_; }

  QLabel* lblNewStr;
  QLineEdit* txtNewStr;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 private:
  std::string answer_;
};

// Opens the name box modal; the answer, empty when no name was given.
std::string AskNewName(std::string_view mode, const std::string& proposal, QWidget* owner);

// The text style dialog edits a copy of the style table. Its styles made, renamed
// and deleted, a style's font and sizes, the settings of the next text and the
// current style reach the drawing together, on "Chấp nhận" (which leaves the dialog
// open); "Thoát", Esc and the close box leave the drawing as the last "Chấp nhận",
// or the opening, left it.
class FrmTextStyle : public QDialog {
  Q_OBJECT
 public:
  // `chosenTextStyle` receives the style number "Chấp nhận" applies.
  FrmTextStyle(Drawing& d, int32_t& chosenTextStyle, QWidget* owner);

  // Whether "Chấp nhận" has handed anything over since the opening.
  bool Applied() const { return applied_; }

  // The name box, replaceable so the dialog can be driven without a desktop:
  // (mode, proposal) -> answer.
  std::function<std::string(std::string_view, const std::string&)> askName;

  QGroupBox* fmeStyle;
  QComboBox* cmbStyle;
  QPushButton* CmdNew;
  QPushButton* CmdRename;
  QPushButton* cmdDelete;
  QGroupBox* fmeFonts;
  QComboBox* cmbFonts;
  QLineEdit* txtHeight;
  QLineEdit* TxtWidthFactor;
  QPushButton* CmdOK;
  QPushButton* cmdCancel;

 private:
  void SelectStyle(int k);
  void ShowStyle(int k);
  void Apply();
  void NewStyle();
  // The height and width factor boxes; false after a box's refusal.
  bool TakeSizes(double& height, double& widthFactor);
  void RenameStyle();
  void DeleteStyle();
  // The entry whose name equals `name` exactly, -1 when none.
  int ListedStyle(const std::string& name) const;

  Drawing& d_;
  int32_t& chosen_;
  // The table as edited: entry p was entry origin_[p] of the drawing's table (-1:
  // made here); tableEdited_ while it differs from the drawing's.
  std::vector<TextStyleRecord> styles_;
  std::vector<int32_t> origin_;
  bool tableEdited_ = false;
  bool applied_ = false;
};

}  // namespace qv::draw
