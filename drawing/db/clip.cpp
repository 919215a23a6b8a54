#include "clip.h"

#include "mathutil.h"
#include "records.h"

namespace qv::draw {

namespace {

struct Box {
  double xmin, ymin, xmax, ymax;
};

Box MakeBox(double bx1, double by1, double bx2, double by2) {
  return {MinOfVariants(bx1, bx2), MinOfVariants(by1, by2), MaxOfVariants(bx1, bx2),
          MaxOfVariants(by1, by2)};
}

bool Inside(const Box& b, double x, double y) {
  return (x - b.xmin) * (x - b.xmax) <= 0 && (y - b.ymin) * (y - b.ymax) <= 0;
}

// Crossing of the segment's infinite line with the vertical edge x = X between ya
// and yb (ends included).
bool CrossVertical(double X, double ya, double yb, double x1, double y1, double x2, double y2,
                   double& cx, double& cy) {
  if (x1 == x2) return false;
  const double y = y1 + (X - x1) * (y2 - y1) / (x2 - x1);
  if ((y - ya) * (y - yb) > 0) return false;
  cx = X;
  cy = y;
  return true;
}

bool CrossHorizontal(double Y, double xa, double xb, double x1, double y1, double x2, double y2,
                     double& cx, double& cy) {
  if (y1 == y2) return false;
  const double x = x1 + (Y - y1) * (x2 - x1) / (y2 - y1);
  if ((x - xa) * (x - xb) > 0) return false;
  cx = x;
  cy = Y;
  return true;
}

bool StrictlyApart(double edge, double a, double b) { return (edge - a) * (edge - b) < 0; }

// The one crossing of a segment with one end inside the box. When the end points lie
// on edge lines so that no edge is crossed strictly, the segment touches the box at
// its inside end only: that end is the crossing.
void OneCrossing(const Box& b, double x1, double y1, double x2, double y2, bool firstInside,
                 double& cx, double& cy) {
  bool found = false;
  bool tryHorizontal = true;
  if (StrictlyApart(b.xmin, x1, x2)) {
    found = CrossVertical(b.xmin, b.ymin, b.ymax, x1, y1, x2, y2, cx, cy);
  } else if (StrictlyApart(b.xmax, x1, x2)) {
    found = CrossVertical(b.xmax, b.ymin, b.ymax, x1, y1, x2, y2, cx, cy);
  }
  if (found) tryHorizontal = false;
  if (tryHorizontal) {
    if (StrictlyApart(b.ymin, y1, y2)) {
      found = CrossHorizontal(b.ymin, b.xmin, b.xmax, x1, y1, x2, y2, cx, cy);
    } else if (StrictlyApart(b.ymax, y1, y2)) {
      found = CrossHorizontal(b.ymax, b.xmin, b.xmax, x1, y1, x2, y2, cx, cy);
    }
  }
  if (!found) {
    cx = firstInside ? x1 : x2;
    cy = firstInside ? y1 : y2;
  }
}

// Two crossings of a segment with both ends outside, in the order left, right,
// bottom, top edge.
bool TwoCrossings(const Box& b, double x1, double y1, double x2, double y2, double cx[2],
                  double cy[2]) {
  int n = 0;
  const double edges[4] = {b.xmin, b.xmax, b.ymin, b.ymax};
  for (int k = 0; k < 4 && n < 2; ++k) {
    const bool found =
        k < 2 ? CrossVertical(edges[k], b.ymin, b.ymax, x1, y1, x2, y2, cx[n], cy[n])
              : CrossHorizontal(edges[k], b.xmin, b.xmax, x1, y1, x2, y2, cx[n], cy[n]);
    if (found) ++n;
  }
  return n == 2;
}

// 0 rejected, 1 or 2 ends inside, 3 neither end inside but the range overlaps.
int Classify(const Box& b, double x1, double y1, double x2, double y2) {
  if (MinOfVariants(x1, x2) >= b.xmax || MaxOfVariants(x1, x2) <= b.xmin) return 0;
  if (MinOfVariants(y1, y2) >= b.ymax || MaxOfVariants(y1, y2) <= b.ymin) return 0;
  const int inside = (Inside(b, x1, y1) ? 1 : 0) + (Inside(b, x2, y2) ? 1 : 0);
  return inside > 0 ? inside : 3;
}

}  // namespace

int16_t ClipSegmentToBox(double bx1, double by1, double bx2, double by2, double& x1, double& y1,
                         double& x2, double& y2) {
  const Box b = MakeBox(bx1, by1, bx2, by2);
  switch (Classify(b, x1, y1, x2, y2)) {
    case 0:
      return kFalse;
    case 2:
      return kTrue;
    case 1: {
      const bool firstInside = Inside(b, x1, y1);
      double cx = 0, cy = 0;
      OneCrossing(b, x1, y1, x2, y2, firstInside, cx, cy);
      if (firstInside) {
        x2 = cx;
        y2 = cy;
      } else {
        x1 = cx;
        y1 = cy;
      }
      return kTrue;
    }
    default: {
      double cx[2], cy[2];
      if (!TwoCrossings(b, x1, y1, x2, y2, cx, cy)) return kFalse;
      x1 = cx[0];
      y1 = cy[0];
      x2 = cx[1];
      y2 = cy[1];
      return kTrue;
    }
  }
}

int16_t SegmentMeetsBox(double bx1, double by1, double bx2, double by2, double x1, double y1,
                        double x2, double y2) {
  const Box b = MakeBox(bx1, by1, bx2, by2);
  switch (Classify(b, x1, y1, x2, y2)) {
    case 0:
      return kFalse;
    case 1:
    case 2:
      return kTrue;
    default: {
      double cx[2], cy[2];
      return TwoCrossings(b, x1, y1, x2, y2, cx, cy) ? kTrue : kFalse;
    }
  }
}

}  // namespace qv::draw
