// The drawing window's readers given names that cannot be their files: a file of
// 40 GB (sparse), a FIFO, a folder and a device. Each is refused at once with
// what the name is, never waited on, and the drawing, its line types and its
// palette stay as they were; nothing ends the program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const std::vector<test::NotData> names = test::MakeNotData(big, fifo, folder, device);
  ASSERT_EQ(names.size(), 4u);
  // A DXF or DWG is bounded by the larger drawing bound.
  const std::string drawingBig = "tệp quá lớn: 40960 MB, tệp dữ liệu không được quá 1024 MB";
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
      const std::string& reason = reader.kind == kDrawing && name.path == big ? drawingBig : name.reason;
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
}

}  // namespace
}  // namespace qv::draw
