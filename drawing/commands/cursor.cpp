// Cursor marks, snap marker and rubber band: the transient figures shown over the
// drawing while the mouse moves. The handlers only keep where each figure stands;
// PaintOverlay draws whatever stands, in XOR mode, over a copy of the picture each
// time the window shows it. Nothing transient is ever drawn into the picture itself,
// so a figure that no longer stands is simply not drawn again and the picture stays
// what a full redraw paints.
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

bool OnPicture(const PixelPoint& p) { return p.X != kOffPicture.X || p.Y != kOffPicture.Y; }
}  // namespace

void CommandCore::DrawCursorMark(Canvas& c, int32_t x, int32_t y, std::string_view kind) const {
  const PixelPoint m = d_.Display.CursorMark;
  if (kind == "Crosshair") {
    c.Rectangle(m.X - 6, m.Y - 6, m.X + 7, m.Y + 7);
    c.Line(m.X, 0, m.X, c.Height());
    c.Line(0, m.Y, c.Width(), m.Y);
  } else if (kind == "Aperture") {
    c.Rectangle(m.X - 6, m.Y - 6, m.X + 7, m.Y + 7);
  } else if (kind == "DynamicWindowResize") {
    const double tip = m.X + d_.Display.DynWindowWidth / 2.0;
    const int32_t cx = Nearest(tip);
    c.Line(Nearest(tip - 30), m.Y, cx, m.Y);
    c.Line(cx, m.Y, Nearest(tip - 10), m.Y - 5);
    c.Line(cx, m.Y, Nearest(tip - 10), m.Y + 5);
  } else if (kind == "DynamicWindowMove") {
    c.Line(m.X - 24, m.Y - 24, m.X + 24, m.Y + 24);
    c.Line(m.X - 24, m.Y + 24, m.X + 24, m.Y - 24);
  } else if (kind == "Osnap") {
    c.Line(x, y - 20, x, y + 20);
    c.Line(x - 20, y, x + 20, y);
  }
}

void CommandCore::EraseCrosshair() { EraseStandingMark(); }
void CommandCore::EraseApertureBox() { EraseStandingMark(); }

void CommandCore::EraseStandingMark() {
  d_.Display.CursorMark = kOffPicture;
  markKind_.clear();
}

void CommandCore::EraseCursorMarks() {
  EraseStandingMark();
  d_.Display.SnapMark = kOffPicture;
}

void CommandCore::TrackCursor(float& x, float& y) {
  DisplayState& s = d_.Display;
  const int32_t width = Picture() ? Picture()->Width() : s.ScreenWidth;
  const int32_t height = Picture() ? Picture()->Height() : s.ScreenHeight;
  const bool nearEdge = x <= 6.0f || x >= width - 6.0f || y <= 6.0f || y >= height - 6.0f;
  const std::string& option = State.CommandOption;
  // The mark of `kind` stands at the cursor from now on.
  const auto follow = [&](const std::string& kind) {
    if (kind == "DynamicWindowResize")
      s.DynWindowWidth = Nearest((static_cast<double>(x) - s.RubberAnchor.X1) * 2);
    s.CursorMark = {Nearest(x), Nearest(y)};
    markKind_ = kind;
  };

  if (IsSelectingStep(option)) {
    MousePointer = kArrowPointer;
    if (nearEdge) {
      EraseStandingMark();
      return;
    }
    follow("Aperture");
    return;
  }
  if (option != "Dynamic") {
    if (State.CurrentCommand == "Zoom" || OsnapFlags != 0) {
      MousePointer = kArrowPointer;
      EraseStandingMark();
      return;
    }
    MousePointer = kCrossPointer;
    if (!IsDrawingStep(option) || nearEdge) {
      EraseStandingMark();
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
    EraseStandingMark();
  }
}

void CommandCore::DrawRubberBand(int button, float& x, float& y) {
  (void)button;
  DisplayState& s = d_.Display;

  // The snap marker, and the rubber band ends on the snap point.
  if (FindSnapPoint(d_, State.CurrentCommand, x, y, std::to_string(OsnapFlags), ClickPoint.X,
                    ClickPoint.Y, ClickPoint.Z) == kTrue) {
    s.SnapMark = {Nearest(x), Nearest(y)};
    if (panels_)
      panels_->SetPanelText(1, FormatNumber(ClickPoint.X, d_.CoordFormat) + " , " +
                                   FormatNumber(ClickPoint.Y, d_.CoordFormat));
  } else {
    s.SnapMark = kOffPicture;
  }

  PixelBox& r = s.RubberAnchor;
  const std::string& option = State.CommandOption;
  const auto update = [&] {
    r.X2 = Nearest(x);
    r.Y2 = Nearest(y);
  };
  const auto radius = [&] {
    return std::sqrt(static_cast<double>(r.X2 - r.X1) * (r.X2 - r.X1) +
                     static_cast<double>(r.Y2 - r.Y1) * (r.Y2 - r.Y1));
  };
  const auto showRadius = [&](double px) {
    State.RubberRadius = px;
    if (palette_) palette_->SetBoxText(0, FormatNumber(px, d_.CoordFormat));
  };

  if (State.ClickCount >= 1) {
    if (IsTransformCommand(option)) {
      PreviewSelection(x, y);
    } else if (option == "Pan" || option == "Window" || option == "PlotWindow" || option == "Line" ||
               option == "Polyline" || option == "Rectangle" || option == "Select Objects") {
      update();
    } else if (option == "Circle") {
      update();
      showRadius(radius());
    } else if (option == "Arc") {
      if (State.ClickCount == 1) {
        update();
        // The start radial follows the cursor, so that the second click starts the
        // rubber arc where it was made.
        s.ScreenPointX = r.X2;
        s.ScreenPointY = r.Y2;
        arcShown_ = false;
      } else if (State.ClickCount == 2) {
        const double dx = static_cast<double>(s.ScreenPointX) - r.X1;
        const double dy = static_cast<double>(s.ScreenPointY) - r.Y1;
        const double rr = std::sqrt(dx * dx + dy * dy);
        update();
        arcShown_ = (r.X2 != r.X1 || r.Y2 != r.Y1) && rr > 0;
        showRadius(rr);
      }
    }
  }

  if (!s.DynamicZoomState.empty() && option == "Dynamic") {
    dynamicBoxFresh_ = false;
    const int32_t w = s.DynWindowWidth / 2, h = s.DynWindowHeight / 2;
    if (s.DynamicZoomState == "DynamicWindowResize") {
      s.DynWindowWidth = Nearest((static_cast<double>(x) - r.X1) * 2);
      s.DynWindowHeight = Nearest(static_cast<double>(s.AspectRatio) * s.DynWindowWidth);
      const int32_t w2 = s.DynWindowWidth / 2, h2 = s.DynWindowHeight / 2;
      r.Y1 = Nearest(static_cast<double>(y) - h2);
      r.X2 = Nearest(static_cast<double>(x) + w2);
      r.Y2 = Nearest(static_cast<double>(y) + h2);
    } else if (s.DynamicZoomState == "DynamicWindowMove") {
      r.X1 = Nearest(static_cast<double>(x) - w);
      r.Y1 = Nearest(static_cast<double>(y) - h);
      r.X2 = Nearest(static_cast<double>(x) + w);
      r.Y2 = Nearest(static_cast<double>(y) + h);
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
    // The click has just switched between moving and resizing: the mark of the new
    // state stands instead of the old one's.
    const std::string& state = d_.Display.DynamicZoomState;
    if (state == "DynamicWindowResize" || state == "DynamicWindowMove") markKind_ = state;
  }
}

void CommandCore::PaintOverlay(Canvas& c) {
  const DisplayState& s = d_.Display;
  const DrawMode mode = c.GetDrawMode();
  const PenStyle style = c.GetPenStyle();
  const Rgb pen = c.GetPenColor();
  const EntityHeader current = d_.CurrentEntity;
  const bool overSize = s.OverSizeFlag;
  c.SetDrawMode(DrawMode::Xor);
  const std::string& option = State.CommandOption;
  const PixelBox& r = s.RubberAnchor;
  // A figure whose moving end lies on its anchor is not shown (it would be a dot).
  const bool standing = r.X2 != r.X1 || r.Y2 != r.Y1;
  const auto line = [&] {
    if (standing) c.Line(r.X1, r.Y1, r.X2, r.Y2);
  };
  const auto rectangle = [&] {
    if (standing) c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
  };

  // The sides of the polyline being drawn, which becomes an entity only at its end.
  if (State.CurrentCommand == "Polyline" && State.ClickCount >= 1) {
    for (int32_t i = 1; i < d_.PolyPointCount(); ++i)
      DrawLTypeLine(d_, c, d_.CurrentLinetype, CurrentColorRgb(), s.WorldToScreenX(d_.PolyPointX[i]),
                    s.WorldToScreenY(d_.PolyPointY[i]), s.WorldToScreenX(d_.PolyPointX[i + 1]),
                    s.WorldToScreenY(d_.PolyPointY[i + 1]));
  }

  if (OnPicture(s.SnapMark)) {
    c.SetPen(PenStyle::Dotted, kWhite);
    DrawCursorMark(c, s.SnapMark.X, s.SnapMark.Y, "Osnap");
  }
  if (!markKind_.empty()) {
    c.SetPen(PenStyle::Solid, kWhite);
    DrawCursorMark(c, 0, 0, markKind_);
  }

  if (State.ClickCount >= 1) {
    c.SetPen(PenStyle::Solid, CurrentColorRgb());
    if (option == "Pan") {
      c.SetPen(PenStyle::Solid, kWhite);
      line();
    } else if (option == "Window" || option == "PlotWindow") {
      c.SetPen(PenStyle::Solid, kWhite);
      rectangle();
    } else if (IsTransformCommand(option)) {
      c.SetPen(PenStyle::Solid, kWhite);
      line();
      DrawSelectionPreview(c);
    } else if (option == "Line" || option == "Polyline") {
      line();
    } else if (option == "Rectangle") {
      rectangle();
    } else if (option == "Select Objects") {
      // Dotted while dragged to the left (crossing), solid to the right (window).
      c.SetPen(r.X2 < r.X1 ? PenStyle::Dotted : PenStyle::Solid, kWhite);
      rectangle();
    } else if (option == "Circle") {
      const double rr = std::sqrt(static_cast<double>(r.X2 - r.X1) * (r.X2 - r.X1) +
                                  static_cast<double>(r.Y2 - r.Y1) * (r.Y2 - r.Y1));
      if (standing) c.Ellipse(Nearest(r.X1 - rr), Nearest(r.Y1 - rr), Nearest(r.X1 + rr), Nearest(r.Y1 + rr));
      line();
    } else if (option == "Arc") {
      if (State.ClickCount == 2 && arcShown_) {
        const double dx = static_cast<double>(s.ScreenPointX) - r.X1;
        const double dy = static_cast<double>(s.ScreenPointY) - r.Y1;
        const double rr = std::sqrt(dx * dx + dy * dy);
        c.Arc(Nearest(r.X1 - rr), Nearest(r.Y1 - rr), Nearest(r.X1 + rr), Nearest(r.Y1 + rr), s.ScreenPointX,
              s.ScreenPointY, r.X2, r.Y2);
      }
      if (State.ClickCount <= 2) line();
    }
  }

  // The dynamic-zoom box: the old view in green until the mouse first moves it.
  if (!s.DynamicZoomState.empty() && option == "Dynamic") {
    if (dynamicBoxFresh_) {
      c.SetPen(PenStyle::Dotted, MakeRgb(0, 255, 0));
      c.Rectangle(dynamicBox_.X1, dynamicBox_.Y1, dynamicBox_.X2, dynamicBox_.Y2);
    } else {
      c.SetPen(PenStyle::Solid, kWhite);
      c.Rectangle(r.X1, r.Y1, r.X2, r.Y2);
    }
  }

  c.SetDrawMode(mode);
  c.SetPen(style, pen);
  d_.CurrentEntity = current;
  d_.Display.OverSizeFlag = overSize;
}

// The selected entities where their world records now stand, in their own colours
// and line types.
void CommandCore::DrawSelectionPreview(Canvas& c) {
  const std::vector<int32_t>& list = d_.Selection.SelectionList;
  for (int32_t i = 1; i <= d_.Selection.SelectionCount(); ++i) {
    const int32_t e = list[static_cast<size_t>(i)];
    if (e < 1 || e > d_.EntityCount()) continue;
    d_.CurrentEntity = d_.Entities[static_cast<size_t>(e)];
    d_.Display.OverSizeFlag = CheckOverSize(d_, GetEntVrtBox(d_, d_.CurrentEntity));
    DrawEnt(d_, c, d_.EntityLinetype(), d_.EntityColorRgb());
  }
}

// The virtual records of the selection after its world records moved.
void CommandCore::SelectionToVrt() {
  const std::vector<int32_t>& list = d_.Selection.SelectionList;
  for (int32_t i = 1; i <= d_.Selection.SelectionCount(); ++i) {
    const int32_t e = list[static_cast<size_t>(i)];
    if (e < 1 || e > d_.EntityCount()) continue;
    d_.CurrentEntity = d_.Entities[static_cast<size_t>(e)];
    EntToVrt(d_, d_.CurrentEntity);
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

// The selection follows the cursor: the entities in flight are shifted in the
// store, and the overlay shows them where they now stand.
void CommandCore::PreviewSelection(float x, float y) {
  DisplayState& s = d_.Display;
  PixelBox& r = s.RubberAnchor;
  r.X2 = Nearest(x);
  r.Y2 = Nearest(y);
  d_.DefPoint1.X = previewX_;
  d_.DefPoint1.Y = previewY_;
  d_.DefPoint2.X = s.ScreenToWorldX(r.X2);
  d_.DefPoint2.Y = s.ScreenToWorldY(r.Y2);
  ShiftForCursor(previewX_, previewY_, d_.DefPoint2.X, d_.DefPoint2.Y);
  previewX_ = d_.DefPoint2.X;
  previewY_ = d_.DefPoint2.Y;
  SelectionToVrt();
}

}  // namespace qv::draw
