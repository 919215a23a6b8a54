// Names a reader must refuse as data, made for a test: a file of 40 GB
// (sparse, it costs no disk), a FIFO, a folder and a link to a device, each
// with the reason a reader gives for it (UTF-8).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace qv::test {

struct NotData {
  std::string path;
  std::string reason;
};

// Makes them under `big`, `fifo`, `folder` and `device`, each left out where
// its name is empty; `limitMb` is the bound the big one passes (64 for data,
// 1024 for a drawing).
inline std::vector<NotData> MakeNotData(const std::string& big, const std::string& fifo, const std::string& folder,
                                        const std::string& device, int limitMb = 64) {
  std::vector<NotData> made;
  if (!big.empty()) {
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << big;
    if (fd >= 0) {
      EXPECT_EQ(::ftruncate(fd, off_t{40} << 30), 0) << big;
      ::close(fd);
    }
    made.push_back({big, "tệp quá lớn: 40960 MB, tệp dữ liệu không được quá " + std::to_string(limitMb) + " MB"});
  }
  if (!fifo.empty()) {
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << fifo;
    made.push_back({fifo, "là một đường ống (FIFO), không phải tệp"});
  }
  if (!folder.empty()) {
    EXPECT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
    made.push_back({folder, "là một thư mục, không phải tệp"});
  }
  if (!device.empty()) {
    EXPECT_EQ(::symlink("/dev/zero", device.c_str()), 0) << device;
    made.push_back({device, "là một thiết bị, không phải tệp"});
  }
  return made;
}

}  // namespace qv::test
