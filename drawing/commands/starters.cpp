/*
 * Holds the fixed tables of menu items and toolbar buttons that start drawing commands, and gives
 * them out read-only: MenuStarters and ToolButtons hand over the whole tables in menu and toolbar
 * order, and FindMenuStarter and FindToolButton look up one entry by its item name or button key.
 * Each menu entry gives the command, its option, the prompt, two flags and an action, plus a
 * dialog form for the dialog entries. Going by the command test, the first flag sends the prompt
 * to the status bar and the second shows it on the option palette. Lookups return pointers into
 * static storage, so they never dangle.
 */
#include <array>

#include "commands.h"

namespace qv::draw {
namespace {

using A = StarterAction;
// Used where an entry leaves a part as it was: Redraw keeps the running command's prompt and
// palette by giving U for both.
constexpr std::string_view U = kUnchanged;
// The box selection several commands begin with; the Break toolbar button uses it, which the
// command test checks.
constexpr std::string_view kSelObjs = "Select Objects";
// The single-object pick; the Break menu item starts with it, unlike the Break button.
constexpr std::string_view kSelObj = "Select Object";

// Menu items that start a command, in menu order.
constexpr std::array kMenuStarters = {
    MenuStarter{"mnuFileSaveDXF", "Save", "DXF", U, false, false, A::kOther},
    MenuStarter{"mnuFilePrint", "Plot", "Show", U, false, false, A::kOther},
    MenuStarter{"mnuFileExit", U, U, U, false, false, A::kOther},
    // A redraw changes no view: the running command goes on as it was, with its
    // prompt and its palette.
    MenuStarter{"mnuViewRedraw", U, U, U, false, false, A::kRedraw},
    MenuStarter{"mnuViewZoomWindow", "Zoom", "Window", "Hiện theo cửa sổ tùy chọn", true, true},
    MenuStarter{"mnuViewZoomDynamic", "Zoom", "Dynamic", "Hiện theo cửa sổ di động", true, true},
    MenuStarter{"mnuViewZoomPlus", "Zoom", "Plus", "Phóng to", true, true},
    MenuStarter{"mnuViewZoomMinus", "Zoom", "Minus", "Thu nhỏ", true, true},
    MenuStarter{"mnuViewZoomPrevious", "Zoom", "Previous", "Hiện lại trạng thái cũ", false, true,
                A::kZoomPrevious},
    MenuStarter{"mnuViewZoomExtents", "Zoom", "Extents", "Hiện vừa khít màn hình", true, true,
                A::kZoomExtents},
    MenuStarter{"mnuViewZoomVmax", "Zoom", "Vmax", "Hiện toàn bộ nhanh nhất", false, true,
                A::kZoomVmax},
    // The pans are view commands as the zooms are: they interrupt the running
    // command, which the right button takes up again.
    MenuStarter{"mnuViewPan", "Zoom", "Pan", "Trượt", true, false},
    MenuStarter{"mnuViewAutoPan", "Zoom", "AutoPan", U, false, false},
    MenuStarter{"mnuFormatLayerCtrl", "Layer", "Layer", "Lớp", false, true, A::kDialog,
                "FrmLayerCtrl"},
    MenuStarter{"mnuFormatColorPallete", "Color", "Color", "Bảng màu", false, true, A::kOther},
    MenuStarter{"mnuFormatLType", "LineType", "LineType", "Chọn kiểu đường", false, true,
                A::kDialog, "FrmSelectLType"},
    MenuStarter{"mnuFormatTextStyle", "TextStyle", "TextStyle", "Tạo kiểu chữ", false, true,
                A::kDialog, "FrmTextStyle"},
    MenuStarter{"MnuDrawPoint", "Point", "Point", "Vẽ điểm", false, true},
    MenuStarter{"MnuDrawLine", "Line", "Line", "Vẽ đoạn thẳng", false, true},
    MenuStarter{"MnuDrawPolyline", "Polyline", "Polyline", "Vẽ đa giác", false, true},
    MenuStarter{"MnuDrawRectangle", "Rectangle", "Rectangle", "Vẽ hình chữ nhật", false, true},
    MenuStarter{"MnuDrawArc", "Arc", "Arc", "Vẽ cung tròn", false, true},
    MenuStarter{"MnuDrawCircle", "Circle", "Circle", "Vẽ đường tròn", false, true},
    MenuStarter{"MnuDrawSpline", "Spline", "Spline", "Vẽ Spline", false, true},
    MenuStarter{"MnuDrawText", "Text", "Text", "Vẽ văn bản", false, true},
    MenuStarter{"MnuDrawBlockMake", "Block", kSelObjs, "Tạo khối", true, true},
    MenuStarter{"MnuDrawBlockInsert", "Insert", "Insert", "Chèn khối", true, true},
    MenuStarter{"MnuDrawHatch", "Hatch", kSelObjs, U, false, false},
    MenuStarter{"mnuModifyTrim", "Trim", kSelObjs, "Chọn cạnh để xén...", true, true},
    MenuStarter{"mnuModifyBreak", "Break", kSelObj, "Select Object", true, false},
    MenuStarter{"mnuModifyExtend", "Extend", kSelObjs, "Kéo dài đối tượng...", true, true},
    MenuStarter{"mnuModifyMove", "Move", kSelObjs, "Dịch chuyển đối tượng ...", true, true},
    MenuStarter{"mnuModifyCopy", "Copy", kSelObjs, "Sao chép đối tượng ...", false, true},
    MenuStarter{"mnuModifyScale", "Scale", kSelObjs, "Thu phóng đối tượng ...", true, true},
    MenuStarter{"mnuModifyRotate", "Rotate", kSelObjs, "Quay đối tượng ...", true, true},
    MenuStarter{"mnuModifyOffset", "Offset", kSelObj, "Dựng song song ...", true, true},
    MenuStarter{"mnuModifyDivide", "Divide", kSelObj, "Chia đối tượng ", false, true},
    MenuStarter{"mnuModifyMeasure", "Measure", kSelObj, "Đo đối tượng theo chiều dài cho trước",
                true, true},
    MenuStarter{"mnuTienIchList", "ChonList", "List", "Hiện thông tin đối tượng", true, true},
    MenuStarter{"mnuTienIchDist", "Dist", "Dist", "Đo chiều dài", true, true},
};

// The toolbar, left to right (separators left out).
constexpr std::array kToolButtons = {
    ToolButton{"ZoomPlus", "Plus", "Phóng to", "Phóng to"},
    ToolButton{"ZoomMinus", "Minus", "Thu nhỏ", "Thu nhỏ"},
    ToolButton{"ZoomPrevious", "Previous", "Hiện trạng thái cũ", "Hiện lại trạng thái trước"},
    ToolButton{"ZoomExtents", "Extents", "Hiện vừa vặn cửa sổ", U},
    ToolButton{"ZoomPan", "Pan", "Trượt", "Trượt"},
    ToolButton{"ZoomWindow", "Window", "Hiện theo khung ", "Hiện theo cửa sổ tùy chọn"},
    ToolButton{"ZoomVmax", "Vmax", "Hiện toàn bộ nhanh nhất", "Hiện nhanh nhất"},
    ToolButton{"ZoomDynamic", "Dynamic", "Hiện theo cửa sổ động", "Hiện theo cửa sổ động"},
    ToolButton{"Select", kSelObjs, "Chọn đối tuợng", "Chọn đối tượng"},
    ToolButton{"Point", "Point", "Vẽ điểm", "Vẽ điểm"},
    ToolButton{"Line", "Line", "Vẽ đoạn thẳng", "Vẽ đoạn thẳng"},
    ToolButton{"Polyline", "Polyline", "Vẽ đường đa giác", "Vẽ đa giác"},
    ToolButton{"Rectangle", "Rectangle", "Vẽ hình chữ nhật", "Vẽ hình chữ nhật"},
    ToolButton{"Arc", "Arc", "Vẽ cung tròn", "Vẽ cung tròn"},
    ToolButton{"Circle", "Circle", "Vẽ đường tròn", "Vẽ đường tròn"},
    ToolButton{"Text", "Text", "Xâu ký tự", "Vẽ xâu ký tự"},
    ToolButton{"Layer", "Layer", "Bảng điều khiển lớp", "Lớp"},
    ToolButton{"Color", "Color", "Bảng màu", "Bảng màu"},
    ToolButton{"LType", "LType", "Kiểu đường", "Kiểu đường"},
    ToolButton{"TextStyle", "TextStyle", "Kiểu chữ", "Kiểu chữ"},
    ToolButton{"Erase", kSelObjs, "Xóa đối tượng", "Xóa đối tượng"},
    ToolButton{"Trim", kSelObjs, "Xén đối tượng", "Xén đối tượng"},
    ToolButton{"Break", kSelObjs, "Xén một phần đối tượng", "Xén một phần đối tượng"},
    ToolButton{"Extend", kSelObjs, "Kéo dài đối tượng", "Kéo dài đối tượng"},
    ToolButton{"Move", kSelObjs, "Dịch chuyển đối tượng", "Dịch chuyển đối tượng"},
    ToolButton{"Copy", kSelObjs, "Sao chép đối tượng", "Sao chép đối tượng"},
    ToolButton{"Scale", kSelObjs, "Thu phóng đối tượng", "Thu phóng đối tượng"},
    ToolButton{"Rotate", kSelObjs, "Quay đối tượng", "Quay đối tượng"},
    ToolButton{"Offset", kSelObj, "Dựng đối tượng song song", "Dựng đối tượng song song"},
    ToolButton{"Divide", kSelObj, "Chia đều đối tượng", "Chia đều đối tượng"},
    ToolButton{"Measure", kSelObj, "Chia đối tượng theo khoảng cách",
               "Chia đối tượng theo khoảng cách"},
};

}  // namespace

// The views cover the static arrays, so they stay valid for the whole run; the command test
// expects 31 buttons, so adding or removing one changes that count.
std::span<const MenuStarter> MenuStarters() { return kMenuStarters; }
std::span<const ToolButton> ToolButtons() { return kToolButtons; }

// A linear scan where the first exact match wins. The comparison is case-sensitive, and the items
// mix "Mnu" and "mnu" prefixes, so a caller must pass the name exactly as it is in the table.
const MenuStarter* FindMenuStarter(std::string_view item) {
  for (const MenuStarter& s : kMenuStarters)
    if (s.Item == item) return &s;
  // An unknown item gives nullptr, and the caller has to check for it before using the entry.
  return nullptr;
}

// Works like FindMenuStarter: exact, case-sensitive keys such as "ZoomPlus", first match wins, and
// nullptr for a key not in the table.
const ToolButton* FindToolButton(std::string_view key) {
  for (const ToolButton& b : kToolButtons)
    if (b.Key == key) return &b;
  return nullptr;
}

}  // namespace qv::draw
