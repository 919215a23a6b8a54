#include "block_ops.h"

#include "display.h"
#include "tcvn3.h"

namespace qv::draw {

bool MakeBlockFromSelection(Drawing& d, const std::string& name) {
  // Checked first: a refused name must not cost the user the entities.
  if (!d.IsUsableBlockName(name)) {
    if (name.empty())
      d.StatusMessage = T("Chưa có tên khối, đối tượng vẫn được chọn");
    else if (d.FindBlock(name) != -1)
      d.StatusMessage = T("Khối ") + name + T(" đã có, đối tượng vẫn được chọn");
    else
      d.StatusMessage = T("Không dùng được tên khối ") + name + T(", đối tượng vẫn được chọn");
    d.Status(d.StatusMessage);
    return false;
  }
  BlockRecord& b = d.CurrentBlock;
  b.BasePoint.X = d.DefPoint1.X;
  b.BasePoint.Y = d.DefPoint1.Y;
  b.Name = name;
  b.LineType = d.CurrentLinetype;
  b.Color = kColorByLayer;
  b.Flags = 1;
  d.AddEnt(kBlock, 1);
  // The block's entities share their world records with the selected entities,
  // which leave the drawing.
  for (int32_t s = 1; s <= d.Selection.SelectionCount(); ++s) {
    const int32_t e = d.Selection.SelectionList[s];
    if (e >= 1 && e <= d.EntityCount()) d.BlockEntities.push_back(d.Entities[e]);
  }
  d.EraseSelected();
  RebuildView(d, d.Display.Picture);
  d.AddEnt(kEndBlk, 1);
  return true;
}

}  // namespace qv::draw
