// The "&Sơ đồ lưới" action of the horizontal network editor (data files) and of
// the horizontal design dialog (design files): run on a file whose check with
// its .XY has just passed, it builds the network diagram and shows it in the
// drawing window.
#pragma once

#include <functional>
#include <string>

#include "frmchuyendich.h"
#include "plan_file.h"

namespace qv {

class frmRA2005;

// The action for files of `kind`. The diagram is drawn into the drawing
// window's database and shown zoomed to its extents; while no drawing window
// is installed it is built into a drawing of the action's own and the user is
// told that the drawing window is not available yet. A drawing shown with
// unsaved changes is asked about first (the question of closing it); Hủy
// leaves it as it is and builds nothing.
std::function<void(const std::string& path)> NetworkDiagramAction(
    frmRA2005& window, PlanFileKind kind, DeformationDrawingWindow drawingWindow = {});

}  // namespace qv
