#include "commands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "box_rules.h"
#include "numtext.h"
#include "snap.h"
#include "tcvn3.h"
#include "textout.h"

namespace qv::draw {

CommandCore::CommandCore(Drawing& d, StatusPanels* panels, OptionPalette* palette,
                         CommandDialogs* dialogs)
    : d_(d), panels_(panels), palette_(palette), dialogs_(dialogs) {}

Rgb CommandCore::CurrentColorRgb() const {
  const int32_t c = std::clamp<int32_t>(d_.CurrentColor, 0, 256);
  return d_.ColorPalette[static_cast<size_t>(c)];
}

// A change to the drawing reaches the picture by painting again the area it
// touches, in the order and style of a full redraw: what overlaps it stays right.
void CommandCore::ShowAdded() {
  const EntityHeader added = d_.CurrentEntity;
  const PixelBox first = EntityPixelBox(d_, added);
  RedrawArea(d_, first);
  // A text is measured as it is drawn: its full width is known only now.
  PixelBox drawn = EntityPixelBox(d_, added);
  if (drawn.X1 < first.X1 || drawn.Y1 < first.Y1 || drawn.X2 > first.X2 || drawn.Y2 > first.Y2) {
    UnitePixels(drawn, first);
    RedrawArea(d_, drawn);
  }
  d_.CurrentEntity = added;
}

PixelBox CommandCore::AreaOf(const std::vector<int32_t>& entities) {
  PixelBox area = kNoPixels;
  if (!Picture()) return area;
  for (const int32_t e : entities)
    if (e >= 1 && e <= d_.EntityCount()) UnitePixels(area, EntityPixelBox(d_, d_.Entities[e]));
  return area;
}

void CommandCore::Deselect() {
  const std::vector<int32_t> selected(d_.Selection.SelectionList.begin() + 1, d_.Selection.SelectionList.end());
  const PixelBox area = AreaOf(selected);
  ClearSelection(d_);
  RedrawArea(d_, area);
}

namespace {

// A mark for every entity number 0..count that `entities` lists.
std::vector<char> Marks(const std::vector<int32_t>& entities, int32_t count) {
  std::vector<char> marked(static_cast<size_t>(count) + 1, 0);
  for (const int32_t e : entities)
    if (e >= 1 && e <= count) marked[static_cast<size_t>(e)] = 1;
  return marked;
}

// The marked entities leave every quadtree node; whether any node listed one.
bool Unlist(Drawing& d, const std::vector<char>& marked) {
  size_t removed = 0;
  for (QuadNode& node : d.Display.Quads.Quads)
    removed += std::erase_if(node.Ents, [&](int32_t e) {
      return e >= 0 && static_cast<size_t>(e) < marked.size() && marked[static_cast<size_t>(e)];
    });
  return removed > 0;
}

}  // namespace

bool CommandCore::IsTransformCommand(std::string_view name) {
  return name == "Move" || name == "Copy" || name == "Scale" || name == "Rotate";
}

bool CommandCore::Carrying() const {
  return IsTransformCommand(State.CurrentCommand) && State.CommandOption == State.CurrentCommand &&
         State.ClickCount >= 1;
}

// The base point's changes are yet to come: the selection is kept as it stands.
void CommandCore::KeepPendingEdit() {
  PendingEdit& edit = pending_.emplace();
  edit.store = d_.MarkStore();
  for (int32_t k = 1; k <= d_.Selection.SelectionCount(); ++k) {
    const int32_t e = d_.Selection.SelectionList[static_cast<size_t>(k)];
    if (e < 1 || e > d_.EntityCount()) continue;
    const EntityHeader& h = d_.Entities[static_cast<size_t>(e)];
    edit.sources.push_back(e);
    edit.statuses.push_back(h.Status);
    edit.records.Keep(d_, h);
  }
}

// The selection (the sources, or the copies the base point made) follows the cursor.
void CommandCore::TakeInFlight() {
  if (!pending_) return;
  std::vector<int32_t>& carried = pending_->carried;
  carried.assign(d_.Selection.SelectionList.begin() + 1, d_.Selection.SelectionList.end());
  std::erase_if(carried, [&](int32_t e) { return e < 1 || e > d_.EntityCount(); });
  LiftCarried();
}

// The carried entities leave the quadtree, and the picture where it shows them: at
// the base point, and again after a zoom to the extents rebuilt the view (listing and
// drawing everything live) while the command went on.
void CommandCore::LiftCarried() {
  const std::vector<int32_t>& carried = pending_->carried;
  const PixelBox area = AreaOf(carried);
  if (Unlist(d_, Marks(carried, d_.EntityCount()))) RedrawArea(d_, area);
}

void CommandCore::ListInRoot(const std::vector<int32_t>& entities) {
  std::vector<char> marked = Marks(entities, d_.EntityCount());
  Unlist(d_, marked);
  for (const int32_t e : entities) {
    if (e < 1 || e > d_.EntityCount() || !marked[static_cast<size_t>(e)]) continue;
    marked[static_cast<size_t>(e)] = 0;  // once, even if listed twice
    d_.Display.Quads.AddToRoot(e);
  }
  d_.Display.Quads.Quads[0].Active = -1;
}

// The last click: the edit stands; whatever was carried lands where it now is, the
// selection too (it may have changed on the way).
void CommandCore::PlacePendingEdit() {
  std::vector<int32_t> placed(d_.Selection.SelectionList.begin() + 1, d_.Selection.SelectionList.end());
  if (pending_) placed.insert(placed.end(), pending_->carried.begin(), pending_->carried.end());
  pending_.reset();
  for (const int32_t e : placed)
    if (e >= 1 && e <= d_.EntityCount()) EntToVrt(d_, d_.Entities[static_cast<size_t>(e)]);
  ListInRoot(placed);
}

void CommandCore::TakeBackPendingEdit() {
  if (!pending_) return;
  const PendingEdit edit = std::move(*pending_);
  pending_.reset();
  // Where the carried entities and the sources stand now, and below where the
  // sources go back to, is painted again.
  PixelBox area = AreaOf(edit.carried);
  UnitePixels(area, AreaOf(edit.sources));
  // The copies made at the base point go, from the quadtree and with their records.
  d_.TakeBackTo(edit.store);
  // The sources as they were at the base point: where they stood, selected.
  edit.records.PutBack(d_);
  d_.Selection.Clear();
  for (size_t k = 0; k < edit.sources.size(); ++k) {
    const int32_t e = edit.sources[k];
    if (e > d_.EntityCount()) continue;
    EntityHeader& h = d_.Entities[static_cast<size_t>(e)];
    h.Status = edit.statuses[k];
    EntToVrt(d_, h);
    if (h.Status == kSelected) d_.Selection.SelectionList.push_back(e);
  }
  d_.Selection.SelectionShown = d_.Selection.SelectionCount();
  ListInRoot(edit.sources);
  UnitePixels(area, AreaOf(edit.sources));
  RedrawArea(d_, area);
}

void CommandCore::SettlePendingEdit() {
  if (!Carrying())
    TakeBackPendingEdit();
  else if (pending_)
    LiftCarried();
}

void CommandCore::ResetClicks() {
  State.ClickCount = 0;
  SettlePendingEdit();
}

void CommandCore::TakeBackUnfinished() {
  ResetClicks();
  TakeBackTemporaryPolyline();
}

void CommandCore::Restart() {
  pending_.reset();
  temporaryPolyline_ = 0;
  State.CurrentCommand.clear();
  State.CommandOption.clear();
  State.ClickCount = 0;
  State.SavedCommand.clear();
  State.SavedOption.clear();
  State.SavedMessage.clear();
  State.SavedClickCount = 0;
}

void CommandCore::EndTextCommand() {
  if (State.CurrentCommand != "Text") return;
  State.ClickCount = 0;
  State.CurrentCommand = "End";
  State.CommandOption.clear();
  if (palette_) palette_->ShowSelect();  // the rows go, and the text box with them
}

void CommandCore::ShowPaletteFor(const std::string& prompt) {
  if (!palette_) return;
  palette_->Show(prompt);
  palette_->ShowSelect();
}

void CommandCore::StartMenuItem(const MenuStarter& s) {
  // A zoom or pan of the View menu interrupts the running command as a zoom button
  // does.
  const bool interrupts = s.Command == "Zoom" && State.CurrentCommand != "Zoom";
  if (interrupts) KeepInterrupted(State.ClickCount);
  switch (s.Then) {
    case StarterAction::kZoomPrevious: ZoomCmd(d_, "Previous"); break;
    case StarterAction::kZoomExtents: ZoomToExtents(); break;
    case StarterAction::kZoomVmax: ZoomCmd(d_, "Vmax"); break;
    default: break;
  }
  // A new command starts with its first click: clicks collected by the previous
  // one (a line's first point) must not become this command's points.
  if (s.Command != kUnchanged) {
    State.CurrentCommand = s.Command;
    State.ClickCount = 0;
    // Only a zoom goes on showing the points of a Polyline a toolbar zoom
    // interrupted; any other command (an export, a print) leaves the drawing
    // without them.
    if (s.Command != "Zoom") TakeBackTemporaryPolyline();
    // A polyline left unfinished gives none of its points to the next one.
    if (s.Command == "Polyline") d_.ClearPolyPoints();
  }
  if (s.Option != kUnchanged) State.CommandOption = s.Option;
  if (s.Message != kUnchanged) d_.StatusMessage = T(s.Message);
  if (s.ShowStatus) d_.Status(d_.StatusMessage);
  if (s.ShowPalette) ShowPaletteFor(d_.StatusMessage);
  SettlePendingEdit();
  if (interrupts) ShowStandIn();
  if (s.Then == StarterAction::kRedraw) Redraw(d_);
  if (s.Then == StarterAction::kDialog) OpenFormatDialog(s.Dialog);
}

// A dialog of the Format menu or toolbar. The line-type chooser works on the
// current line type: preset before, taken back after (Cancel leaves it as it was).
void CommandCore::OpenFormatDialog(std::string_view form) {
  if (!dialogs_) return;
  const bool linetype = form == "FrmSelectLType";
  if (linetype) ChosenLinetype = d_.CurrentLinetype;
  dialogs_->Open(form);
  if (linetype) d_.CurrentLinetype = ChosenLinetype;
}

void CommandCore::ToolbarClick(const ToolButton& b) {
  // Every button gives up the clicks collected (a zoom button keeps them with the
  // command it interrupts) and clears the selection, the one an edit under way
  // gives back included. Any but a zoom button also takes back the points of a
  // Polyline that a zoom went on showing.
  const int16_t clicks = State.ClickCount;
  ResetClicks();
  const bool zoom = b.Key.substr(0, 4) == "Zoom";
  if (!zoom) TakeBackTemporaryPolyline();
  Deselect();
  if (State.CurrentCommand == "Plot") {
    State.CommandOption = "Show";
    if (dialogs_) dialogs_->PlotCommand("Show");
    return;
  }
  // A second zoom button goes on with the zoom: the command the first one
  // interrupted stays kept.
  const bool interrupts = zoom && State.CurrentCommand != "Zoom";
  if (interrupts) KeepInterrupted(clicks);
  if (zoom) {
    State.CurrentCommand = "Zoom";
  } else {
    State.CurrentCommand = b.Key;
    if (b.Key == "Polyline") d_.ClearPolyPoints();
  }
  State.CommandOption = b.Tag;
  if (interrupts) ShowStandIn();
  EraseCursorMarks();

  if (b.Tag == "Select Objects") {
    d_.StatusMessage = T("Chọn đối tượng");
    if (panels_) panels_->SetPanelText(4, "");
  }
  if (b.Message != kUnchanged) d_.StatusMessage = T(b.Message);
  if (b.Key == "TextStyle" || b.Key == "Layer") {
    d_.Status(d_.StatusMessage);
    ShowPaletteFor(d_.StatusMessage);
    if (dialogs_) dialogs_->Open(b.Key == "Layer" ? "FrmLayerCtrl" : "FrmTextStyle");
    return;
  }
  if (b.Key == "Color") {
    d_.Status(d_.StatusMessage);
    ShowPaletteFor(d_.StatusMessage);
    if (dialogs_) dialogs_->Open("FrmColorPallette");
    return;
  }
  if (b.Key == "LType") OpenFormatDialog("FrmSelectLType");
  d_.Status(d_.StatusMessage);
  ShowPaletteFor(d_.StatusMessage);
}

// The buffered points as one polyline (Mode 1), the buffer kept.
void CommandCore::AddPolylineFromBuffer(bool closed) {
  d_.DefObjToLayer(kPolyline, d_.CurrentLayer, d_.CurrentLinetype,
                   static_cast<int16_t>(d_.CurrentColor));
  if (closed) d_.CurrentEntity.Flags = 1;
  d_.AddEnt(kPolyline, 1);
  const EntityHeader header = d_.CurrentEntity;
  for (int32_t i = 1; i <= d_.PolyPointCount(); ++i) {
    d_.DefPoint1 = {d_.PolyPointX[i], d_.PolyPointY[i], d_.PolyPointZ[i]};
    d_.AddEnt(kVertex, 1);
  }
  d_.AddEnt(kSeqEnd, 1);
  d_.CurrentEntity = header;
}

void CommandCore::KeepInterrupted(int16_t clicks) {
  CommandState& s = State;
  s.SavedCommand = s.CurrentCommand;
  s.SavedOption = s.CommandOption;
  s.SavedMessage = d_.StatusMessage;
  if (palette_) palette_->KeepShown();
  // A Move, Copy, Scale or Rotate carrying its selection is taken back by the zoom:
  // it waits for its base point again.
  s.SavedClickCount = IsTransformCommand(s.CurrentCommand) ? int16_t{0} : clicks;
  s.SavedPointX = d_.DefPoint1.X;
  s.SavedPointY = d_.DefPoint1.Y;
  s.SavedPointZ = d_.DefPoint1.Z;
  s.SavedPoint0 = d_.DefPoint0;
}

// The points of the interrupted polyline are shown during the zoom as an open
// polyline, taken back when the polyline resumes. Only a zoom that interrupts a
// running polyline adds one: a second zoom must not.
void CommandCore::ShowStandIn() {
  if (State.SavedCommand != "Polyline" || d_.PolyPointCount() == 0) return;
  beforeTemporaryPolyline_ = d_.MarkStore();
  AddPolylineFromBuffer(false);
  temporaryPolyline_ = d_.EntityCount();
  ShowAdded();
}

// Whether the stand-in is still the last thing in the drawing: only then is it
// taken back, so that nothing added after it goes with it.
bool CommandCore::StandInIsLast() const {
  const int32_t e = temporaryPolyline_;
  return e != 0 && e == d_.EntityCount() && d_.Entities[e].Kind == kPolyline &&
         beforeTemporaryPolyline_.Entities == e - 1;
}

// Takes back the stand-in: its header, out of the quadtree so that it is neither
// drawn nor picked, and its records.
void CommandCore::TakeBackTemporaryPolyline() {
  const bool last = StandInIsLast();
  const int32_t e = temporaryPolyline_;
  temporaryPolyline_ = 0;
  if (!last) return;
  const PixelBox area = EntityPixelBox(d_, d_.Entities[e]);
  d_.TakeBackTo(beforeTemporaryPolyline_);
  RedrawArea(d_, area);
}

// Fitted with the stand-in in it, the view would be left off the drawing once the
// polyline is taken up again or given up: the stand-in is taken out for the fit and
// shown again in the new view.
void CommandCore::ZoomToExtents() {
  const bool standIn = StandInIsLast();
  if (standIn) TakeBackTemporaryPolyline();
  ZoomCmd(d_, "Extents");
  if (standIn) ShowStandIn();
}

// The command the zoom interrupted goes on from the step it had reached, with the
// points that step reads: a Line with its first point waits for its second, a
// Point or a Circle before its first click waits for that. The zoom's own clicks
// (a window's corners, a pan's ends) are none of its points.
void CommandCore::ResumeAfterZoom() {
  TakeBackTemporaryPolyline();
  CommandState& s = State;
  s.CurrentCommand = std::exchange(s.SavedCommand, std::string());
  s.CommandOption = std::exchange(s.SavedOption, std::string());
  s.ClickCount = std::exchange(s.SavedClickCount, int16_t{0});
  // Its prompt and its palette as they stood: its next click reads its own values.
  d_.StatusMessage = std::exchange(s.SavedMessage, std::string());
  d_.Status(d_.StatusMessage);
  if (palette_) palette_->ShowKept();
  d_.DefPoint1 = {s.SavedPointX, s.SavedPointY, s.SavedPointZ};
  d_.DefPoint0 = s.SavedPoint0;
  // The rubber band starts again where the view now shows its anchor: the last
  // point of a polyline (one taken back by U is none), an arc's start point.
  DisplayState& v = d_.Display;
  Point3D anchor = d_.DefPoint1;
  if (s.CurrentCommand == "Polyline" && d_.PolyPointCount() > 0) {
    const int32_t last = d_.PolyPointCount();
    anchor = {d_.PolyPointX[last], d_.PolyPointY[last], d_.PolyPointZ[last]};
  }
  v.RubberAnchor.X1 = v.WorldToScreenX(anchor.X);
  v.RubberAnchor.Y1 = v.WorldToScreenY(anchor.Y);
  v.ScreenPointX = v.WorldToScreenX(d_.DefPoint0.X);
  v.ScreenPointY = v.WorldToScreenY(d_.DefPoint0.Y);
  // An edit whose selection the zoom dropped (a zoom button clears it) goes back to
  // the step that picks it: its next click must not work on nothing.
  if (d_.Selection.SelectionCount() == 0) {
    const std::string& cmd = s.CurrentCommand;
    std::string& option = s.CommandOption;
    if ((IsTransformCommand(cmd) || cmd == "Block" || cmd == "Hatch") && option == cmd)
      option = "Select Objects";
    else if ((cmd == "Trim" || cmd == "Extend") && option == "Select Object")
      option = "Select Objects";
    else if (cmd == "Offset")
      s.ClickCount = 0;
  }
}

void CommandCore::MouseDown(int button, int shift, float x, float y) {
  // Only the left and the right button click. A middle press counted as a click
  // would, without a point, let the cursor carry a selection no base point had
  // taken up, or end an edit at a point it never set.
  if (!(button & (kLeftButton | kRightButton))) return;
  // An edit left by a change of the state from outside is taken back before the
  // click counts, so that a new base point starts from the drawing as it was.
  SettlePendingEdit();
  MouseDownSteps(button, shift, x, y);
  SettlePendingEdit();
}

void CommandCore::MouseDownSteps(int button, int shift, float x, float y) {
  (void)shift;
  DisplayState& s = d_.Display;
  ClickPoint.X = s.ScreenToWorldX(Nearest(x));
  ClickPoint.Y = s.ScreenToWorldY(Nearest(y));
  FindSnapPoint(d_, State.CurrentCommand, x, y, std::to_string(OsnapFlags), ClickPoint.X,
                ClickPoint.Y, ClickPoint.Z);
  const int n = ++State.ClickCount;
  const int32_t px = Nearest(x), py = Nearest(y);

  if (State.CurrentCommand == "Plot") {
    if (State.CommandOption == "PlotWindow") {
      if ((button & kLeftButton) && n == 1) d_.DefPoint1 = ClickPoint;
      if ((button & kLeftButton) && n == 2) {
        d_.DefPoint2 = ClickPoint;
        State.CommandOption = "Show";
        if (dialogs_) dialogs_->PlotCommand("Show");
        State.ClickCount = 0;
      }
    } else if (State.CommandOption == "Preview") {
      if (dialogs_) dialogs_->RestoreDrawing();
      State.CommandOption = "Show";
      if (dialogs_) dialogs_->PlotCommand("Show");
      State.ClickCount = 0;
    } else {
      State.ClickCount = 0;
    }
  }

  if (button & kRightButton) {
    // The right button gives the interrupted command back, but while the dynamic
    // zoom shows its box it applies the box (below): the press after that resumes.
    const bool dynamicBox = State.CommandOption == "Dynamic" && !s.DynamicZoomState.empty();
    if (State.CurrentCommand == "Zoom" && !dynamicBox) {
      ResumeAfterZoom();
      return;
    }
    State.ClickCount = 0;
    if (State.CurrentCommand == "Erase") d_.EraseSelected();
    if (State.CurrentCommand == "Polyline") {
      // Fewer than two points make no polyline: the button ends the command with
      // nothing added rather than with an empty or one-point POLYLINE.
      const bool sides = d_.PolyPointCount() >= 2;
      if (sides) AddPolylineFromBuffer(false);
      d_.ClearPolyPoints();
      if (sides) ShowAdded();
    }
    if (State.CommandOption == "Dynamic" && !s.DynamicZoomState.empty()) {
      State.CommandOption = "Window";
      ZoomCmd(d_, "Window", x, y);
      s.DynamicZoomState.clear();
      State.CommandOption = "Dynamic";
    }
  }
  if (!(button & kLeftButton)) return;

  if (State.CurrentCommand.substr(0, 4) == "Chon") {
    if (SelectEntities(d_, "Single", Aperture(d_, px, py)) == kTrue) {
      if (State.CommandOption == "List") {
        d_.StatusMessage = T("Hiện thông tin đối tượng");
        const int32_t info = d_.Selection.SelectionList.back();
        InfoEntity = info;
        // The dialog may change the entity: the picture is painted again where it
        // stood and where it stands.
        const PixelBox before = AreaOf({info});
        if (dialogs_) dialogs_->Open("FrmObjectInfo");
        if (info >= 1 && info <= d_.EntityCount()) {
          EntToVrt(d_, d_.Entities[info]);
          // Where it stands now is painted here too: the deselection below misses it
          // when the dialog has given it a layer it may not be picked on.
          PixelBox area = before;
          UnitePixels(area, AreaOf({info}));
          RedrawArea(d_, area);
        }
      }
      d_.Status(d_.StatusMessage);
      Deselect();
    } else {
      d_.StatusMessage = T("Không tìm thấy đối tượng");
    }
  }

  const std::string& option = State.CommandOption;
  if (n == 1) {
    s.RubberAnchor = {px, py, px, py};
    if (option == "Plus" || option == "Minus" || option == "Extents" || option == "Previous" ||
        option == "Vmax") {
      if (option == "Extents")
        ZoomToExtents();
      else
        ZoomCmd(d_, option, x, y);
      State.ClickCount = 0;
      return;
    }
  } else if (option == "Pan" || option == "Window") {
    ZoomCmd(d_, option, x, y);
    State.ClickCount = 0;
    return;
  }
  if (option == "Dynamic") {
    const bool shown = !s.DynamicZoomState.empty();
    ZoomCmd(d_, "Dynamic", x, y);
    if (!shown && !s.DynamicZoomState.empty()) {
      dynamicBoxFresh_ = true;
      dynamicBox_ = s.RubberAnchor;
    }
    if (s.DynamicZoomState == "DynamicWindowMove")
      s.DynamicZoomState = "DynamicWindowResize";
    else if (s.DynamicZoomState == "DynamicWindowResize")
      s.DynamicZoomState = "DynamicWindowMove";
  }

  if (n == 1) {
    s.RubberAnchor = {px, py, px, py};
    d_.DefPoint1 = ClickPoint;
    d_.DefPoint2.X = ClickPoint.X;
    d_.DefPoint2.Y = ClickPoint.Y;
    s.ScreenPointX = px;
    s.ScreenPointY = py;
    d_.DefPoint0 = ClickPoint;
    FirstClick();
  } else {
    d_.DefPoint2 = ClickPoint;
    LaterClick(n);
  }
}

void CommandCore::FirstClick() {
  if (EditFirstClick()) return;
  const std::string& cmd = State.CurrentCommand;
  if (cmd == "Point") {
    d_.DefObjToLayer(kPoint, d_.CurrentLayer, d_.CurrentLinetype,
                     static_cast<int16_t>(d_.CurrentColor));
    d_.AddEnt(kPoint, 1);
    ShowAdded();
    State.ClickCount = 0;
  } else if (cmd == "Polyline") {
    d_.ClearPolyPoints();
    d_.AddPolyPoint(d_.DefPoint1.X, d_.DefPoint1.Y, d_.DefPoint1.Z);
  } else if (cmd == "Dist") {
    d_.StatusMessage = T("Bắt đầu đo chiều dài");
    d_.Status(d_.StatusMessage);
  } else if (cmd == "Text") {
    if (d_.Params.TypedText.empty()) return;  // the count stays 1
    if (!ReadTextValues()) {
      State.ClickCount = 0;  // nothing placed; the next click starts again
      return;
    }
    const int16_t j = d_.CurrentText.Justify;
    if (j == 129 || j == 257) return;  // placed by the second click
    const DisplayState& s = d_.Display;
    d_.CurrentText.AlignPoint.X = d_.DefPoint1.X;
    d_.CurrentText.AlignPoint.Y = d_.DefPoint1.Y;
    d_.CurrentText.InsPoint.X = s.ScreenToWorldX(s.ScreenPointX);
    d_.CurrentText.InsPoint.Y = s.ScreenToWorldY(s.ScreenPointY);
    d_.CurrentText.Width = 0;
    State.ClickCount = 0;
    AddText();
  } else if (cmd == "Insert") {
    PlaceInsert();
  } else if (cmd == "Block") {
    BlockClick();
  } else if (cmd == "Hatch") {
    HatchClick();
  }
}

bool CommandCore::ReadTextValues() {
  if (!palette_) return true;
  const std::optional<double> height = palette_->TakeNumber(0, "Chiều cao", SizeRule());
  if (!height) return false;
  const std::optional<double> widthFactor = palette_->TakeNumber(1, "Tỷ lệ độ rộng", FloatRule());
  if (!widthFactor) return false;
  const std::optional<double> degrees = palette_->TakeNumber(2, "Góc quay", RotationRule());
  if (!degrees) return false;
  TextRecord& t = d_.CurrentText;
  t.Justify = JustifyNameToCode(palette_->JustifyText());
  // A style name that is not in the table keeps the style the text had.
  const int32_t style = d_.FindTextStyle(palette_->StyleText());
  if (style >= 0) t.StyleIndex = static_cast<int16_t>(style);
  t.Height = *height;
  t.WidthFactor = static_cast<float>(*widthFactor);
  t.Rotation = Nearest(*degrees * 10);
  return true;
}

// The text is the one typed into the box, whatever another producer of texts left
// in CurrentText since.
void CommandCore::AddText() {
  d_.CurrentText.Text = d_.Params.TypedText;
  d_.DefObjToLayer(kText, d_.CurrentLayer, d_.CurrentLinetype,
                   static_cast<int16_t>(d_.CurrentColor));
  d_.AddEnt(kText, 1);
  ShowAdded();
}

void CommandCore::PlaceInsert() {
  // Cancelled, the dialog has left the insert values as they were: nothing is added,
  // and the next click opens it again, as after an insert.
  if (!dialogs_ || !dialogs_->Open("FrmBlocks")) {
    State.ClickCount = 0;
    return;
  }
  const int32_t block = d_.FindBlock(d_.Params.CurrentBlockName);
  d_.InsertParams.InsertBlockIndex = static_cast<int16_t>(block);
  if (block < 1) return;  // the count stays 1
  d_.DefObjToLayer(kInsert, d_.CurrentLayer, d_.CurrentLinetype,
                   static_cast<int16_t>(d_.CurrentColor));
  d_.AddEnt(kInsert, 1);
  const EntityHeader insert = d_.CurrentEntity;
  const BlockRecord& b = d_.Blocks[block];
  if (b.Flags & 2) {
    for (int32_t e = b.FirstEntity; e >= 1 && e <= b.LastEntity && e <= d_.BlockEntityCount();
         ++e) {
      const EntityHeader& h = d_.BlockEntities[e];
      if (h.Kind != kAttdef || h.Index < 1 || h.Index > d_.AttdefCount()) continue;
      const AttdefRecord& a = d_.Attdefs[h.Index];
      AttribRecord& r = d_.CurrentAttrib;
      static_cast<TextRecord&>(r) = a;
      r.Tag = a.Tag;
      r.Flags = a.Flags;
      r.AlignPoint.X += d_.DefPoint1.X;
      r.AlignPoint.Y += d_.DefPoint1.Y;
      r.InsPoint.X += d_.DefPoint1.X;
      r.InsPoint.Y += d_.DefPoint1.Y;
      d_.AddEnt(kAttrib, 1);
    }
    d_.AddEnt(kSeqEnd, 1);
  }
  d_.CurrentEntity = insert;
  ShowAdded();
  State.ClickCount = 0;
}

void CommandCore::LaterClick(int n) {
  if (EditLaterClick()) return;
  const std::string& cmd = State.CurrentCommand;
  const Point3D p1 = d_.DefPoint1, p2 = d_.DefPoint2;
  const int16_t color = static_cast<int16_t>(d_.CurrentColor);
  const double length = std::sqrt((p2.Y - p1.Y) * (p2.Y - p1.Y) + (p2.X - p1.X) * (p2.X - p1.X));
  if (cmd == "Line" && n == 2) {
    d_.DefObjToLayer(kLine, d_.CurrentLayer, d_.CurrentLinetype, color);
    d_.AddEnt(kLine, 1);
    ShowAdded();
    State.ClickCount = 0;
  } else if (cmd == "Rectangle" && n == 2) {
    d_.DefObjToLayer(kPolyline, d_.CurrentLayer, d_.CurrentLinetype, color);
    d_.CurrentEntity.Flags = 1;
    d_.AddEnt(kPolyline, 1);
    const EntityHeader rectangle = d_.CurrentEntity;
    const Point3D corners[4] = {
        {p1.X, p1.Y, p1.Z}, {p2.X, p1.Y, p1.Z}, {p2.X, p2.Y, p1.Z}, {p1.X, p2.Y, p1.Z}};
    for (const Point3D& c : corners) {
      d_.DefPoint1 = c;
      d_.AddEnt(kVertex, 1);
    }
    d_.AddEnt(kSeqEnd, 1);
    d_.CurrentEntity = rectangle;
    ShowAdded();
    State.ClickCount = 0;
  } else if (cmd == "Circle" && n == 2) {
    State.RubberRadius = length;
    d_.DefObjToLayer(kCircle, d_.CurrentLayer, d_.CurrentLinetype, color);
    d_.AddEnt(kCircle, 1);
    ShowAdded();
    State.ClickCount = 0;
  } else if (cmd == "Arc") {
    if (n == 2) {
      d_.DefPoint0 = p2;
      State.RubberRadius = length;
    } else if (n == 3) {
      d_.DefObjToLayer(kArc, d_.CurrentLayer, d_.CurrentLinetype, color);
      d_.AddEnt(kArc, 1);
      ShowAdded();
      d_.Display.ScreenPointX = d_.Display.ScreenPointY = 0;
      d_.Display.RubberAnchor = {0, 0, 0, 0};
      State.ClickCount = 0;
    }
  } else if (cmd == "Polyline") {
    PixelBox& r = d_.Display.RubberAnchor;
    r.X1 = r.X2;
    r.Y1 = r.Y2;
    d_.DefPoint1 = ClickPoint;
    d_.AddPolyPoint(ClickPoint.X, ClickPoint.Y, ClickPoint.Z);
  } else if (cmd == "Text") {
    TextRecord& t = d_.CurrentText;
    // A box emptied since the first click places nothing.
    if ((t.Justify == 129 || t.Justify == 257) && !d_.Params.TypedText.empty()) {
      DisplayState& s = d_.Display;
      if (t.Justify == 257) t.Height = s.ScreenToWorldLength(s.WorldToScreenLength(t.Height));
      t.InsPoint.X = p1.X;
      t.InsPoint.Y = p1.Y;
      t.AlignPoint.X = p2.X;
      t.AlignPoint.Y = p2.Y;
      t.Rotation = Nearest(DirectionAngle(t.InsPoint, t.AlignPoint) * 1800 / kDrawPi);
      s.RubberAnchor.X2 = s.WorldToScreenX(p2.X);
      s.RubberAnchor.Y2 = s.WorldToScreenY(p2.Y);
      State.ClickCount = 0;
      AddText();
    }
    if (palette_) palette_->ShowSelect();
  } else if (cmd == "Dist" && n == 2) {
    d_.StatusMessage = T("Độ dài = ") + FormatNumber(length, d_.CoordFormat);
    d_.Status(d_.StatusMessage);
    State.ClickCount = 0;
  }
}

// The cursor's world coordinates and the snap indicator, then the cursor mark and
// the rubber band, which may move the point onto a snap point.
void CommandCore::MouseMove(int button, int shift, float x, float y) {
  (void)shift;
  DisplayState& s = d_.Display;
  const double xw = s.ScreenToWorldX(Nearest(x)), yw = s.ScreenToWorldY(Nearest(y));
  if (panels_) {
    panels_->SetPanelText(1, FormatNumber(xw, d_.CoordFormat) + " , " +
                                 FormatNumber(yw, d_.CoordFormat));
    panels_->SetPanelText(4, OsnapFlags != 0 ? T("Bđ") : std::string());
  }
  if (State.CommandOption == "AutoPan") ZoomCmd(d_, "AutoPan", x, y);
  TrackCursor(x, y);
  DrawRubberBand(button, x, y);
}

void CommandCore::KeyDown(int keyCode, int shift) {
  (void)shift;
  if (keyCode == 46) {
    // Delete erases the selection where it stood before a Move, Copy, Scale or
    // Rotate under way: the edit is taken back first, and the command starts again
    // from its base point.
    if (Carrying()) ResetClicks();
    d_.EraseSelected();
  }
  if (State.CurrentCommand != "Polyline") return;
  if (keyCode == 'C') {
    ClosePolyline();
  } else if (keyCode == 'U') {
    // Nothing to take back from an empty buffer; the first point is never taken back.
    const int32_t count = d_.PolyPointCount();
    if (count == 0) return;
    DisplayState& s = d_.Display;
    if (count > 1) {
      d_.PolyPointX.pop_back();
      d_.PolyPointY.pop_back();
      d_.PolyPointZ.pop_back();
    }
    const int32_t last = d_.PolyPointCount();
    const int32_t xn = s.WorldToScreenX(d_.PolyPointX[last]);
    const int32_t yn = s.WorldToScreenY(d_.PolyPointY[last]);
    PixelBox& r = s.RubberAnchor;
    r.X1 = xn;
    r.Y1 = yn;
  }
}

void CommandCore::DblClick() {
  if (State.CurrentCommand == "Polyline") ClosePolyline();
}

void CommandCore::Click() { d_.Status(d_.StatusMessage); }

void CommandCore::PanelClick(int panel) {
  if (panel == 3) {
    State.CurrentCommand = State.CommandOption = "Layer";
    d_.StatusMessage = T("Lớp");
  } else if (panel == 4) {
    State.CurrentCommand = State.CommandOption = "Osnap";
    d_.StatusMessage = T("Bắt điểm");
  } else {
    return;
  }
  TakeBackUnfinished();
  d_.Status(d_.StatusMessage);
  ShowPaletteFor(d_.StatusMessage);
  if (dialogs_) dialogs_->Open(panel == 3 ? "FrmLayerCtrl" : "FrmOSnapMode");
  if (panel == 4) EraseStandingMark();
}

// A closed polyline needs three points: clicks taken back by U count for none.
// With fewer, C adds nothing and the polyline goes on.
void CommandCore::ClosePolyline() {
  if (d_.PolyPointCount() < 3) return;
  AddPolylineFromBuffer(true);
  DisplayState& s = d_.Display;
  s.ScreenPointX = s.WorldToScreenX(d_.PolyPointX[1]);
  s.ScreenPointY = s.WorldToScreenY(d_.PolyPointY[1]);
  d_.ClearPolyPoints();
  ShowAdded();
  State.ClickCount = 0;
}

}  // namespace qv::draw
