// Shared pieces of the drawing-file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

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
class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("qv_drawio_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  static inline int counter_ = 0;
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
