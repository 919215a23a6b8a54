// Text output of the drawing: justification codes and their names, character codes
// written as "%%" and three digits, and the measuring and drawing of a text on a
// canvas with its origin worked out from the alignment point and the justification.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "canvas.h"

namespace qv::draw {

// The 15 justifications: a horizontal part (16 left, 64 centre, 32 right) plus a
// vertical part (1 baseline, 2 bottom, 8 middle, 4 top), or 9, 129 (fit), 257 (aligned).
enum JustificationCode : int16_t {
  kJustifyLeft = 17,
  kJustifyRight = 33,
  kJustifyMiddle = 9,
  kJustifyCentre = 65,
  kJustifyFit = 129,
  kJustifyAlign = 257,
  kJustifyBottomLeft = 18,
  kJustifyBottomCentre = 66,
  kJustifyBottomRight = 34,
  kJustifyMiddleLeft = 24,
  kJustifyMiddleCentre = 72,
  kJustifyMiddleRight = 40,
  kJustifyTopLeft = 20,
  kJustifyTopCentre = 68,
  kJustifyTopRight = 36,
};

// The Vietnamese name of a code (TCVN3 bytes); empty for a value not in the table.
std::string JustifyCodeToName(int code);
// The code whose name equals `name` exactly (TCVN3, case-sensitive); 0 otherwise.
int16_t JustifyNameToCode(std::string_view name);

// "%%" followed by three digits stands for the byte of that code ("AB%%065C" is
// "ABAC"). A text without "%%" is returned unchanged. A marker followed by no
// number in 0..255 is kept as written.
std::string ExpandCharCodes(std::string_view text);

// (px, py) scaled about (0, 0) by (sx, sy), then turned about (x, y) by `angle`
// radians, anticlockwise as seen on the screen (y down), to whole pixels.
void RotateTextPoint(int32_t x, int32_t y, double angle, double sx, double sy, int32_t& px,
                     int32_t& py);

// The origin (left end of the baseline) of a justified text of extent (cx, cy) whose
// alignment point is (x, y); other codes leave (insX, insY) as passed. A rotated text
// has its origin turned about the alignment point.
void JustifiedOrigin(int heightPx, int rotation, int x, int y, int justify, int& insX, int& insY,
                     TextSize size);

// The measuring half of DrawApiText: fills `font` (face, height, width, escapement),
// sets widthOut to the natural width and, by the justification, the origin (insX,
// insY), the width factor (fit) or the height (aligned); `measured`, when given,
// gets the canvas's measure at the height asked for. False when the font cannot
// be made: nothing is changed then.
bool MeasureApiText(Canvas& canvas, int justify, int x, int y, std::string_view fontName,
                    int& insX, int& insY, int& heightPx, int rotation, float& widthFactor,
                    std::string_view text, int& widthOut, FontSpec& font,
                    TextSize* measured = nullptr);

// Draws `text` (TCVN3, character codes expanded here) in `fontName` at the origin
// worked out from the alignment point (x, y) and `justify`; the origin comes back in
// (insX, insY) and the width in pixels in widthOut. For fit (129) and aligned (257)
// texts (insX, insY) is read as the start point and (x, y) is the end point.
// `measured`, when given, gets the text's measure (see MeasureApiText).
void DrawApiText(Canvas& canvas, Rgb color, int x, int y, int& insX, int& insY,
                 std::string_view text, std::string_view fontName, int justify, int& heightPx,
                 int& widthOut, float& widthFactor, int rotation, TextSize* measured = nullptr);

}  // namespace qv::draw
