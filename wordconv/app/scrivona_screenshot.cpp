// Draws the converter's window into a PNG file without a display, for review.
// Usage: scrivona_screenshot <out-dir>
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "scrivona_window.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  qv::wordconv::ScrivonaHooks hooks;
  hooks.readClipboard = [] { return QStringLiteral("Quorvil 3.0 for Windows//home/ana/Lưới/Net1.BS"); };
  hooks.clearClipboard = [] {};
  hooks.message = [](const QString&, const QString&) {};
  hooks.openDocument = [](const QString&) { return true; };
  hooks.yield = [] {};
  qv::wordconv::frmScrivona w(hooks);
  w.Start();
  for (int i = 0; i < 4; ++i) w.Tick();
  const QString file = out + QStringLiteral("/scrivona.png");
  return w.grab().save(file) ? 0 : 1;
}
