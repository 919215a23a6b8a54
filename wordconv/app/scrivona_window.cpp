#include "scrivona_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>

#include "jobinput.h"
#include "open_document.h"
#include "readers.h"
#include "tcvn3.h"
#include "textfile.h"
#include "uihooks.h"

namespace qv::wordconv {

namespace {

QString U(const std::string& tcvn3) { return QString::fromStdString(Tcvn3ToUtf8(tcvn3)); }

void AppendLog(const QString& file, const QString& line) {
  QFile f(file);
  if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write((line + QLatin1Char('\n')).toUtf8());
}

}  // namespace

ScrivonaHooks DesktopScrivonaHooks() {
  ScrivonaHooks h;
  h.readClipboard = [] { return QGuiApplication::clipboard()->text(); };
  h.clearClipboard = [] { QGuiApplication::clipboard()->clear(); };
  h.yield = [] { QCoreApplication::processEvents(); };
  const QString log = qEnvironmentVariable("QUORVIL_SCRIVONA_LOG");
  if (!log.isEmpty()) {
    h.message = [log](const QString& caption, const QString& text) {
      AppendLog(log, QStringLiteral("message ") + caption + QLatin1Char('|') + text);
    };
    h.openDocument = [log](const QString& path) {
      AppendLog(log, QStringLiteral("open ") + path);
      return true;
    };
    return h;
  }
  h.message = [](const QString& caption, const QString& text) {
    NewMessageBox(nullptr, caption, text)->exec();
  };
  h.openDocument = [](const QString& path) { return OpenWithDesktop(path); };
  return h;
}

frmScrivona::frmScrivona(ScrivonaHooks hooks, QWidget* parent) : QWidget(parent), hooks_(std::move(hooks)) {
  Label1 = new QLabel(this);
  Label1->setFont(MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 10));
  Label1->setGeometry(12, 12, 456, 24);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setFixedHeight(18);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &frmScrivona::Tick);
  Timer1->start();
  resize(480, 76);
  StartTime.start();
}

ConvertOutcome frmScrivona::Start() {
  const ExportRequest request = ParseExportRequest(hooks_.readClipboard().toStdString());
  hooks_.clearClipboard();
  title_ = QString::fromStdString(request.Title);
  setWindowTitle(title_ + QStringLiteral(" - Scrivona"));
  ProgressBar1->setMinimum(1);
  ProgressBar1->setMaximum(10 * Timer1->interval());
  Label1->setText(U(ConversionLabel(request.Path)));
  SavedCaption = Label1->text() + QStringLiteral("   ");
  // Wide enough for a long path and the seconds after it, within the screen.
  int wanted = Label1->fontMetrics().horizontalAdvance(SavedCaption + QStringLiteral("0000")) + 24;
  if (const QScreen* s = screen()) wanted = std::min(wanted, s->availableGeometry().width());
  if (wanted > width()) resize(wanted, height());
  show();
  hooks_.yield();
  // Elapsed seconds come from a monotonic clock, so a run across midnight counts right.
  StartTime.start();
  // A name that is there but cannot be a report (a folder, a pipe, a device, a
  // file far larger than any report, a link the conversion may not follow) is
  // said to be what it is, never waited on; a name with nothing there is the
  // conversion's own "không tồn tại".
  std::string bytes;
  if (ReadRefusal why; !request.Path.empty() && !ReadDataBytes(request.Path, bytes, why) && !ReportMissing(why)) {
    ShowMessage(ReadRefusalMessage(request.Path, why));
    return ConvertOutcome::Failed;
  }
  bytes = std::string();
  try {
    return ConvertReportFile(request.Path, *this);
  } catch (const std::bad_alloc&) {
    // A report within the bound may still take more memory than there is:
    // said, rather than the program ending without a word.
    ReadRefusal why;
    why.error = ENOMEM;
    ShowMessage(ReadRefusalMessage(request.Path, why));
    return ConvertOutcome::Failed;
  }
}

void frmScrivona::Tick() {
  const qint64 seconds = std::llround(static_cast<double>(StartTime.elapsed()) / 1000.0);
  Label1->setText(SavedCaption + QString::number(seconds));
  ProgressCount += Timer1->interval();
  ProgressBar1->setValue(ProgressCount);
  if (ProgressBar1->maximum() <= ProgressCount) ProgressCount = 0;
}

void frmScrivona::closeEvent(QCloseEvent* event) { event->ignore(); }

void frmScrivona::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (const QScreen* screen = this->screen()) {
    const QRect s = screen->geometry();
    move(s.x() + s.width() / 2 - width() / 2, s.y() + s.height() / 2 - height() / 2);
  }
  ProgressBar1->move(0, height() - ProgressBar1->height());
  ProgressBar1->resize(width(), ProgressBar1->height());
  Label1->resize(width() - 24, Label1->height());
}

void frmScrivona::Yield() { hooks_.yield(); }

void frmScrivona::ShowMessage(const std::string& text) { hooks_.message(title_, U(text)); }

// The document is written by now; a desktop that opens nothing for it would
// otherwise leave the user without a word of where it is.
void frmScrivona::OpenDocument(const std::string& path) {
  const QString document = QString::fromStdString(path);
  if (!hooks_.openDocument(document)) hooks_.message(title_, NotOpenedText(document));
}

}  // namespace qv::wordconv
