// A virtual X display (Xvfb) for the tests that need a real one, optionally with a
// window manager on it; tests that cannot have it skip with the reason.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

extern char** environ;

namespace qv::test {

// The few calls of the X library the tests make themselves, from the library the
// program's display connection uses (the tests do not link it); null when it
// cannot be loaded.
struct XcbCalls {
  decltype(&xcb_connect) connect;
  decltype(&xcb_connection_has_error) hasError;
  decltype(&xcb_disconnect) disconnect;
  decltype(&xcb_get_setup) setup;
  decltype(&xcb_setup_roots_iterator) screens;
  decltype(&xcb_intern_atom) internAtom;
  decltype(&xcb_intern_atom_reply) atomReply;
  decltype(&xcb_get_property) getProperty;
  decltype(&xcb_get_property_reply) propertyReply;
  decltype(&xcb_get_property_value) propertyValue;
  decltype(&xcb_get_property_value_length) propertyLength;
  decltype(&xcb_send_event) sendEvent;
  decltype(&xcb_flush) flush;

  // The root window of the connection's first screen.
  xcb_window_t Root(xcb_connection_t* c) const { return screens(setup(c)).data->root; }
  // The atom `name` stands for; 0 when the server does not answer.
  xcb_atom_t Atom(xcb_connection_t* c, const char* name) const {
    xcb_intern_atom_reply_t* r =
        atomReply(c, internAtom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : 0;
    std::free(r);
    return atom;
  }
  // The window that the window property `atom` of `window` names; 0 for none.
  xcb_window_t WindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom) const {
    xcb_get_property_reply_t* r =
        propertyReply(c, getProperty(c, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t named = 0;
    if (r && propertyLength(r) == static_cast<int>(sizeof named))
      std::memcpy(&named, propertyValue(r), sizeof named);
    std::free(r);
    return named;
  }
};

inline const XcbCalls* Xcb() {
  static const XcbCalls* const calls = []() -> const XcbCalls* {
    void* lib = ::dlopen("libxcb.so.1", RTLD_NOW);  // kept loaded for the run
    if (!lib) return nullptr;
    static XcbCalls c;
    const auto load = [lib](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(lib, name));
      return f != nullptr;
    };
    const bool all =
        load(c.connect, "xcb_connect") && load(c.hasError, "xcb_connection_has_error") &&
        load(c.disconnect, "xcb_disconnect") && load(c.setup, "xcb_get_setup") &&
        load(c.screens, "xcb_setup_roots_iterator") && load(c.internAtom, "xcb_intern_atom") &&
        load(c.atomReply, "xcb_intern_atom_reply") && load(c.getProperty, "xcb_get_property") &&
        load(c.propertyReply, "xcb_get_property_reply") &&
        load(c.propertyValue, "xcb_get_property_value") &&
        load(c.propertyLength, "xcb_get_property_value_length") &&
        load(c.sendEvent, "xcb_send_event") && load(c.flush, "xcb_flush");
    return all ? &c : nullptr;
  }();
  return calls;
}

class XDisplay {
 public:
  XDisplay() = default;
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;
  ~XDisplay() {
    if (look_) Xcb()->disconnect(look_);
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
    // Neither output is the test's: a test that dies leaving the server behind
    // must not keep its runner waiting for the end of its output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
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

  // Whether a window manager has taken the display: the root window names a window
  // in _NET_SUPPORTING_WM_CHECK that names itself there too, as a running manager
  // keeps them. Asked on a connection of its own, as often as needed.
  bool WindowManagerOwnsRoot() {
    const XcbCalls* x = Xcb();
    if (!x) return false;
    if (!look_) {
      look_ = x->connect(nullptr, nullptr);
      if (x->hasError(look_)) {
        x->disconnect(look_);
        look_ = nullptr;
        return false;
      }
    }
    const xcb_atom_t check = x->Atom(look_, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t named = check ? x->WindowProperty(look_, x->Root(look_), check) : 0;
    return named != 0 && x->WindowProperty(look_, named, check) == named;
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
  xcb_connection_t* look_ = nullptr;  // the connection WindowManagerOwnsRoot asks on
};

}  // namespace qv::test
