// What a save killed halfway leaves behind, made by the program's own save so
// that the tests of every window that opens or replaces a file can check that
// the copy of the file's earlier text is named there. Usable from the tests of
// every folder.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "savejob.h"
#include "textfile.h"

namespace qv::test {

// Saves `cut` over the existing file `path` and kills the save just after it
// wrote `cut` over the file's first bytes, before it cut the file to length:
// the file holds `cut` and the rest of its earlier bytes, and the copy of its
// earlier text that the save made first stays for the user, which
// EarlierCopiesNotice(path) names. The file is written in place: it is given
// a second name for the save and keeps one name afterwards, unless
// `inLockedFolder` says its folder takes no new name (which writes in place
// too). The save runs in a child process that kills itself; call through
// ASSERT_NO_FATAL_FAILURE.
inline void InterruptSave(const std::string& path, std::string_view cut, bool inLockedFolder = false) {
  const std::string second = path + ".second-name";
  if (!inLockedFolder) ASSERT_EQ(::link(path.c_str(), second.c_str()), 0) << path;
  const pid_t child = ::fork();
  if (child == 0) {
    gSaveStepForTest = [](const char* step) {
      if (std::string_view(step) == "inplace-truncate") ::kill(::getpid(), SIGKILL);
    };
    ::_exit(WriteFileAtomic(path, cut) ? 0 : 1);
  }
  int status = 0;
  const bool waited = child > 0 && ::waitpid(child, &status, 0) == child;
  if (!inLockedFolder) ::unlink(second.c_str());
  ASSERT_TRUE(waited) << "the save of " << path << " did not run";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the save of " << path << " was not stopped in the middle of writing the file";
}

}  // namespace qv::test
