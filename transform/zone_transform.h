// Transformation of points between two Gauss zones of one reference system, or
// between one zone and geodetic coordinates, from a point file the user writes:
//   line 1, 2   central meridian of zone 1, zone 2: degrees minutes seconds
//   line 3...   label name x y            (modes 0 and 1; y with 500000 m false easting)
//               label name Bd Bm Bs Ld Lm Ls   (mode 2; L absolute)
// The points end at the end of the file or at the first line of fewer than two
// fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine_state.h"
#include "host.h"

namespace qv {

enum ZoneTransformMode : int {
  kZoneXYToXY = 0,  // x, y in zone 1 to x, y in zone 2
  kZoneXYToBL = 1,  // x, y in zone 1 to latitude and longitude
  kZoneBLToXY = 2,  // latitude and longitude to x, y in zone 2
};

// Scale factors and projection-surface heights (m) of the two zones, as the
// zone dialog keeps them in its settings.
struct ZoneSettings {
  double KoTC1 = 1, KoTC2 = 1;
  double HoTC1 = 0, HoTC2 = 0;
};

struct ZoneTransformResult {
  bool Ok = false;
  std::string Report;   // TCVN3, CR LF line ends; empty when not Ok
  std::string Message;  // TCVN3, why nothing was computed; empty when Ok
  // TCVN3: the values written with fewer decimals or as stars, for the caller
  // to show once the report is saved; empty when every value fitted.
  std::string Notice;
};

// Checks the file at `dataFile` for the mode and shows its first fault, if any,
// through the host: returns 0 when the file passes and 1 after a message.
int CheckZoneTransformFile(int mode, const std::string& dataFile, Host& host);

// The same on the lines of a file already read.
int CheckZoneTransformLines(int mode, const std::vector<std::string>& lines, Host& host);

// Transforms every point of the file at `dataFile` and returns the report. The
// file is expected to have passed the zone file check for the same mode.
// systemName is "VN 2000", "HN 1972" or "UTM"; any other name is refused, as
// are a missing file, a file without its two meridian lines and a point the
// projection cannot take (a footpoint at a pole). Reads state.Options.nDecimal;
// leaves in state.Options.ScaleFactorK0 and ProjectionHeight the scale factor
// and height of the last zone used.
ZoneTransformResult ComputeZoneTransform(int mode, std::string_view systemName,
                                         const std::string& dataFile,
                                         const ZoneSettings& zones, EngineState& state);

// The same on the lines of a file already read.
ZoneTransformResult ComputeZoneTransformLines(int mode, std::string_view systemName,
                                              const std::vector<std::string>& lines,
                                              const ZoneSettings& zones, EngineState& state);

// Degrees, minutes and seconds (each with its own sign and decimals) to radians.
double DmsToRadians(double degrees, double minutes, double seconds);

}  // namespace qv
