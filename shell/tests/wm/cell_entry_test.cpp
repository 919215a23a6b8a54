// A refused cell of the network editor under a real window manager (openbox on
// Xvfb): the message box comes up in front of the editor, and once the user has
// closed it the editor is active again, with the refused text still in the cell
// editor and the keyboard focus in it, so that the text can be put right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <string>

#include "frmluoimatbang.h"
#include "plangridview.h"
#include "uihooks.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"

namespace qv {
namespace {

class CellEntry : public test::MainWindowTest {};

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
  ASSERT_TRUE(test::Pump([&] { return editor->txtCell->hasFocus(); }, 3000));
  QTest::keyClicks(editor->txtCell, QStringLiteral("31,07"));

  // The user reads the box once it is in front and closes it with Enter.
  QString caption, text;
  bool boxActive = false;
  int polls = 0;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    boxActive = QApplication::activeWindow() == box;
    if (!boxActive && ++polls < 100) return;
    caption = box->windowTitle();
    text = box->text();
    QTest::keyClick(box, Qt::Key_Return);
  });
  poll.start(50);
  QTest::keyClick(editor->txtCell, Qt::Key_Return);
  poll.stop();

  EXPECT_TRUE(boxActive);
  EXPECT_EQ(caption, QStringLiteral("Quorvil 3.0 for Windows"));
  EXPECT_EQ(text, QString::fromUtf8("Cột Giây: cần một số, dùng dấu chấm \".\" làm dấu thập phân."));
  EXPECT_TRUE(test::Pump([&] { return QApplication::activeWindow() == editor; }, 5000));
  EXPECT_TRUE(test::Pump([&] { return QApplication::focusWidget() == editor->txtCell; }, 3000))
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

}  // namespace
}  // namespace qv
