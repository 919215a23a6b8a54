// The command core of the drawing window, without windows: the state of the running
// command, the starters of the menus and toolbar as data, and the handlers of the
// drawing picture's mouse and key events for the view and drawing commands. The
// window forwards its events here; what the core needs of the window goes through
// small ports (the picture is the canvas in Display.Picture; the prompt in status
// panel 2 goes through the drawing's host).
//
// Texts are TCVN3 bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display.h"
#include "drawing.h"
#include "edit_ops.h"
#include "numtext.h"

namespace qv::draw {

// The state of the interactive command. The prompt is the drawing's StatusMessage
// (the store shows it again when an arc is added) and the dynamic zoom's sub-state
// is Display.DynamicZoomState (the zoom reads it); the numeric parameters of the
// commands are the drawing's Params and InsertParams.
struct CommandState {
  std::string CurrentCommand;  // "End" after a finished command, empty before the first
  std::string CommandOption;   // the step or variant; empty after a finished command
  int16_t ClickCount = 0;
  // The command a zoom interrupted, resumed once by the right button where it
  // stood: its step (option and clicks), its prompt and the points its next click
  // reads (DefPoint1, and DefPoint0, an arc's start point).
  std::string SavedCommand, SavedOption, SavedMessage;
  int16_t SavedClickCount = 0;
  double SavedPointX = 0, SavedPointY = 0, SavedPointZ = 0;
  Point3D SavedPoint0;
  // Radius of the circle or arc being drawn (world units after its second click).
  double RubberRadius = 0;
  // Hatches made in this window; not reset by a new drawing.
  int32_t HatchCounter = 0;
};

// Status panels 1 (cursor coordinates), 3 (current layer) and 4 (snap on).
class StatusPanels {
 public:
  virtual ~StatusPanels() = default;
  virtual void SetPanelText(int panel, const std::string& text) = 0;
};

// The option palette.
class OptionPalette {
 public:
  virtual ~OptionPalette() = default;
  // Caption := the prompt, the palette shown beside the drawing, then its rows filled.
  virtual void Show(const std::string& caption) = 0;
  virtual void ShowSelect() = 0;
  // What the Text command reads back: box 0..7 converted whole to TCVN3 (nullopt
  // when it holds a character TCVN3 has no byte for), the style and justification
  // lists.
  virtual std::optional<std::string> BoxText(int index) = 0;
  virtual std::string StyleText() = 0;
  virtual std::string JustifyText() = 0;
  // Box 0..7 read as a number by `rule` (numtext.h); nullopt when the rule refuses
  // its text. A palette on the screen has then told the user why and given the
  // box the focus back.
  virtual std::optional<double> TakeNumber(int index, const char* nameUtf8, BoxNumberRule rule) {
    (void)nameUtf8;
    const std::optional<std::string> text = BoxText(index);
    if (!text) return std::nullopt;
    const BoxNumber n = ReadBoxNumber(*text, rule);
    return n ? std::optional<double>(n.value) : std::nullopt;
  }
  // Box 0..7 given a new text (the circle's and arc's rubber radius).
  virtual void SetBoxText(int index, const std::string& text) {
    (void)index;
    (void)text;
  }
  // What the palette shows (caption, rows, the texts of its boxes and lists, typed
  // or not) is kept when a zoom takes it over, and shown again as it was kept when
  // the right button gives the interrupted command back: the command reads its own
  // values by position, never the zoom's.
  virtual void KeepShown() {}
  virtual void ShowKept() {}
};

// The dialogs and the printing steps the commands reach. A dialog not yet available
// answers as its Cancel button would.
class CommandDialogs {
 public:
  virtual ~CommandDialogs() = default;
  // A modal dialog of the Format menu or the drawing commands, by its form name
  // ("FrmLayerCtrl", "FrmSelectLType", "FrmTextStyle", "FrmObjectInfo", "FrmBlocks",
  // ...); the snap dialog "FrmOSnapMode" stays open beside the drawing. The dialogs
  // exchange their values through the drawing (CurrentBlockName, InsertParams,
  // DefPoint1, ...). True when the user confirmed the dialog (its OK, or a dialog
  // left open beside the drawing); false when it was closed by Cancel, Esc or its
  // close box, which hand nothing over, and the command then does nothing with it.
  virtual bool Open(std::string_view form) = 0;
  // The printing steps ("Show"), and the view put back after a print preview.
  virtual void PlotCommand(std::string_view option) = 0;
  virtual void RestoreDrawing() = 0;
};

// What a starter leaves as it was.
inline constexpr std::string_view kUnchanged = "\x01";

// What a starter does after setting the state.
enum class StarterAction {
  kNone,
  kRedraw,          // redraw the picture
  kZoomPrevious,    // the view commands that act at once
  kZoomExtents,
  kZoomVmax,
  kDialog,          // a modal dialog (Dialog names it)
  kOther,           // handled by the window itself (DXF export, printing, exit, colours)
};

// A menu item's starter. Texts are UTF-8 here and shown as TCVN3; kUnchanged leaves
// the value as it was.
struct MenuStarter {
  std::string_view Item;     // the menu item's control name
  std::string_view Command;
  std::string_view Option;
  std::string_view Message;  // the prompt
  bool ShowStatus = false;   // the prompt goes to panel 2 at once
  bool ShowPalette = false;
  StarterAction Then = StarterAction::kNone;
  std::string_view Dialog = {};
};

// A toolbar button: Key, Tag, tool tip and the prompt its click sets (kUnchanged
// keeps the prompt).
struct ToolButton {
  std::string_view Key;
  std::string_view Tag;
  std::string_view ToolTip;
  std::string_view Message;
};

std::span<const MenuStarter> MenuStarters();
std::span<const ToolButton> ToolButtons();
const MenuStarter* FindMenuStarter(std::string_view item);
const ToolButton* FindToolButton(std::string_view key);

// Mouse buttons as a bit set.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// The mouse pointer the picture shows.
enum MousePointerShape : int { kDefaultPointer = 0, kArrowPointer = 1, kCrossPointer = 2 };

class CommandCore {
 public:
  // None of the ports is owned; null ports are skipped.
  CommandCore(Drawing& d, StatusPanels* panels, OptionPalette* palette, CommandDialogs* dialogs);

  CommandState State;
  uint16_t OsnapFlags = 0;
  // Values handed to and from the dialogs: the opener presets them, a dialog
  // replaces them only when the user confirms. A colour number (0..256), a layer
  // (1..LayerCount), a line type (0..LinetypeCount), a text style.
  int32_t ChosenColor = 0;
  // Set while the colour chosen is a layer's, which takes 1..255 only.
  bool ChoosingLayerColor = false;
  int32_t ChosenLayer = 0;
  int32_t ChosenLinetype = 0;
  int32_t ChosenTextStyle = 0;
  // The entity (a number in Entities) the List command picked for the properties dialog.
  int32_t InfoEntity = 0;
  // The name box: its mode ("NewStyle", "RenameStyle", "NewLayer", "RenameLayer") and
  // the proposed name on opening, the answer on closing (empty: no name given).
  std::string NewNameMode;
  std::string NewNameResult;
  Point3D ClickPoint;  // world point of the last click, after the snap
  // The pointer the window shows over the picture, set as the cursor moves.
  int MousePointer = kDefaultPointer;

  // The status panels (null when the window has none), for dialogs that show a value
  // there (the layer table editor: the current layer in panel 3).
  StatusPanels* Panels() const { return panels_; }

  // The starters.
  void StartMenuItem(const MenuStarter& starter);
  void ToolbarClick(const ToolButton& button);

  // Events of the drawing picture; x and y are pixels. A press of any button but
  // the left and the right (the middle button, the wheel pressed) does nothing: it is
  // no click of any command.
  void MouseDown(int button, int shift, float x, float y);
  void MouseMove(int button, int shift, float x, float y);
  // The end of a selection box or pick, and of the cursor tracking.
  void MouseUp(int button, int shift, float x, float y);
  void KeyDown(int keyCode, int shift);
  void DblClick();
  // picVPORT Click: the prompt into panel 2.
  void Click();
  // A click on status panel 1..4.
  void PanelClick(int panel);
  // The clicks collected so far are given up (the picture resized, the window
  // closing): the running command starts again from its first click, and a Move,
  // Copy, Scale or Rotate under way first puts the drawing back as it was before
  // its base point.
  void ResetClicks();
  // The drawing is about to be written or given up (the window closing, its drawing
  // replaced): the clicks are given up as by ResetClicks, and the stand-in polyline
  // of a zoom that interrupted a Polyline is taken back, so that nothing shown only
  // while a command runs stays in the drawing.
  void TakeBackUnfinished();
  // The Text command given up by the user closing its text box (the close box,
  // Alt+F4, Esc in the box): it ends as a finished command ends ("End", no option,
  // no clicks) and the palette shows no rows, so that no later click places a text.
  // Nothing happens while another command runs.
  void EndTextCommand();
  // A new drawing in the window: no command runs, and nothing kept of the drawing
  // shown before is used on it (an edit it had under way is forgotten, not taken
  // back into the new drawing).
  void Restart();

  // Steps of the editing commands that act on a pick or on the selection: the
  // mouse-up of the step "Select Object" of Divide and Measure (the pick at the
  // pixel of the press), and the click that follows the selection of Block and of
  // Hatch.
  void DivideOrMeasurePick();
  void BlockClick();
  void HatchClick();

  // Transient figures over the drawing: the cursor mark (crosshair, aperture box or
  // dynamic-zoom mark) at Display.CursorMark, the snap marker at Display.SnapMark, the
  // rubber band from RubberAnchor's anchor to its moving end, the sides of the
  // polyline being drawn, the moving preview of Move, Copy, Scale and Rotate and the
  // dynamic-zoom box. The handlers only keep where they stand: none is ever drawn
  // into the picture, which always holds what a full redraw paints. x and y are
  // pixels; DrawRubberBand moves them onto a snap point.
  void TrackCursor(float& x, float& y);
  void DrawRubberBand(int button, float& x, float& y);
  void EndCursorTracking(float& x, float& y);
  // Draws every figure that stands, in XOR mode, over what `canvas` holds (the
  // window's copy of the picture, each time it is shown).
  void PaintOverlay(Canvas& canvas);
  // The cursor mark no longer stands (and the snap marker, for EraseCursorMarks: a
  // toolbar button, the snap dialog).
  void EraseCrosshair();
  void EraseApertureBox();
  void EraseCursorMarks();

 private:
  Canvas* Picture() const { return d_.Display.Picture; }
  Rgb CurrentColorRgb() const;
  // The picture painted again where an entity (CurrentEntity for ShowAdded) stands,
  // or where a set of entities stands.
  void ShowAdded();
  PixelBox AreaOf(const std::vector<int32_t>& entities);
  // The selection cleared and its highlight taken off the picture.
  void Deselect();
  // A Move, Copy, Scale or Rotate changes the drawing at its base point (Copy, Scale
  // and Rotate make their copies there, Scale and Rotate erase the sources) and
  // carries entities with the cursor, out of the drawn drawing (the overlay shows
  // them) until its last click places them. Until then the edit is pending: what it
  // would take to put the drawing back is kept from the base point on. Whenever the
  // command no longer carries anything without having placed it (another command
  // started, the right button, the picture resized, the window closed), the edit is
  // taken back: moved entities back in place, copies gone, sources as they were and
  // selected again.
  static bool IsTransformCommand(std::string_view name);
  bool Carrying() const;
  void KeepPendingEdit();
  void TakeInFlight();
  void LiftCarried();
  void PlacePendingEdit();
  void TakeBackPendingEdit();
  void SettlePendingEdit();
  // The entities leave every quadtree node and join node 0, which every redraw and
  // pick visits, wherever they now stand.
  void ListInRoot(const std::vector<int32_t>& entities);
  void ShowPaletteFor(const std::string& prompt);
  void AddPolylineFromBuffer(bool closed);
  void ClosePolyline();
  // A zoom or pan of the toolbar or the View menu interrupts the running command:
  // it is kept with the step it had reached (`clicks` before the zoom gave them up),
  // its prompt and its palette, and the right button takes it up again from there,
  // once.
  void KeepInterrupted(int16_t clicks);
  void ResumeAfterZoom();
  // The points of an interrupted Polyline shown as an open polyline while the zoom
  // runs (the stand-in), and taken back.
  void ShowStandIn();
  bool StandInIsLast() const;
  void TakeBackTemporaryPolyline();
  // The view fitted to the drawing's extents, which the stand-in is no part of.
  void ZoomToExtents();
  void MouseDownSteps(int button, int shift, float x, float y);
  void FirstClick();
  void LaterClick(int n);
  // False, with nothing read, when a box of the palette held no number.
  bool ReadTextValues();
  void AddText();
  void PlaceInsert();
  void OpenFormatDialog(std::string_view form);
  // The single pick of Trim, Extend, Break and Offset around the pixel (x, y).
  void PickEditTarget(int32_t x, int32_t y);

  // The selection box and the single pick at the end of a left press (selection.cpp).
  void SelectionBox();
  void SinglePick();
  // The base-point click of Copy, Scale and Rotate, and the click that ends Move,
  // Copy, Scale and Rotate; false when the command is not one of them.
  bool EditFirstClick();
  bool EditLaterClick();
  // Palette box `index`, named by its row caption, read by the rule of every number
  // box into `value`; false when the rule refuses its text (the palette has told
  // the user). Without a palette `value` keeps what it holds.
  bool TakeBox(int index, const char* nameUtf8, double& value, BoxNumberRule rule = {});
  void EraseStandingMark();
  // The moving preview of Move, Copy, Scale and Rotate (cursor.cpp).
  void DrawCursorMark(Canvas& c, int32_t x, int32_t y, std::string_view kind) const;
  void DrawSelectionPreview(Canvas& c);
  void SelectionToVrt();
  void ShiftForCursor(double fromX, double fromY, double toX, double toY);
  void PreviewSelection(float x, float y);

  Drawing& d_;
  StatusPanels* panels_;
  OptionPalette* palette_;
  CommandDialogs* dialogs_;
  // The entity number of the open polyline a toolbar zoom added to show the points
  // of an interrupted Polyline, 0 when there is none, and the drawing's store before it.
  int32_t temporaryPolyline_ = 0;
  Drawing::StoreMark beforeTemporaryPolyline_;
  // The kind of cursor mark standing at Display.CursorMark ("" for none).
  std::string markKind_;
  // Whether the rubber arc stands.
  bool arcShown_ = false;
  // The dynamic-zoom box as the zoom first showed it (the old view), until the
  // mouse moves it.
  bool dynamicBoxFresh_ = false;
  PixelBox dynamicBox_;
  // The edit of a Move, Copy, Scale or Rotate between its base point and its last
  // click (see KeepPendingEdit).
  struct PendingEdit {
    std::vector<int32_t> sources;   // the selection at the base point
    std::vector<uint8_t> statuses;  // their statuses then
    KeptRecords records;            // their world records then
    Drawing::StoreMark store;       // the copies made at the base point lie above it
    std::vector<int32_t> carried;   // what follows the cursor, out of the quadtree
  };
  std::optional<PendingEdit> pending_;
  // The world point at which the moving preview last drew the selection.
  double previewX_ = 0, previewY_ = 0;
};

}  // namespace qv::draw
