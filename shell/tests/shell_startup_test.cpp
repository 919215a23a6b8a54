/*
 * Tests the shell's start-up pieces: SingleInstanceLock on a lock-file path, the built program
 * refusing to run a second copy while the first holds its lock, and UiFonts replacing the
 * application's widget fonts with one face and putting the saved faces back. The process test runs
 * the real program offscreen, with its runtime and configuration folders inside a temporary
 * folder. It learns who holds the lock from the process id written in the lock file.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "startup.h"
#include "../../desktop/tests/wait_for.h"

namespace qv {
namespace {

TEST(ShellStartup, InstanceLockIsHeldByOneOwnerAtATime) {
  QTemporaryDir dir;
  // The run subfolder is not made beforehand, so the first TryLock must succeed even though the
  // parent folder is missing.
  const QString path = dir.path() + QStringLiteral("/run/quorvil.lock");
  {
    SingleInstanceLock first(path);
    ASSERT_TRUE(first.TryLock());
    SingleInstanceLock second(path);
    EXPECT_FALSE(second.TryLock());
  }
  // Both earlier locks are destroyed with the block above, which frees the path for a new owner.
  SingleInstanceLock again(path);
  EXPECT_TRUE(again.TryLock());
}

// The real program, started twice: the second start ends at once with no
// window; once the first has gone, a new start runs again.
TEST(ShellStartup, SecondInstanceEndsAtOnce) {
  QTemporaryDir dir;
  // Owner-only access on the folder used as XDG_RUNTIME_DIR, which is the access Qt expects of a
  // runtime folder.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
  const QString lockFile = dir.path() + QStringLiteral("/quorvil-3.0.lock");
  const auto start = [&](QProcess& p) {
    p.setProcessEnvironment(env);
    p.setProgram(QStringLiteral(QUORVIL_PROGRAM));
    p.start();
    // Waits until the process is either running or has failed to start, then reports success only
    // if it is running.
    return test::WaitFor([&p] { return p.state() == QProcess::Running || p.error() == QProcess::FailedToStart; },
                         "the program to start") &&
           p.state() == QProcess::Running;
  };
  const auto ended = [](const QProcess& p) { return p.state() == QProcess::NotRunning; };
  const auto lockHolder = [&]() -> qint64 {
    QFile f(lockFile);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // The owner's process id sits on the first line; -1 means the file could not be opened, and 0
    // means the text is not a number.
    return f.readLine().trimmed().toLongLong();
  };

  QProcess first;
  ASSERT_TRUE(start(first));
  ASSERT_TRUE(test::WaitFor([&] { return lockHolder() == first.processId(); }, "the first start to hold the lock"));

  QProcess second;
  ASSERT_TRUE(start(second));
  ASSERT_TRUE(test::WaitFor([&] { return ended(second); }, "the second start to end"));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  // A kill gives the first process no chance to clean up, so the third start must take over a lock
  // left by a process that has gone.
  first.kill();
  ASSERT_TRUE(test::WaitFor([&] { return ended(first); }, "the first start to end once killed"));
  QProcess third;
  ASSERT_TRUE(start(third));
  EXPECT_TRUE(test::WaitFor([&] { return lockHolder() == third.processId(); }, "the third start to hold the lock"));
  third.kill();
  EXPECT_TRUE(test::WaitFor([&] { return ended(third); }, "the third start to end once killed"));
}

TEST(ShellStartup, UiFontsAreRestoredInTheirOrder) {
  QFont menu = QApplication::font("QMenu");
  // Giving QMenu a known family beforehand shows that the saved faces come from the fonts in
  // place, not from defaults.
  menu.setFamily(QStringLiteral("DejaVu Serif"));
  QApplication::setFont(menu, "QMenu");
  const QString statusBefore = QApplication::font("QStatusBar").family();

  UiFonts fonts;
  fonts.SetSystemUiFonts(QStringLiteral("RO Zidu Ruvuv"));
  ASSERT_EQ(fonts.SavedUiFontFaces().size(), 6);
  // The third saved face is the one taken from QMenu.
  EXPECT_EQ(fonts.SavedUiFontFaces()[2], QStringLiteral("DejaVu Serif"));
  const QString ui = MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 0).family();
  EXPECT_EQ(QApplication::font("QMenu").family(), ui);
  EXPECT_EQ(QApplication::font("QMessageBox").family(), ui);
  EXPECT_EQ(fonts.CaptionButtonWidth(), 18);

  fonts.RestoreSystemUiFonts();
  EXPECT_EQ(QApplication::font("QMenu").family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(QApplication::font("QStatusBar").family(), statusBefore);
  EXPECT_EQ(fonts.CaptionButtonWidth(), 18);
}

}  // namespace
}  // namespace qv
