// The drawing window's printing under a real window manager (openbox on Xvfb), as a
// user clicks through it: a print to a file that cannot be written names the file,
// and the next print asks for a file name again instead of failing on the same one.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "../../../common/tests/read_only_folder.h"
#include "drawingwindow.h"
#include "frmvport.h"
#include "plot_print.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"

namespace qv {
namespace {

class DrawingMessages : public test::MainWindowTest {
 protected:
  // "In bản vẽ..." from the File menu, and "In" clicked in the plot dialog once it is
  // up and active. A dialog that does not become active is left through "Thoát in".
  void PrintFromTheMenu(frmVPORT& window) {
    bool clicked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QPointer<QWidget> dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->objectName() != QStringLiteral("FrmPlotConfig")) return;
      poll.stop();
      const auto cancel = [&dialog] {
        if (dialog) dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
      };
      const auto up = test::WaitFor([&dialog] { return !dialog || QApplication::activeWindow() == dialog; },
                                    "the plot dialog to be the active window");
      EXPECT_TRUE(up);
      if (!up || !dialog) return cancel();
      clicked = true;
      dialog->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
      const auto closed = test::WaitFor([&dialog] { return !dialog || !dialog->isVisible(); },
                                        "the plot dialog to close once \"In\" is clicked");
      EXPECT_TRUE(closed);
      if (!closed) cancel();
    });
    poll.start(50);
    window.findChild<QAction*>(QStringLiteral("mnuFilePrint"))->trigger();
    EXPECT_TRUE(clicked);
  }
};

TEST_F(DrawingMessages, FailedPrintToAFileNamesItAndTheNextPrintAsksForANameAgain) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  if (draw::PlotPrinter().outputFormat() != QPrinter::PdfFormat)
    GTEST_SKIP() << "a printer is installed: printing does not go to a file";
  w_.Load();
  ASSERT_TRUE(test::ShowMaximizedActive(w_));
  ShellDrawingWindow& drawing = DrawingWindowOf(w_);
  frmVPORT& window = drawing.Window();
  draw::Drawing& d = window.Database();
  d.DefObjToLayer(draw::kLine, 1, draw::kLinetypeContinuous, 256);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {100, 60, 0};
  d.AddEnt(draw::kLine, 0);
  drawing.ShowDrawing();
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == &window; },
                            "the drawing window to be the active window"));

  const QString locked = dir_.path() + QString::fromUtf8("/bản in");
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString refused = locked + QString::fromUtf8("/lưới khống chế.pdf");
  const QString written = dir_.path() + QString::fromUtf8("/lưới khống chế.pdf");
  rec_.fileAnswers = {refused, written};
  {
    test::ReadOnlyFolder lock(locked.toStdString());
    PrintFromTheMenu(window);
  }
  EXPECT_EQ(rec_.fileDialogDirs.size(), 1);
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_TRUE(rec_.messages[0].endsWith(
      QString::fromUtf8("|Không in được bản vẽ: không ghi được tệp: ") +
      QString::fromStdString(Tcvn3ToUtf8(PathForMessage(refused.toStdString()))) +
      QString::fromUtf8(" (không có quyền ghi)")))
      << rec_.messages[0].toStdString();
  EXPECT_FALSE(QFile::exists(refused));

  PrintFromTheMenu(window);
  EXPECT_EQ(rec_.fileDialogDirs.size(), 2);
  EXPECT_EQ(rec_.messages.size(), 1);
  EXPECT_TRUE(QFile::exists(written));
  EXPECT_TRUE(window.isVisible());
  window.close();
  EXPECT_TRUE(test::WaitFor([&] { return w_.isVisible(); }, "the main window to come back"));
}

}  // namespace
}  // namespace qv
