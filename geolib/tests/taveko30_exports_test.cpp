// The library is bound by name at run time: it must export exactly its 17
// functions, unmangled, and nothing else (no helpers, no library internals).

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#ifndef TAVEKO30_FILE
#error "TAVEKO30_FILE must name the built library"
#endif

namespace {

TEST(Exports, ExactlyTheSeventeenFunctions) {
  const std::string command = std::string("nm -D --defined-only '") + TAVEKO30_FILE + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
  ASSERT_EQ(pclose(pipe), 0) << out;

  // Lines read "address type name"; every exported function is a text symbol.
  std::set<std::string> functions, others;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    (type == "T" ? functions : others).insert(name);
  }
  const std::set<std::string> expected = {
      "ptcR",     "fiR",      "KhuGauss", "GanZen",   "Qff",      "dhctd",
      "dhcdc",    "A_goc",    "A_canh",   "A_pvi",    "A_chcao",  "A_tudo_dc",
      "A_tudo_1", "A_tudo_2", "A_tudo_3", "A_tudo_4", "dSA"};
  EXPECT_EQ(functions, expected) << out;
  EXPECT_TRUE(others.empty()) << out;
}

}  // namespace
