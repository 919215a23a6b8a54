#include "block_ops.h"

#include "display.h"
#include "tcvn3.h"

namespace qv::draw {

namespace {

// A block name as the DXF file holds it and its readers compare it.
std::string FileKey(std::string_view name) {
  std::string key(name);
  BlankDxfControls(key);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

}  // namespace

std::string BlockNameRefusal(const Drawing& d, const std::string& name) {
  if (name.empty()) return T("Chưa có tên khối");
  if (d.FindBlock(name) != -1) return T("Khối ") + name + T(" đã có");
  if (name.front() == '*' || !d.IsUsableBlockName(name)) return T("Không dùng được tên khối ") + name;
  const std::string key = FileKey(name);
  for (int32_t k = 1; k <= d.BlockCount(); ++k)
    if (FileKey(d.Blocks[k].Name) == key)
      return T("Tên khối ") + name + T(" trùng với khối ") + d.Blocks[k].Name + T(" khi ghi ra tệp DXF");
  return {};
}

bool MakeBlockFromSelection(Drawing& d, const std::string& name) {
  // Checked first: a refused name must not cost the user the entities.
  if (const std::string why = BlockNameRefusal(d, name); !why.empty()) {
    d.StatusMessage = why + T(", đối tượng vẫn được chọn");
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
