// What the headless jobs and the converter take as their data file, run as a
// user runs them: a link followed only where a save would follow it, a file
// of any size answered with a message, and a name that is no file (a FIFO, a
// folder, a device) called what it is at once. None of these writes anything.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../common/tests/run_program.h"
#include "../../common/tests/temp_folder.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

const std::string kQjob = std::string(QUORVIL_BIN_DIR) + "/qjob";
const std::string kQdoc = std::string(QUORVIL_BIN_DIR) + "/qdoc";
const std::string kFixtures = std::string(QUORVIL_ENGINE_FIXTURES) + "/";

void CopyFixture(const std::string& fixture, const fs::path& to) {
  fs::copy_file(kFixtures + fixture, to, fs::copy_options::overwrite_existing);
}

// The names in `dir`, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A path as the programs' messages name it, in UTF-8.
std::string Shown(const fs::path& path) { return Tcvn3ToUtf8(PathForMessage(path.string())); }

struct Ran {
  int exit;
  std::string output;  // standard output and error together
};
Ran RunTool(const std::vector<std::string>& args) {
  Ran r;
  r.exit = test::ExitCode(test::RunProgramReading(args, r.output));
  return r;
}

// A job on a file of the user's private folder `priv` (0700), named in
// another folder by links to it. The team folder is one others may write: a
// link there may be anyone's, and is refused before anything is written,
// naming where it leads; in the user's own folder it is followed.
struct LinkCase {
  const char* what;
  std::vector<std::string> args;  // before the data file: program and job
  const char* data;               // the data file's name
  std::vector<std::pair<const char*, const char*>> files;  // name -> fixture, in `priv`
  std::vector<const char*> linked;  // names that are links to `priv` in the job's folder
  std::vector<const char*> copied;  // names copied into it as regular files
  std::vector<const char*> results;
};

TEST(DataFileTest, ALinkOnTheInputIsFollowedOnlyWhereASaveWouldFollowIt) {
  const test::TempFolder folder("qv_data_link");
  const fs::path priv = folder.Dir() / "priv", team = folder.Dir() / "team", own = folder.Dir() / "own";
  const LinkCase cases[] = {
      {"a levelling adjustment",
       {kQjob, "adjust-level"},
       "NET.TXT",
       {{"NET.TXT", "level/constrained.txt"}},
       {"NET.TXT"},
       {},
       {"NET.DC", "NET.HHH"}},
      // The data file is the user's, the .XY beside it a link.
      {"a horizontal adjustment",
       {kQjob, "adjust-plan"},
       "PLAN.TXT",
       {{"PLAN.TXT", "plan/constrained.txt"}, {"PLAN.XY", "plan/constrained.xy"}},
       {"PLAN.XY"},
       {"PLAN.TXT"},
       {"PLAN.BS", "PLAN.OXY"}},
      {"the converter",
       {kQdoc},
       "NET.DC",
       {{"NET.DC", "level/constrained_dc.golden"}},
       {"NET.DC"},
       {},
       {"NET.DOC"}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& dir : {priv, team, own}) {
      fs::remove_all(dir);
      fs::create_directory(dir);
    }
    fs::permissions(priv, fs::perms::owner_all);
    fs::permissions(own, fs::perms::owner_all);
    fs::permissions(team, fs::perms::all | fs::perms::sticky_bit);
    for (const auto& [name, fixture] : c.files) CopyFixture(fixture, priv / name);
    for (const fs::path& dir : {team, own}) {
      for (const char* name : c.linked) fs::create_symlink(priv / name, dir / name);
      for (const char* name : c.copied) fs::copy_file(priv / name, dir / name);
    }
    const std::vector<std::string> before = Names(team);

    std::vector<std::string> args = c.args;
    args.push_back((team / c.data).string());
    const Ran refused = RunTool(args);
    EXPECT_NE(refused.exit, 0) << refused.output;
    EXPECT_NE(refused.output.find(Shown(priv / c.linked[0])), std::string::npos) << refused.output;
    EXPECT_NE(refused.output.find("nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: "),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(Names(team), before);

    args.back() = (own / c.data).string();
    const Ran followed = RunTool(args);
    EXPECT_EQ(followed.exit, 0) << followed.output;
    for (const char* name : c.results) EXPECT_TRUE(fs::is_regular_file(own / name)) << name;
  }
}

// The jobs each program runs on a data file, and the words that refuse it.
struct Tool {
  const char* what;
  std::vector<std::string> args;  // before the data file
  const char* data;               // its name, with the kind the program takes
};
const Tool kTools[] = {
    {"a levelling design", {kQjob, "design-level"}, "NET.TXT"},
    {"a horizontal adjustment", {kQjob, "adjust-plan"}, "NET.TXT"},
    {"a zone transformation", {kQjob, "zone"}, "NET.TXT"},
    {"the converter", {kQdoc}, "NET.DC"},
};

// A file of many gigabytes, its blocks never written, is refused by its size
// before a byte of it is read: at once, and within an address space that
// could hold no more than a small part of it.
TEST(DataFileTest, AFileOfManyGigabytesIsRefusedBySizeWithinALowAddressSpace) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit a low address-space limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit a low address-space limit";
#endif
#endif
  const test::TempFolder folder("qv_data_large");
  for (const Tool& t : kTools) {
    SCOPED_TRACE(t.what);
    const fs::path data = folder.Dir() / t.data;
    { std::ofstream{data}; }
    fs::resize_file(data, std::uintmax_t{40} << 30);
    const std::vector<std::string> before = Names(folder.Dir());
    std::vector<std::string> args = {"prlimit", "--as=536870912", "--"};
    args.insert(args.end(), t.args.begin(), t.args.end());
    args.push_back(data.string());
    const Ran r = RunTool(args);
    EXPECT_TRUE(r.exit == 1 || r.exit == 2) << r.exit << " " << r.output;
    EXPECT_NE(r.output.find("Không đọc được tệp: " + Shown(data) +
                            " (tệp quá lớn: 40960 MB, tệp dữ liệu không được quá 64 MB)"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(Names(folder.Dir()), before);
    fs::remove(data);
  }
}

// A FIFO, a folder and a device under the data file's name are refused at
// once, called what they are; none is said to be missing. A FIFO no program
// writes into would hold a reader that waited on it for ever.
TEST(DataFileTest, AFifoAFolderOrADeviceIsCalledWhatItIs) {
  const test::TempFolder folder("qv_data_kind");
  struct Kind {
    const char* what;
    void (*make)(const fs::path&);
    const char* reason;
  } kinds[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "là một đường ống (FIFO), không phải tệp"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "là một thư mục, không phải tệp"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "là một thiết bị, không phải tệp"},
  };
  for (const Kind& k : kinds) {
    for (const Tool& t : kTools) {
      SCOPED_TRACE(std::string(k.what) + ", " + t.what);
      const fs::path data = folder.Dir() / t.data;
      k.make(data);
      std::vector<std::string> args = t.args;
      args.push_back(data.string());
      const Ran r = RunTool(args);
      EXPECT_TRUE(r.exit == 1 || r.exit == 2) << r.exit << " " << r.output;
      EXPECT_NE(r.output.find("Không đọc được tệp: " + Shown(data) + " (" + k.reason + ")"), std::string::npos)
          << r.output;
      for (const char* untrue : {"Không có tệp", "không tồn tại", "Không tìm thấy"})
        EXPECT_EQ(r.output.find(untrue), std::string::npos) << r.output;
      EXPECT_EQ(Names(folder.Dir()), std::vector<std::string>{t.data});
      fs::remove(data);
    }
  }
  // The .XY beside a horizontal network: the check that reads it says what
  // stands there, and so does the preliminary computation that keeps the
  // coordinates of the one it replaces, before it replaces anything.
  const struct {
    const char* job;
    const char* fixture;
    int exit;
  } besides[] = {{"adjust-plan", "plan/constrained.txt", 1}, {"prelim", "prelim/closures.txt", 2}};
  for (const auto& b : besides) {
    SCOPED_TRACE(b.job);
    const fs::path data = folder.Dir() / "PLAN.TXT", xy = folder.Dir() / "PLAN.XY";
    CopyFixture(b.fixture, data);
    ASSERT_EQ(::mkfifo(xy.c_str(), 0600), 0);
    const Ran r = RunTool({kQjob, b.job, data.string()});
    EXPECT_EQ(r.exit, b.exit) << r.output;
    EXPECT_NE(r.output.find("Không đọc được tệp: " + Shown(xy) + " (là một đường ống (FIFO), không phải tệp)"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Không tìm thấy"), std::string::npos) << r.output;
    EXPECT_EQ(Names(folder.Dir()), (std::vector<std::string>{"PLAN.TXT", "PLAN.XY"}));
    fs::remove(data);
    fs::remove(xy);
  }
}

}  // namespace
}  // namespace qv
