// Helpers of the horizontal adjustment and design tests: a scratch folder per
// test, the fixtures of fixtures/plan, and a reader of the "|"-ruled tables of
// a report.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/tests/temp_folder.h"
#include "engine_state.h"
#include "library.h"
#include "textfile.h"

namespace qv::plantest {

namespace fs = std::filesystem;

inline std::string FixturePath(const std::string& name) {
  return std::string(QUORVIL_FIXTURES) + "/plan/" + name;
}

inline std::string ReadAll(const std::string& path) {
  std::string content;
  ReadFileBytes(path, content);
  return content;
}

inline void WriteAll(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A folder of its own for every test, removed afterwards.
class ScratchDir : public test::TempFolder {
 public:
  ScratchDir() : TempFolder("qv_plan") {}

  // Copies fixture `stem`.txt and its .xy as the job expects them: the data
  // file as `stem`.txt and the coordinates as the upper-cased `STEM`.XY.
  std::string CopyFixture(const std::string& stem) const {
    std::string upper = stem;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
    WriteAll(Path(upper + ".XY"), ReadAll(FixturePath(stem + ".xy")));
    const std::string data = Path(stem + ".txt");
    WriteAll(data, ReadAll(FixturePath(stem + ".txt")));
    return data;
  }
};

inline std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

inline std::vector<std::string> Lines(const std::string& text) { return SplitLines(text); }

// The cells of a table row, trimmed: the text between its first and last "|"
// split at "|".
inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  const size_t first = line.find('|'), last = line.rfind('|');
  if (first == std::string::npos || first == last) return cells;
  std::string cell;
  for (size_t i = first + 1; i < last; ++i) {
    if (line[i] == '|') {
      cells.push_back(Trim(cell));
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  cells.push_back(Trim(cell));
  return cells;
}

// The rows after the first line that contains `headerRule`, up to the first
// line without "|"; each row as its cells.
inline std::vector<std::vector<std::string>> TableAfter(const std::string& report,
                                                        const std::string& headerRule) {
  std::vector<std::vector<std::string>> rows;
  const std::vector<std::string> lines = Lines(report);
  size_t i = 0;
  while (i < lines.size() && lines[i].find(headerRule) == std::string::npos) ++i;
  for (++i; i < lines.size() && lines[i].find('|') != std::string::npos; ++i) {
    rows.push_back(Cells(lines[i]));
  }
  return rows;
}

inline const char* kCoordinateRule =
    "|====|========|=============|============|=======|=======|=======|";
inline const char* kRelativeRule =
    "|========|========|==========|======|=========|============|======|";

// One row of the relative-position table with the station of its group.
struct RelativeRow {
  std::string from, to, length, ms, ratio, azimuth, ma;
};

// The relative-position table, each row with the name of its group's point
// (printed on one row of the group only).
inline std::vector<RelativeRow> RelativeRows(const std::string& report) {
  std::vector<RelativeRow> out;
  std::vector<RelativeRow> group;
  std::string station;
  auto flush = [&] {
    for (RelativeRow& r : group) r.from = station;
    out.insert(out.end(), group.begin(), group.end());
    group.clear();
    station.clear();
  };
  for (const std::vector<std::string>& c : TableAfter(report, kRelativeRule)) {
    if (c.size() != 7) continue;
    if (c[0].find("--------") != std::string::npos) {
      flush();
      continue;
    }
    if (!c[0].empty()) station = c[0];
    group.push_back({"", c[1], c[2], c[3], c[4], c[5], c[6]});
  }
  flush();
  return out;
}

// Seconds of arc of a "ddd mm ss.ss" text.
inline double DmsSeconds(const std::string& text) {
  std::istringstream in(text);
  double d = 0, m = 0, s = 0;
  in >> d >> m >> s;
  return d * 3600 + m * 60 + s;
}

// Every side of the relative-position table appears from both ends, with the
// same figures and azimuths 180° apart.
inline void ExpectPairsAgree(const std::vector<RelativeRow>& rows) {
  for (const RelativeRow& r : rows) {
    size_t back = 0;
    for (const RelativeRow& o : rows) {
      if (o.from != r.to || o.to != r.from) continue;
      ++back;
      EXPECT_EQ(o.length, r.length);
      EXPECT_EQ(o.ms, r.ms);
      EXPECT_EQ(o.ratio, r.ratio);
      EXPECT_EQ(o.ma, r.ma);
      EXPECT_NEAR(std::fabs(DmsSeconds(o.azimuth) - DmsSeconds(r.azimuth)), 180 * 3600, 0.011)
          << r.from << " " << r.to;
    }
    EXPECT_EQ(back, 1u) << r.from << " " << r.to;
  }
}

// Cofactor Q(r, c) from the profile storage the solution left (0 outside it).
inline double Cofactor(const EngineState& s, int32_t r, int32_t c) {
  return s.NormalElement(r, c);
}

}  // namespace qv::plantest
