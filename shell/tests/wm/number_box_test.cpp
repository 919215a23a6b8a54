// A number box of a job dialog under a real window manager (openbox on Xvfb): a
// limit typed with a decimal comma stops "Bình sai" with the program's message box
// in front of the dialog, no report is written, and once the user has closed the
// box the dialog is active again with the typed text in the box and the keyboard
// focus in it, so that it can be put right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <string>

#include "frmluoidocao.h"
#include "jobdialog.h"
#include "tcvn3.h"
#include "box_reader.h"
#include "uihooks.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"

namespace qv {
namespace {

class NumberBoxRefusal : public test::MainWindowTest {};

using test::BoxReader;

TEST_F(NumberBoxRefusal, ALimitWithADecimalCommaIsToldAndLeftInTheBoxToPutRight) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const QString data = dir_.path() + QStringLiteral("/cao do.txt");
  const QString report = dir_.path() + QStringLiteral("/CAO DO.DC");
  {
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(T(test::kLevelNetwork).c_str());
  }
  w_.Hooks().message = DesktopUiHooks().message;  // the real, modal box
  w_.Load();
  InstallJobDialogs(w_);
  ASSERT_TRUE(test::ShowMaximizedActive(w_));
  w_.CurrentDataFile() = data.toStdString();
  w_.mnuLuoiDoCao->trigger();
  auto* dialog = w_.findChild<frmLuoiDoCao*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == dialog; },
                            "the levelling dialog to be the active window"));
  ASSERT_TRUE(test::WaitFor([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); },
                            "the levelling dialog to be shown on the screen"));
  // "Tự do", on its round button: the limit counts.
  QRadioButton* free = dialog->optPPT[1];
  QTest::mouseClick(free, Qt::LeftButton, {}, QPoint(8, free->height() / 2));
  NumberBox* box = dialog->txtDoLechGH;
  ASSERT_TRUE(free->isChecked());
  ASSERT_TRUE(box->isEnabled());
  QTest::mouseClick(box, Qt::LeftButton);
  ASSERT_TRUE(test::WaitFor([&] { return box->hasFocus(); }, "the focus in the limit's box"));
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("25,5"));

  {
    BoxReader user;
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    // A refusal on leaving the box, had it come too, would come once the focus has
    // settled: back in the box of the dialog, active again.
    EXPECT_TRUE(test::WaitFor(
        [&] { return QApplication::activeWindow() == dialog && QApplication::focusWidget() == box; },
        "the dialog to be active again with the focus in the limit's box"))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "no focus");
    EXPECT_TRUE(test::WaitForPostedEvents("what the focus's return posted"));
    EXPECT_TRUE(user.active);
    EXPECT_EQ(user.texts, QStringList{QString::fromUtf8("Quorvil 3.0 for Windows|Ô Độ lệch gh: cần một số, "
                                                        "dùng dấu chấm \".\" làm dấu thập phân.")});
  }
  EXPECT_FALSE(QFile::exists(report));
  EXPECT_EQ(w_.ShownFile(), "");
  EXPECT_EQ(box->text(), QStringLiteral("25,5"));
  EXPECT_EQ(box->selectedText(), QStringLiteral("25,5"));

  // Put right over the selected text, the same click runs the adjustment.
  QTest::keyClicks(box, QStringLiteral("25.5"));
  {
    BoxReader user;
    QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(test::WaitForPostedEvents("what the click posted"));
    EXPECT_TRUE(user.texts.isEmpty()) << user.texts.join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_TRUE(QFile::exists(report));
  EXPECT_EQ(w_.Settings().dcDolechGH, 25.5);

  // The box holding a refused text again, "Thoát" pressed and released a moment
  // later as a hand does: no refusal comes between them, and the window closes.
  box->setFocus(Qt::MouseFocusReason);
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("2,5"));
  const QPointer<frmLuoiDoCao> open(dialog);
  {
    BoxReader user;
    QTest::mousePress(dialog->cmdCancel, Qt::LeftButton);
    // The hand lets go once the press's consequences (the focus leaving the box)
    // have been handled.
    EXPECT_TRUE(test::WaitForPostedEvents("what the press posted"));
    QTest::mouseRelease(dialog->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(test::WaitForPostedEvents("what the release posted"));
    EXPECT_TRUE(user.texts.isEmpty()) << user.texts.join(QLatin1Char('\n')).toStdString();
  }
  EXPECT_TRUE(open.isNull() || !open->isVisible());
  EXPECT_EQ(w_.Settings().dcDolechGH, 25.5);
}

}  // namespace
}  // namespace qv
