// The colour chooser of the drawing window: the palette as a 16 x 16 grid of
// swatches, a number box that takes 1..255, BY_LAYER (256) and BY_BLOCK (0), and a
// File menu that restores the default palette and exchanges it with colour table
// files (.tbl). Palette changes are made in the drawing at once and stay whether
// the choice is confirmed or not.
#pragma once

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>

#include <cstdint>
#include <functional>

namespace qv::draw {

class Drawing;

class FrmColorPallette : public QDialog {
  Q_OBJECT
 public:
  // Shows `chosenColor` (0..256) and replaces it only when "Chọn" confirms. For a
  // layer's colour (`layerColour`) "Chọn" takes 1..255 only: BY_LAYER, BY_BLOCK, 0
  // and 256 are refused with the rule's message.
  FrmColorPallette(Drawing& d, int32_t& chosenColor, QWidget* owner, bool layerColour = false);

  // Lets the user choose a colour table file and reads entries 1..255 from it. False
  // when no file was chosen, or when the file could not be read (the message has
  // been shown and the palette is unchanged). Copies of the file's earlier text
  // that interrupted saves left are named either way.
  bool ImportColorTable();

  // The file chooser of the File menu (open: save = false); an empty path when the
  // user cancelled. Replaceable, so the menu can be driven without a desktop.
  std::function<QString(bool save)> chooseFile;

  QPushButton* cmdBY_LAYER;
  QPushButton* cmdBY_BLOCK;
  QGroupBox* FmeColorTable;
  QTableWidget* FGrdColorPallette;
  QLabel* lblColor;
  QLabel* LblColorValue;
  QLineEdit* txtColorNumber;
  QPushButton* cmdOK;
  QPushButton* cmdCancel;
  QMenuBar* menuBar;
  QAction* mnuFileImport;
  QAction* mnuFileDefaultColor;
  QAction* mnuFileSave;
  QAction* mnuFileSaveAs;
  QAction* mnuFileExit;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ColourCells();
  void ShowSwatch(int32_t entry);
  void CheckNumber();
  void Confirm();
  void SaveAs();
  QString DefaultChooseFile(bool save);

  Drawing& d_;
  int32_t& chosen_;
  bool layerColour_;
};

// Opens the colour chooser modal; true when a colour was chosen into `chosenColor`.
bool ChooseColor(Drawing& d, int32_t& chosenColor, QWidget* owner, bool layerColour = false);

}  // namespace qv::draw
