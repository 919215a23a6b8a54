// Text and angle routines shared by the whole main program and the converter.
// Texts are TCVN3 bytes; lengths are byte counts. Angles are radians, X north,
// Y east, azimuths clockwise from north.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The constants as the routines write them: slightly below the true values.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = 1.570796326794895;
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kRho = 206264.806247096;  // seconds per radian

// Trimming removes the blank U+0020 only; a TAB is kept.
std::string_view TrimBlanks(std::string_view s);
std::string_view TrimTrailingBlanks(std::string_view s);

// Fields are numbered from 1; `fields` is resized to count + 1, element 0 is kept
// as it was (empty for a fresh vector).
int SplitFields(std::string_view text, std::string_view delimiters,
                std::vector<std::string>& fields, bool normalise = false);
// A data line split at runs of blanks and TABs into fresh `fields` (element 0
// empty): the split every data file reader uses.
int SplitDataLine(std::string_view line, std::vector<std::string>& fields);
int SplitFixedWidth(std::string_view text, int width, std::vector<std::string>& fields);
std::string Blanks(int n);
// mode 1 right, 2 centred (ties to even), other left; too long gives width "*".
std::string AlignText(int mode, int width, std::string_view text);
int CountOccurrences(std::string_view text, std::string_view part);
double RealMod(double x, double y);
// Any angle (radians) brought into one turn, [0, 2π), whatever its size or
// sign: the one way every value is brought into a turn. Where RealMod(a + 2π,
// 2π) already lands there it gives that, bit for bit.
double IntoTurn(double a);
double AzimuthOf(double dY, double dX);
std::string AngleToDMS5(std::string_view separator, double a);
std::string AngleToDMS2(std::string_view separator, double a);
double RightPerpendicularPoint(double d, double X1, double Y1, double X2, double Y2, double& X,
                               double& Y);
double LeftPerpendicularPoint(double d, double X1, double Y1, double X2, double Y2, double& X,
                              double& Y);

}  // namespace qv
