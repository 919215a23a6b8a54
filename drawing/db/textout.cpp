/*
 * Turns a text entity into a drawn string: codes written as "%%" plus digits become single bytes,
 * the font is measured on a Canvas, and the insertion point is moved for the chosen justification
 * before drawing. DrawApiText runs ExpandCharCodes and then MeasureApiText, and draws only if
 * measuring succeeded. MeasureApiText fills the FontSpec and either sets the width, height and
 * width factor for Fit and Align or calls JustifiedOrigin for the other codes. Justification names
 * map to and from their codes through a fixed table whose strings are converted once, on first
 * use.
 */
#include "textout.h"

#include <array>
#include <cmath>
#include <vector>

#include "tcvn3.h"
#include "geometry.h"
#include "textroutines.h"
#include "view.h"

namespace qv::draw {

namespace {

struct JustifyName {
  int16_t code;
  const char* utf8;
};

// Fifteen codes with their display names; the order pairs each code with the entry at the same
// position in Names().
constexpr std::array<JustifyName, 15> kJustifyNames{{
    {17, "Trái"},
    {33, "Phải"},
    {9, "Giữa"},
    {65, "Tâm"},
    {129, "Fit"},
    {257, "Align"},
    {18, "Dưới-Trái"},
    {66, "Dưới-Tâm"},
    {34, "Dưới-Phải"},
    {24, "Giữa-Trái"},
    {72, "Giữa-Tâm"},
    {40, "Giữa-Phải"},
    {20, "Trên-Trái"},
    {68, "Trên-Tâm"},
    {36, "Trên-Phải"},
}};

// Converted on the first call and kept from then on; C++ runs the initialisation of a
// function-local static only once.
const std::array<std::string, 15>& Names() {
  static const std::array<std::string, 15> names = [] {
    std::array<std::string, 15> n;
    for (size_t i = 0; i < n.size(); ++i) n[i] = T(kJustifyNames[i].utf8);
    return n;
  }();
  return names;
}

// The face name as a 32-byte field holds at most 31 bytes.
std::string FaceField(std::string_view face) {
  return std::string(face.substr(0, face.size() < 31 ? face.size() : 31));
}

}  // namespace

// A linear scan; a code absent from the table gives an empty string.
std::string JustifyCodeToName(int code) {
  for (size_t i = 0; i < kJustifyNames.size(); ++i)
    if (kJustifyNames[i].code == code) return Names()[i];
  return {};
}

// Compares against the converted names byte for byte. 0 is not a table code, so it signals no
// match.
int16_t JustifyNameToCode(std::string_view name) {
  for (size_t i = 0; i < kJustifyNames.size(); ++i)
    if (Names()[i] == name) return kJustifyNames[i].code;
  return 0;
}

std::string ExpandCharCodes(std::string_view text) {
  std::vector<std::string> fields;
  const int n = SplitFields(text, "%%", fields);
  // The code reads the split as 1-based, with fields[1] holding the text before the first marker.
  // A single field means there is no marker, and the text is returned exactly as given.
  if (n <= 1) return std::string(text);
  std::string out = fields[1];
  for (int i = 2; i <= n; ++i) {
    const std::string& f = fields[i];
    // Up to three characters are read, and any non-digit among them, or none at all, leaves code
    // at -1. For "065C", code is 65 and "C" follows.
    const std::string digits = f.substr(0, 3);
    int code = -1;
    if (!digits.empty()) {
      code = 0;
      for (char c : digits) {
        if (c < '0' || c > '9') {
          code = -1;
          break;
        }
        code = code * 10 + (c - '0');
      }
    }
    // Not a byte value, so the marker and the whole field go back unchanged: "999b" stays
    // "%%999b".
    if (code < 0 || code > 255) {
      out += "%%";
      out += f;
      continue;
    }
    out += static_cast<char>(static_cast<unsigned char>(code));
    out += f.substr(digits.size());
  }
  return out;
}

void RotateTextPoint(int32_t x, int32_t y, double angle, double sx, double sy, int32_t& px,
                     int32_t& py) {
  RotateScalePoint(x, y, angle, sx, sy, px, py);
}

void JustifiedOrigin(int heightPx, int rotation, int x, int y, int justify, int& insX, int& insY,
                     TextSize size) {
  const double h = heightPx;
  // The first switch sets x from the horizontal part of the code and the second sets y from the
  // vertical part; codes in neither, Fit and Align included, keep the value passed in. With size
  // 40 by 12 and height 10 at (100, 50), code 66 gives (80, 49).
  switch (justify) {
    case 17: case 18: case 20: case 24: insX = x; break;
    case 9: case 65: case 66: case 68: case 72: insX = Nearest(x - size.cx / 2.0); break;
    case 33: case 34: case 36: case 40: insX = Nearest(static_cast<double>(x) - size.cx); break;
    default: break;
  }
  switch (justify) {
    case 17: case 33: case 65: insY = y; break;
    case 18: case 34: case 66: insY = Nearest(y - (size.cy - h) / 2); break;
    case 9: case 24: case 40: case 72: insY = Nearest(h / 2 + y); break;
    case 20: case 36: case 68: insY = Nearest(static_cast<double>(heightPx) + y); break;
    default: break;
  }
  // Rotation is in tenths of a degree, so 900 is a quarter turn.
  if (rotation != 0) RotateTextPoint(x, y, rotation * kDrawPi / 1800, 1, 1, insX, insY);
}

bool MeasureApiText(Canvas& canvas, int justify, int x, int y, std::string_view fontName,
                    int& insX, int& insY, int& heightPx, int rotation, float& widthFactor,
                    std::string_view text, int& widthOut, FontSpec& font, TextSize* measured) {
  // Height and escapement are set before measuring so the measured size reflects them; width 0
  // asks for the font's natural width.
  font.Face = FaceField(fontName);
  font.Escapement = rotation;
  font.Height = heightPx;
  font.Width = 0;
  TextSize size;
  // On failure the caller's insX, insY, height, width and factor are left untouched.
  if (!canvas.MeasureText(font, text, size)) return false;
  if (measured) *measured = size;
  widthOut = size.cx;
  if (justify == kJustifyFit) {
    // A text of no width cannot be stretched: it keeps its width factor.
    if (size.cx == 0) return true;
    // Fit stretches the text to the distance from insX, insY to x, y. 100 pixels over a natural
    // width of 50 gives factor 2, and the font width becomes the factor times the average
    // character width.
    const double dx = static_cast<double>(x) - insX, dy = static_cast<double>(y) - insY;
    const double d = std::sqrt(dx * dx + dy * dy);
    widthFactor = static_cast<float>(d / size.cx);
    int avg = 0;
    if (canvas.AverageCharWidth(font, avg)) font.Width = Nearest(widthFactor * avg);
  } else if (justify == kJustifyAlign) {
    // Align instead scales the height by the distance over the natural width, reports the distance
    // as the width and resets the factor to 1; with no natural width the height is kept.
    const double dx = static_cast<double>(x) - insX, dy = static_cast<double>(y) - insY;
    const int d = Nearest(std::sqrt(dx * dx + dy * dy));
    widthOut = d;
    if (size.cx != 0) heightPx = Nearest(static_cast<double>(d) / size.cx * heightPx);
    widthFactor = 1;
    font.Height = heightPx;
  } else {
    // Only a factor other than 1 asks for the average width, so unstretched text keeps font width
    // 0.
    if (widthFactor != 1.0f) {
      int avg = 0;
      if (canvas.AverageCharWidth(font, avg)) font.Width = Nearest(widthFactor * avg);
    }
    JustifiedOrigin(heightPx, rotation, x, y, justify, insX, insY, size);
  }
  return true;
}

void DrawApiText(Canvas& canvas, Rgb color, int x, int y, int& insX, int& insY,
                 std::string_view text, std::string_view fontName, int justify, int& heightPx,
                 int& widthOut, float& widthFactor, int rotation, TextSize* measured) {
  const std::string t = ExpandCharCodes(text);
  FontSpec font;
  if (!MeasureApiText(canvas, justify, x, y, fontName, insX, insY, heightPx, rotation, widthFactor,
                      t, widthOut, font, measured))
    return;
  // Set again so the drawn font carries the height that MeasureApiText may have changed for Align.
  font.Escapement = rotation;
  font.Height = heightPx;
  canvas.DrawText(font, insX, insY, t, color);
}

}  // namespace qv::draw
