// Requests to the window manager as a pager or the user's click on a window's
// frame sends them (to the root window, from a pager as a user's request): close
// a window, as its close box does, or make a window the active one. The manager
// then tells the program, as it does for the user. The X library is the one the
// program's display connection already loaded.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qv::test {

inline bool SendToManager(QWidget& window, const char* message, const std::array<uint32_t, 5>& data) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);
  if (!x11 || !xcb) return false;
  const auto internAtom = reinterpret_cast<decltype(&xcb_intern_atom)>(::dlsym(xcb, "xcb_intern_atom"));
  const auto atomReply =
      reinterpret_cast<decltype(&xcb_intern_atom_reply)>(::dlsym(xcb, "xcb_intern_atom_reply"));
  const auto setup = reinterpret_cast<decltype(&xcb_get_setup)>(::dlsym(xcb, "xcb_get_setup"));
  const auto screens =
      reinterpret_cast<decltype(&xcb_setup_roots_iterator)>(::dlsym(xcb, "xcb_setup_roots_iterator"));
  const auto sendEvent = reinterpret_cast<decltype(&xcb_send_event)>(::dlsym(xcb, "xcb_send_event"));
  const auto flush = reinterpret_cast<decltype(&xcb_flush)>(::dlsym(xcb, "xcb_flush"));
  ::dlclose(xcb);  // stays loaded: the connection uses it
  if (!internAtom || !atomReply || !setup || !screens || !sendEvent || !flush) return false;
  xcb_connection_t* c = x11->connection();
  xcb_intern_atom_reply_t* atom =
      atomReply(c, internAtom(c, 0, static_cast<uint16_t>(std::strlen(message)), message), nullptr);
  if (!atom) return false;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = atom->atom;
  for (size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  std::free(atom);
  sendEvent(c, 0, screens(setup(c)).data->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
  flush(c);
  return true;
}

// The window's close box: the manager asks the program to close it.
inline bool AskManagerToClose(QWidget& window) {
  return SendToManager(window, "_NET_CLOSE_WINDOW", {XCB_CURRENT_TIME, 2, 0, 0, 0});
}

// A click on the window: the manager makes it the active window.
inline bool AskManagerToActivate(QWidget& window) {
  return SendToManager(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0, 0, 0});
}

}  // namespace qv::test
