// A virtual X display (Xvfb) for the tests that need a real one, optionally with a
// window manager on it; tests that cannot have it skip with the reason.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace qv::test {

class XDisplay {
 public:
  XDisplay() = default;
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  ~XDisplay() {
    Stop(wm_);
    Stop(xvfb_);
  }

  // Starts Xvfb on a free display and points DISPLAY and Qt at it; the display
  // number comes back on a pipe once the server accepts clients.
  bool Start() {
    const char* xvfb = "/usr/bin/Xvfb";
    if (::access(xvfb, X_OK) != 0) return Fail("Xvfb is not installed");
    int fds[2];
    if (::pipe(fds) != 0) return Fail("no pipe for Xvfb");
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&xvfb_, xvfb, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      ::close(fds[0]);
      xvfb_ = -1;
      return Fail("Xvfb cannot be started");
    }
    std::string display;
    char c = 0;
    // A read error or end before the number means the server failed.
    while (::read(fds[0], &c, 1) == 1 && c != '\n') display += c;
    ::close(fds[0]);
    if (display.empty()) return Fail("Xvfb did not start a display");
    ::setenv("DISPLAY", (":" + display).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    return true;
  }

  // Starts the window manager `program` (a full path) on the display.
  bool StartWindowManager(const char* program, const char* const* args) {
    if (::access(program, X_OK) != 0) return Fail(std::string(program) + " is not installed");
    std::vector<char*> argv{const_cast<char*>(program)};
    for (; *args; ++args) argv.push_back(const_cast<char*>(*args));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&wm_, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
      wm_ = -1;
      return Fail(std::string(program) + " cannot be started");
    }
    return true;
  }

  // Why the display is not there; empty when it is.
  const std::string& Skip() const { return skip_; }

 private:
  bool Fail(std::string why) {
    skip_ = std::move(why);
    return false;
  }
  static void Stop(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }

  pid_t xvfb_ = -1;
  pid_t wm_ = -1;
  std::string skip_;
};

// Handles the window events until `done` or `ms` milliseconds have passed.
template <class Done>
bool Pump(Done done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  return true;
}

}  // namespace qv::test
