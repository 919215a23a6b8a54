// Faces the program names and the installed faces that stand for them. Shared by
// the shell's windows, the drawing's canvas and the converter's window.
#pragma once

#include <QFont>
#include <QString>

namespace qv {

// A close installed face for a face the program names: ".VnCourier New" and
// ".VnCourier NewH" a fixed-pitch face (the "H" face shows capitals), "RO Zidu
// Ruvuv" and ".vnarial" a sans face, "Elephant" a serif face. A point size of 0
// leaves the size alone.
QFont MapFontFace(const QString& face, double pointSize);

}  // namespace qv
