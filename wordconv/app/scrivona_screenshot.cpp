// Draws the converter's window into a PNG file without a display, for review,
// and the message of a document the desktop opens nothing for.
// Usage: scrivona_screenshot <out-dir>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>

#include "readers.h"
#include "scrivona_window.h"
#include "uihooks.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  const QString report = QStringLiteral("/home/ana/Lưới/Net1.BS");
  qv::wordconv::ScrivonaHooks hooks;
  hooks.readClipboard = [&report] { return QStringLiteral("Quorvil 3.0 for Windows/") + report; };
  hooks.clearClipboard = [] {};
  hooks.message = [](const QString&, const QString&) {};
  hooks.openDocument = [](const QString&) { return true; };
  hooks.yield = [] {};
  qv::wordconv::frmScrivona w(hooks);
  w.Start();
  for (int i = 0; i < 4; ++i) w.Tick();
  bool ok = w.grab().save(out + QStringLiteral("/scrivona.png"));

  // The box as the converter shows it when the desktop opens nothing for the
  // document it wrote next to the report.
  const std::string document =
      qv::wordconv::DocumentPath(report.toStdString(), qv::wordconv::KindOfReport(report.toStdString()));
  const auto box = qv::NewMessageBox(nullptr, w.Title(), qv::NotOpenedText(QString::fromStdString(document)));
  box->show();
  QApplication::processEvents();
  ok = box->grab().save(out + QStringLiteral("/scrivona-not-opened.png")) && ok;
  return ok ? 0 : 1;
}
