// Another program exchanging two project folders in one step while a job
// runs on one of them, at the moments a job's reading of its data can meet.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "../../common/save/tests/save_fixture.h"
#include "host.h"
#include "job.h"
#include "recording_host.h"

namespace qv::test {

// Runs `job` with the folders `p` and `q` exchanged once: just after the job
// has found the folder of a result (`found`), before it reads its data, or
// else the first time it shows its progress, once it has read its data file.
inline JobResult RunWithFoldersSwapped(bool found, const std::filesystem::path& p,
                                       const std::filesystem::path& q,
                                       const std::function<JobResult(Host&)>& job) {
  int swaps = 0;
  const auto swap = [&] {
    ++swaps;
    EXPECT_EQ(::renameat2(AT_FDCWD, p.c_str(), AT_FDCWD, q.c_str(), RENAME_EXCHANGE), 0);
  };
  ActingHost host;
  if (!found) host.act = swap;
  std::optional<savetest::ActAt> once;
  if (found) once.emplace("reached", 1, swap);
  const JobResult r = job(host);
  once.reset();
  EXPECT_EQ(swaps, 1);
  return r;
}

}  // namespace qv::test
