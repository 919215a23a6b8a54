// The end of a left press (selection box, single pick, the next step of the
// editing commands) and the clicks of Move, Copy, Scale and Rotate.
#include <algorithm>
#include <cmath>
#include <vector>

#include "box_rules.h"
#include "commands.h"
#include "edit_ops.h"
#include "numtext.h"
#include "tcvn3.h"

namespace qv::draw {

void CommandCore::MouseUp(int button, int shift, float x, float y) {
  (void)shift;
  if (button != kLeftButton) return;
  if (State.CommandOption == "Select Objects")
    SelectionBox();
  else if (State.CommandOption == "Select Object")
    SinglePick();
  const std::string& cmd = State.CurrentCommand;
  if (IsTransformCommand(cmd) || cmd == "Hatch" || cmd == "Block")
    State.CommandOption = cmd;
  else if (cmd == "Trim" || cmd == "Extend")
    State.CommandOption = "Select Object";
  EndCursorTracking(x, y);
}

// A box dragged to the left selects what it meets, to the right what lies wholly
// inside; a press without sideways movement picks the first entity under the
// aperture of the press.
void CommandCore::SelectionBox() {
  DisplayState& s = d_.Display;
  const PixelBox r = s.RubberAnchor;
  const int32_t before = d_.Selection.SelectionCount();
  int16_t found;
  if (r.X1 != r.X2) {
    const int32_t vx1 = s.ScreenToVrtX(r.X1), vx2 = s.ScreenToVrtX(r.X2);
    const int32_t vy1 = s.ScreenToVrtY(r.Y1), vy2 = s.ScreenToVrtY(r.Y2);
    const VrtRect box{std::min(vx1, vx2), std::min(vy1, vy2), std::max(vx1, vx2),
                      std::max(vy1, vy2)};
    found = SelectEntities(d_, r.X1 > r.X2 ? "Crossing" : "Window", box);
  } else {
    found = SelectEntities(d_, "Single", Aperture(d_, r.X1, r.Y1));
  }
  // The newly selected entities are shown highlighted.
  if (found == kTrue)
    RedrawArea(d_, AreaOf({d_.Selection.SelectionList.begin() + 1 + before, d_.Selection.SelectionList.end()}));
  State.ClickCount = 0;
  d_.StatusMessage = T("Chọn được ") + std::to_string(d_.Selection.SelectionCount()) + T(" đối tượng");
}

// The pick of one entity under the aperture of the press (Trim, Extend, Break,
// Offset, Divide, Measure).
void CommandCore::SinglePick() {
  DivideOrMeasurePick();
  if (State.CommandOption != "Select Object") return;
  const PixelBox& r = d_.Display.RubberAnchor;
  PickEditTarget(r.X1, r.Y1);
}

bool CommandCore::TakeBox(int index, const char* nameUtf8, double& value, BoxNumberRule rule) {
  if (!palette_) return true;
  const std::optional<double> v = palette_->TakeNumber(index, nameUtf8, rule);
  if (!v) return false;
  value = *v;
  return true;
}

bool CommandCore::EditFirstClick() {
  const std::string& cmd = State.CurrentCommand;
  if (!IsTransformCommand(cmd)) return false;
  // The moving preview starts from the base point.
  const Point3D base{d_.DefPoint2.X, d_.DefPoint2.Y, 0};
  previewX_ = base.X;
  previewY_ = base.Y;
  if (State.CommandOption != cmd) return true;
  InsertParameters& p = d_.InsertParams;
  // Where the selection stands now: Copy leaves it there unhighlighted, Scale and
  // Rotate erase it, Move carries it away.
  const PixelBox sources = AreaOf({d_.Selection.SelectionList.begin() + 1, d_.Selection.SelectionList.end()});
  if (cmd == "Scale" || cmd == "Rotate") {
    // A factor or angle that is not a number changes nothing: the selection stays
    // and the next click is taken as the base point again.
    double fx = p.InsertScaleX, fy = p.InsertScaleY, degrees = p.InsertRotation * 180 / kDrawPi;
    const bool ok = cmd == "Scale" ? TakeBox(0, "Tỷ lệ X", fx, ScaleRule()) &&
                                         TakeBox(1, "Tỷ lệ Y", fy, ScaleRule())
                                   : TakeBox(0, "Góc quay", degrees, AngleRule());
    if (!ok) {
      d_.StatusMessage = T(cmd == "Scale" ? "Hệ số tỷ lệ phải là số" : "Góc quay phải là số");
      d_.Status(d_.StatusMessage);
      State.ClickCount = 0;
      return true;
    }
    // A result the drawing cannot hold (a coordinate beyond the range of its numbers)
    // is refused before anything changes: it could be neither shown nor written.
    const bool keeps = cmd == "Scale"
                           ? SelectionTransformKeepsNumbers(d_, base, 0, fx, fy)
                           : SelectionTransformKeepsNumbers(d_, base, degrees * kDrawPi / 180, 1, 1);
    if (!keeps) {
      d_.StatusMessage = T(cmd == "Scale" ? "Không thu phóng được: với tỷ lệ này"
                                          : "Không quay được: với góc này") +
                         T(" tọa độ hoặc kích thước của đối tượng vượt quá giới hạn số của bản vẽ");
      d_.Status(d_.StatusMessage);
      d_.Host().ShowMessage(d_.StatusMessage);
      State.ClickCount = 0;
      return true;
    }
    KeepPendingEdit();
    CopySelection(d_, true);
    if (cmd == "Scale") {
      p.InsertScaleX = fx;
      p.InsertScaleY = fy;
      ScaleSelection(d_, base, fx, fy);
    } else {
      p.InsertRotation = degrees * kDrawPi / 180;
      RotateSelection(d_, base, p.InsertRotation);
    }
    SelectionToVrt();
  } else {
    KeepPendingEdit();
    if (cmd == "Copy") CopySelection(d_, false);
  }
  TakeInFlight();
  RedrawArea(d_, sources);
  d_.DefPoint1.X = d_.DefPoint2.X = base.X;
  d_.DefPoint1.Y = d_.DefPoint2.Y = base.Y;
  return true;
}

// The click that places the selection: the last shift carries it from where the
// preview last drew it to the click itself, so that it ends exactly there.
bool CommandCore::EditLaterClick() {
  const std::string& cmd = State.CurrentCommand;
  if (!IsTransformCommand(cmd)) return false;
  ShiftForCursor(previewX_, previewY_, d_.DefPoint2.X, d_.DefPoint2.Y);
  PlacePendingEdit();
  ClearSelection(d_);
  Redraw(d_);
  State.ClickCount = 0;
  State.CurrentCommand = "End";
  State.CommandOption.clear();
  return true;
}

}  // namespace qv::draw
