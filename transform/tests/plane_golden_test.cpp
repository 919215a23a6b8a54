// The transformation reports byte for byte against reviewed copies. A copy is
// UTF-8 with LF line ends; the report is TCVN3 with CR LF. With
// QUORVIL_UPDATE_GOLDEN=1 in the environment the copies are written afresh (to be
// reviewed line by line before they are kept).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "../../engine/tests/recording_host.h"
#include "plane_transform.h"
#include "spatial_transform.h"
#include "tcvn3.h"
#include "textfile.h"
#include "zone_transform.h"

namespace qv {
namespace {

const std::string kFixtures = QUORVIL_TRANSFORM_FIXTURES;

std::string ToGolden(const std::string& report) {
  std::string text = Tcvn3ToUtf8(report);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

std::string FromGolden(const std::string& golden) {
  std::string tcvn3;
  EXPECT_TRUE(Utf8ToTcvn3(golden, tcvn3));
  std::string out;
  for (char c : tcvn3) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

struct GoldenCase {
  const char* golden;
  std::function<std::string(EngineState&, Library&, Host&)> run;  // the report, empty on failure
  // UTF-8: what the job says once the report is saved. Every value fits; a
  // point name too long for its column is cut to its first 8 characters.
  std::string notice;
};

// The notice of the job run last.
std::optional<std::string> lastNotice;

std::string NameNotice(const char* name, const char* written, int cut = 1) {
  return std::to_string(cut) +
         " tên điểm dài hơn 8 ký tự được ghi 8 ký tự đầu (cột quá hẹp); đầu tiên: " + name +
         ", ghi " + written + ".";
}

// What follows NameNotice when two different names come out alike.
std::string AlikeNotice(const char* first, const char* second, const char* written) {
  return std::string(" 2 tên điểm khác nhau được ghi giống nhau sau khi cắt; đầu tiên: ") + first +
         " và " + second + ", cùng ghi " + written + ".";
}

std::string Zone(int mode, const char* system, const char* file, ZoneSettings zones,
                 EngineState& state) {
  const ZoneTransformResult r =
      ComputeZoneTransform(mode, system, kFixtures + "/" + file, zones, state);
  EXPECT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  lastNotice = r.Notice;
  return r.Report;
}

std::string Job(const TransformJobResult& r) {
  EXPECT_TRUE(r.Ok) << Tcvn3ToUtf8(r.Message);
  lastNotice = r.Notice;
  return r.Report;
}

TEST(TransformReportGoldenTest, ReportsMatchTheirReviewedCopies) {
  const std::string plane = kFixtures + "/plane_points.txt";
  const GoldenCase cases[] = {
      {"zone_xy_xy.golden",
       [](EngineState& s, Library&, Host&) {
         return Zone(kZoneXYToXY, "VN 2000", "zone_xy_xy.txt", {0.9999, 0.9999, 0, 250}, s);
       },
       NameNotice("GPSMOCTHUA", "GPSMOCTH")},
      {"zone_xy_bl.golden",
       [](EngineState& s, Library&, Host&) {
         return Zone(kZoneXYToBL, "HN 1972", "zone_xy_bl.txt", {1, 1, 0, 0}, s);
       },
       ""},
      {"zone_bl_xy.golden",
       [](EngineState& s, Library&, Host&) {
         return Zone(kZoneBLToXY, "UTM", "zone_bl_xy.txt", {0.9996, 0.9996, 0, 120.5}, s);
       },
       ""},
      {"plane_helmert.golden",
       [&](EngineState& s, Library& lib, Host& h) {
         return Job(TransformPlaneHelmert(0, plane, s, lib, h));
       },
       NameNotice("MOCTHUA10", "MOCTHUA1")},
      {"plane_helmert_fixed_scale.golden",
       [&](EngineState& s, Library& lib, Host& h) {
         return Job(TransformPlaneHelmert(kFixedScaleWeight, plane, s, lib, h));
       },
       NameNotice("MOCTHUA10", "MOCTHUA1")},
      {"plane_affine1.golden",
       [&](EngineState& s, Library& lib, Host& h) {
         return Job(TransformPlaneAffine(1, plane, s, lib, h));
       },
       NameNotice("MOCTHUA10", "MOCTHUA1")},
      {"plane_affine2.golden",
       [&](EngineState& s, Library& lib, Host& h) {
         return Job(TransformPlaneAffine(2, plane, s, lib, h));
       },
       NameNotice("MOCTHUA10", "MOCTHUA1")},
      {"plane_affine3.golden",
       [&](EngineState& s, Library& lib, Host& h) {
         return Job(TransformPlaneAffine(3, plane, s, lib, h));
       },
       NameNotice("MOCTHUA10", "MOCTHUA1")},
      // Two different names written alike, in the program's bytes: a TCVN3 name cut
      // to 8 characters beside one of exactly 8. The first meridian lies a hair
      // short of 106 degrees and prints as whole degrees.
      {"zone_alike_names.golden",
       [](EngineState& s, Library&, Host&) {
         return Zone(kZoneXYToBL, "VN 2000", "zone_alike_names.txt", {0.9999, 0.9999, 0, 0}, s);
       },
       NameNotice("ĐồiCầu125", "ĐồiCầu12") + AlikeNotice("ĐồiCầu12", "ĐồiCầu125", "ĐồiCầu12")},
      {"plane_alike_names.golden",
       [&](EngineState& s, Library& lib, Host& h) {
         return Job(TransformPlaneHelmert(0, kFixtures + "/plane_alike_names.txt", s, lib, h));
       },
       NameNotice("ABCDEFGHI", "ABCDEFGH", 2) + AlikeNotice("ABCDEFGHI", "ABCDEFGHJ", "ABCDEFGH")},
      {"spatial.golden",
       [](EngineState& s, Library& lib, Host& h) {
         return Job(TransformSpatial7Param(kFixtures + "/spatial_points.txt", s, lib, h));
       },
       NameNotice("DIEMMOI_10", "DIEMMOI_")},
  };
  const bool update = std::getenv("QUORVIL_UPDATE_GOLDEN") != nullptr;
  Library lib(QUORVIL_LIB_DIR);
  for (const GoldenCase& c : cases) {
    EngineState state;
    state.Options.nDecimal = "0.000";
    RecordingHost host;
    lastNotice.reset();
    const std::string report = c.run(state, lib, host);
    EXPECT_TRUE(host.messages.empty()) << c.golden;
    ASSERT_TRUE(lastNotice.has_value()) << c.golden;
    EXPECT_EQ(Tcvn3ToUtf8(*lastNotice), c.notice) << c.golden;
    const std::string path = kFixtures + "/" + c.golden;
    if (update) {
      std::ofstream(path, std::ios::binary) << ToGolden(report);
      continue;
    }
    std::string golden;
    ASSERT_TRUE(ReadFileBytes(path, golden)) << path;
    EXPECT_EQ(report, FromGolden(golden)) << c.golden << "\n" << ToGolden(report);
  }
}

}  // namespace
}  // namespace qv
