#include "uihooks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cmath>
#include <thread>
#include <utility>
#include <vector>

#include "apptitle.h"
#include "open_document.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "uiparts.h"

namespace qv {

namespace {

// Every box of the program. Qt sizes a box from its text on showing, on a layout
// request and on a change of font or style; after each of these the box is sized
// again from its text wrapped to a width its caption and its screen allow. Qt's
// own wrapping breaks only at blanks and cuts a long path, and a width forced on
// the label for the caption would leave the box one line high.
class FittedMessageBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  // The text as given, whether fitted yet or not.
  QString WholeText() const { return text() != shown_ ? text() : text_; }

 protected:
  bool event(QEvent* e) override {
    const bool result = QMessageBox::event(e);
    if (e->type() == QEvent::LayoutRequest) Fit();
    return result;
  }
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    Fit();
  }
  void changeEvent(QEvent* e) override {
    QMessageBox::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) Fit();
  }

 private:
  void Fit();

  QString text_;   // the whole text as given
  QString shown_;  // the text as the label shows it, wrapped
  bool fitting_ = false;
};

void FittedMessageBox::Fit() {
  auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label || !layout() || fitting_) return;
  fitting_ = true;
  if (label->text() != shown_) text_ = label->text();  // a text set since the last fit

  const QScreen* screen = parentWidget() ? parentWidget()->screen() : this->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  constexpr int kScreenMargin = 8;  // kept free on each side of the box

  // What the box needs beside its text: margins, the icon, the indent.
  label->setWordWrap(false);
  constexpr int kProbe = 10000;
  label->setMinimumWidth(kProbe);
  const int beside = std::max(0, layout()->totalMinimumSize().width() - kProbe);

  const QFontMetrics fm = label->fontMetrics();
  const int caption = std::max(0, CaptionWidth(this) - beside);
  const int widest = std::max(1, room.width() - 2 * kScreenMargin - beside);
  // Lines of about 90 characters read well; a wider caption widens them.
  int width = std::min(widest, std::max(caption, 90 * fm.averageCharWidth()));
  QStringList lines = WrapForBox(text_, fm, width);
  if (width < widest && lines.size() * fm.lineSpacing() > room.height() - 2 * kScreenMargin) {
    width = widest;  // too tall for the screen: fewer, longer lines
    lines = WrapForBox(text_, fm, width);
  }
  int needed = caption;
  for (const QString& line : lines) needed = std::max(needed, fm.horizontalAdvance(line));

  shown_ = lines.join(QLatin1Char('\n'));
  label->setText(shown_);
  // Two pixels for the rounding of the text's advance to whole pixels.
  label->setMinimumWidth(std::min(needed, widest) + 2);
  layout()->activate();
  setFixedSize(layout()->totalMinimumSize());
  // The changes above asked for another layout, which would only repeat this one.
  QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
  fitting_ = false;
}

}  // namespace

std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::Icon icon) {
  auto box = std::make_unique<FittedMessageBox>(icon, caption, text, buttons, parent);
  box->setTextFormat(Qt::PlainText);
  return box;
}

QString MessageBoxText(const QMessageBox& box) {
  const auto* fitted = dynamic_cast<const FittedMessageBox*>(&box);
  return fitted ? fitted->WholeText() : box.text();
}

QStringList WrapForBox(const QString& text, const QFontMetrics& fm, int width) {
  QString all = text;
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList out;
  for (const QString& para : all.split(QLatin1Char('\n'))) {
    // The places a line may end: after a character as the user sees it.
    std::vector<qsizetype> ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, para);
    for (qsizetype p = finder.toNextBoundary(); p > 0; p = finder.toNextBoundary())
      ends.push_back(p);
    size_t first = 0;  // the first end after `start`
    qsizetype start = 0;
    do {
      if (first >= ends.size()) {
        out << para.mid(start);
        break;
      }
      const auto fits = [&](size_t k) {
        return fm.horizontalAdvance(para.mid(start, ends[k] - start)) <= width;
      };
      // The longest piece from start that fits, at least one character. No
      // character is narrower than a pixel: no piece of more characters than
      // the width has pixels is measured.
      size_t lo = first;
      size_t hi = static_cast<size_t>(
          std::upper_bound(ends.begin() + static_cast<std::ptrdiff_t>(first), ends.end(),
                           start + std::max(width, 1)) -
          ends.begin());
      hi = hi > lo ? hi - 1 : lo;
      if (fits(lo)) {
        while (lo < hi) {
          const size_t mid = lo + (hi - lo + 1) / 2;
          if (fits(mid))
            lo = mid;
          else
            hi = mid - 1;
        }
      }
      qsizetype cut = ends[lo];
      if (cut < para.size()) {
        // Rather at a blank or after a "/" of a path than inside a word, unless
        // that leaves the line less than half full (a long path after a short
        // word is cut where the line is full).
        for (qsizetype p = cut; p > start; --p) {
          if (para[p] == QLatin1Char(' ') || para[p - 1] == QLatin1Char('/')) {
            if (2 * fm.horizontalAdvance(para.mid(start, p - start)) >= width) cut = p;
            break;
          }
        }
      }
      QString line = para.mid(start, cut - start);
      while (line.endsWith(QLatin1Char(' '))) line.chop(1);
      out << line;
      start = cut;
      while (start < para.size() && para[start] == QLatin1Char(' ')) ++start;
      while (first < ends.size() && ends[first] <= start) ++first;
    } while (start < para.size());
  }
  return out;
}

std::unique_ptr<QInputDialog> NewInputBox(QWidget* parent, const QString& title,
                                          const QString& prompt, const QString& answer) {
  auto box = std::make_unique<QInputDialog>(parent);
  box->setWindowTitle(title);
  box->setLabelText(prompt);
  box->setTextValue(answer);
  // The box sizes itself by its prompt; a long caption must not be cut, so the
  // prompt's label is made wide enough.
  QFont f = box->font();
  f.setBold(true);
  box->setStyleSheet(QStringLiteral("QLabel { min-width: %1px; }")
                         .arg(QFontMetrics(f).horizontalAdvance(title) + 120));
  return box;
}

QString UiHooks::ProgramFolder() const {
  return programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
}

QString FileDialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
  return filters.join(QStringLiteral(";;"));
}

QString NameWithSuffix(const QString& path, const QString& suffix) {
  if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + (path.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".")) + suffix;
}

namespace {

// Qt's save dialog adds a default suffix only to a name without any "." and asks
// about replacing in words of its own; this one settles the name first and asks
// the program's own question about the file that will really be written.
class SaveFileDialog : public QFileDialog {
 public:
  SaveFileDialog(QWidget* parent, const QString& dir, const QString& filter, QString suffix,
                 bool askReplace)
      : QFileDialog(parent, QString(), dir, filter), suffix_(std::move(suffix)), askReplace_(askReplace) {
    setAcceptMode(QFileDialog::AcceptSave);
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::DontConfirmOverwrite);
  }

  QString Chosen() const {
    const QStringList files = selectedFiles();
    return files.isEmpty() ? QString() : NameWithSuffix(files.first(), suffix_);
  }

  void accept() override {
    const QStringList files = selectedFiles();
    // A folder typed as the name is opened by the dialog itself.
    if (askReplace_ && !files.isEmpty() && !QFileInfo(files.first()).isDir()) {
      const QFileInfo target(Chosen());
      // Captioned like every other question of the program, not by the dialog.
      if (target.exists() &&
          !AskYesNo(this, QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())),
                    WithEarlierCopies(QString::fromUtf8("Tệp ") + target.filePath() +
                                          QString::fromUtf8(" đã có.\nGhi đè lên tệp này?"),
                                      target.filePath())))
        return;
    }
    QFileDialog::accept();
  }

 private:
  QString suffix_;
  bool askReplace_;
};

}  // namespace

QString AskSaveFileName(QWidget* parent, const QString& dir, const QString& filter,
                        const QString& suffix, bool askReplace) {
  SaveFileDialog dialog(parent, dir, filter, suffix, askReplace);
  if (dialog.exec() != QDialog::Accepted) return QString();
  return dialog.Chosen();
}

QString WithEarlierCopies(const QString& question, const QString& path) {
  const std::string left = EarlierCopiesNotice(path.toStdString());
  if (left.empty()) return question;
  return question + QStringLiteral("\n\n") + QString::fromStdU32String(Tcvn3ToU32(left));
}

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
  const auto box = NewMessageBox(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Question);
  box->button(QMessageBox::Yes)->setText(QString::fromUtf8("&Có"));
  box->button(QMessageBox::No)->setText(QString::fromUtf8("&Không"));
  box->setDefaultButton(QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);
  return box->exec() == QMessageBox::Yes;
}

SaveAnswer AskSaveChanges(QWidget* parent, const QString& caption, const QString& text) {
  const auto box =
      NewMessageBox(parent, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    QMessageBox::Question);
  box->button(QMessageBox::Save)->setText(QString::fromUtf8("&Ghi"));
  box->button(QMessageBox::Discard)->setText(QString::fromUtf8("&Không ghi"));
  box->button(QMessageBox::Cancel)->setText(QString::fromUtf8("&Hủy"));
  box->setDefaultButton(QMessageBox::Save);
  box->setEscapeButton(QMessageBox::Cancel);
  const int answer = box->exec();
  if (answer == QMessageBox::Save) return SaveAnswer::Save;
  if (answer == QMessageBox::Discard) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

QString UnsavedChangesText(const QString& what, const QString& file, const QString& before) {
  return what + QString::fromUtf8(" có thay đổi chưa ghi vào tệp") +
         (file.isEmpty() ? QString() : QLatin1Char(' ') + file) +
         QString::fromUtf8(".\nGhi lại trước khi ") + before + QLatin1Char('?');
}

QString NotOpenedText(const QString& path) {
  const QFileInfo document(path);
  return QString::fromUtf8("Không mở được tài liệu \"") + document.fileName() +
         QString::fromUtf8("\" trong thư mục \"") + document.absolutePath() +
         QString::fromUtf8("\": máy không có chương trình mở loại tệp này.");
}

QString NewerFileText(const QString& what, const QString& file) {
  // The other writer's save may have been interrupted: its copy is named too.
  return WithEarlierCopies(
      QString::fromUtf8("Tệp ") + file +
          QString::fromUtf8(" đã được ghi lại ở nơi khác (một cửa sổ khác hay một chương trình "
                            "khác) sau khi cửa sổ này đọc hay ghi nó lần cuối.\nGhi ") +
          what + QString::fromUtf8(" của cửa sổ này đè lên tệp? Nội dung mới của tệp sẽ mất."),
      file);
}

UiHooks DesktopUiHooks() {
  UiHooks h;
  // Qt's own file dialog matches the patterns without regard to case, as the
  // data files' extensions are written either way.
  h.openFileName = [](QWidget* parent, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), dir, filter, nullptr,
                                        QFileDialog::DontUseNativeDialog);
  };
  h.saveFileName = [](QWidget* parent, const QString& dir, const QString& filter,
                      const QString& suffix) { return AskSaveFileName(parent, dir, filter, suffix); };
  h.newFileName = [](QWidget* parent, const QString& dir, const QString& filter) {
    return AskSaveFileName(parent, dir, filter, QString(), false);
  };
  h.printDialog = [](QWidget* parent, QPrinter& printer, bool hasSelection) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    dialog.setPrintRange(hasSelection ? QAbstractPrintDialog::Selection
                                      : QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
  };
  h.message = [](QWidget* parent, const QString& caption, const QString& text) {
    NewMessageBox(parent, caption, text)->exec();
  };
  h.question = AskYesNo;
  h.saveQuestion = AskSaveChanges;
  h.inputText = [](QWidget* parent, const QString& title, const QString& prompt,
                   const QString& answer) -> std::optional<QString> {
    const auto box = NewInputBox(parent, title, prompt, answer);
    if (box->exec() != QDialog::Accepted) return std::nullopt;
    return box->textValue();
  };
  h.startDetached = [](const QString& program) {
    return QProcess::startDetached(program, QStringList());
  };
  h.openUrl = [](const QUrl& url) {
    return url.isLocalFile() ? OpenWithDesktop(url.toLocalFile()) : QDesktopServices::openUrl(url);
  };
  h.startupWait = [](int seconds) { WaitWholeSeconds(seconds); };
  h.endProgram = [] { QCoreApplication::exit(0); };
  return h;
}

void WaitWholeSeconds(int seconds) {
  using Clock = std::chrono::steady_clock;
  const auto wholeSeconds = [] {
    const double s = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    return std::nearbyint(s);
  };
  const double start = wholeSeconds();
  while (wholeSeconds() - start < seconds)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void ShowMaximizedOverNormal(QWidget& window, QRect normal) {
  const QScreen* s = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (s) {
    const QRect area = s->availableGeometry();
    if (!normal.isValid() || normal.width() < area.width() / 2 || normal.height() < area.height() / 2) {
      normal.setSize(QSize(area.width() * 3 / 4, area.height() * 3 / 4));
      normal.moveCenter(area.center());
    }
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(normal);
    if (QWindow* handle = window.windowHandle()) {
      handle->setWindowStates(Qt::WindowNoState);
      handle->setGeometry(normal);
    }
  }
  window.showMaximized();
}

}  // namespace qv
