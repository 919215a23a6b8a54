#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>

#include <clocale>

#include "aboutbox.h"
#include "apptitle.h"
#include "drawingwindow.h"
#include "frmchuyendich.h"
#include "frmluoimatbang.h"
#include "jobdialog.h"
#include "mainwindow.h"
#include "networkdiagram.h"
#include "transformdialogs.h"

namespace qv {

// ---------------------------------------------------------------------------
// Single instance

SingleInstanceLock::SingleInstanceLock(const QString& path) : lock_(path) {
  lock_.setStaleLockTime(0);  // only a dead owner makes the lock stale
}

bool SingleInstanceLock::TryLock() {
  QDir().mkpath(QFileInfo(lock_.fileName()).absolutePath());
  return lock_.tryLock(0);
}

QString SingleInstanceLock::DefaultPath() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty())
    dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
          QStringLiteral("/Quorvil 3.0");
  return dir + QStringLiteral("/quorvil-3.0.lock");
}

// ---------------------------------------------------------------------------
// User-interface fonts

const QStringList& UiFonts::RoleClasses(int role) {
  static const QStringList roles[6] = {
      {QStringLiteral("QMdiSubWindow")},                           // caption
      {QStringLiteral("QDockWidget")},                             // small caption
      {QStringLiteral("QMenu"), QStringLiteral("QMenuBar")},       // menu
      {QStringLiteral("QMessageBox")},                             // message box
      {QStringLiteral("QStatusBar")},                              // status bar
      {QStringLiteral("QListView")},                               // icon title
  };
  return roles[role < 0 || role > 5 ? 0 : role];
}

void UiFonts::SetSystemUiFonts(const QString& face) {
  SavedUiFontFaces_.clear();
  for (int role = 0; role < 6; ++role)
    SavedUiFontFaces_ << QApplication::font(RoleClasses(role).front().toLatin1().constData()).family();
  CaptionButtonWidth_ = 18;
  const QFont mapped = MapFontFace(face, 0);
  for (int role = 0; role < 6; ++role) {
    for (const QString& cls : RoleClasses(role)) {
      QFont f = QApplication::font(cls.toLatin1().constData());
      f.setFamily(mapped.family());
      QApplication::setFont(f, cls.toLatin1().constData());
    }
  }
}

void UiFonts::RestoreSystemUiFonts() {
  for (int role = 0; role < 6 && role < SavedUiFontFaces_.size(); ++role) {
    for (const QString& cls : RoleClasses(role)) {
      QFont f = QApplication::font(cls.toLatin1().constData());
      f.setFamily(SavedUiFontFaces_[role]);
      QApplication::setFont(f, cls.toLatin1().constData());
    }
  }
  CaptionButtonWidth_ = 18;
}

// ---------------------------------------------------------------------------
// Splash

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setFixedSize(7950 / 15, 5550 / 15);
  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->geometry().center() - rect().center());
}

void frmSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, width(), height());
  g.setColorAt(0, QColor(18, 52, 86));
  g.setColorAt(1, QColor(64, 128, 160));
  p.fillRect(rect(), g);
  p.setPen(QColor(255, 255, 255, 60));
  // A small triangulation network as the picture.
  const QPointF pts[] = {{60, 300}, {170, 220}, {290, 280}, {400, 200}, {470, 300}, {250, 160}};
  const int lines[][2] = {{0, 1}, {1, 2}, {0, 2}, {2, 3}, {3, 4}, {2, 4}, {1, 5}, {5, 3}, {5, 2}};
  for (const auto& l : lines) p.drawLine(pts[l[0]], pts[l[1]]);
  p.setBrush(QColor(255, 255, 255, 90));
  for (const QPointF& pt : pts) p.drawEllipse(pt, 4, 4);
  p.setPen(Qt::white);
  QFont title = MapFontFace(QStringLiteral("Elephant"), 26);
  title.setItalic(true);
  p.setFont(title);
  p.drawText(QRect(0, 40, width(), 60), Qt::AlignCenter,
             QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())));
  p.setFont(MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 11));
  p.drawText(QRect(0, 100, width(), 30), Qt::AlignCenter,
             QString::fromUtf8(AppSubtitleUtf8.data(),
                               static_cast<qsizetype>(AppSubtitleUtf8.size())));
}

// ---------------------------------------------------------------------------
// Main

int Main(int argc, char** argv) {
  // Where both X11 and Wayland are offered, the program runs on X11.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY") &&
      qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");

  QApplication app(argc, argv);
  // A second instance ends at once, before anything is shown. (The lock records
  // the program's name, which needs the application object.)
  SingleInstanceLock lock;
  if (!lock.TryLock()) return 0;
  // Numbers are read and written with "." in the whole program; the user's
  // locale stays as it is for everything else.
  std::setlocale(LC_NUMERIC, "C");

  UiHooks hooks = DesktopUiHooks();

  auto splash = std::make_unique<frmSplash>();
  splash->show();
  splash->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  hooks.startupWait(3);

  UiFonts fonts;
  fonts.SetSystemUiFonts(QStringLiteral("RO Zidu Ruvuv"));

  frmRA2005 window(hooks);
  window.SetUiFonts(&fonts);
  // The network diagram and the deformation drawings are shown in the one drawing
  // window, made when the first of them is drawn.
  const DeformationDrawingWindow drawingWindow = DrawingWindowOf(window).Hook();
  InstallJobDialogs(window, NetworkDiagramAction(window, PlanFileKind::Design, drawingWindow));
  InstallTransformDialogs(window);
  InstallPlanEditor(window, NetworkDiagramAction(window, PlanFileKind::Network, drawingWindow));
  InstallDeformationDialog(window, drawingWindow);
  window.Load();
  // The session ending without the window being closed still keeps the settings.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                   [&window](QSessionManager&) { window.SaveCurSetting(); });
  window.showMaximized();
  window.repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

  splash->raise();
  splash->repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  hooks.startupWait(1);
  splash->close();
  splash.reset();

  window.raise();
  window.activateWindow();
  window.ShowAboutModeless();
  return app.exec();
}

}  // namespace qv
