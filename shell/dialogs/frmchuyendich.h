// The deformation dialog: tab 1 computes the settlement or displacement tables
// into the main window's report view; tabs 2 and 3 draw profiles or time charts
// from a configuration file into the drawing window. Modeless, owned by the main
// window; it keeps its cycles and point table for as long as it is open.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deformation.h"
#include "knownfile.h"
#include "textfile.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QWidget;

namespace qv {

class frmRA2005;
class ShellServices;
struct UiHooks;
namespace draw {
class Drawing;
class DrawingHost;
}

// What the deformation drawings need of the drawing window. Until the drawing
// window is installed the dialog draws into a drawing of its own and shows nothing.
struct DeformationDrawingWindow {
  // The drawing window's database (the window made on first use).
  std::function<draw::Drawing&()> database;
  // Hides the main window, shows the drawing window modeless, zooms to the
  // drawing's extents and clears the running command.
  std::function<void()> showZoomedToExtents;
  // Asked before a new drawing is built into the database: when the window's
  // drawing changed since it was shown or last saved, the question of closing
  // (Ghi / Không ghi / Hủy). False (Hủy, or a save that did not happen) keeps
  // the drawing as it is and nothing new is built or shown. Unset: true.
  std::function<bool()> mayReplace;
};

class frmChuyenDich : public QDialog {
  Q_OBJECT

 public:
  frmChuyenDich(ShellServices& shell, UiHooks& hooks, DeformationDrawingWindow drawingWindow,
                QWidget* owner);
  ~frmChuyenDich() override;

  // Captions for the main window's DeformationMode (1 settlement, 2 displacement);
  // any other mode leaves them.
  void Init_FormChuyenDich();
  // Where the file dialog starts (the main window's pathLUN or pathCDN).
  void SetStartFolder(const std::string& folder) { startFolder_ = folder; }

  // The controls' actions, public for the menu wiring and the tests.
  void SelectTab(int index);  // 0..2
  void Browse(int index);     // 0..4
  void Accept();

  QTabBar* TabStrip1 = nullptr;
  std::array<QWidget*, 2> fra1{};
  std::array<QLabel*, 5> Label1{};
  std::array<QLineEdit*, 5> txtFile{};
  std::array<QPushButton*, 5> cmdBrowse{};
  std::array<QPlainTextEdit*, 2> txtReport{};
  QPushButton* cmbOK = nullptr;
  QPushButton* cmbCancel = nullptr;

  DeformationAnalysis& Analysis() { return analysis_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Closing (Thoát, Esc, the close box) asks first about changed text (MayDropChanges).
  void closeEvent(QCloseEvent* event) override;
  // Also watches the owner: when the program ends, the changed text is asked
  // about first, and Hủy keeps the program open.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Activated, a text box with no change of its own shows its file again when
  // another window or program wrote it.
  void changeEvent(QEvent* event) override;

 private:
  std::string FileBox(int index) const;  // trimmed path
  // A file a text box shows: its bytes as read, and its lines.
  struct FileText {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Reads the file `path` names whole, as a job reads its data (ReadDataBytes:
  // the link rule, the kind of file, the size and line bounds), into `file`;
  // false with the reason in `why`. A text box's file is judged so before any
  // question about the box's changes is asked.
  static bool ReadBoxFile(const std::string& path, FileText& file, ReadRefusal& why);
  // Text box 0 holds the group file (box 3), text box 1 the configuration (box 4).
  // Loads the file's text into the text box, unchanged since, and names the
  // copies of the file's earlier text that interrupted saves left; false (with a
  // message) when it cannot be read.
  bool LoadText(int box, const std::string& path);
  // The same for the file's text already read (ReadBoxFile).
  void ShowText(int box, const std::string& path, FileText file);
  // Before a run: unless the text box holds the text of the file named in its
  // file box, an existing file is loaded first, so that only the file's own text,
  // changed here, is ever written over it. False (with a message) when it cannot
  // be read or the user keeps changes it would replace (MayDropChanges); a file
  // that cannot be read is refused before anything is asked. A path of no file
  // keeps the text, to be written as that new file.
  bool TextOfFile(int box, const std::string& path);
  // Whether the text box's text differs from the text loaded or last written.
  bool Changed(int box) const;
  // Before the text box's text is replaced or dropped: when it holds changes,
  // the question Ghi / Không ghi / Hủy ending "Ghi lại trước khi " + `before` +
  // "?". Ghi writes them to the file they came from (text typed for no file: to
  // a file the user names) and Không ghi drops them; false for Hủy, a name not
  // given or a failed write (with a message): then the text and the path boxes
  // stay as they are.
  bool MayDropChanges(int box, const QString& before);
  // The same for both text boxes in turn, the group text first; the first
  // false ends the asking. Text written under a name the user gave has that
  // name put into its path box.
  bool MayDropAllChanges(const char* beforeUtf8);
  // Writes the text box's text to `path` as a run does; false with a message.
  bool WriteText(int box, const std::string& path);
  // Before the text box's changed text is written to `path`: when another
  // window or program wrote that file after the box read or wrote it, the
  // question whether to write over it; false for Không.
  bool MayWriteOverNewer(int box, const std::string& path);
  // The text box's text as TCVN3 lines joined by CR LF; false (with a message)
  // when it holds a character TCVN3 cannot hold.
  bool BoxText(int index, std::string& tcvn3);
  void RunTables(int mode);
  void RunDrawing(int mode, bool charts);
  // Shows the finished drawing in the drawing window, zoomed to its extents.
  void ShowDrawingInDrawingWindow();
  draw::Drawing& DrawingDatabase();

  ShellServices& shell_;
  UiHooks& hooks_;
  DeformationDrawingWindow drawingWindow_;
  DeformationAnalysis analysis_;
  // While there is no drawing window: a drawing of the dialog's own.
  std::unique_ptr<draw::DrawingHost> ownDrawingHost_;
  std::unique_ptr<draw::Drawing> ownDrawing_;
  std::string startFolder_;
  std::string lastFolder_;  // folder of the file last chosen in this dialog
  std::array<QString, 2> textFrom_;  // the file each text box's text was loaded from
  std::array<QString, 2> savedText_;  // each text box's text as loaded or last written
  std::array<KnownFile, 2> boxFile_;  // what each box's file held then, by its CleanPath
  QPointer<QWidget> owner_;  // the main window
  // The program is ending and the changes were asked about: closing does not ask again.
  bool ownerClosing_ = false;
};

// Wires the main window's two deformation menu items to the dialog: one dialog,
// made when first needed and kept while open.
void InstallDeformationDialog(frmRA2005& window, DeformationDrawingWindow drawingWindow = {});

}  // namespace qv
