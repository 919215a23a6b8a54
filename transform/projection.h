// Reference ellipsoids and the Gauss (transverse Mercator) projection of one zone.
//
// Geodetic coordinates are the latitude B and the longitude difference l from the
// zone's central meridian, in radians. Plane coordinates are x (northing) and y
// (easting from the central meridian, no false easting), in metres. The projection
// surface may lie `projectionHeight` metres above the ellipsoid: that height is
// added to the semi-major axis before every conversion, e² stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// "HN 1972", "VN 2000" or "UTM" (any letter case) to the key of its ellipsoid
// ("Krasovxki", "WGS-84", "Everest"); the empty text for any other name.
std::string EllipsoidOfSystem(std::string_view systemName);

// For the key "Krasovxki", "Everest" or "WGS-84" (exact case) stores that
// ellipsoid's semi-major axis and first eccentricity squared in a and e2; for
// any other key both keep the values passed in. In every case projectionHeight
// is then added to a. Returns whether the key named an ellipsoid.
bool EllipsoidConstants(std::string_view ellipsoidKey, double& a, double& e2,
                        double projectionHeight);

// Forward projection. Returns false, with x and y set to NaN, when systemName
// names none of the three reference systems: a projection on a sphere of radius
// projectionHeight is never computed.
[[nodiscard]] bool GeodeticToGauss(double B, double l, double& x, double& y,
                                   std::string_view systemName, double k0,
                                   double projectionHeight);

// Inverse projection (no iteration). Returns false, with B and l set to NaN, for
// an unknown system name and for a footpoint latitude at a pole, where the
// series divide by cos B.
[[nodiscard]] bool GaussToGeodetic(double x, double y, double& B, double& l,
                                   std::string_view systemName, double k0,
                                   double projectionHeight);

// The plane x of the poles for the inverse projection: a point with |x| below it
// has its footpoint latitude within ±90°, one at or beyond it none. NaN for an
// unknown system name or a scale factor that is not positive.
double PoleNorthing(std::string_view systemName, double k0, double projectionHeight);

}  // namespace qv
