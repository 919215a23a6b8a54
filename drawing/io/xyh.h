// XYH point lines: fields named by a template of tokens joined by "_".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace qv::draw {

// Parses one point line by the template (tokens "Tên"/"Name", "X", "Y", "H"/"Z",
// "Mã"/"Code"; any other token passes its field over). Results are cleared first; a
// token beyond the line's fields leaves its result cleared. A number field that is
// not a number gives the value of its leading number (0 when none) and the returned
// text names it; the result is empty when every number field read as a number.
std::string LineInPutXYH(std::string_view OrderTp, std::string_view TextLine, std::string& TenDiem,
                         double& x, double& y, double& H, std::string& Code);

// The same for cross-section lines, with the further tokens "S", "Hmn", "HL", "HR"
// and "HVL". Always false; `problem` (when given) receives what LineInPutXYH returns.
bool LineInPutSectionXYH(std::string_view OrderTp, std::string_view TextLine, std::string& TenDiem,
                         double& S, double& x, double& y, double& H, std::string& Code,
                         double& Hmn, double& HL, double& HR, double& HVL,
                         std::string* problem = nullptr);

// Adds points 1..PntsCount of the arrays (element 0 unused) to the drawing, mode 0,
// nothing drawn: the names on layer "TenDiem" (colour 1) and the heights (".00") on
// "Docao" (colour 2) at (txtDX + y, txtDY + x), the codes on "MaDiem" (colour 3) at
// the point, the points on layer LaOfPnts (colour 3) and, when ViewType is not 0, an
// open polyline through them. Survey X (north) is drawing y. A count beyond the
// shortest array is cut to it.
void MakePntsEntsFromXYH(Drawing& d, int32_t ViewType, double txtHeight, std::string_view LaOfPnts,
                         double txtDX, double txtDY, const std::vector<std::string>& TenDiem,
                         const std::vector<double>& x, const std::vector<double>& y,
                         const std::vector<double>& H, const std::vector<std::string>& Code,
                         int32_t PntsCount);

}  // namespace qv::draw
