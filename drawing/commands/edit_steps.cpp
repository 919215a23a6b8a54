// The steps of Divide, Measure, Block and Hatch that follow a pick or a selection.
#include <cmath>
#include <string>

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
    if (Canvas* c = Picture()) HighlightSelection(d_, *c);
  }
  if (State.ClickCount != 1) return;
  double value = palette_ ? LeadingValue(palette_->BoxText(0)) : 0;
  if (!std::isfinite(value)) value = 0;
  if (cmd == "Divide") {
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
  ClearSelection(d_);
  State.ClickCount = 0;
}

void CommandCore::BlockClick() {
  if (State.CommandOption != "Block") return;
  // The dialog leaves the base point in DefPoint1 and the name in CurrentBlockName.
  if (dialogs_) dialogs_->Open("FrmBlockMake");
  MakeBlockFromSelection(d_, d_.Params.CurrentBlockName);
  State.ClickCount = 0;
  State.CurrentCommand = "End";
  State.CommandOption.clear();
}

void CommandCore::HatchClick() {
  if (State.CommandOption != "Hatch") return;
  if (Canvas* c = Picture()) c->SetDrawMode(DrawMode::Copy);
  double angle = 1;
  HatchSelection(d_, 10.0, angle, State.HatchCounter);
  State.ClickCount = 0;
  State.CurrentCommand = "End";
  State.CommandOption.clear();
}

}  // namespace qv::draw
