#include "library.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../../common/tests/temp_folder.h"
#include "driver.h"
#include "recording_host.h"
#include "resultpath.h"

namespace qv {
namespace {

TEST(LibraryBinding, LoadsAtFirstCallFromTheExecutablesFolder) {
  Library lib;  // test programs sit beside the library, as the main program does
  EXPECT_TRUE(std::filesystem::equivalent(lib.LibraryFolder(), QUORVIL_LIB_DIR));
  EXPECT_EQ(lib.LibraryPath(), lib.LibraryFolder() + "/libtaveko30.so");
  EXPECT_FALSE(lib.IsLoaded());

  const double X[] = {0, 100, 100};
  const double Y[] = {0, 200, 203};
  double S = -1, A = -1;
  EXPECT_EQ(lib.dSA(1, 2, &S, &A, X, Y), 1);
  EXPECT_TRUE(lib.IsLoaded());
  EXPECT_DOUBLE_EQ(S, 3);
  EXPECT_NEAR(A, std::acos(-1.0) / 2, 1e-15);
}

// Without /proc (some containers and chroots) the library is still the one
// beside the program, never one in the folder the program was started from nor
// one beside a link to the program that someone else put in a folder of his
// own: this test program, started without /proc by a name relative to the
// folder above it or through such a link, binds the library beside it, and the
// library planted beside the link never runs.
TEST(LibraryBinding, WithoutProcTheLibraryIsStillTheOneBesideTheProgram) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount over /proc in a namespace of its own";
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a program built with the address sanitizer cannot end without /proc";
#endif
  const std::filesystem::path folder = QUORVIL_LIB_DIR;
  const test::TempFolder planted("qv_planted");
  std::filesystem::copy_file(QUORVIL_PLANTED_LIB, planted.Path(Library::kFileName));
  const std::string link = planted.Path("library_test");
  std::filesystem::create_symlink(folder / "library_test", link);
  const std::string mark = planted.Path("constructor_ran");

  // The program learns where the mark goes from its environment; made before
  // the fork so that the child only has to exec.
  std::vector<std::string> env{"QV_PLANTED_MARK=" + mark};
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  const struct {
    const char* how;
    std::string cwd;
    std::string program;  // as given to exec, taken from cwd
  } cases[] = {
      {"by its own path", folder.parent_path().string(), (folder.filename() / "library_test").string()},
      {"through a link beside a planted library", "/", link},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0 || ::chdir(c.cwd.c_str()) != 0)
        ::_exit(99);
      ::execle(c.program.c_str(), "library_test", "--gtest_filter=LibraryBinding.LoadsAtFirstCallFromTheExecutablesFolder",
               static_cast<char*>(nullptr), envp.data());
      ::_exit(98);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "this system lets no test mount over /proc";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "the planted library was loaded";
  }
}

TEST(LibraryBinding, MissingLibraryNamesItsPathAndLeavesTheTablesAlone) {
  const test::TempFolder folder("qv_nolib");
  const std::filesystem::path& empty = folder.Dir();
  Library lib(empty.string());

  // A small constrained levelling network that a job would adjust.
  EngineState s;
  s.Options.NetworkType = 1;
  s.Options.AdjustMethod = 2;
  s.NumNewPoints = 1;
  s.NumKnownPoints = 1;
  s.NumHeightDiffs = 1;
  s.Heights = {0, 10.5, 10.0};
  s.HeightDiffObservations = {{}, {2, 1, 0.5, 1}};
  s.ProfileIndex = {0, 7, 7};
  RecordingHost host;
  Driver driver(s, lib, host);
  driver.SetSystemSize();

  try {
    driver.RunAdjustment();
    FAIL() << "no LibraryError";
  } catch (const LibraryError& e) {
    // The message is TCVN3 text: the path in it is as the program writes paths there.
    EXPECT_NE(std::string(e.what()).find(PathForMessage(empty.string() + "/libtaveko30.so")),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(s.Heights, (std::vector<double>{0, 10.5, 10.0}));
  EXPECT_EQ(s.ProfileIndex, (std::vector<int32_t>{0, 7, 7}));
  EXPECT_TRUE(host.progress.empty());
  EXPECT_FALSE(lib.IsLoaded());

  // Pointed at the right folder, the same object binds.
  lib.SetLibraryFolder(QUORVIL_LIB_DIR);
  EXPECT_TRUE(driver.RunAdjustment().ok);
}

// No folder (the program's own could not be found) is never the current
// folder, where anyone who may write it could have put a library of his own:
// here it holds one that would bind, and still nothing loads.
TEST(LibraryBinding, WithoutAFolderNothingLoadsNotEvenFromTheCurrentFolder) {
  struct BackToCurrentFolder {
    std::filesystem::path was = std::filesystem::current_path();
    ~BackToCurrentFolder() { std::filesystem::current_path(was); }
  } back;
  std::filesystem::current_path(QUORVIL_LIB_DIR);
  Library lib("");
  EXPECT_EQ(lib.LibraryFolder(), "");
  const double X[] = {0, 100, 100};
  const double Y[] = {0, 200, 203};
  double S = -1, A = -1;
  try {
    lib.dSA(1, 2, &S, &A, X, Y);
    FAIL() << "no LibraryError";
  } catch (const LibraryError& e) {
    EXPECT_NE(std::string(e.what()).find(Library::kFileName), std::string::npos) << e.what();
  }
  EXPECT_FALSE(lib.IsLoaded());
}

TEST(LibraryBinding, MissingFunctionIsNamed) {
  Library lib(QUORVIL_PARTIAL_LIB_DIR);
  int32_t prof[4] = {0, 1, 2, 4};
  double N[4] = {};
  EXPECT_EQ(lib.ptcR(1, 0, nullptr, nullptr, prof, N), 1);
  try {
    lib.KhuGauss(1, prof, N);
    FAIL() << "no LibraryError";
  } catch (const LibraryError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("KhuGauss"), std::string::npos) << what;
    EXPECT_NE(what.find(PathForMessage(lib.LibraryPath())), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace qv
