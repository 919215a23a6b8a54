// Requests to the window manager as a pager or the user's click on a window's
// frame sends them (to the root window, from a pager as a user's request): close
// a window, as its close box does, or make a window the active one. The manager
// then tells the program, as it does for the user.
#pragma once

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>

#include "../x_display.h"

namespace qv::test {

inline bool SendToManager(QWidget& window, const char* message, const std::array<uint32_t, 5>& data) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  const XcbCalls* x = Xcb();
  if (!x11 || !x) return false;
  xcb_connection_t* c = x11->connection();
  const xcb_atom_t atom = x->Atom(c, message);
  if (!atom) return false;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = atom;
  for (size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  x->sendEvent(c, 0, x->Root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
               reinterpret_cast<const char*>(&event));
  x->flush(c);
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
