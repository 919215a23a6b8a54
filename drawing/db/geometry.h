// Plane geometry of the drawing window: distances, direction angles, polar and
// perpendicular points, rotation and scaling, intersections of lines, circles and
// arcs. Angles are radians; a direction angle lies in [0, 2pi), measured from +X
// toward +Y. Routines that return a point write its X and Y only. Booleans are
// kTrue (-1) and kFalse (0). Where geometry has no finite answer (coincident
// points, parallel lines, circles inside each other) the routines say "no point"
// and leave the outputs untouched.
#pragma once

#include <cstdint>
#include <string>

#include "records.h"

namespace qv::draw {

class DrawingHost;

// The constants as the routines write them (slightly below the true values).
inline constexpr double kDrawPi = 3.14159265358979;
inline constexpr double kDrawTwoPi = 6.28318530717958;
inline constexpr double kDrawThreePi = 9.42477796076937;
inline constexpr double kDrawHalfPi = 1.570796326794895;
inline constexpr double kDrawThreeHalfPi = 9.42477796076937 / 2;

double Distance2D(const Point3D& p, const Point3D& q);
// a - b * t, t = a / b truncated toward zero.
double FloatMod(double a, double b);
// Direction from p to q in [0, 2pi); p = q gives 3pi/2.
double DirectionAngle(const Point3D& p, const Point3D& q);
// The direction as "DDD^ MM' SS.SS\"" (degrees and minutes truncated; 59.996
// seconds print as 60.00 without carrying).
std::string DirectionAngleText(const Point3D& p, const Point3D& q);
// r = q + s (cos t, sin t), t the direction from q toward p turned by +angle
// (reduced to [0, 2pi) in single precision).
void PolarFromPoint(const Point3D& p, const Point3D& q, double s, double angle, Point3D& r);
// As PolarFromPoint, turned by -angle.
void RotateAroundPoint(const Point3D& p, const Point3D& q, double s, double angle, Point3D& r);
// r at distance d from b, square to a->b: Minus on the left (+pi/2), Plus on the
// right (-pi/2). 1 when done, 0 (r untouched) when a = b.
int PerpendicularPointMinus(const Point3D& a, const Point3D& b, Point3D& r, double d);
int PerpendicularPointPlus(const Point3D& a, const Point3D& b, Point3D& r, double d);
// s at distance d beyond r on the prolongation of q->r; untouched when q = r.
void PointBeyond(const Point3D& q, const Point3D& r, Point3D& s, double d);
// Foot of the perpendicular from r onto line pq; kFalse (f untouched) when p = q.
int16_t FootOfPerpendicular(const Point3D& p, const Point3D& q, const Point3D& r, Point3D& f);
// Intersection of the infinite lines ab and cd; kFalse for a zero-length line,
// parallel lines or no finite point.
int16_t IntersectLines(const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d,
                       Point3D& x);
// x at distance d1 from p1 and d2 from p2, left of p1->p2; failed = 0. Bad
// distances set failed = -1 and leave x; `host`, when given, shows why (a command
// asking for the point), a snap search passes none.
void PointFromTwoDistances(const Point3D& p1, const Point3D& p2, Point3D& x, double d1, double d2,
                           int16_t& failed, DrawingHost* host = nullptr);
// Target scaled about base by the factors, then turned about it by +angle; Z kept.
void TransformPointAboutBase(const Point3D& base, double angle, double factorX, double factorY,
                             Point3D& target);
// A virtual point scaled about the virtual origin, then turned about the base by
// -angle, to the nearest whole numbers (ties to even, saturated).
void RotateScalePoint(int32_t baseX, int32_t baseY, double angle, double scaleX, double scaleY,
                      int32_t& x, int32_t& y);
// The two crossings of the infinite line with the circle: p1 beyond the foot of the
// perpendicular as seen from line.P1, p2 before it. A tangent is a miss.
int16_t IntersectLineCircle(const LineRecord& line, const CircleRecord& circle, Point3D& p1,
                            Point3D& p2);
// flags: 0 when the line misses the circle, else 1 if p1 is on the arc + 2 if p2 is.
void IntersectLineArc(const LineRecord& line, const ArcRecord& arc, Point3D& p1, Point3D& p2,
                      uint8_t& flags);
// The direction from the centre to p within [start, end) of the arc.
int16_t IsAngleOnArc(const ArcRecord& arc, const Point3D& p);
// p1 left of centre1->centre2, p2 right of it; kFalse when the circles do not cross
// (touching counts as not crossing).
int16_t IntersectCircleCircle(const CircleRecord& c1, const CircleRecord& c2, Point3D& p1,
                              Point3D& p2, DrawingHost* host = nullptr);
// p the crossing of the infinite lines; code 1 if p is within segment 1 (ends
// included), + 2 if within segment 2. Parallel: p = (0, 0), code 0.
void IntersectLineLine(const LineRecord& l1, const LineRecord& l2, Point3D& p, int32_t& code);

// Nearest 32-bit whole number, ties to even, saturated; NaN gives 0.
int32_t NearestInt32(double v);

}  // namespace qv::draw
