#include "open_document.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <unistd.h>

#include <algorithm>
#include <vector>

namespace qv {

namespace {

// Waits until `p` has ended or `ms` have passed, the windows kept painted but no
// input taken; whether it ended.
bool EndsWithin(QProcess& p, int ms) {
  if (p.state() == QProcess::NotRunning) return true;
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  limit.start(ms);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return p.state() == QProcess::NotRunning;
}

// What `program` run with `arguments` writes on its first line, trimmed; empty
// when it cannot run, fails, or has not ended after `ms`.
QString AnswerOf(const QString& program, const QStringList& arguments, int ms) {
  QProcess p;
  p.setStandardInputFile(QProcess::nullDevice());
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(program, arguments);
  if (!p.waitForStarted()) return {};
  if (!EndsWithin(p, ms)) {
    p.kill();
    p.waitForFinished();
    return {};
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return QString::fromLocal8Bit(p.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

// Launchers that run the program they started until it ends: neither killed nor
// left unreaped, and kept reachable to the end of the program.
void KeepRunning(QProcess* p) {
  static auto* const running = new std::vector<QProcess*>;
  running->push_back(p);
  QObject::connect(p, &QProcess::finished, p, [p] {
    std::erase(*running, p);
    p->deleteLater();
  });
}

}  // namespace

bool OpenWithDesktop(const QString& path, int answerMs) {
  const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (launcher.isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  // An absolute path is never taken for an option.
  const QStringList file{QFileInfo(path).absoluteFilePath()};

  // A program named for the file's type: the launcher opens the file with it.
  const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
  if (!mime.isEmpty()) {
    const QString type =
        AnswerOf(mime, {QStringLiteral("query"), QStringLiteral("filetype"), file[0]}, answerMs)
            .section(QLatin1Char(';'), 0, 0)
            .trimmed();
    if (!type.isEmpty() &&
        !AnswerOf(mime, {QStringLiteral("query"), QStringLiteral("default"), type}, answerMs).isEmpty())
      return QProcess::startDetached(launcher, file);
  }

  // None named: the launcher tries what else it knows, and says by its exit status
  // whether anything opened the file (3 and 4: nothing did). Where it runs the
  // program itself it ends only with it.
  auto* p = new QProcess;
  p->setProgram(launcher);
  p->setArguments(file);
  p->setStandardInputFile(QProcess::nullDevice());
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  // The program it starts outlives this one and its terminal.
  p->setChildProcessModifier([] { ::setsid(); });
  p->start();
  if (!p->waitForStarted()) {
    delete p;
    return false;
  }
  if (EndsWithin(*p, answerMs)) {
    const bool opened = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    delete p;
    return opened;
  }
  KeepRunning(p);
  return true;
}

}  // namespace qv
