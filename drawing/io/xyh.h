// XYH point lines: fields named by a template of tokens joined by "_".
#pragma once

#include <string>
#include <string_view>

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

}  // namespace qv::draw
