// A file a user names, read whole as a job reads its data: the link rule, the
// kind of file, the size bound and the line bound in one place, each refusal
// with the reason the jobs give.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../tests/not_data.h"
#include "../../tests/temp_folder.h"
#include "jobinput.h"
#include "knownfile.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// The message a reader shows, in UTF-8.
std::string Said(const std::string& path, const ReadRefusal& why) { return Tcvn3ToUtf8(ReadRefusalMessage(path, why)); }

TEST(DataReadTest, ANamedFileIsReadWithinItsBoundsOrRefusedWithTheJobsReason) {
  const test::TempFolder folder("qv_data_read");
  const fs::path dir = folder.Dir();
  Write(dir / "NET.DAT", "1 2 3\r\nA B\r\n");
  // A link in a folder anyone may write, to the user's file: anyone may have
  // put it there.
  const fs::path open = dir / "team";
  fs::create_directory(open);
  fs::permissions(open, fs::perms::all);
  fs::create_symlink(dir / "NET.DAT", open / "NET.DAT");
  // One line more than a data file may hold, in 8 MB.
  Write(dir / "MANY.TXT", std::string(kMostDataLines + 1, '\n'));
  Write(dir / "COLOURS.TAB", std::string(769, 'c'));
  const auto odd = test::MakeNotData((dir / "big").string(), (dir / "fifo").string(), (dir / "folder").string(),
                                     (dir / "device").string());

  std::string bytes;
  ReadRefusal why;
  ASSERT_TRUE(ReadDataBytes((dir / "NET.DAT").string(), bytes, why)) << Said("NET.DAT", why);
  EXPECT_EQ(bytes, "1 2 3\r\nA B\r\n");

  EXPECT_FALSE(ReadDataBytes((open / "NET.DAT").string(), bytes, why));
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(Said("x", why).find("nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: "),
            std::string::npos)
      << Said("x", why);

  EXPECT_FALSE(ReadDataBytes((dir / "MANY.TXT").string(), bytes, why));
  EXPECT_EQ(why.lines, kMostDataLines + 1);
  // A drawing's lines are not bounded: only its size is.
  EXPECT_TRUE(ReadDataBytes((dir / "MANY.TXT").string(), bytes, why, {kLargestDrawingFile, false}));

  // A reader that needs less asks for its own bound.
  EXPECT_FALSE(ReadDataBytes((dir / "COLOURS.TAB").string(), bytes, why, {768, false}));
  EXPECT_EQ(why.error, EFBIG);
  EXPECT_EQ(why.limit, 768);

  for (const auto& o : odd) {
    EXPECT_FALSE(ReadDataBytes(o.path, bytes, why)) << o.path;
    EXPECT_EQ(ReadRefusalMessage(o.path, why), T("Không đọc được tệp: ") + PathForMessage(o.path) + T(" (" + o.reason + ")"));
  }

  EXPECT_FALSE(ReadDataBytes((dir / "gone").string(), bytes, why));
  EXPECT_TRUE(NothingThere(why));
}

// What a window knows of its file is looked at again through the same reader:
// the file turned into a teammate's link to the owner's private file is no
// newer text of it, and a file written since is.
TEST(DataReadTest, AWindowsFileIsLookedAtAgainAsItWasRead) {
  const test::TempFolder folder("qv_known_file");
  const fs::path team = folder.Dir() / "team", shown = team / "BAOCAO.TXT", priv = folder.Dir() / "NET.DAT";
  fs::create_directory(team);
  fs::permissions(team, fs::perms::all);
  Write(shown, "report\r\n");
  Write(priv, "private\r\n");
  KnownFile known;
  known.Read(shown.string());
  EXPECT_FALSE(known.Newer(shown.string()));
  Write(shown, "report written since\r\n");
  EXPECT_EQ(known.NewerBytes(shown.string()), "report written since\r\n");
  fs::remove(shown);
  fs::create_symlink(priv, shown);
  EXPECT_EQ(known.NewerBytes(shown.string()), std::nullopt);
  EXPECT_FALSE(known.Newer(shown.string()));
}

}  // namespace
}  // namespace qv
