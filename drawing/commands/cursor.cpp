// Cursor marks, snap marker and rubber band: the transient figures drawn over the
// drawing as the mouse moves. Each is drawn in XOR mode and remembered where it
// stands, so that drawing it again there takes it off; a full repaint moves the
// remembered positions off the picture.
#include <cmath>

#include "commands.h"
#include "edit_ops.h"
#include "numtext.h"
#include "snap.h"

namespace qv::draw {

namespace {
constexpr Rgb kWhite = MakeRgb(255, 255, 255);
constexpr PixelPoint kOffPicture{-1000, -1000};

bool IsSelectingStep(const std::string& option) {
  return option == "Select Objects" || option == "Select Object" || option == "List" ||
         option == "Area";
}

bool IsDrawingStep(const std::string& option) {
  return option == "Point" || option == "Line" || option == "Rectangle" || option == "Polyline" ||
         option == "Circle";
}

bool IsEditStep(const std::string& option) {
  return option == "Move" || option == "Copy" || option == "Scale" || option == "Rotate";
}

void XorPen(Canvas& c, PenStyle style, Rgb color) {
  c.SetPen(style, color);
  c.SetDrawMode(DrawMode::Xor);
}
}  // namespace

void CommandCore::DrawCursorMark(int32_t x, int32_t y, std::string_view kind) {
  Canvas* c = Picture();
  if (!c) return;
  const PixelPoint m = d_.Display.CursorMark;
  if (kind == "Crosshair") {
    c->Rectangle(m.X - 6, m.Y - 6, m.X + 7, m.Y + 7);
    c->Line(m.X, 0, m.X, c->Height());
    c->Line(0, m.Y, c->Width(), m.Y);
  } else if (kind == "DynamicWindowResize") {
    const double tip = m.X + d_.Display.DynWindowWidth / 2.0;
    const int32_t cx = Nearest(tip);
    c->Line(Nearest(tip - 30), m.Y, cx, m.Y);
    c->Line(cx, m.Y, Nearest(tip - 10), m.Y - 5);
    c->Line(cx, m.Y, Nearest(tip - 10), m.Y + 5);
  } else if (kind == "DynamicWindowMove") {
    c->Line(m.X - 24, m.Y - 24, m.X + 24, m.Y + 24);
    c->Line(m.X - 24, m.Y + 24, m.X + 24, m.Y - 24);
  } else if (kind == "Osnap") {
    c->Line(x, y - 20, x, y + 20);
    c->Line(x - 20, y, x + 20, y);
  }
}

void CommandCore::DrawApertureBox() {
  const PixelPoint m = d_.Display.CursorMark;
  if (Canvas* c = Picture()) c->Rectangle(m.X - 6, m.Y - 6, m.X + 7, m.Y + 7);
}

void CommandCore::EraseCrosshair() {
  if (Canvas* c = Picture()) {
    XorPen(*c, PenStyle::Solid, kWhite);
    DrawCursorMark(0, 0, "Crosshair");
  }
  d_.Display.CursorMark = kOffPicture;
  markKind_.clear();
}

void CommandCore::EraseApertureBox() {
  if (Canvas* c = Picture()) {
    XorPen(*c, PenStyle::Solid, kWhite);
    DrawApertureBox();
  }
  d_.Display.CursorMark = kOffPicture;
  markKind_.clear();
}

// Whatever cursor mark stands is taken off, so that a mark of another kind (or
// none) never leaves the old one on the picture.
void CommandCore::EraseStandingMark() {
  if (markKind_ == "Crosshair") {
    EraseCrosshair();
  } else if (markKind_ == "Aperture") {
    EraseApertureBox();
  } else {
    if (Canvas* c = Picture(); c && !markKind_.empty()) {
      XorPen(*c, PenStyle::Solid, kWhite);
      DrawCursorMark(0, 0, markKind_);
    }
    d_.Display.CursorMark = kOffPicture;
    markKind_.clear();
  }
}

void CommandCore::EraseCursorMarks() {
  EraseStandingMark();
  DisplayState& s = d_.Display;
  if (s.SnapMark.X != kOffPicture.X || s.SnapMark.Y != kOffPicture.Y) {
    if (Canvas* c = Picture()) {
      XorPen(*c, PenStyle::Dotted, kWhite);
      DrawCursorMark(s.SnapMark.X, s.SnapMark.Y, "Osnap");
    }
    s.SnapMark = kOffPicture;
  }
}

void CommandCore::TrackCursor(float& x, float& y) {
  DisplayState& s = d_.Display;
  Canvas* c = Picture();
  if (c) XorPen(*c, PenStyle::Solid, kWhite);
  const int32_t width = c ? c->Width() : s.ScreenWidth;
  const int32_t height = c ? c->Height() : s.ScreenHeight;
  const bool nearEdge = x <= 6.0f || x >= width - 6.0f || y <= 6.0f || y >= height - 6.0f;
  const std::string& option = State.CommandOption;
  // Draws the mark of `kind` at the cursor, taking it off where it stood.
  const auto follow = [&](const std::string& kind) {
    if (markKind_ != kind) EraseStandingMark();
    if (c) XorPen(*c, PenStyle::Solid, kWhite);
    if (kind == "Aperture") DrawApertureBox(); else DrawCursorMark(0, 0, kind);
    if (kind == "DynamicWindowResize")
      s.DynWindowWidth = Nearest((static_cast<double>(x) - s.RubberAnchor.X1) * 2);
    s.CursorMark = {Nearest(x), Nearest(y)};
    if (kind == "Aperture") DrawApertureBox(); else DrawCursorMark(0, 0, kind);
    markKind_ = kind;
  };
  const auto noMark = [&] {
    if (!markKind_.empty()) EraseStandingMark();
  };

  if (IsSelectingStep(option)) {
    MousePointer = kArrowPointer;
    if (nearEdge) {
      if (markKind_ == "Aperture") EraseApertureBox(); else noMark();
      return;
    }
    follow("Aperture");
    return;
  }
  if (option != "Dynamic") {
    if (State.CurrentCommand == "Zoom" || State.CurrentCommand == "Pan" || OsnapFlags != 0) {
      MousePointer = kArrowPointer;
      noMark();
      return;
    }
    MousePointer = kCrossPointer;
    if (!IsDrawingStep(option)) {
      noMark();
      return;
    }
    if (nearEdge) {
      if (markKind_ == "Crosshair") EraseCrosshair(); else noMark();
      return;
    }
    follow("Crosshair");
    return;
  }
  if (s.DynamicZoomState == "DynamicWindowResize") {
    MousePointer = kDefaultPointer;
    follow(s.DynamicZoomState);
  } else if (s.DynamicZoomState == "DynamicWindowMove") {
    follow(s.DynamicZoomState);
  } else {
    noMark();
  }
}

void CommandCore::DrawRubberBand(int button, float& x, float& y) {
  (void)button;
  DisplayState& s = d_.Display;
  Canvas* c = Picture();
  if (c) XorPen(*c, PenStyle::Dotted, c->GetPenColor());

  // The snap marker, and the rubber band ends on the snap point.
  if (FindSnapPoint(d_, State.CurrentCommand, x, y, std::to_string(OsnapFlags), ClickPoint.X,
                    ClickPoint.Y, ClickPoint.Z) == kTrue) {
    DrawCursorMark(s.SnapMark.X, s.SnapMark.Y, "Osnap");
    s.SnapMark = {Nearest(x), Nearest(y)};
    DrawCursorMark(s.SnapMark.X, s.SnapMark.Y, "Osnap");
    if (panels_)
      panels_->SetPanelText(1, FormatNumber(ClickPoint.X, d_.CoordFormat) + " , " +
                                   FormatNumber(ClickPoint.Y, d_.CoordFormat));
  } else if (s.SnapMark.X != kOffPicture.X || s.SnapMark.Y != kOffPicture.Y) {
    DrawCursorMark(s.SnapMark.X, s.SnapMark.Y, "Osnap");
    s.SnapMark = kOffPicture;
  }

  PixelBox& r = s.RubberAnchor;
  const int32_t nx = Nearest(x), ny = Nearest(y);
  const std::string& option = State.CommandOption;
  // A figure whose moving end lies on its anchor is never drawn (it would show as
  // a dot that nothing takes off), so the first move after a click draws without
  // erasing and a figure brought back to its anchor is simply taken off.
  const auto standing = [&] { return r.X2 != r.X1 || r.Y2 != r.Y1; };
  const auto line = [&] {
    if (c && standing()) c->Line(r.X1, r.Y1, r.X2, r.Y2);
  };
  const auto rectangle = [&] {
    if (c && standing()) c->Rectangle(r.X1, r.Y1, r.X2, r.Y2);
  };
  const auto radius = [&] {
    return std::sqrt(static_cast<double>(r.X2 - r.X1) * (r.X2 - r.X1) +
                     static_cast<double>(r.Y2 - r.Y1) * (r.Y2 - r.Y1));
  };
  const auto update = [&] {
    r.X2 = nx;
    r.Y2 = ny;
  };
  const auto showRadius = [&](double px) {
    State.RubberRadius = px;
    if (palette_) palette_->SetBoxText(0, FormatNumber(px, d_.CoordFormat));
  };

  if (State.ClickCount >= 1) {
    if (c) XorPen(*c, PenStyle::Solid, CurrentColorRgb());
    if (option == "Pan" || option == "Window" || option == "PlotWindow") {
      if (c) XorPen(*c, PenStyle::Solid, kWhite);
      const bool isLine = option == "Pan";
      isLine ? line() : rectangle();
      update();
      isLine ? line() : rectangle();
    } else if (IsEditStep(option)) {
      PreviewSelection(x, y);
    } else if (option == "Line" || option == "Polyline") {
      line();
      update();
      line();
    } else if (option == "Rectangle") {
      rectangle();
      update();
      rectangle();
    } else if (option == "Select Objects") {
      // Dotted while dragged to the left (crossing), solid to the right (window).
      const auto boxPen = [&] {
        if (c) XorPen(*c, r.X2 < r.X1 ? PenStyle::Dotted : PenStyle::Solid, kWhite);
      };
      boxPen();
      rectangle();
      update();
      boxPen();
      rectangle();
    } else if (option == "Circle") {
      const auto circle = [&] {
        const double rr = radius();
        if (c && standing())
          c->Ellipse(Nearest(r.X1 - rr), Nearest(r.Y1 - rr), Nearest(r.X1 + rr), Nearest(r.Y1 + rr));
        line();
      };
      circle();
      update();
      circle();
      showRadius(radius());
    } else if (option == "Arc") {
      if (State.ClickCount == 1) {
        line();
        update();
        line();
        // The start radial follows the cursor, so that the second click starts the
        // rubber arc where it was made.
        s.ScreenPointX = r.X2;
        s.ScreenPointY = r.Y2;
        arcShown_ = false;
      } else if (State.ClickCount == 2) {
        const double dx = static_cast<double>(s.ScreenPointX) - r.X1;
        const double dy = static_cast<double>(s.ScreenPointY) - r.Y1;
        const double rr = std::sqrt(dx * dx + dy * dy);
        const auto arc = [&] {
          if (c)
            c->Arc(Nearest(r.X1 - rr), Nearest(r.Y1 - rr), Nearest(r.X1 + rr), Nearest(r.Y1 + rr),
                   s.ScreenPointX, s.ScreenPointY, r.X2, r.Y2);
        };
        line();
        if (arcShown_) arc();
        update();
        arcShown_ = standing() && rr > 0;
        if (arcShown_) arc();
        line();
        showRadius(rr);
      }
    }
  }

  if (!s.DynamicZoomState.empty() && option == "Dynamic") {
    if (c) XorPen(*c, PenStyle::Solid, kWhite);
    if (c) c->Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    const int32_t w = s.DynWindowWidth / 2, h = s.DynWindowHeight / 2;
    if (s.DynamicZoomState == "DynamicWindowResize") {
      s.DynWindowWidth = Nearest((static_cast<double>(x) - r.X1) * 2);
      s.DynWindowHeight = Nearest(static_cast<double>(s.AspectRatio) * s.DynWindowWidth);
      const int32_t w2 = s.DynWindowWidth / 2, h2 = s.DynWindowHeight / 2;
      r.Y1 = Nearest(static_cast<double>(y) - h2);
      r.X2 = Nearest(static_cast<double>(x) + w2);
      r.Y2 = Nearest(static_cast<double>(y) + h2);
      if (c) c->Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    } else if (s.DynamicZoomState == "DynamicWindowMove") {
      r.X1 = Nearest(static_cast<double>(x) - w);
      r.Y1 = Nearest(static_cast<double>(y) - h);
      r.X2 = Nearest(static_cast<double>(x) + w);
      r.Y2 = Nearest(static_cast<double>(y) + h);
      if (c) c->Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    }
  }
}

void CommandCore::EndCursorTracking(float& x, float& y) {
  (void)x;
  (void)y;
  const std::string& option = State.CommandOption;
  if (IsDrawingStep(option)) {
    EraseCrosshair();
  } else if (option == "Dynamic") {
    // The click has just switched between moving and resizing: the old state's mark
    // goes and the new one's comes.
    DrawCursorMark(0, 0, "DynamicWindowResize");
    DrawCursorMark(0, 0, "DynamicWindowMove");
    const std::string& state = d_.Display.DynamicZoomState;
    if (state == "DynamicWindowResize" || state == "DynamicWindowMove") markKind_ = state;
  }
}

// The selected entities drawn where their world records now stand (in XOR mode,
// so that the same call before a shift takes the old picture off).
void CommandCore::DrawSelectionPreview() {
  Canvas* c = Picture();
  const std::vector<int32_t>& list = d_.Selection.SelectionList;
  for (int32_t i = 1; i <= d_.Selection.SelectionCount(); ++i) {
    const int32_t e = list[static_cast<size_t>(i)];
    if (e < 1 || e > d_.EntityCount()) continue;
    d_.CurrentEntity = d_.Entities[static_cast<size_t>(e)];
    EntToVrt(d_, d_.CurrentEntity);
    if (!c) continue;
    d_.Display.OverSizeFlag = CheckOverSize(d_, GetEntVrtBox(d_, d_.CurrentEntity));
    DrawEnt(d_, *c, d_.EntityLinetype(), d_.EntityColorRgb());
  }
}

// The shift of the selection when the cursor goes from one world point to another:
// Move and Copy follow the cursor; Rotate and Scale keep their transform centred on
// the cursor (the turn, or the scale, about the new point instead of the old one).
void CommandCore::ShiftForCursor(double fromX, double fromY, double toX, double toY) {
  const double dx = toX - fromX, dy = toY - fromY;
  const std::string& cmd = State.CurrentCommand;
  if (cmd == "Rotate") {
    const double a = d_.InsertParams.InsertRotation;
    const double cs = std::cos(a), sn = std::sin(a);
    MoveSelection(d_, dx - (cs * dx - sn * dy), dy - (sn * dx + cs * dy));
  } else if (cmd == "Scale") {
    MoveSelection(d_, (1 - d_.InsertParams.InsertScaleX) * dx,
                  (1 - d_.InsertParams.InsertScaleY) * dy);
  } else {
    MoveSelection(d_, dx, dy);
  }
}

void CommandCore::PreviewSelection(float x, float y) {
  DisplayState& s = d_.Display;
  PixelBox& r = s.RubberAnchor;
  if (Canvas* c = Picture()) {
    XorPen(*c, PenStyle::Solid, kWhite);
    c->Line(r.X1, r.Y1, r.X2, r.Y2);
    r.X2 = Nearest(x);
    r.Y2 = Nearest(y);
    XorPen(*c, PenStyle::Solid, kWhite);
    c->Line(r.X1, r.Y1, r.X2, r.Y2);
  } else {
    r.X2 = Nearest(x);
    r.Y2 = Nearest(y);
  }
  d_.DefPoint1.X = previewX_;
  d_.DefPoint1.Y = previewY_;
  if (Canvas* c = Picture()) c->SetDrawMode(DrawMode::Xor);
  DrawSelectionPreview();
  d_.DefPoint2.X = s.ScreenToWorldX(r.X2);
  d_.DefPoint2.Y = s.ScreenToWorldY(r.Y2);
  ShiftForCursor(previewX_, previewY_, d_.DefPoint2.X, d_.DefPoint2.Y);
  previewX_ = d_.DefPoint2.X;
  previewY_ = d_.DefPoint2.Y;
  if (Canvas* c = Picture()) c->SetDrawMode(DrawMode::Xor);
  DrawSelectionPreview();
}

}  // namespace qv::draw
