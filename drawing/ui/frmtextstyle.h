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

class FrmTextStyle : public QDialog {
  Q_OBJECT
 public:
  // `chosenTextStyle` receives the style number "Chấp nhận" applies; a style number
  // it holds follows the table when styles are deleted.
  FrmTextStyle(Drawing& d, int32_t& chosenTextStyle, QWidget* owner);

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

  void done(int result) override;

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
};

}  // namespace qv::draw
