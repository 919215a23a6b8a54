// Draws the horizontal network editor with a real network into PNG files,
// without a display: quorvil_editor_screenshot <network file> <folder>.
// The network file is copied to a temporary folder first, so the pictures
// never change it.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <clocale>
#include <cstdio>

#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "plangridview.h"
#include "startup.h"
#include "tool_window.h"

// `text` given to cell (row, col) of `component` and Enter: the message box
// that refuses it (`name`-message.png), and the editor after it, the text back
// in the cell editor (`name`.png).
static bool RefusedCellShots(qv::frmLuoiMatBang* editor, const QString& out, int component,
                             int row, int col, const QString& text, const QString& name) {
  editor->SelectComponent(component);
  editor->MSFGrid->setCurrentIndex(editor->MSFGrid->model()->index(row, col));
  editor->GridView()->OpenEditor();
  editor->txtCell->setText(text);
  bool ok = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    ok = box->grab().save(out + QLatin1Char('/') + name + QStringLiteral("-message.png"));
    box->accept();
  });
  poll.start(100);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor->txtCell, &enter);
  poll.stop();
  QApplication::processEvents();
  const bool shown = editor->grab().save(out + QLatin1Char('/') + name + QStringLiteral(".png"));
  // The refused text is dropped, as Esc drops it, before the next picture.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(editor->txtCell, &esc);
  return shown && ok;
}

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 2) {
    std::fprintf(stderr, "usage: quorvil_editor_screenshot <network file> [folder]\n");
    return 2;
  }
  const QString network = QString::fromLocal8Bit(argv[1]);
  const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  // In folders as deep as a real project's, so that the file panel shortens them.
  QTemporaryDir temp;
  const QString folder = temp.path() + QStringLiteral("/du-an/thu-muc-con-cua-cong-trinh-cau-vuot");
  QDir().mkpath(folder);
  const QString copy = folder + QStringLiteral("/LUOI_MAT_BANG_KHU_A.DAT");
  if (!QFile::copy(network, copy)) {
    std::fprintf(stderr, "cannot copy %s\n", argv[1]);
    return 1;
  }
  // The approximate coordinates beside it, when there are any.
  const QFileInfo info(network);
  for (const QString& ext : {QStringLiteral(".xy"), QStringLiteral(".XY")}) {
    const QString xy = info.path() + QLatin1Char('/') + info.completeBaseName() + ext;
    if (QFileInfo::exists(xy)) QFile::copy(xy, folder + QStringLiteral("/LUOI_MAT_BANG_KHU_A.XY"));
  }

  qv::tool::LoadedWindow window;
  qv::frmRA2005& w = window.w;
  w.Settings().KoBS = 0.9996;
  w.CurrentDataFile() = copy.toStdString();
  qv::InstallPlanEditor(w);
  w.mnuLuoiMatBang->trigger();
  QApplication::processEvents();
  auto* editor = w.findChild<qv::frmLuoiMatBang*>();
  if (!editor) return 1;

  bool ok = true;
  const auto shot = [&](const char* name) {
    QApplication::processEvents();
    ok = editor->grab().save(out + QLatin1Char('/') + QString::fromLatin1(name)) && ok;
  };
  editor->SelectComponent(qv::kComponentAngles);
  shot("editor-angles.png");
  editor->SelectComponent(qv::kComponentKnown);
  editor->MSFGrid->setCurrentIndex(editor->MSFGrid->model()->index(1, 2));
  editor->GridView()->OpenEditor();
  shot("editor-known-cell.png");
  editor->SelectComponent(qv::kComponentAccuracy);
  shot("editor-accuracy.png");
  // A decimal comma in the seconds of an angle; a network name pasted on two
  // lines.
  ok = RefusedCellShots(editor, out, qv::kComponentAngles, 1, 6, QStringLiteral("31,07"),
                        QStringLiteral("editor-cell-refused")) &&
       ok;
  ok = RefusedCellShots(editor, out, qv::kComponentName, 0, 0,
                        QString::fromUtf8("Lưới khu A\nLưới khu B"),
                        QStringLiteral("editor-name-line-break-refused")) &&
       ok;
  editor->SelectTab(1);
  shot("editor-text.png");
  editor->close();
  return ok ? 0 : 1;
}
