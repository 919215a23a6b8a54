// "Bảng thuộc tính đối tượng": the properties of the entity the List command picked
// (CommandCore::InfoEntity): colour, layer and line type of every kind, and the
// geometry and text of lines, points, circles, texts, arcs, inserts and attribute
// definitions; a polyline's vertices are stepped through and read.
//
// On "Chấp nhận" only what the user changed is written back: a box whose text is
// as it was shown, or a list left on its entry, keeps the stored value, so that
// confirming without an edit changes nothing (the shown values are rounded).
#pragma once

#include <QDialog>

#include <array>
#include <map>
#include <string>

#include "layer_dialogs.h"
#include "records.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv::draw {


class FrmObjectInfo : public QDialog {
  Q_OBJECT

 public:
  FrmObjectInfo(DrawingDialogContext& ctx, SubDialogOpener openDialog, QWidget* parent = nullptr);

  // False when InfoEntity names no entity with a world record of a kind shown here;
  // the dialog is then not to be shown.
  bool HasEntity() const { return entity_ != 0; }

  QGroupBox* fmeProperties = nullptr;
  QPushButton* cmdColor = nullptr;
  QLabel* LblColorValue = nullptr;    // swatch
  QLabel* LblColorBY_LAYER = nullptr; // colour text
  QPushButton* cmdLayer = nullptr;
  QLabel* LblLayerName = nullptr;
  QPushButton* cmdLType = nullptr;
  QLabel* LblLType = nullptr;
  QLineEdit* txtLTScale = nullptr;

  QLabel* lblView = nullptr;
  QLineEdit* txtEdit = nullptr;
  std::array<QGroupBox*, 3> fmeType{};
  std::array<QLabel*, 2> lblX{}, lblY{}, lblZ{};
  std::array<QLineEdit*, 2> txtX{}, txtY{}, txtZ{};
  QLabel* lblCurVertex = nullptr;
  QPushButton* cmdNext = nullptr;
  QLabel* lblRadius = nullptr;
  QLabel* lblStartAngle = nullptr;
  QLabel* lblEndAngle = nullptr;
  QLineEdit* txtRadius = nullptr;
  QLineEdit* txtStartAngle = nullptr;
  QLineEdit* txtEndAngle = nullptr;
  QLineEdit* txtHeight = nullptr;
  QLineEdit* TxtWidthFactor = nullptr;
  QLineEdit* txtRotation = nullptr;
  QComboBox* cmbJustify = nullptr;
  QComboBox* cmbStyle = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;

  // Writes the changed values into the entity's header and world record. False,
  // with nothing written, when a changed number box holds a text that is not one
  // number (told by the message every number box gives, naming the box) or a typed
  // text holds a character TCVN3 lacks; that box is then focused. Given another
  // layer, the entity takes that layer's status and leaves the selection when it
  // could not be picked there.
  bool ApplyObjectChanges();

 private:
  void BuildControls();
  void Fill();
  void FillTextAttributes(const TextRecord& t);
  void ShowVertex();
  void ShowColour();
  void ChooseColour();
  void ChooseLayer();
  void ChooseLinetype();
  void NextVertex();
  void Remember();
  bool Changed(const QLineEdit* box) const;
  bool Changed(const QComboBox* list) const;
  EntityHeader& Header();

  DrawingDialogContext& ctx_;
  SubDialogOpener open_;
  LinetypeStage linetypes_{ctx_};
  int32_t entity_ = 0;  // the entity shown; 0 when none
  uint8_t kind_ = 0;
  int32_t index_ = 0;   // its world record
  int32_t shownVertex_ = 0, firstVertex_ = 0, lastVertex_ = 0;
  std::map<const QWidget*, QString> shownTexts_;
  std::map<const QWidget*, int> shownEntries_;
};

}  // namespace qv::draw
