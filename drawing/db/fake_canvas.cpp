/*
 * Implements the recording canvas. Each drawing call either appends a short text, built with Hex
 * and Ints, to Calls through Add, or only bumps Count when Record is off. State setters record
 * their call but are not counted when Record is off; shape and text calls are counted either way.
 * Text metrics come from CharWidth alone. FailFonts makes every text call fail before anything is
 * recorded or counted.
 */
#include "fake_canvas.h"

#include <cstdio>

namespace qv::draw {

namespace {

std::string Hex(Rgb c) {
  char buf[16];
  // Only the low 24 bits print, as six upper-case hex digits: 0x1FF0000 gives "FF0000".
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
  return buf;
}

std::string Ints(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += " " + std::to_string(v);
  return s;
}

}  // namespace

void FakeCanvas::Add(std::string call) {
  // Count rises for every call passed here, whether it is recorded or not.
  ++Count;
  if (Record) Calls.push_back(std::move(call));
}

std::vector<std::string> FakeCanvas::Only(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& c : Calls)
    if (std::string_view(c).substr(0, prefix.size()) == prefix) out.push_back(c);
  return out;
}

void FakeCanvas::SetDrawMode(DrawMode mode) {
  mode_ = mode;
  if (Record) Add(mode == DrawMode::Xor ? "Mode Xor" : "Mode Copy");
}

void FakeCanvas::SetPen(PenStyle style, Rgb color) {
  style_ = style;
  color_ = color;
  if (Record) Add(std::string("Pen ") + (style == PenStyle::Dotted ? "Dotted " : "Solid ") + Hex(color));
}

void FakeCanvas::SetFill(bool filled, Rgb color) {
  if (Record) Add(filled ? "Fill " + Hex(color) : std::string("Fill none"));
}

void FakeCanvas::SetClip(int l, int t, int r, int b) {
  if (Record) Add("Clip" + Ints({l, t, r, b}));
}

void FakeCanvas::ResetClip() {
  if (Record) Add("Clip none");
}

void FakeCanvas::Clear(Rgb color) {
  if (Record) Add("Clear " + Hex(color));
}

void FakeCanvas::Line(int x1, int y1, int x2, int y2) {
  if (Record) Add("Line" + Ints({x1, y1, x2, y2}));
  else ++Count;
}

void FakeCanvas::SetPixel(int x, int y, Rgb color) {
  if (Record) Add("Pixel" + Ints({x, y}) + " " + Hex(color));
  else ++Count;
}

void FakeCanvas::Rectangle(int l, int t, int r, int b) {
  if (Record) Add("Rectangle" + Ints({l, t, r, b}));
  else ++Count;
}

void FakeCanvas::Ellipse(int l, int t, int r, int b) {
  if (Record) Add("Ellipse" + Ints({l, t, r, b}));
  else ++Count;
}

void FakeCanvas::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  if (Record) Add("Arc" + Ints({l, t, r, b, xs, ys, xe, ye}));
  else ++Count;
}

int FakeCanvas::CharWidth(const FontSpec& font) {
  if (font.Width > 0) return font.Width;
  // Height 15 gives 7; Height 1 gives 0, which is raised to 1.
  const int w = font.Height / 2;
  return w < 1 ? 1 : w;
}

bool FakeCanvas::MeasureText(const FontSpec& font, std::string_view tcvn3, TextSize& size) {
  if (FailFonts) return false;
  // The width is per byte of the text: 3 bytes at width 7 give 21.
  size.cx = CharWidth(font) * static_cast<int>(tcvn3.size());
  // Height 15 gives 15 + 3 = 18.
  size.cy = font.Height + font.Height / 4;
  return true;
}

bool FakeCanvas::AverageCharWidth(const FontSpec& font, int& width) {
  if (FailFonts) return false;
  width = CharWidth(font);
  return true;
}

bool FakeCanvas::DrawText(const FontSpec& font, int x, int y, std::string_view tcvn3, Rgb color) {
  if (FailFonts) return false;
  if (Record)
    Add("Text" + Ints({x, y}) + " h" + std::to_string(font.Height) + " w" +
        std::to_string(font.Width) + " r" + std::to_string(font.Escapement) + " " + Hex(color) +
        " " + font.Face + " '" + std::string(tcvn3) + "'");
  else
    ++Count;
  return true;
}

}  // namespace qv::draw
