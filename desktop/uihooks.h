// The points where the programs meet the desktop: file, print, message and input
// dialogs, starting another program, opening a document with the desktop's
// default program, and the blocking waits of start-up. The program uses the
// real ones; tests put their own in, so that no dialog ever waits for a user.
#pragma once

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>

#include "fontface.h"

#include <functional>
#include <memory>
#include <optional>

class QFont;
class QFontMetrics;
class QInputDialog;
class QPrinter;
class QUrl;
class QWidget;

namespace qv {

// The answers of a question about unsaved changes.
enum class SaveAnswer { Save, Discard, Cancel };

struct UiHooks {
  // An empty result means the user cancelled.
  std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> openFileName;
  // The name of a file to write, as AskSaveFileName gives it: with `suffix` (no dot;
  // empty: none) added to a name typed without an extension, that name's replacing
  // asked about already.
  std::function<QString(QWidget* parent, const QString& dir, const QString& filter,
                        const QString& suffix)>
      saveFileName;
  // Shows the print dialog for `printer`; true when the user chose to print.
  std::function<bool(QWidget* parent, QPrinter& printer, bool hasSelection)> printDialog;
  // An information box with an OK button.
  std::function<void(QWidget* parent, const QString& caption, const QString& text)> message;
  // The name of a file that a command will make later (a new network, written at
  // its first save): the save dialog without the question about replacing, which
  // the command asks in its own words when it matters.
  std::function<QString(QWidget* parent, const QString& dir, const QString& filter)> newFileName;
  // A question with the buttons Yes and No; true for Yes.
  std::function<bool(QWidget* parent, const QString& caption, const QString& text)> question;
  // A question about unsaved changes with the buttons Save, Don't save and Cancel.
  std::function<SaveAnswer(QWidget* parent, const QString& caption, const QString& text)>
      saveQuestion;
  // An input box; nullopt on Cancel.
  std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                       const QString& prompt, const QString& answer)>
      inputText;
  // Starts a program detached, without arguments.
  std::function<bool(const QString& program)> startDetached;
  // Opens a document with the desktop's default program; false when nothing
  // opened it: no launcher, or a launcher with no program for it (then
  // NotOpenedText says so).
  std::function<bool(const QUrl& url)> openUrl;
  // Blocks without handling window events until `seconds` whole seconds passed.
  std::function<void(int seconds)> startupWait;
  // Ends the program once its closing sequence has run.
  std::function<void()> endProgram;
  // The program's own folder (converter, help document); empty: the folder of
  // the running executable.
  QString programFolder;

  QString ProgramFolder() const;
};

// The desktop's own dialogs and services.
UiHooks DesktopUiHooks();

// The save dialog. `suffix` (without its dot), when not empty, is added to a name
// typed without an extension ("plan" and "plan." both give "plan.dxf"), so that the
// question about replacing an existing file is asked about the name that will be
// written, with the copies of the file's earlier text that interrupted saves
// left named under it; "Không" leaves the dialog open for another name. Without
// `askReplace` nothing is asked. An empty result means the user cancelled.
QString AskSaveFileName(QWidget* parent, const QString& dir, const QString& filter,
                        const QString& suffix, bool askReplace = true);
// `path` with ".suffix" added when its file name has no extension (no name stays none).
QString NameWithSuffix(const QString& path, const QString& suffix);

// `question`, asked before the existing file `path` is replaced, with the copies
// of the file's earlier text that interrupted saves left named under it after
// an empty line, so that the user knows of them before answering; `question`
// alone when there are none.
QString WithEarlierCopies(const QString& question, const QString& path);

// The program's question with the buttons "Có" and "Không" (the default); true for Có.
bool AskYesNo(QWidget* parent, const QString& caption, const QString& text);
// The question about unsaved changes: "Ghi" (the default), "Không ghi", "Hủy" (Esc).
SaveAnswer AskSaveChanges(QWidget* parent, const QString& caption, const QString& text);
// Its text, the same in every window: `what` + " có thay đổi chưa ghi vào tệp" and
// " " + `file` when there is one, then ".\nGhi lại trước khi " + `before` + "?".
QString UnsavedChangesText(const QString& what, const QString& file, const QString& before);
// The question before a save replaces a file that another window or another
// program wrote after the window read it (or last wrote it): "Tệp " + `file` +
// " đã được ghi lại ở nơi khác ..." and "Ghi " + `what` + " của cửa sổ này đè lên
// tệp? ...", with the file's copies named as WithEarlierCopies does. Asked with
// AskYesNo: Không, the default, writes nothing.
QString NewerFileText(const QString& what, const QString& file);

// The message when the desktop opened nothing for the document `path` (it has no
// launcher, or no program for that kind of file): it names the document and its
// folder, where the user can still open it by hand.
QString NotOpenedText(const QString& path);

// Every message box and question of the program is made here, not yet shown.
// The box is as wide as its whole caption needs and as tall as its text: a line
// too long for the box is wrapped (see WrapForBox), every line shows whole, and
// the box stays within its screen. The text is plain text.
std::unique_ptr<QMessageBox> NewMessageBox(QWidget* parent, const QString& caption,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::Icon icon = QMessageBox::NoIcon);

// The text a box of NewMessageBox was given, whole, as the program built it: its
// label (and so QMessageBox::text()) shows it wrapped to the box's width. Any
// other box's text().
QString MessageBoxText(const QMessageBox& box);

// The lines a message box shows for `text` when a line may be `width` pixels wide:
// the text's own lines, each too long one broken at its last blank or after its
// last "/" that still fits, and a word too long for any line (a path) between
// two characters. Blanks at a break are dropped; nothing else is lost.
QStringList WrapForBox(const QString& text, const QFontMetrics& fm, int width);

// The input box, not yet shown; at least as wide as its whole caption needs.
std::unique_ptr<QInputDialog> NewInputBox(QWidget* parent, const QString& title,
                                          const QString& prompt, const QString& answer);

// The file dialogs' filter "*.A|*.A|*.B|*.B" in the dialog's own notation.
QString FileDialogFilter(const QString& pairs);

// Waits whole seconds the way start-up does: the monotonic clock rounded to the
// nearest second, until the difference reaches `seconds`.
void WaitWholeSeconds(int seconds);

// Shows `window` maximised with a size of its own to un-maximise to: `normal` when it
// covers at least half of its screen's free area each way, otherwise three quarters
// of that area, centred. (A window opened maximised has never had a size of its own;
// the window system keeps one too, which is replaced, or un-maximising would return
// to the size the window had before it was first maximised.)
void ShowMaximizedOverNormal(QWidget& window, QRect normal);

}  // namespace qv
