#include "resultpath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tcvn3.h"

namespace qv {
namespace {

TEST(ResultPathTest, NamesTheResultNextToItsInput) {
  struct Case {
    std::string input, ext, expected;
  };
  const std::vector<Case> cases = {
      {"/home/ana/Luoi/cao do.txt", "DC", "/home/ana/Luoi/CAO DO.DC"},
      {"/home/ana/Luoi/net1.dat", "HHH", "/home/ana/Luoi/NET1.HHH"},
      {"/data/net.2009.txt", "DC", "/data/NET.2009.DC"},
      {"/my.dir/net.txt", "tc", "/my.dir/NET.TC"},
      {"net1.dat", "kl", "NET1.KL"},
      {"/x/net.dc", "DC", "/x/NET.DC"},  // another file on a case-sensitive system
      {"/x/NET.", "BS", "/x/NET.BS"},
      // Folders keep their case; Vietnamese letters of the name are raised.
      {"/lưới/đo lưới ở.txt", "DC", "/lưới/ĐO LƯỚI Ở.DC"},
      // Bytes that are no UTF-8 pass through unchanged.
      {std::string("/d/a\xB5\xE9.txt"), "XY", std::string("/d/A\xB5\xE9.XY")},
  };
  for (const Case& c : cases) {
    const ResultPathResult r = ResultPath(c.input, c.ext);
    EXPECT_TRUE(r.Ok()) << c.input;
    EXPECT_EQ(r.Path, c.expected) << c.input;
    EXPECT_TRUE(r.Message.empty()) << c.input;
  }
}

TEST(ResultPathTest, RefusesNamesWithoutDotAndTheInputItself) {
  for (const std::string input : {"/home/ana/net", "/my.dir/file", "/data/", "", "/x/NET.DC"}) {
    const ResultPathResult r = ResultPath(input, "DC");
    EXPECT_FALSE(r.Ok()) << input;
    EXPECT_TRUE(r.Path.empty()) << input;
    EXPECT_NE(r.Message.find(input), std::string::npos) << input;
  }
  EXPECT_EQ(ResultPath("/home/ana/net", "DC").Message,
            T("Tên tệp không có phần mở rộng: ") + "/home/ana/net");
  EXPECT_EQ(ResultPath("/x/NET.DC", "DC").Message,
            T("Tệp kết quả trùng với tệp dữ liệu: /x/NET.DC"));
  // A Vietnamese folder is shown in the TCVN3 message as its letters.
  EXPECT_EQ(ResultPath("/lưới/net", "DC").Message,
            T("Tên tệp không có phần mở rộng: /lưới/net"));
}

}  // namespace
}  // namespace qv
