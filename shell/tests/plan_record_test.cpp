// The horizontal network record: its writer byte for byte, its reader, and the
// round trip that must keep every digit the user wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../../common/tests/temp_folder.h"
#include "plan_record.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv {
namespace {

class TempFolder : public test::TempFolder {
 public:
  TempFolder() : test::TempFolder("qv_planrec") {}
  std::string File(const std::string& name) const { return Path(name); }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = File(name);
    EXPECT_TRUE(WriteFileAtomic(p, bytes));
    return p;
  }
};

std::string Bytes(const std::string& path) {
  std::string b;
  EXPECT_TRUE(ReadFileBytes(path, b)) << path;
  return b;
}

// Lines joined with CR LF, each ended by one.
std::string Crlf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* l : lines) out += std::string(l) + "\r\n";
  return out;
}

PlanNetworkRecord GoldenRecord() {
  PlanNetworkRecord r;
  r.NetName = T("Lưới Bến Lức");
  r.SigmaAngle = 1.5;
  r.DistA = 0.5;
  r.DistB = 1;
  r.GridSpacing = 0.5;
  r.DiagramScale = 5000;
  r.Known = {{1, 2345678.12345, 567890.5, 1, {}}, {2, 2346000, 568000.0004, 0, {}}};
  r.Points = {{"GH1", 0, {}}, {"GH2", 12.34, {}}, {"NGAMOIMOT3", -1, {}}};
  r.Angles = {{2, 1, 3, 45, 7, 7.5, 0, {}}, {1, 3, 2, 300, 0, 12.345, 2.5, {}}};
  r.Distances = {{1, 3, 1234.5678, 0.01, {}}};
  r.RouteLines = {"  1  2  3  1   "};
  r.NumKnown = 2;
  r.NumPoints = 3;
  r.NumAngles = 2;
  r.NumDistances = 1;
  r.NumRouteLines = 1;
  return r;
}

TEST(PlanRecordWriter, MatchesTheGoldenFile) {
  const std::string golden = Bytes(QUORVIL_SHELL_FIXTURES "/plan_writer_golden.dat");
  EXPECT_EQ(PlanRecordText(GoldenRecord(), "0.000"), golden);

  TempFolder dir;
  std::string message;
  const std::string path = dir.File("net.dat");
  ASSERT_TRUE(SaveFileQorv_BS(GoldenRecord(), path, "0.000", message)) << message;
  EXPECT_EQ(Bytes(path), golden);

  // Read back: what the file holds, with the name cut; a height below 0 is a
  // height (a point below the datum) and comes back.
  PlanNetworkRecord back;
  ASSERT_TRUE(LoadFileQorv_BS(back, path, message)) << message;
  EXPECT_EQ(back.NetName, T("Lưới Bến Lức"));
  EXPECT_EQ(back.Points[2].Name, "NGAMOIMO");
  EXPECT_EQ(back.Points[0].Name, "GH1     ");
  EXPECT_EQ(back.Points[1].Height, 12.3);
  EXPECT_EQ(back.Points[0].Height, 0);
  EXPECT_EQ(back.Points[2].Height, -1);
  EXPECT_EQ(back.Known[1].DatumFlag, 0);
  EXPECT_EQ(back.Known[0].X, 2345678.123);
  EXPECT_EQ(back.Angles[1].Sec, 12.35);
  EXPECT_EQ(back.Angles[1].Sigma, 2.5);
  EXPECT_EQ(back.NumPoints, 3);
  EXPECT_EQ(back.RouteLines, GoldenRecord().RouteLines);
  // Written again unchanged, the file stays byte for byte the same.
  EXPECT_EQ(PlanRecordText(back, "0.000"), golden);
}

// The writer never writes a file its readers would misread: a line break that
// moves the sections, or a name line that does not start with the point's
// name. It writes nothing then, and says why; an earlier file stays whole.
TEST(PlanRecordWriter, WritesNoFileItsReadersWouldMisread) {
  TempFolder dir;
  const std::string path = dir.File("net.dat");
  const std::string before = "earlier\r\n";
  const struct Case {
    const char* what;
    void (*change)(PlanNetworkRecord&);
    std::string message;  // empty: written
  } cases[] = {
      {"two-line name", [](PlanNetworkRecord& r) { r.NetName = "A\r\nB"; },
       T("Tên lưới có dấu xuống dòng.")},
      {"name with LF", [](PlanNetworkRecord& r) { r.NetName = "A\nB"; },
       T("Tên lưới có dấu xuống dòng.")},
      {"height without a name", [](PlanNetworkRecord& r) { r.Points[1].Name = "        "; },
       T("Điểm số 2 có độ cao nhưng chưa có tên.")},
      {"TAB in a name", [](PlanNetworkRecord& r) { r.Points[0].Name = "AB\tCD   "; },
       T("Tên điểm số 1 có dấu cách, dấu TAB hay ký tự điều khiển.")},
      {"blank in a name", [](PlanNetworkRecord& r) { r.Points[2].Name = "AB CD"; },
       T("Tên điểm số 3 có dấu cách, dấu TAB hay ký tự điều khiển.")},
      {"line break in a route line", [](PlanNetworkRecord& r) { r.RouteLines[0] = "1 2\n3 4"; },
       T("Dòng điều kiện kiểm tra 1 có dấu xuống dòng.")},
      // What its line says as it is: an unnamed point, a name after blanks, a
      // TAB in the network's name (line 1 is read whole).
      {"unnamed point", [](PlanNetworkRecord& r) { r.Points[0].Name = ""; }, ""},
      {"leading blanks", [](PlanNetworkRecord& r) { r.Points[1].Name = "  GH2"; }, ""},
      {"TAB in the network's name", [](PlanNetworkRecord& r) { r.NetName = "A\tB"; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFileAtomic(path, before));
    PlanNetworkRecord r = GoldenRecord();
    c.change(r);
    const PlanNetworkRecord changed = r;
    std::string message;
    EXPECT_EQ(UnwritableRecord(r), c.message);
    EXPECT_EQ(SaveFileQorv_BS(r, path, "0.000", message), c.message.empty());
    EXPECT_EQ(r, changed);
    if (!c.message.empty()) {
      EXPECT_EQ(message, c.message + "\n" + T("Không ghi được tệp: ") + PathForMessage(path));
      EXPECT_EQ(Bytes(path), before);
      continue;
    }
    // Read back, every point keeps its number and its name.
    PlanNetworkRecord back;
    ASSERT_TRUE(LoadFileQorv_BS(back, path, message)) << message;
    ASSERT_EQ(back.NumPoints, 3);
    for (size_t i = 0; i < 3; ++i) {
      const std::string name = Name8(r.Points[i].Name);
      EXPECT_EQ(back.Points[i].Name, Name8(name.substr(std::min(name.find_first_not_of(' '), name.size()))))
          << i;
    }
  }
}

TEST(PlanRecordWriter, KeepsTheDigitsReadAndRenumbers) {
  // Typed by hand: other spacing, TABs, running numbers out of order, more
  // decimals than the number format, minutes without a leading zero.
  const std::string typed = Crlf({
      "Net",
      "2  1 1  1 2",
      "2.0 3   2\t1 ",
      "1\t100.12345  200.5   7",
      "2 300 400 0.4",
      "A  12.55",
      "B",
      "C   0",
      "7  1 2 3 10 5 7.5",
      "7  3 2 1 359 59 59.999 1.50",
      "4  1 3 1000.1",
      "9  1 2 45 0 0.0 0",
      "  1  2  3",
      "x",
  });
  TempFolder dir;
  const std::string path = dir.Write("typed.dat", typed);
  PlanNetworkRecord r;
  std::string message;
  ASSERT_TRUE(LoadFileQorv_BS(r, path, message)) << message;
  EXPECT_EQ(r.DiagramScale, 10000);  // line 3 without a scale, fresh record
  EXPECT_EQ(r.Known[0].DatumFlag, 7);
  EXPECT_EQ(r.Known[1].DatumFlag, 1);  // not exactly 0: the point stays in the datum
  EXPECT_EQ(r.RouteLines, std::vector<std::string>{"  1  2  3"});  // "x" is too short
  EXPECT_EQ(PlanRecordText(r, "0.000"), Crlf({
                                            "Net",
                                            "2 1 1 1 2",
                                            "2.0 3 2 1 10000",
                                            "1 100.12345 200.5",
                                            "2 300 400",
                                            "A          12.55",
                                            "B       ",
                                            "C       ",
                                            "1  1 2 3 10 5 7.5",
                                            "2  3 2 1 359 59 59.999 1.50",
                                            "1  1 3 1000.1",
                                            "1  1 2 45 0 0.0",
                                            "  1  2  3",
                                        }));
  // A value set anew is written in the file's formats.
  r.Known[0].X = 100.12345678;
  r.Angles[0].Sec = 7.456;
  EXPECT_NE(PlanRecordText(r, "0.0000").find("1 100.1235 200.5\r\n"), std::string::npos);
  EXPECT_NE(PlanRecordText(r, "0.0000").find("1  1 2 3 10 5 07.46\r\n"), std::string::npos);
}

TEST(PlanRecordReader, DiagramScaleOfALineWithFourValues) {
  TempFolder dir;
  const std::string path = dir.Write("four.dat", Crlf({"N", "0 0 0 0 0", "2 3 2 1"}));
  PlanNetworkRecord r;
  r.DiagramScale = 5000;
  std::string message;
  ASSERT_TRUE(LoadFileQorv_BS(r, path, message)) << message;
  EXPECT_EQ(r.DiagramScale, 5000);
  r.Clear();
  ASSERT_TRUE(LoadFileQorv_BS(r, path, message));
  EXPECT_EQ(r.DiagramScale, 10000);
  const std::string zero = dir.Write("zero.dat", Crlf({"N", "0 0 0 0 0", "2 3 2 1 0"}));
  ASSERT_TRUE(LoadFileQorv_BS(r, zero, message));
  EXPECT_EQ(r.DiagramScale, 10000);
}

TEST(PlanRecordReader, RefusesFilesItCannotReadWholeAndKeepsTheRecord) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"two lines", Crlf({"N", "0 0 0 0 0"})},
      {"counts beyond the end", Crlf({"N", "1 0 0 2 1", "2 3 2 1", "1 10 20", "A", "B"})},
      {"a huge count", Crlf({"N", "1 0 0 2 2000000000", "2 3 2 1"})},
      {"a count beyond 32 bits", Crlf({"N", "1e12 0 0 2 1", "2 3 2 1"})},
      {"a negative count", Crlf({"N", "-1 0 0 2 1", "2 3 2 1"})},
      {"too few counts", Crlf({"N", "1 0 0", "2 3 2 1"})},
      {"a distance beyond a double",
       Crlf({"N", "0 1 0 1 1", "2 3 2 1", "2 1000 2000", "A", "B", "1 1 2 1e400"})},
      {"a height beyond a double",
       Crlf({"N", "0 1 0 1 1", "2 3 2 1", "2 1000 2000", "A 1e400", "B", "1 1 2 100"})},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    const std::string path = dir.Write("bad.dat", c.bytes);
    PlanNetworkRecord r = GoldenRecord();
    std::string message;
    EXPECT_FALSE(LoadFileQorv_BS(r, path, message)) << c.what;
    EXPECT_FALSE(message.empty()) << c.what;
    EXPECT_EQ(r, GoldenRecord()) << c.what;
  }
  // The refusal names the line and the number.
  {
    PlanNetworkRecord r;
    std::string message;
    EXPECT_FALSE(LoadFileQorv_BS(r, dir.Write("big.dat", cases[6].bytes), message));
    EXPECT_EQ(message, T("Dòng 7: số 1e400 vượt quá giới hạn của số thực."));
    EXPECT_FALSE(LoadFileQorv_BS_Auto(r, dir.File("big.dat")));
  }
  PlanNetworkRecord r;
  std::string message;
  EXPECT_FALSE(LoadFileQorv_BS(r, dir.File("missing.dat"), message));
  EXPECT_FALSE(SaveFileQorv_BS(r, dir.File("no/such/folder/x.dat"), "0.000", message));
  EXPECT_FALSE(message.empty());
}

// A network file that a Windows editor saved as UTF-8 begins with a
// byte-order mark: both readers fill the record the same file without it gives.
TEST(PlanRecordReader, AByteOrderMarkIsReadAsNothing) {
  TempFolder dir;
  const std::string golden = Bytes(QUORVIL_SHELL_FIXTURES "/plan_writer_golden.dat");
  const std::string plain = dir.Write("plain.dat", golden);
  const std::string marked = dir.Write("marked.dat", "\xEF\xBB\xBF" + golden);
  std::string message;
  PlanNetworkRecord expected, read;
  ASSERT_TRUE(LoadFileQorv_BS(expected, plain, message)) << message;
  ASSERT_TRUE(LoadFileQorv_BS(read, marked, message)) << message;
  EXPECT_EQ(read, expected);
  EXPECT_EQ(read.NetName, T("Lưới Bến Lức"));
  ASSERT_TRUE(LoadFileQorv_BS_Auto(expected, plain));
  ASSERT_TRUE(LoadFileQorv_BS_Auto(read, marked));
  EXPECT_EQ(read, expected);
}

TEST(PlanRecordReader, TolerantReaderFindsSectionsByTheirFields) {
  TempFolder dir;
  const std::string path = dir.Write(
      "auto.dat", Crlf({"Auto", "counts ignored", "2 3 x 1", "1 100 200", "2 300 400 0",
                        "A", "B 5", "C", "1 1 3 2 10 20 30", "1 1 3 500.5", "1 2 3 45 0 0",
                        "  1  2  3", "ab"}));
  PlanNetworkRecord r;
  ASSERT_TRUE(LoadFileQorv_BS_Auto(r, path));
  EXPECT_EQ(r.NetName, "Auto");
  EXPECT_EQ(r.DistB, 0);  // not a number
  EXPECT_EQ(r.DiagramScale, 10000);
  EXPECT_EQ(r.NumKnown, 2);
  EXPECT_EQ(r.Known[1].DatumFlag, 0);
  EXPECT_EQ(r.NumPoints, 3);
  EXPECT_EQ(r.Points[1].Height, 5);
  EXPECT_EQ(r.NumAngles, 1);
  EXPECT_EQ(r.NumDistances, 1);
  EXPECT_EQ(r.Distances[0].Length, 500.5);
  EXPECT_EQ(r.NumAzimuths, 1);
  EXPECT_EQ(r.RouteLines, std::vector<std::string>{"  1  2  3"});

  const std::string shortLine3 = dir.Write("s.dat", Crlf({"N", "", "2 3 2", "1 1 1"}));
  EXPECT_FALSE(LoadFileQorv_BS_Auto(r, shortLine3));
  EXPECT_EQ(r, PlanNetworkRecord());
  r = GoldenRecord();
  const std::string endsInNames = dir.Write("e.dat", Crlf({"N", "", "2 3 2 1", "1 1 1", "A"}));
  EXPECT_FALSE(LoadFileQorv_BS_Auto(r, endsInNames));
  EXPECT_EQ(r, PlanNetworkRecord());
}

}  // namespace
}  // namespace qv
