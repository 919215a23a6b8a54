// Numbers as DXF value text.
#pragma once

#include <string>

namespace qv::draw {

// Appends v with at most 15 significant digits, "." as decimal point, no trailing
// zeros and no point for a whole value; plain decimals while the first significant
// digit stands at 10^-15 .. 10^14, otherwise a power of ten ("1E-20", "1.5E+20").
// The same text as GeneralNumber, without building a string per number, except
// for the largest doubles, whose 15 digits rounded up would read back as infinite:
// they are written as 1.79769313486231E+308.
void AppendDxfReal(std::string& out, double v);

// A number value line of the writer: one blank before a value that is not negative
// (the place of the sign) or "-" before a negative one, the digits, one blank.
void AppendDxfNumberLine(std::string& out, double v);

}  // namespace qv::draw
