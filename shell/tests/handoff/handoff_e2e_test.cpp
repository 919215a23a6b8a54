// The hand-off end to end on a real X display (Xvfb): the main window puts the
// request on the clipboard and starts the converter from its own folder; the
// converter reads the request, writes the document next to the report and ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <clocale>
#include <cstdlib>
#include <string>

#include "mainwindow.h"
#include "uihooks.h"

extern char** environ;

namespace {

pid_t g_xvfb = -1;
std::string g_skip;  // why the test cannot run here

// Starts Xvfb on a free display; the display number comes back on a pipe.
bool StartXvfb() {
  const char* xvfb = "/usr/bin/Xvfb";
  if (::access(xvfb, X_OK) != 0) {
    g_skip = "Xvfb is not installed";
    return false;
  }
  int fds[2];
  if (::pipe(fds) != 0) return false;
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int rc = posix_spawn(&g_xvfb, xvfb, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    g_skip = "Xvfb cannot be started";
    return false;
  }
  std::string display;
  char c = 0;
  // Xvfb writes the number once it accepts clients; a read error or end means it failed.
  while (::read(fds[0], &c, 1) == 1 && c != '\n') display += c;
  ::close(fds[0]);
  if (display.empty()) {
    g_skip = "Xvfb did not start a display";
    return false;
  }
  ::setenv("DISPLAY", (":" + display).c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::unsetenv("WAYLAND_DISPLAY");
  return true;
}

void StopXvfb() {
  if (g_xvfb > 0) {
    ::kill(g_xvfb, SIGTERM);
    ::waitpid(g_xvfb, nullptr, 0);
  }
}

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Handles the window events (the clipboard is served from here) until `done`
// or `ms` milliseconds have passed.
template <class Done>
bool Pump(Done done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(20);
  }
  return true;
}

TEST(Handoff, TheMainWindowHandsAReportToTheConverter) {
  if (!g_skip.empty()) GTEST_SKIP() << "hand-off under Xvfb skipped: " << g_skip;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  // A real levelling report, as the levelling job writes it.
  const QString report = dir.path() + QStringLiteral("/Data/Net1.DC");
  ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/Data")));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIL_LEVEL_REPORT), report));
  const QString log = dir.path() + QStringLiteral("/scrivona.log");
  qputenv("QUORVIL_SCRIVONA_LOG", log.toUtf8());

  qint64 pid = 0;
  qv::UiHooks hooks = qv::DesktopUiHooks();
  hooks.programFolder = QFileInfo(QStringLiteral(QUORVIL_SCRIVONA)).absolutePath();
  hooks.message = [](QWidget*, const QString& caption, const QString& text) {
    ADD_FAILURE() << caption.toStdString() << ": " << text.toStdString();
  };
  hooks.startDetached = [&pid](const QString& program) {
    return QProcess::startDetached(program, {}, QString(), &pid);
  };
  qv::frmRA2005 main(hooks);
  main.SendWordExportRequest(report.toStdString());
  ASSERT_GT(pid, 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Quorvil 3.0 for Windows/") + report);

  // The converter ends by itself.
  const bool ended = Pump([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }, 60000);
  if (!ended) ::kill(static_cast<pid_t>(pid), SIGKILL);
  ASSERT_TRUE(ended) << "the converter did not end; its log:\n" << ReadAll(log).toStdString();
  // It took the request and emptied the clipboard.
  Pump([] { return QGuiApplication::clipboard()->text().isEmpty(); }, 5000);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

  const QString logText = QString::fromUtf8(ReadAll(log));
  const QString document = dir.path() + QStringLiteral("/Data/NET1.DOC");
  EXPECT_EQ(logText, QStringLiteral("open ") + document + QLatin1Char('\n'));
  const QByteArray doc = ReadAll(document);
  EXPECT_TRUE(doc.startsWith("PK")) << "no document next to the report";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const bool display = StartXvfb();
  int rc = 0;
  {
    if (!display && g_skip.empty()) g_skip = "no X display";
    if (!display) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    rc = RUN_ALL_TESTS();
  }
  StopXvfb();
  return rc;
}
