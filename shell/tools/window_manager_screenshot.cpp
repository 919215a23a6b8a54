// Pictures of the program's windows under a real window manager (run on an X
// display with one, by scripts/window_manager_screenshot.sh): the network editor
// back in front after the drawing window it opened is closed, the option palette
// with its caption, the editor's question before it closes over a network typed
// with no file, the deformation dialog's questions before another file
// replaces the changes in its text box and before it closes over them, and the
// main window's question before a check replaces a correction typed in its view,
// and the save dialog's question before it replaces an existing file. Prints the
// active window as the program sees it.
// quorvil_window_manager_screenshot <folder>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <functional>

#include "commands.h"
#include "drawingwindow.h"
#include "frmchuyendich.h"
#include "frmluoidocao.h"
#include "frmluoimatbang.h"
#include "frmsubpallet.h"
#include "frmvport.h"
#include "jobdialog.h"
#include "networkdiagram.h"
#include "plangridview.h"
#include "reportview.h"
#include "tcvn3.h"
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

// Presses `button`, whose command asks a question before it goes on; the question
// is pictured in `png` while it waits and then answered with `answer`. False when
// no question came or the picture could not be saved.
bool PictureQuestion(QPushButton* button, const char* what, const QString& png,
                     QMessageBox::StandardButton answer = QMessageBox::Cancel) {
  bool asked = false, saved = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || asked) return;
    asked = true;
    Settle(500);
    std::printf("%s question: \"%s\", active window %s\n", what, qPrintable(box->text()),
                qPrintable(Name(QApplication::activeWindow())));
    saved = SaveScreen(png);
    box->button(answer)->click();
  });
  look.start(100);
  button->click();
  return asked && saved;
}

// Runs `command`, which opens the program's save dialog: the name of the existing
// file `name` in `folder` is typed and Save pressed; the question about replacing
// it is pictured in `png` and answered Không, and the dialog, open again, is
// cancelled. False when no question came or the picture could not be saved.
bool PictureReplaceQuestion(const std::function<void()>& command, const QString& folder,
                            const QString& name, const QString& png) {
  bool asked = false, saved = false, typed = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (asked) return;
      asked = true;
      Settle(500);
      std::printf("replace question: \"%s\" captioned \"%s\", active window %s\n", qPrintable(box->text()),
                  qPrintable(box->windowTitle()), qPrintable(Name(QApplication::activeWindow())));
      saved = SaveScreen(png);
      box->button(QMessageBox::No)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (typed) {
        dialog->reject();
        return;
      }
      typed = true;
      dialog->setDirectory(folder);
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
      QTimer::singleShot(0, dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save),
                         &QPushButton::click);
    }
  });
  look.start(100);
  command();
  return asked && saved;
}

// Opens the network editor with no file, types a network's name into its grid and
// closes the window through the window manager, as its close box does: the
// question over the editor is pictured in `png` and answered Hủy, which keeps the
// window with the name; a second closing answered Không ghi closes it. False when
// either question did not come, the window did not do as answered, or the
// picture could not be saved.
bool PictureEditorNoFileCloseQuestion(qv::frmRA2005& w, const QString& png) {
  w.CurrentDataFile().clear();
  w.mnuLuoiMatBang->trigger();
  Settle(500);
  auto* editor = w.findChild<qv::frmLuoiMatBang*>();
  if (!editor || !editor->isVisible() || !editor->EditorDataFile().empty()) return false;
  editor->SelectComponent(qv::kComponentName);
  editor->GridView()->OpenEditor();
  editor->txtCell->setText(QString::fromUtf8("Lưới Hòa Bình"));
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(editor->txtCell, &down);
  Settle(300);

  QMessageBox::StandardButton answer = QMessageBox::Cancel;
  int asked = 0;
  bool busy = false, saved = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || busy) return;
    busy = true;
    if (++asked == 1) {
      Settle(500);
      std::printf("editor closing with no file: \"%s\" over %s, active window %s\n",
                  qPrintable(box->text()), qPrintable(Name(box->parentWidget())),
                  qPrintable(Name(QApplication::activeWindow())));
      saved = SaveScreen(png);
    }
    box->button(answer)->click();
    busy = false;
  });
  look.start(100);
  const auto closeThroughManager = [editor] {
    const QString id = QStringLiteral("0x%1").arg(editor->winId(), 0, 16);
    if (QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), id}) != 0)
      editor->close();
    Settle(1500);
  };
  closeThroughManager();
  const bool kept = asked == 1 && editor->isVisible() && editor->Grid().Cell(0, 0) == qv::T("Lưới Hòa Bình");
  std::printf("editor after Hủy: %s, active window %s\n", kept ? "open with the name" : "NOT kept",
              qPrintable(Name(QApplication::activeWindow())));
  answer = QMessageBox::Discard;
  closeThroughManager();
  std::printf("editor after Không ghi: %s\n", editor->isVisible() ? "still open" : "closed");
  return kept && saved && asked == 2 && !editor->isVisible();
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
  ok = PictureEditorNoFileCloseQuestion(w, out + QStringLiteral("/wm_editor_close_question.png")) && ok;

  // (c) The deformation dialog: a line added to the configuration loaded with
  // "...", then the path of another configuration typed; "Chấp nhận" asks first.
  // The configuration is long enough for the added line to show under the question.
  const QString config = data.path() + QStringLiteral("/BD.CFG");
  const QString other = data.path() + QStringLiteral("/BD2.CFG");
  QByteArray lines("200\r\n1000\r\n3\r\nCK1.OXY\r\nCK2.OXY\r\nCK3.OXY\r\n");
  for (int i = 1; i <= 10; ++i) lines += QByteArray("M%1: M%1\r\n").replace("%1", QByteArray::number(i));
  for (const QString& f : {config, other}) {
    QFile file(f);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(lines);
  }
  qv::InstallDeformationDialog(w, drawingWindow.Hook());
  w.mnuTinhToanBienDangChuyenDichNgang->trigger();
  Settle(500);
  auto* deformation = w.findChild<qv::frmChuyenDich*>();
  if (!deformation) return 1;
  deformation->SelectTab(2);
  const auto openFileName = w.Hooks().openFileName;
  w.Hooks().openFileName = [&config](QWidget*, const QString&, const QString&) { return config; };
  deformation->Browse(4);
  w.Hooks().openFileName = openFileName;
  QTextCursor end = deformation->txtReport[1]->textCursor();
  end.movePosition(QTextCursor::End);
  end.insertText(QStringLiteral("\nM11: M11"));
  deformation->txtFile[4]->setText(other);
  Settle(300);
  ok = PictureQuestion(deformation->cmbOK, "deformation", out + QStringLiteral("/wm_deformation_question.png")) && ok;
  ok = deformation->txtReport[1]->toPlainText().endsWith(QStringLiteral("M11: M11")) && ok;
  // "Thoát" with the added line still there asks again; Không ghi closes the dialog.
  const QPointer<qv::frmChuyenDich> closing = deformation;
  ok = PictureQuestion(deformation->cmbCancel, "deformation closing",
                       out + QStringLiteral("/wm_deformation_close_question.png"), QMessageBox::Discard) &&
       ok;
  Settle(300);
  std::printf("deformation dialog after Không ghi: %s\n", closing ? "still open" : "closed");
  ok = !closing && ok;

  // (d) The main window's view: a levelling file opened, its mistyped height
  // difference corrected in the view and not saved; "Kiểm tra lỗi" asks first.
  const QString level = data.path() + QStringLiteral("/cao do.txt");
  {
    QFile file(level);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    std::string bytes;
    qv::Utf8ToTcvn3("Lưới thử\r\n2 1 2 20\r\n1 10.000\r\n3 12.000\r\nA\r\nP\r\nB\r\n"
                    "1 1 2 1.000 1\r\n2 2 3 1.0x6 1\r\n",
                    bytes);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  qv::InstallJobDialogs(w);
  w.Hooks().openFileName = [&level](QWidget*, const QString&, const QString&) { return level; };
  w.FileOpen();
  w.Hooks().openFileName = openFileName;
  QTextCursor typo = w.rtbView->document()->find(QStringLiteral("1.0x6"));
  typo.insertText(QStringLiteral("1.006"));
  w.rtbView->setTextCursor(typo);
  w.mnuLuoiDoCao->trigger();
  Settle(500);
  auto* levelling = w.findChild<qv::frmLuoiDoCao*>();
  if (!levelling) return 1;
  ok = PictureQuestion(levelling->Command1, "view", out + QStringLiteral("/wm_view_question.png")) && ok;
  std::string shown;
  ok = w.ViewText(shown) && shown.find("1.006") != std::string::npos && ok;
  // The same dialog for a free network, "Độ lệch gh" typed with a decimal comma:
  // Bình sai tells the box's rule in front of the dialog and runs nothing.
  levelling->optPPT[1]->click();
  levelling->txtDoLechGH->setText(QStringLiteral("25,5"));
  ok = PictureQuestion(levelling->cmdOK, "limit", out + QStringLiteral("/wm_limit_refused.png"),
                       QMessageBox::Ok) &&
       ok;
  Settle(300);
  std::printf("after the limit's refusal: focus in %s, text \"%s\"\n",
              qPrintable(Name(QApplication::focusWidget())),
              qPrintable(levelling->txtDoLechGH->text()));
  levelling->close();

  // (e) File > Save As onto the levelling file itself: the dialog asks before it
  // would replace it, captioned like every question of the program.
  ok = PictureReplaceQuestion([&w] { w.FileSaveAs(); }, data.path(), QStringLiteral("cao do.txt"),
                              out + QStringLiteral("/wm_replace_question.png")) &&
       ok;
  return ok ? 0 : 1;
}
