// The tests' stand-in for a save killed halfway leaves what such a save leaves,
// and nothing of its own.
#include "interrupted_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "../../tests/temp_folder.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::test {
namespace {

TEST(InterruptSave, LeavesTheFileCutInAndACopyNamedAndTheFileOneName) {
  const TempFolder dir("qv_interrupt");
  const std::string path = dir.Path("NET.DC");
  ASSERT_TRUE(WriteFileAtomic(path, "earlier text\r\n"));
  ASSERT_NO_FATAL_FAILURE(InterruptSave(path, "cut\r\n"));

  // Written over the start, not cut to length.
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, "cut\r\ner text\r\n");
  EXPECT_FALSE(EarlierCopiesNotice(path).empty());
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_nlink, 1u);  // the second name it was given is gone
}

}  // namespace
}  // namespace qv::test
