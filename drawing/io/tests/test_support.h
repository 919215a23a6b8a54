// Shared pieces of the drawing-file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "../../../common/tests/temp_folder.h"
#include "drawing.h"
#include "textfile.h"

namespace qv::draw::testing {

inline std::string Fixture(const std::string& name) {
  return std::string(QUORVIL_DRAWIO_FIXTURES) + "/" + name;
}

inline std::string FixtureBytes(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadFileBytes(Fixture(name), bytes)) << name;
  return bytes;
}

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir : public qv::test::TempFolder {
 public:
  TempDir() : TempFolder("qv_drawio") {}
  std::string File(const std::string& name) const { return Path(name); }
};

// Entities of the drawing (not erased) by DXF kind name, polylines counted once.
inline std::map<std::string, int> KindCounts(const Drawing& d) {
  static const std::map<int, std::string> names = {{kLine, "LINE"},     {kPoint, "POINT"},
                                                   {kCircle, "CIRCLE"}, {kText, "TEXT"},
                                                   {kArc, "ARC"},       {kInsert, "INSERT"},
                                                   {kAttdef, "ATTDEF"}, {kPolyline, "POLYLINE"}};
  std::map<std::string, int> counts;
  for (int32_t e = 1; e <= d.EntityCount(); ++e) {
    const EntityHeader& h = d.Entities[e];
    if (h.Status != kErased && names.count(h.Kind)) ++counts[names.at(h.Kind)];
  }
  return counts;
}

}  // namespace qv::draw::testing
