// Shared by the preliminary-computation tests: a scratch folder per test and
// a model filled from the text of a data file.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../../common/tests/temp_folder.h"
#include "plan_file.h"
#include "prelim_model.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv::testing_prelim {

namespace fs = std::filesystem;

class ScratchDir : public test::TempFolder {
 public:
  ScratchDir() : TempFolder("qv_prelim") {}

  std::string Write(const std::string& name, const std::string& content) const {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

// Joins lines with CR LF, the last one included.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// B-P1-P2-C: a traverse between two known points, without a route line and
// without a known direction at B, so that no step reaches P1 or P2. Their
// approximate coordinates can only come from the user, through the .XY.
inline const std::string kUnreachedTraverse =
    Lines({"Thang", "2 3 0 2 2", "5 0.3 0.2 1", "3 1000.000 1000.000", "4 1000.000 1600.000", "P1", "P2",
           "B", "C", "1  3 1 2 180 00 00.00", "2  1 2 4 180 00 00.00", "1  3 1 200.004", "2  1 2 200.004",
           "3  2 4 200.004"});

// Reads `content` as a data file through the file reader and fills `model`.
inline void LoadModel(PrelimModel& model, const std::string& content, double k0 = 1) {
  ScratchDir dir;
  const std::string path = dir.Write("net.txt", content);
  PlanFile file;
  std::string message;
  ASSERT_TRUE(ReadPlanFile(path, PlanFileKind::Network, false, file, message)) << Tcvn3ToUtf8(message);
  model.ResetNetworkModel(k0);
  model.ReadNetworkFile(file);
}

inline std::string ReadAll(const std::string& path) {
  std::string content;
  ReadFileBytes(path, content);
  return content;
}

// The report lines as UTF-8, line ends removed.
inline std::vector<std::string> Utf8Lines(const std::string& tcvn3) {
  std::vector<std::string> out;
  for (const std::string& l : SplitLines(tcvn3)) out.push_back(Tcvn3ToUtf8(l));
  return out;
}

// The clockwise angle at s from l to r of points given by their X (north) and
// Y (east), plus `extraSeconds`, as the "d m s" fields of an angle line with
// four decimals of seconds: computed here with the true π, apart from the
// program's routines.
inline std::string AngleFields(const double* x, const double* y, int l, int s, int r, double extraSeconds = 0) {
  const double truePi = std::acos(-1.0);
  double deg = (std::atan2(y[r] - y[s], x[r] - x[s]) - std::atan2(y[l] - y[s], x[l] - x[s])) * 180 / truePi;
  if (deg < 0) deg += 360;
  const long long tenThousandths = std::llround((deg * 3600 + extraSeconds) * 10000);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld %lld %.4f", tenThousandths / 36000000, tenThousandths / 600000 % 60,
                static_cast<double>(tenThousandths % 600000) / 10000);
  return buf;
}

// A check line as the report writes it: left-aligned in 75, given in UTF-8.
inline std::string Pad75(const std::string& utf8) { return Tcvn3ToUtf8(AlignText(0, 75, T(utf8))); }

}  // namespace qv::testing_prelim
