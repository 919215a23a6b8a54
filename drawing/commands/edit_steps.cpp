// The steps of Divide, Measure, Block and Hatch that follow a pick or a selection.
#include <cmath>
#include <string>
#include <vector>

#include "block_ops.h"
#include "commands.h"
#include "edit_ops.h"
#include "hatch.h"
#include "numtext.h"
#include "tcvn3.h"

namespace qv::draw {

namespace {

// More points than this along one entity is a mistyped count or length, not a
// drawing: adding them would only exhaust the memory.
constexpr double kMaxMarkPoints = 100000;

}  // namespace

void CommandCore::DivideOrMeasurePick() {
  const std::string& cmd = State.CurrentCommand;
  if (State.CommandOption != "Select Object" || (cmd != "Divide" && cmd != "Measure")) return;
  const PixelBox& r = d_.Display.RubberAnchor;
  const bool picked = SelectEntities(d_, "Single", Aperture(d_, r.X1, r.Y1)) == kTrue;
  EntityHeader target;
  if (picked) {
    target = d_.Entities[d_.Selection.SelectionList.back()];
    RedrawArea(d_, AreaOf({d_.Selection.SelectionList.back()}));
  }
  if (State.ClickCount != 1) return;
  const int32_t count = d_.EntityCount();
  double value = 0;
  const bool divide = cmd == "Divide";
  if (!(divide ? TakeBox(0, "Số đoạn", value, {BoxNumberKind::Whole}) : TakeBox(0, "Độ dài", value))) {
    // A count or length that is not one number divides nothing; the step stays, so
    // that the next click picks again with the box put right.
    Deselect();
    State.ClickCount = 0;
    return;
  }
  if (divide) {
    d_.Params.DivideCount = Nearest(value);
    d_.StatusMessage = std::to_string(d_.Params.DivideCount) + T(" phần");
    if (picked && d_.Params.DivideCount > 0) {
      if (d_.Params.DivideCount > kMaxMarkPoints)
        d_.StatusMessage = T("Quá nhiều điểm (hơn 100000), không chia đối tượng");
      else
        DivideEntity(d_, target, d_.Params.DivideCount);
    }
  } else {
    d_.Params.MeasureLength = value;
    d_.StatusMessage = T("Chiều dài =") + GeneralNumber(value);
    if (picked && value > 0) {
      if (PathLength(d_, target) / value > kMaxMarkPoints)
        d_.StatusMessage = T("Quá nhiều điểm (hơn 100000), không chia đối tượng");
      else
        MeasureEntity(d_, target, value);
    }
  }
  State.CommandOption.clear();
  // The points added are shown; the pick's highlight goes.
  std::vector<int32_t> added;
  for (int32_t e = count + 1; e <= d_.EntityCount(); ++e) added.push_back(e);
  RedrawArea(d_, AreaOf(added));
  Deselect();
  State.ClickCount = 0;
}

void CommandCore::BlockClick() {
  if (State.CommandOption != "Block") return;
  // The dialog leaves the base point in DefPoint1 and the name in CurrentBlockName.
  // Cancelled, it makes no block: the selection stays as it is, and the name that an
  // OK without one emptied before is the one the next insert offers again.
  const std::string name = d_.Params.CurrentBlockName;
  if (dialogs_ && dialogs_->Open("FrmBlockMake")) {
    MakeBlockFromSelection(d_, d_.Params.CurrentBlockName);
  } else {
    d_.Params.CurrentBlockName = name;
    d_.StatusMessage = T("Không tạo khối, đối tượng vẫn được chọn");
    d_.Status(d_.StatusMessage);
  }
  State.ClickCount = 0;
  State.CurrentCommand = "End";
  State.CommandOption.clear();
}

void CommandCore::HatchClick() {
  if (State.CommandOption != "Hatch") return;
  // The boundaries lose their highlight (the hatch redraws only when it made lines).
  const PixelBox boundaries = AreaOf({d_.Selection.SelectionList.begin() + 1, d_.Selection.SelectionList.end()});
  double angle = 1;
  HatchSelection(d_, 10.0, angle, State.HatchCounter);
  RedrawArea(d_, boundaries);
  State.ClickCount = 0;
  State.CurrentCommand = "End";
  State.CommandOption.clear();
}

}  // namespace qv::draw
