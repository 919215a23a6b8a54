#include "projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tmerc_reference.h"

namespace qv {
namespace {

constexpr double kDeg = std::numbers::pi / 180;
constexpr double kArcSec = kDeg / 3600;

TEST(EllipsoidOfSystemTest, NamesTheEllipsoidOfTheThreeSystemsOnly) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"HN 1972", "Krasovxki"}, {"VN 2000", "WGS-84"}, {"UTM", "Everest"},
      {"vn 2000", "WGS-84"},    {"Utm", "Everest"},    {"VN2000", ""},
      {"WGS-84", ""},           {" UTM", ""},          {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EllipsoidOfSystem(c.name), c.key) << c.name;
}

TEST(EllipsoidConstantsTest, RaisesTheAxisByTheProjectionHeight) {
  double a = 0, e2 = 0;
  EXPECT_TRUE(EllipsoidConstants("Everest", a, e2, 100));
  EXPECT_DOUBLE_EQ(a, 6377376.344);
  EXPECT_EQ(e2, 0.0066378466);

  // The key is compared with its letter case; an unknown key keeps the values.
  a = 7, e2 = 0.5;
  EXPECT_FALSE(EllipsoidConstants("everest", a, e2, 100));
  EXPECT_EQ(a, 107);
  EXPECT_EQ(e2, 0.5);
}

TEST(ProjectionTest, UnknownSystemIsRefused) {
  double x = 0, y = 0, B = 0, l = 0;
  EXPECT_FALSE(GeodeticToGauss(21 * kDeg, 1.5 * kDeg, x, y, "VN2000", 0.9999, 0));
  EXPECT_TRUE(std::isnan(x) && std::isnan(y));
  EXPECT_FALSE(GaussToGeodetic(2323576.0, 155953.0, B, l, "Krasovxki", 1, 0));
  EXPECT_TRUE(std::isnan(B) && std::isnan(l));
}

TEST(ProjectionTest, FootpointAtThePoleIsRefused) {
  double B = 0, l = 0;
  EXPECT_FALSE(GaussToGeodetic(10002000.0, 1000.0, B, l, "VN 2000", 1, 0));
  EXPECT_TRUE(std::isnan(B) && std::isnan(l));
  // The plane x of the poles bounds what the inverse takes. PROJ 9.1.1:
  // echo "0 90 0 0" | cct -d 6 +proj=tmerc +algo=poder_engsager +a=6378137
  //   +es=0.00669438 +k_0=0.9999 +lon_0=0   -> 0.000000  10000965.532715
  const double pole = PoleNorthing("VN 2000", 0.9999, 0);
  EXPECT_NEAR(pole, 10000965.532715, 0.001);
  EXPECT_TRUE(GaussToGeodetic(-(pole - 1), 0, B, l, "VN 2000", 0.9999, 0));
  EXPECT_NEAR(B, -90 * kDeg, 0.1 * kArcSec);
  EXPECT_FALSE(GaussToGeodetic(pole + 1, 0, B, l, "VN 2000", 0.9999, 0));
  EXPECT_TRUE(std::isnan(PoleNorthing("VN2000", 1, 0)));
  EXPECT_TRUE(std::isnan(PoleNorthing("UTM", 0, 0)));
}

TEST(ProjectionTest, KnownPointInTheThreeSystems) {
  struct Case {
    const char* system;
    double k0, x, y;
  } cases[] = {
      {"VN 2000", 0.9999, 2323576.2586, 155953.3364},
      {"HN 1972", 1, 2323850.0839, 155971.5647},
      {"UTM", 0.9996, 2322689.2229, 155884.9408},
  };
  for (const Case& c : cases) {
    double x = 0, y = 0;
    ASSERT_TRUE(GeodeticToGauss(21 * kDeg, 1.5 * kDeg, x, y, c.system, c.k0, 0));
    EXPECT_NEAR(x, c.x, 1e-4) << c.system;
    EXPECT_NEAR(y, c.y, 1e-4) << c.system;
  }
}

TEST(ProjectionTest, CentralMeridianAndEquator) {
  double x = 1, y = 1, B = 1, l = 1;
  ASSERT_TRUE(GeodeticToGauss(0, 0, x, y, "HN 1972", 0.9999, 50));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // On the central meridian x is the scaled meridian arc and y = 0 both ways.
  // Arc of 21°: echo "105 21 0 0" | cct -d 5 +proj=tmerc +algo=poder_engsager
  //   +a=6378137 +es=0.00669438 +k_0=1 +lon_0=105  gives northing 2323076.86908.
  ASSERT_TRUE(GeodeticToGauss(21 * kDeg, 0, x, y, "VN 2000", 0.9999, 0));
  EXPECT_NEAR(x, 0.9999 * 2323076.86908, 1e-4);
  EXPECT_EQ(y, 0);
  ASSERT_TRUE(GaussToGeodetic(x, 0, B, l, "VN 2000", 0.9999, 0));
  EXPECT_EQ(l, 0);
  EXPECT_NEAR(B, 21 * kDeg, 1e-5 * kArcSec);
}

// Against an independent transverse Mercator (PROJ), and back through the inverse.
TEST(ProjectionTest, AgreesWithReferenceAndInvertsOverTheZone) {
  for (const tmerc_reference::Row& r : tmerc_reference::kRows) {
    const double B0 = r.LatDeg * kDeg, l0 = r.LonDiffDeg * kDeg;
    double x = 0, y = 0, B = 0, l = 0;
    ASSERT_TRUE(GeodeticToGauss(B0, l0, x, y, r.System, r.K0, r.Height));
    SCOPED_TRACE(testing::Message() << r.System << " k0 " << r.K0 << " h " << r.Height << " B "
                                    << r.LatDeg << " l " << r.LonDiffDeg);
    EXPECT_NEAR(x, r.X, 1e-4);
    EXPECT_NEAR(y, r.Y, 1e-4);
    ASSERT_TRUE(GaussToGeodetic(x, y, B, l, r.System, r.K0, r.Height));
    EXPECT_NEAR(B, B0, 1e-5 * kArcSec);
    EXPECT_NEAR(l, l0, 1e-5 * kArcSec);
  }
}

}  // namespace
}  // namespace qv
