// A refused cell of the network editor under a real window manager (openbox on
// Xvfb): the message box comes up in front of the editor, and once the user has
// closed it the editor is active again, with the refused text still in the cell
// editor and the keyboard focus in it, so that the text can be put right. A save
// takes the text of the open cell the same way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <string>

#include "box_reader.h"
#include "frmluoimatbang.h"
#include "plangridview.h"
#include "textfile.h"
#include "uihooks.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"

namespace qv {
namespace {

class CellEntry : public test::MainWindowTest {};

using test::BoxReader;

TEST_F(CellEntry, ADecimalCommaIsToldAndLeftInTheEditorToPutRight) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const QString network = dir_.path() + QStringLiteral("/net.txt");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIL_SAMPLE_NETWORK), network));
  w_.Hooks().message = DesktopUiHooks().message;  // the real, modal box
  w_.Load();
  InstallPlanEditor(w_);
  frmLuoiMatBang* editor = test::OpenEditorActive(w_, network.toStdString());
  ASSERT_NE(editor, nullptr);

  // Row 2, "Giây".
  editor->SelectComponent(kComponentAngles);
  const std::string before = editor->Grid().Cell(2, 6);
  editor->MSFGrid->setCurrentIndex(editor->MSFGrid->model()->index(1, 6));
  editor->GridView()->OpenEditor();
  ASSERT_TRUE(test::WaitFor([&] { return editor->txtCell->hasFocus(); }, "the focus in the cell editor"));
  QTest::keyClicks(editor->txtCell, QStringLiteral("31,07"));

  // The user reads the box once it is in front and closes it with Enter.
  {
    BoxReader user;
    QTest::keyClick(editor->txtCell, Qt::Key_Return);
    EXPECT_TRUE(user.active);
    EXPECT_EQ(user.texts, QStringList{QString::fromUtf8("Quorvil 3.0 for Windows|Cột Giây: cần một số, "
                                                        "dùng dấu chấm \".\" làm dấu thập phân.")});
  }
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == editor; },
                            "the editor to be the active window again"));
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == editor->txtCell; },
                            "the focus back in the cell editor"))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                      : "no focus");
  EXPECT_TRUE(editor->txtCell->isVisible());
  EXPECT_EQ(editor->txtCell->text(), QStringLiteral("31,07"));
  EXPECT_EQ(editor->Grid().Cell(2, 6), before);
  EXPECT_EQ(editor->Grid().Row(), 2);
  EXPECT_EQ(editor->Grid().Col(), 6);

  // Put right, the same Enter takes it and moves on.
  editor->txtCell->setText(QStringLiteral("31.07"));
  QTest::keyClick(editor->txtCell, Qt::Key_Return);
  EXPECT_EQ(editor->Grid().Cell(2, 6), "31.07");
  EXPECT_EQ(editor->Grid().Col(), 7);
  editor->close();
}

// Tệp > Ghi tệp chosen with the mouse while a cell is being typed: the menu
// takes the keyboard for a moment and leaves the cell editor open, and the save
// takes its text as Enter would. Refused, the box comes up in front, nothing is
// written, and the editor is active again with the text in the cell editor and
// the focus in it; put right, Ctrl+S writes it with no Enter.
TEST_F(CellEntry, ASaveTakesTheTextOfTheOpenCell) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const QString network = dir_.path() + QStringLiteral("/free.txt");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIL_PLAN_FIXTURES "/free.txt"), network));
  const std::string path = network.toStdString();
  std::string original;
  ASSERT_TRUE(ReadFileBytes(path, original));
  w_.Hooks().message = DesktopUiHooks().message;  // the real, modal box
  w_.Load();
  InstallPlanEditor(w_);
  frmLuoiMatBang* editor = test::OpenEditorActive(w_, path);
  ASSERT_NE(editor, nullptr);

  // K1's height, empty in the file.
  editor->SelectComponent(kComponentPoints);
  editor->MSFGrid->setCurrentIndex(editor->MSFGrid->model()->index(0, 2));
  editor->GridView()->OpenEditor();
  ASSERT_TRUE(test::WaitFor([&] { return editor->txtCell->hasFocus(); }, "the focus in the cell editor"));
  QTest::keyClicks(editor->txtCell, QStringLiteral("12,5"));

  QMenuBar* bar = editor->menuBar();
  auto* file = editor->findChild<QMenu*>(QStringLiteral("mnuFile"));
  ASSERT_NE(file, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
  ASSERT_TRUE(test::WaitFor([&] { return file->isVisible(); }, "the File menu to open"));
  EXPECT_TRUE(editor->txtCell->isVisible());
  {
    BoxReader user;
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(editor->mnuFileSave).center());
    EXPECT_TRUE(user.active);
    EXPECT_EQ(user.texts, QStringList{QString::fromUtf8("Quorvil 3.0 for Windows|Cột Độ cao (m): cần "
                                                        "một số, dùng dấu chấm \".\" làm dấu thập phân.")});
  }
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, original);
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == editor; },
                            "the editor to be the active window again"));
  EXPECT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == editor->txtCell; },
                            "the focus back in the cell editor"))
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                      : "no focus");
  EXPECT_TRUE(editor->txtCell->isVisible());
  EXPECT_EQ(editor->txtCell->text(), QStringLiteral("12,5"));
  EXPECT_EQ(editor->Grid().Cell(1, 2), "");

  // Put right (the text comes back selected whole), Ctrl+S takes it; the cell
  // editor stays on the cell.
  QTest::keyClick(editor->txtCell, Qt::Key_End);
  QTest::keyClick(editor->txtCell, Qt::Key_Backspace);
  QTest::keyClick(editor->txtCell, Qt::Key_Backspace);
  QTest::keyClicks(editor->txtCell, QStringLiteral(".5"));
  {
    BoxReader user;
    QTest::keyClick(editor->txtCell, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(user.texts.isEmpty()) << user.texts.join(QLatin1Char('\n')).toStdString();
  }
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  EXPECT_NE(bytes.find("\r\nK1         12.5\r\n"), std::string::npos) << bytes;
  EXPECT_EQ(editor->Grid().Cell(1, 2), "12.5");
  EXPECT_TRUE(editor->txtCell->isVisible());
  editor->close();
}

}  // namespace
}  // namespace qv
