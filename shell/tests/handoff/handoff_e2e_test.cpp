// The hand-off end to end on a real X display (Xvfb): the main window puts the
// request on the clipboard and starts the converter from its own folder; the
// converter reads the request, writes the document next to the report and ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <string>

#include "mainwindow.h"
#include "uihooks.h"
#include "../../../desktop/tests/wait_for.h"
#include "../x_display.h"

namespace {

std::string g_skip;  // why the test cannot run here

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
  const auto ended = qv::test::WaitFor([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; },
                                       "the converter to end", 60000);
  if (!ended) ::kill(static_cast<pid_t>(pid), SIGKILL);
  ASSERT_TRUE(ended) << "its log:\n" << ReadAll(log).toStdString();
  // It took the request and emptied the clipboard.
  EXPECT_TRUE(qv::test::WaitFor([] { return QGuiApplication::clipboard()->text().isEmpty(); },
                                "the converter to empty the clipboard"));

  const QString logText = QString::fromUtf8(ReadAll(log));
  const QString document = dir.path() + QStringLiteral("/Data/NET1.DOC");
  EXPECT_EQ(logText, QStringLiteral("open ") + document + QLatin1Char('\n'));
  const QByteArray doc = ReadAll(document);
  EXPECT_TRUE(doc.startsWith("PK")) << "no document next to the report";
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qv::test::XDisplay x;
  const bool display = x.Start();
  g_skip = x.Skip();
  int rc = 0;
  {
    if (!display && g_skip.empty()) g_skip = "no X display";
    if (!display) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    rc = RUN_ALL_TESTS();
  }
  return rc;
}
