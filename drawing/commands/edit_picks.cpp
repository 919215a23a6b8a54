// The single picks of the commands that work on one target entity: Trim and Extend
// (against the edges selected before), Break, and Offset (picked, then offset by
// the palette's distance on the second click).
#include <cmath>

#include "commands.h"
#include "edit_ops.h"
#include "tcvn3.h"
#include "trim_ops.h"

namespace qv::draw {

void CommandCore::PickEditTarget(int32_t x, int32_t y) {
  const std::string& cmd = State.CurrentCommand;
  const bool trim = cmd == "Trim", extend = cmd == "Extend", brk = cmd == "Break";
  if (trim || extend || brk) {
    if (SelectEntities(d_, "Single", Aperture(d_, x, y)) == kTrue) {
      const int32_t target = d_.Selection.SelectionList.back();
      if (trim) TrimEntity(d_, d_.DefPoint1.X, d_.DefPoint1.Y);
      if (extend) ExtendEntity(d_, d_.DefPoint1.X, d_.DefPoint1.Y);
      if (brk) BreakEntity(d_, d_.DefPoint1.X, d_.DefPoint1.Y, d_.DefPoint2.X, d_.DefPoint2.Y);
      // A break keeps its target selected: it is shown highlighted.
      if (brk) RedrawArea(d_, AreaOf({target}));
    }
    // A miss counts no click either: the next click is a first click again, with
    // its own pixel and point.
    State.ClickCount = 0;
    return;
  }
  if (cmd != "Offset") return;
  const int32_t before = d_.Selection.SelectionCount();
  if (SelectEntities(d_, "Single", Aperture(d_, x, y)) == kTrue)
    RedrawArea(d_, AreaOf({d_.Selection.SelectionList.begin() + 1 + before, d_.Selection.SelectionList.end()}));
  if (State.ClickCount != 2) return;
  double distance = d_.Params.OffsetDistance;
  const bool numeric = TakeBox(0, "Khoảng cách", distance);
  if (numeric) {
    d_.Params.OffsetDistance = distance;
  } else {
    // A distance that is no number offsets nothing.
    d_.StatusMessage = T("Khoảng cách phải là một số");
    d_.Status(d_.StatusMessage);
  }
  if (numeric && d_.Selection.SelectionCount() > 0) {
    const EntityHeader target = d_.Entities[d_.Selection.SelectionList.back()];
    const int32_t count = d_.EntityCount();
    d_.CurrentEntity = target;
    OffsetEntity(d_, distance > 0 ? 1 : (distance < 0 ? -1 : 0), std::fabs(distance));
    if (d_.EntityCount() > count) {
      d_.CurrentEntity = d_.Entities[d_.EntityCount()];
      ShowAdded();
    }
    d_.CurrentEntity = target;
  }
  Deselect();
  State.ClickCount = 0;
}

}  // namespace qv::draw
