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

#include <string>

#include "frmluoimatbang.h"
#include "plangridview.h"
#include "uihooks.h"
#include "uiparts.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"
#include "wm_requests.h"

namespace qv {
namespace {

using test::AskManagerToClose;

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
    asked << MessageBoxText(*box);
    over = box->parentWidget();
    box->button(answer)->click();
  });
  look.start(100);
  ASSERT_TRUE(AskManagerToClose(*editor));
  EXPECT_TRUE(test::WaitFor([&] { return !asked.isEmpty(); }, "the question on closing"));
  // Nothing more comes: the editor is active again, and what that posted is handled.
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == editor; },
                            "the editor to be the active window again"));
  EXPECT_TRUE(test::WaitForPostedEvents("what the editor's return posted"));

  // Hủy: the window stays, in front, with the network; no name was asked for.
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], U("Lưới mặt bằng có thay đổi chưa ghi vào tệp.\nGhi lại trước khi đóng cửa sổ?"));
  EXPECT_EQ(over, editor);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->Grid().Cell(0, 0), "Ten moi");
  EXPECT_TRUE(editor->EditorDataFile().empty());
  EXPECT_TRUE(rec_.fileDialogDirs.isEmpty());

  // Không ghi: the window closes.
  answer = QMessageBox::Discard;
  ASSERT_TRUE(AskManagerToClose(*editor));
  EXPECT_TRUE(test::WaitFor([&] { return !editor->isVisible(); }, "the editor to close"));
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(w_.isVisible());
}

}  // namespace
}  // namespace qv
