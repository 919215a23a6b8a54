// Both windows on one file under a real window manager (openbox on Xvfb). The
// editor saves a height; the user goes back to the main window, which shows
// the file as the editor wrote it, so that its Ctrl+S keeps the height. The
// main window then saves a change while the editor holds one of its own: the
// editor's Ctrl+S asks in front of it before it replaces the newer file, and
// Không, the default, writes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

#include <string>

#include "box_reader.h"
#include "frmluoimatbang.h"
#include "plangridview.h"
#include "reportview.h"
#include "savejob.h"
#include "textfile.h"
#include "uihooks.h"
#include "uiparts.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"

namespace qv {
namespace {

class NewerFile : public test::MainWindowTest {};

using test::BoxReader;

std::string Read(const std::string& path) {
  std::string bytes;
  return ReadFileBytes(path, bytes) ? bytes : "<missing>";
}

// Types `text` into K1's (`row` 1) or Đ1's (2) height cell and leaves it with Down.
void TypeHeight(frmLuoiMatBang* e, int row, const char* text) {
  e->SelectComponent(kComponentPoints);
  e->MSFGrid->setCurrentIndex(e->MSFGrid->model()->index(row - e->Grid().FixedRows(), 2));
  e->GridView()->OpenEditor();
  QTest::keyClicks(e->txtCell, QString::fromUtf8(text));
  QTest::keyClick(e->txtCell, Qt::Key_Down);
}

// The user clicks `w` through the X server, as with the mouse, at a corner that
// no window it owns covers, so that the window manager activates
// its window; true once it is the active window.
bool UserClicks(QWidget* w) {
  QPoint at;
  bool found = false;
  for (const QPoint corner : {QPoint(12, 12), QPoint(w->width() - 12, 12),
                              QPoint(12, w->height() - 12), QPoint(w->width() - 12, w->height() - 12)}) {
    at = w->mapToGlobal(corner);
    found = true;
    // The windows it owns stay above it.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->parentWidget() == w->window() && top->isVisible() && top->frameGeometry().contains(at))
        found = false;
    if (found) break;
  }
  return found &&
         QProcess::execute(QStringLiteral("xdotool"),
                           {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                            QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")}) == 0 &&
         test::WaitFor([w] { return QApplication::activeWindow() == w->window(); }, "the clicked window active");
}

TEST_F(NewerFile, NoWindowWritesItsOlderTextOverTheOther) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const std::string path = (dir_.path() + QStringLiteral("/w.dat")).toStdString();
  std::string network;
  ASSERT_TRUE(ReadFileBytes(QUORVIL_PLAN_FIXTURES "/free.txt", network));
  ASSERT_TRUE(WriteFileAtomic(path, network));
  w_.Hooks().question = DesktopUiHooks().question;  // the real, modal box
  w_.Load();
  InstallPlanEditor(w_);
  frmLuoiMatBang* editor = test::OpenEditorActive(w_, path);
  ASSERT_NE(editor, nullptr);
  rec_.fileAnswers = {QString::fromStdString(path)};
  w_.FileOpen();
  const auto view = [this] {
    std::string text;
    EXPECT_TRUE(w_.ViewText(text));
    return text;
  };
  ASSERT_EQ(view(), network);

  // The editor saves K1's height.
  ASSERT_TRUE(UserClicks(editor->txtReport));
  TypeHeight(editor, 1, "6.5");
  QTest::keyClick(editor->MSFGrid, Qt::Key_S, Qt::ControlModifier);
  const std::string height = "\r\nK1         6.5\r\n";
  const std::string saved = Read(path);
  ASSERT_NE(saved.find(height), std::string::npos) << saved;

  // Back in the main window, its view shows that file; Ctrl+S keeps it.
  ASSERT_TRUE(UserClicks(w_.rtbView));
  EXPECT_TRUE(test::WaitFor([&] { return view() == saved; }, "the main window to show the editor's save")) << view();
  QTest::keyClick(w_.rtbView, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(path), saved);

  // The editor is given Đ1's height, unsaved; the main window renames the network
  // and saves.
  ASSERT_TRUE(UserClicks(editor->txtReport));
  TypeHeight(editor, 2, "7.5");
  ASSERT_TRUE(UserClicks(w_.rtbView));
  QTextCursor start = w_.rtbView->textCursor();
  start.movePosition(QTextCursor::Start);
  w_.rtbView->setTextCursor(start);
  QTest::keyClicks(w_.rtbView, QStringLiteral("X"));
  QTest::keyClick(w_.rtbView, Qt::Key_S, Qt::ControlModifier);
  const std::string renamed = Read(path);
  ASSERT_EQ(renamed, "X" + saved);

  // Back in the editor, its Ctrl+S asks in front of it; Enter answers Không.
  ASSERT_TRUE(UserClicks(editor->txtReport));
  EXPECT_EQ(editor->Grid().Cell(2, 2), "7.5");
  {
    BoxReader user;
    QTest::keyClick(editor->MSFGrid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(user.active);
    // The box breaks its long lines where it needs to.
    const auto unwrapped = [](QString text) {
      return text.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    };
    ASSERT_EQ(user.texts.size(), 1);
    EXPECT_EQ(unwrapped(user.texts[0]),
              unwrapped(U("Quorvil 3.0 for Windows|Tệp ") + QString::fromStdString(path) +
                        U(" đã được ghi lại ở nơi khác (một cửa sổ khác hay một chương trình "
                          "khác) sau khi cửa sổ này đọc hay ghi nó lần cuối.\nGhi lưới mặt bằng "
                          "của cửa sổ này đè lên tệp? Nội dung mới của tệp sẽ mất.")));
  }
  EXPECT_EQ(Read(path), renamed);
  EXPECT_EQ(editor->Grid().Cell(2, 2), "7.5");
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == editor; }, "the editor active again"));
  editor->hide();
}

}  // namespace
}  // namespace qv
