// Window order and focus under a real window manager (openbox on Xvfb), which the
// offscreen platform does not have: the window the user came from comes back in
// front and active when the drawing window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <string>

#include "box_reader.h"
#include "drawingwindow.h"
#include "frmchuyendich.h"
#include "frmluoimatbang.h"
#include "frmvport.h"
#include "networkdiagram.h"
#include "tcvn3.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "uiparts.h"
#include "uihooks.h"
#include "wm_main.h"
#include "wm_requests.h"

namespace qv {
namespace {

// The share of sampled pixels of `window` that the screen shows as the window
// draws them: near 1 when nothing covers it.
double ShownShare(QWidget& window) {
  const QImage own = window.grab().toImage();
  const QPoint at = window.mapToGlobal(QPoint(0, 0));
  const QImage screen =
      QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), own.width(), own.height()).toImage();
  if (screen.size() != own.size()) return 0;
  int same = 0, all = 0;
  for (int y = 0; y < own.height(); y += 7) {
    for (int x = 0; x < own.width(); x += 7) {
      ++all;
      same += (own.pixel(x, y) & 0xFFFFFF) == (screen.pixel(x, y) & 0xFFFFFF);
    }
  }
  return all ? static_cast<double>(same) / all : 0;
}

class WindowManager : public test::MainWindowTest {
 protected:
  // The main window shown maximized, and the deformation dialog opened from its
  // menu, in front and active; null when it did not come so.
  frmChuyenDich* OpenDeformationDialog() {
    w_.Load();
    InstallDeformationDialog(w_, DrawingWindowOf(w_).Hook());
    if (!test::ShowMaximizedActive(w_)) return nullptr;
    w_.mnuTinhToanBienDangChuyenDichNgang->trigger();
    auto* dialog = w_.findChild<frmChuyenDich*>();
    if (!dialog || !test::WaitFor([&] { return QApplication::activeWindow() == dialog; },
                                  "the deformation dialog to be the active window"))
      return nullptr;
    return dialog;
  }

  // Closes the drawing window, shown from `from` over the hidden main window:
  // the main window comes back as it was and `from` in front of it, active.
  void CloseDrawingWindowBackTo(QWidget* from) {
    frmVPORT& window = DrawingWindowOf(w_).Window();
    ASSERT_TRUE(window.isVisible());
    ASSERT_FALSE(w_.isVisible());
    ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == &window; },
                              "the drawing window to be the active window"));
    window.close();
    EXPECT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == from; },
                              "the window the user came from to be the active window again"))
        << "active: "
        << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
    EXPECT_TRUE(w_.isVisible());
    EXPECT_TRUE(w_.isMaximized());
    // Nothing covers it.
    EXPECT_TRUE(test::WaitFor([&] { return ShownShare(*from) > 0.95; },
                              "the screen to show the window the user came from uncovered"))
        << ShownShare(*from);
  }
};

// The network editor asks for the diagram's scale in a modal box; the box has
// closed by the time the main window hides, and the editor is not active again yet.
TEST_F(WindowManager, EditorComesBackInFrontAndActiveAfterTheDrawingWindow) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const QString network = dir_.path() + QStringLiteral("/net.txt");
  {
    QFile in(QStringLiteral(QUORVIL_SAMPLE_NETWORK)), copy(network);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly));
    // Without a scale of its own the diagram asks for one.
    const QByteArray bytes = in.readAll();
    ASSERT_TRUE(bytes.contains("\r\n2 0.3 0.2 1 5000\r\n"));
    copy.write(QByteArray(bytes).replace("\r\n2 0.3 0.2 1 5000\r\n", "\r\n2 0.3 0.2 1 0\r\n"));
  }
  const QString sample = QStringLiteral(QUORVIL_SAMPLE_NETWORK);
  ASSERT_TRUE(QFile::copy(sample.left(sample.size() - 3) + QStringLiteral("xy"),
                          dir_.path() + QStringLiteral("/NET.XY")));
  w_.Hooks().inputText = [](QWidget* parent, const QString&, const QString&, const QString&) {
    // A real modal box, answered once it is up in front, as the user does.
    QInputDialog box(parent);
    QTimer::singleShot(0, &box, [&box] {
      EXPECT_TRUE(test::WaitFor([&box] { return QApplication::activeWindow() == &box; },
                                "the scale box to be the active window"));
      box.setTextValue(QStringLiteral("10000"));
      box.accept();
    });
    return box.exec() == QDialog::Accepted ? std::optional<QString>(box.textValue()) : std::nullopt;
  };
  w_.Load();
  ShellDrawingWindow& drawing = DrawingWindowOf(w_);
  InstallPlanEditor(w_, NetworkDiagramAction(w_, PlanFileKind::Network, drawing.Hook()));
  frmLuoiMatBang* editor = test::OpenEditorActive(w_, network.toStdString());
  ASSERT_NE(editor, nullptr);

  editor->cmbSoDoLuoi->click();
  CloseDrawingWindowBackTo(editor);
  editor->close();
}

TEST_F(WindowManager, DeformationDialogComesBackInFrontAndActiveAfterItsChart) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const auto write = [this](const char* name, const char* utf8) {
    QFile f(dir_.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(T(utf8)));
  };
  write("acad.lin", "*CHAMCHAM,Dotted\r\nA,0,-.5\r\n");
  write("ck1.OXY", "Chu kỳ: 1\r\nSố điểm: 1\r\nNgày đo: 01/05/2009\r\n1 A 100.000 200.000\r\n");
  write("ck2.OXY", "Chu kỳ: 2\r\nSố điểm: 1\r\nNgày đo: 01/06/2009\r\n1 A 100.004 200.000\r\n");
  write("bieu do.txt", "200\r\n1000\r\n2\r\nck1.OXY\r\nck2.OXY\r\nA: A\r\n");
  frmChuyenDich* dialog = OpenDeformationDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->SelectTab(2);
  dialog->txtFile[4]->setText(dir_.path() + QStringLiteral("/bieu do.txt"));
  dialog->cmbOK->click();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  CloseDrawingWindowBackTo(dialog);
  dialog->close();
}

// Alt+F4 on the main window while the deformation dialog holds changed text:
// Alt reaches the program, F4 the window manager, which asks the main window to
// close. The dialog's question comes once; Không ghi then ends the program.
TEST_F(WindowManager, AltF4AsksAboutTheDeformationDialogsTextOnce) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  w_.Hooks().saveQuestion = AskSaveChanges;  // the program's real box
  frmChuyenDich* dialog = OpenDeformationDialog();
  ASSERT_NE(dialog, nullptr);
  QTest::keyClicks(dialog->txtReport[0], QStringLiteral("A B"));

  ASSERT_TRUE(test::AskManagerToActivate(w_));
  ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == &w_; }, "the main window active"));
  test::SaveAnswerer user(QMessageBox::Discard);
  QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w_;
  QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
  ASSERT_TRUE(test::AskManagerToClose(w_));  // F4, taken by the window manager
  EXPECT_TRUE(test::WaitFor([&] { return rec_.ends == 1; }, "the program to end"));
  EXPECT_TRUE(test::WaitForPostedEvents("what the answer posted"));
  EXPECT_EQ(user.texts, QStringList{UnsavedChangesText(U("Khung văn bản"), QString(), U("thoát chương trình"))});
}

}  // namespace
}  // namespace qv
