// The horizontal network editor: one data file shown component by component in
// a grid ("Theo nhóm") or as its text ("Theo thứ tự"), the options of the
// horizontal jobs and the buttons that check the file and run the jobs.
//
// The editor keeps its own file (EditorDataFile), taken from the main window's
// current data file each time the window loads; nothing it does changes the
// main window's current data file. The record reaches the file only through the
// record writer. A view is written back to the file only when it differs from
// what the file held when it was read or last written, so opening and closing
// a network never rewrites it. Nor is it written over a file that another
// window or program wrote after the editor read it: a view with no change of
// its own shows the file again (when the window is activated, or at a save),
// and one with changes asks before it replaces the newer file.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "jobrunner.h"
#include "knownfile.h"
#include "plan_grid.h"
#include "plan_record.h"
#include "prelim_model.h"
#include "shellservices.h"
#include "uihooks.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFontMetrics;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabBar;
class QTableView;

namespace qv {

class NumberBox;
class PlanGridView;
class ReportView;
class frmRA2005;

class frmLuoiMatBang : public QMainWindow {
  Q_OBJECT

 public:
  // Draws the network of a checked data file in the drawing window. Without it
  // the window has no "&Sơ đồ lưới" button.
  using DiagramFn = std::function<void(const std::string& path)>;

  frmLuoiMatBang(ShellServices& shell, UiHooks hooks, DiagramFn drawNetworkDiagram = {});
  ~frmLuoiMatBang() override;

  // The window's loading; runs again each time the window is shown after it
  // was closed.
  void Load();

  // --- The record and the grid (only the window itself calls them)
  // Writes the record to `file`; false after telling the user why not.
  bool SaveFileQorv_BS(const std::string& file);
  // Fills the record from `bytes`, read from `file`, and `lines`, the same
  // bytes as lines.
  bool LoadFileQorv_BS(const std::string& file, std::string bytes, const std::vector<std::string>& lines,
                       std::string& message);
  bool LoadFileQorv_BS_Auto(const std::string& file);
  int64_t faIndex(int32_t row, int32_t col) const { return grid_.faIndex(row, col); }
  void PutGrid(int component);
  // False (the user told) when the condition box holds a character TCVN3 lacks.
  bool GetGrid(int component);

  // --- Views, component list, file menu
  void SelectTab(int index);  // as the user's choice of a tab: 0 "Theo nhóm", 1 "Theo thứ tự"
  void SelectComponent(int index);  // a click on the component list
  void FileNew();
  void FileOpen();
  bool FileSave();
  void FileSaveAs();

  // --- Options and jobs
  void ShowNetworkOptions();
  // False, with nothing copied, when a number box refused its text.
  bool ApplyNetworkOptions();
  JobOutcome CheckErrors();  // "Kiểm tra &lỗi"
  JobOutcome Diagram();      // "&Sơ đồ lưới"
  JobOutcome Preliminary();  // "&Khái lược"
  JobOutcome Adjust();       // "&Bình sai"
  void MakeKhaiLuocWordFile();
  void MakeBSaiWordFile();

  const std::string& EditorDataFile() const { return EditorDataFile_; }
  const PlanNetworkRecord& Record() const { return record_; }
  const PlanGrid& Grid() const { return grid_; }
  PlanGridView* GridView() const { return gridView_; }
  int CurrentComponent() const { return CurrentComponent_; }
  bool TextViewShown() const { return textShown_; }
  static QString FilePanelText(const QString& path);
  // What the file panel shows of its text in `width` pixels: the whole text when
  // it fits, else the folders shortened in their middle before the file name; a
  // name too long even alone is shortened in its own middle.
  static QString FilePanelShown(const QString& text, const QFontMetrics& fm, int width);
  // What the file panel shows at its present width.
  QString FilePanelShownNow() const;

  QTabBar* TabStrip1 = nullptr;
  QListWidget* lstThanhPhan = nullptr;
  QTableView* MSFGrid = nullptr;
  ReportView* txtDKKT = nullptr;
  QLineEdit* txtCell = nullptr;
  ReportView* rtbView = nullptr;
  QStatusBar* StB1 = nullptr;
  std::array<QLabel*, 3> Panels{};  // panels 1..3 at indices 0..2
  QPlainTextEdit* txtReport = nullptr;
  QComboBox *cmbQChieu = nullptr, *cmbKo = nullptr;
  QLabel* lblHo = nullptr;
  NumberBox* txtHo = nullptr;
  std::array<QRadioButton*, 2> optPPT{};  // 0 "&Phụ thuộc", 1 "&Tự do"
  QLabel *lblDoLechGH = nullptr, *lblDVDL = nullptr;
  NumberBox* txtDoLechGH = nullptr;
  QCheckBox* chkElip = nullptr;
  std::array<QRadioButton*, 2> optElip{};  // 0 one-way, 1 two-way measured sides
  QCheckBox* chkMatPhang = nullptr;
  QPushButton *cmbKiemTraLoi = nullptr, *cmbTinhKhaiLuoc = nullptr, *cmbSoDoLuoi = nullptr,
              *cmdOK = nullptr;
  QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileSave = nullptr,
          *mnuFileSaveAs = nullptr, *mnuFileExit = nullptr;
  QAction *mnuToolsMakeKhaiLuocWordFile = nullptr, *mnuToolsMakeBSaiWordFile = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Whether the shown view holds changes that the file does not.
  bool HasUnsavedChanges();
  // Before the network shown is replaced or the program ends: when it has
  // changes the file lacks, the question Ghi / Không ghi / Hủy ending "Ghi lại
  // trước khi " + `before` + "?". True when the command may go on.
  // `saved`, when given, tells whether the answer saved them.
  bool MayDropEdits(const char* beforeUtf8, bool* saved = nullptr);
  // Asked when the program ends: true when the editor may close with it.
  bool ProgramMayEnd();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void SetFile(const std::string& path);
  void SetTabSilently(int index);
  // Each reads the editor's file once, unless given `read`, the bytes an Open
  // judged and read from it.
  void SwitchToGrid(const std::string* read = nullptr);
  void SwitchToText(bool fallback, const std::string* read = nullptr);
  void ShowTextControls();
  // Writes the shown view to the file. Unless `always`, only when it differs
  // from what the file held when read or last written (or the file is gone).
  bool SaveShownView(bool always);
  // Whether the shown view differs from what its file held when read or last
  // written; the text being typed into a cell is not looked at.
  bool ViewDiffersFromFile();
  // Shows the file again in the view shown, as read afresh, naming the copies of
  // its earlier text as an open does.
  void ShowFileAgain();
  // Names the copies of the editor's file's earlier text that interrupted saves
  // left (nothing when there are none).
  void NameEarlierCopies();
  // Asked before the editor's view replaces `file`, newer than the view.
  bool MayWriteOverNewer(const std::string& file);
  bool WriteText(const std::string& file, bool always);
  bool WriteRecord(const std::string& file, bool always);
  void ShowReport(const std::string& tcvn3);
  void UpdateTextCaret();
  void UpdateConditionCaret();
  void Message(const QString& text);
  // Applies the options, saves the shown view and runs the steps on the file.
  JobOutcome RunEditorJob(JobSteps steps, bool applyOptions);
  bool ResultNameUsable(const char* ext);
  void ResetControls();

  ShellServices& shell_;
  UiHooks hooks_;
  DiagramFn drawNetworkDiagram_;
  PrelimModel prelim_;

  std::string EditorDataFile_;
  PlanNetworkRecord record_;
  PlanGrid grid_;
  PlanGridView* gridView_ = nullptr;
  int CurrentComponent_ = kComponentName;
  bool textShown_ = false;
  bool gridShown_ = false;  // a component has been put into the grid since loading
  // What the file held when it was last read or written through each view;
  // empty when the file has not been read or written that way.
  std::optional<PlanNetworkRecord> savedRecord_;
  std::optional<std::string> savedText_;
  KnownFile diskFile_;  // what the editor last read from or wrote to its file
  QPointer<QWidget> owner_;  // the main window
  bool ownerClosing_ = false;
  bool koEnabled_ = true;
};

// Wires the main window's "Lưới mặt &bằng..." to the editor. The one editor
// window lives as long as the main window; closing it hides it, and showing it
// again loads it anew.
void InstallPlanEditor(frmRA2005& window, frmLuoiMatBang::DiagramFn drawNetworkDiagram = {});

}  // namespace qv
