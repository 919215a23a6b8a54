// A fresh folder for one test's files: a unique name under the system's
// temporary folder, made for this object and removed with all it holds when the
// object goes, folders that were made read-only or unreadable included. Tests
// write nowhere else, so runs side by side (or an earlier run by another user)
// never meet at a name. Usable from the tests of every folder.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace qv::test {

class TempFolder {
 public:
  // `label` begins the folder's name, to tell whose folder is left after a crash.
  explicit TempFolder(const std::string& label = "qv") {
    std::string name = (std::filesystem::temp_directory_path() / (label + "_XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr)
      throw std::system_error(errno, std::generic_category(), "mkdtemp " + name);
    dir_ = name;
  }
  ~TempFolder() {
    OpenUp(dir_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // `name` (a relative path) inside the folder.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  // Lets the owner into every folder below `dir` again, so that all of it can be
  // removed; links are not followed.
  static void OpenUp(const std::filesystem::path& dir) {
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if ((st.st_mode & S_IRWXU) != S_IRWXU) ::chmod(dir.c_str(), (st.st_mode & 07777) | S_IRWXU);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
      OpenUp(it->path());
  }

  std::filesystem::path dir_;
};

}  // namespace qv::test
