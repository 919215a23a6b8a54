// The drawing window's readers given names that cannot be their files: a file of
// 40 GB (sparse), a FIFO, a folder, a device, a file over the reader's own
// bound and a link a teammate put in the team's folder (anyone may write it),
// whether it leads to the user's private file or to nothing. Each is refused
// at once with the jobs' reason, never waited on, and the drawing, its line
// types and its palette stay as they were; nothing ends the program, not even
// the charts' line-type file behind such a link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../../../common/tests/not_data.h"
#include "../../db/tests/recording_drawing_host.h"
#include "colour_table.h"
#include "dwgreader.h"
#include "dxfreader.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "test_support.h"

namespace qv::draw {
namespace {

TEST(DrawingRefusedFile, EveryReaderRefusesANameThatCannotBeItsFileAndChangesNothing) {
  testing::TempDir dir;
  const std::string big = dir.File("lon"), fifo = dir.File("ong"), folder = dir.File("thumuc"),
                    device = dir.File("zero");
  std::vector<test::NotData> names = test::MakeNotData(big, fifo, folder, device);
  ASSERT_EQ(names.size(), 4u);
  // A DXF or DWG is bounded by the larger drawing bound, a colour table by a
  // bound of its own.
  const std::string drawingBig = "tệp quá lớn: 40960 MB, tệp dữ liệu không được quá 1024 MB";
  const std::string colourBig = "tệp quá lớn: 40960 MB, tệp dữ liệu không được quá 1 MB";
  // The user's private files, a good one of each kind, and a teammate's links
  // to them (and to nothing) in the team's folder.
  namespace fs = std::filesystem;
  const fs::path priv = dir.File("riêng"), team = dir.File("nhóm chung");
  fs::create_directory(priv);
  fs::permissions(priv, fs::perms::owner_all);
  fs::create_directory(team);
  fs::permissions(team, fs::perms::all);
  std::ofstream((priv / "NET.DXF").string(), std::ios::binary)
      << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 11\n5\n  0\nLINE\n 10\n2\n 11\n6\n"
         "  0\nENDSEC\n  0\nEOF\n";
  std::ofstream((priv / "NET.LIN").string(), std::ios::binary) << "*RIENG,Private\nA,1,-1\n";
  std::ofstream((priv / "NET.TBL").string(), std::ios::binary) << std::string(kColorTableBytes, '\x7f');
  const auto shown = [](const std::string& path) { return Tcvn3ToUtf8(PathForMessage(path)); };
  for (const char* name : {"NET.DXF", "NET.LIN", "NET.TBL", "KHONG.LIN"}) {
    fs::create_symlink(priv / name, team / name);
    names.push_back({(team / name).string(), "liên kết " + shown((team / name).string()) +
                                                 " nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: " +
                                                 shown((priv / name).string())});
  }
  // Over the bound of a data file's lines, and of a colour table's size.
  const std::string many = dir.File("nhieu dong");
  std::ofstream(many, std::ios::binary) << std::string(kMostDataLines + 1, '\n');
  const std::string manyLines = "tệp có quá nhiều dòng: " + std::to_string(kMostDataLines + 1) +
                                " dòng, tệp dữ liệu không được quá " + std::to_string(kMostDataLines) + " dòng";
  names.push_back({many, manyLines});
  enum Kind { kData, kDrawing, kColour };
  const struct Reader {
    const char* name;
    Kind kind;
    std::function<void(Drawing&, const std::string&)> read;
  } readers[] = {
      {"OpenDXF", kDrawing, [](Drawing& d, const std::string& p) { OpenDXF(d, p); }},
      {"ImportDxfFile", kDrawing, [](Drawing& d, const std::string& p) { ImportDxfFile(d, p); }},
      {"OpenDwgFile", kDrawing, [](Drawing& d, const std::string& p) { OpenDwgFile(d, p); }},
      {"LoadLinetypeFile", kData, [](Drawing& d, const std::string& p) { d.LoadLinetypeFile(p); }},
      {"ReadLinetypeTable", kData,
       [](Drawing& d, const std::string& p) {
         std::vector<LinetypeRecord> table;
         d.ReadLinetypeTable(p, table);
       }},
      {"ImportColorTable", kColour,
       [](Drawing& d, const std::string& p) { d.Host().ShowMessage(ImportColorTable(p, d.ColorPalette)); }},
  };
  for (const Reader& reader : readers) {
    for (const test::NotData& name : names) {
      SCOPED_TRACE(std::string(reader.name) + ": " + name.path);
      RecordingDrawingHost host;
      Drawing d(&host);
      d.InitKestDrawing();
      ReadDxfBytes(d, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 11\n5\n  0\nENDSEC\n  0\nEOF\n", "x");
      ASSERT_EQ(d.LineCount(), 1);
      const size_t linetypes = d.Linetypes.size();
      const auto palette = d.ColorPalette;
      reader.read(d, name.path);
      std::string reason = name.reason;
      if (name.path == big) reason = reader.kind == kDrawing ? drawingBig : reader.kind == kColour ? colourBig : reason;
      if (name.path == many && reader.kind == kColour) reason = "tệp quá lớn: 5 MB, tệp dữ liệu không được quá 1 MB";
      if (name.path == many && reader.kind == kDrawing) {
        // A drawing's lines are not bounded: read, it is no DXF or DWG.
        for (const std::string& m : host.messages) EXPECT_EQ(Tcvn3ToUtf8(m).find(manyLines), std::string::npos);
        continue;
      }
      std::string expected = "Không đọc được tệp: " + Tcvn3ToUtf8(PathForMessage(name.path)) + " (" + reason + ")";
      if (reader.kind == kColour) expected += "\nBảng màu không đổi.";
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(Tcvn3ToUtf8(host.messages[0]), expected);
      EXPECT_EQ(host.programEnds, 0);
      EXPECT_EQ(d.LineCount(), 1);
      EXPECT_EQ(d.Linetypes.size(), linetypes);
      EXPECT_EQ(d.ColorPalette, palette);
    }
  }

  // The user's own files, read as before.
  RecordingDrawingHost host;
  Drawing d(&host);
  d.InitKestDrawing();
  OpenDXF(d, (priv / "NET.DXF").string());
  EXPECT_EQ(d.LineCount(), 2);
  const size_t linetypes = d.Linetypes.size();
  d.LoadLinetypeFile((priv / "NET.LIN").string());
  EXPECT_EQ(d.Linetypes.size(), linetypes + 1);
  EXPECT_EQ(ImportColorTable((priv / "NET.TBL").string(), d.ColorPalette), "");
  EXPECT_EQ(d.ColorPalette[1], 0x7f7f7fu);
  EXPECT_TRUE(host.messages.empty()) << Tcvn3ToUtf8(host.messages.front());
}

}  // namespace
}  // namespace qv::draw
