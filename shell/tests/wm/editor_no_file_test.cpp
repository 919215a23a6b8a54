// The network editor under a real window manager (openbox on Xvfb): a network
// typed with no file is not lost when the window is closed through the window
// manager, as its close box does; the program's own question comes up over the
// editor, and Hủy keeps the window with the network.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <string>

#include "frmluoimatbang.h"
#include "plangridview.h"
#include "uiparts.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"

namespace qv {
namespace {

// Asks the window manager to close `window`, as a pager or its close box does
// (_NET_CLOSE_WINDOW to the root window); the manager then asks the program.
// The X library is the one the program's display connection already loaded.
bool AskManagerToClose(QWidget& window) {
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
  const char name[] = "_NET_CLOSE_WINDOW";
  xcb_intern_atom_reply_t* atom = atomReply(c, internAtom(c, 0, sizeof name - 1, name), nullptr);
  if (!atom) return false;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = atom->atom;
  event.data.data32[0] = XCB_CURRENT_TIME;
  event.data.data32[1] = 2;  // from a pager, as a user's request
  std::free(atom);
  sendEvent(c, 0, screens(setup(c)).data->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char*>(&event));
  flush(c);
  return true;
}

class EditorNoFile : public test::MainWindowTest {};

TEST_F(EditorNoFile, ClosingThroughTheWindowManagerAsksAndHuyKeepsTheNetwork) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  w_.Hooks().saveQuestion = AskSaveChanges;  // the program's real box
  w_.Load();
  InstallPlanEditor(w_);
  frmLuoiMatBang* editor = test::OpenEditorActive(w_, "");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(editor->EditorDataFile().empty());

  // The network's name typed into the grid, as a user does.
  editor->SelectComponent(kComponentName);
  editor->GridView()->OpenEditor();
  for (const QChar ch : QStringLiteral("Ten moi")) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(editor->txtCell, &press);
  }
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(editor->txtCell, &down);

  // Each question is answered once it is up, as the user does.
  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  QStringList asked;
  QWidget* over = nullptr;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    asked << box->text();
    over = box->parentWidget();
    box->button(answer)->click();
  });
  look.start(100);
  ASSERT_TRUE(AskManagerToClose(*editor));
  EXPECT_TRUE(test::Pump([&] { return !asked.isEmpty(); }, 5000));
  test::Pump([] { return false; }, 500);  // nothing more comes

  // Hủy: the window stays, in front, with the network; no name was asked for.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], U("Lưới mặt bằng có thay đổi chưa ghi vào tệp.\nGhi lại trước khi đóng cửa sổ?"));
  EXPECT_EQ(over, editor);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(test::Pump([&] { return QApplication::activeWindow() == editor; }, 5000));
  EXPECT_EQ(editor->Grid().Cell(0, 0), "Ten moi");
  EXPECT_TRUE(editor->EditorDataFile().empty());
  EXPECT_TRUE(rec_.fileDialogDirs.isEmpty());

  // Không ghi: the window closes.
  answer = QMessageBox::Discard;
  ASSERT_TRUE(AskManagerToClose(*editor));
  EXPECT_TRUE(test::Pump([&] { return !editor->isVisible(); }, 5000));
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(w_.isVisible());
}

}  // namespace
}  // namespace qv
