// Pictures of the program's windows under a real window manager (run on an X
// display with one, by scripts/window_manager_screenshot.sh): the network editor
// back in front after the drawing window it opened is closed, and the option
// palette with its caption. Prints the active window as the program sees it.
// quorvil_window_manager_screenshot <folder>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <cstdio>

#include "commands.h"
#include "drawingwindow.h"
#include "frmluoimatbang.h"
#include "frmsubpallet.h"
#include "frmvport.h"
#include "networkdiagram.h"
#include "tool_window.h"

namespace {

// Lets the window manager and the program handle their events for `ms` milliseconds.
void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

QString Name(const QWidget* w) {
  return w ? w->objectName() + QStringLiteral(" \"") + w->windowTitle() + QLatin1Char('"')
           : QStringLiteral("none");
}

// The active window as the window manager has it (xdotool), when it can be asked.
QString ManagerActive() {
  QProcess p;
  p.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
  if (!p.waitForFinished(3000) || p.exitCode() != 0) return QStringLiteral("(xdotool not available)");
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The screen as the window manager shows it, title bars included.
bool SaveScreen(const QString& path) {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen && screen->grabWindow(0).save(path);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  QTemporaryDir data;
  const QString sample = QStringLiteral(QUORVIL_SAMPLE_NETWORK);
  const QString network = data.path() + QStringLiteral("/sample.txt");
  // The network without a scale of its own, so that the diagram asks for one.
  {
    QFile in(sample), copy(network);
    if (!in.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)) return 1;
    copy.write(in.readAll().replace("\r\n2 0.3 0.2 1 5000\r\n", "\r\n2 0.3 0.2 1 0\r\n"));
  }
  QFile::copy(sample.left(sample.size() - 3) + QStringLiteral("xy"), data.path() + QStringLiteral("/SAMPLE.XY"));

  qv::tool::LoadedWindow window;
  qv::frmRA2005& w = window.w;
  // The diagram's scale is asked in the desktop's input box; it is answered as
  // a user would, once the box is up.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
      std::printf("scale asked: active window %s\n", qPrintable(Name(QApplication::activeWindow())));
      box->setTextValue(QStringLiteral("10000"));
      box->accept();
    }
  });
  answer.start(300);
  qv::ShellDrawingWindow& drawingWindow = qv::DrawingWindowOf(w);
  qv::InstallPlanEditor(w, qv::NetworkDiagramAction(w, qv::PlanFileKind::Network, drawingWindow.Hook()));
  w.showMaximized();
  Settle(500);

  // (a) The editor opens the diagram; the drawing window is closed again.
  w.CurrentDataFile() = network.toStdString();
  w.mnuLuoiMatBang->trigger();
  Settle(500);
  auto* editor = w.findChild<qv::frmLuoiMatBang*>();
  if (!editor || !editor->cmbSoDoLuoi) return 1;
  std::printf("before the diagram: active window %s\n", qPrintable(Name(QApplication::activeWindow())));
  editor->cmbSoDoLuoi->click();
  Settle(800);
  qv::frmVPORT& vport = drawingWindow.Window();
  std::printf("diagram shown: drawing window %s, main window %s, editor %s, active window %s\n",
              vport.isVisible() ? "shown" : "hidden", w.isVisible() ? "shown" : "hidden",
              editor->isVisible() ? "shown" : "hidden", qPrintable(Name(QApplication::activeWindow())));
  SaveScreen(out + QStringLiteral("/wm_diagram.png"));
  // Closed through the window manager, as its close button does.
  const QString id = QStringLiteral("0x%1").arg(vport.winId(), 0, 16);
  if (QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id}) != 0)
    vport.close();
  Settle(1000);
  std::printf("drawing window closed: active window %s; for the window manager \"%s\"\n",
              qPrintable(Name(QApplication::activeWindow())), qPrintable(ManagerActive()));
  bool ok = QApplication::activeWindow() == editor;
  ok = SaveScreen(out + QStringLiteral("/wm_editor_after_drawing.png")) && ok;

  // (b) The palette of a command, over the drawing window.
  editor->cmbSoDoLuoi->click();
  Settle(800);
  vport.Core().StartMenuItem(*qv::draw::FindMenuStarter("MnuDrawLine"));
  Settle(800);
  auto* palette = vport.findChild<qv::draw::frmSubPallet*>();
  std::printf("palette: %s, %s\n", qPrintable(Name(palette)),
              palette && palette->isVisible() ? "shown" : "hidden");
  ok = palette && palette->isVisible() && ok;
  ok = SaveScreen(out + QStringLiteral("/wm_palette_caption.png")) && ok;
  vport.close();
  Settle(300);
  editor->close();
  return ok ? 0 : 1;
}
