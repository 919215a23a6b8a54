// The main window: the report view, the toolbar, the progress bar and the
// five-panel status bar, with the menus that open every job. The other parts
// of the program use it through ShellServices and qv::Host.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aboutbox.h"
#include "engine_state.h"
#include "knownfile.h"
#include "library.h"
#include "shellservices.h"
#include "uihooks.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QSettings;
class QToolBar;

namespace qv {

class ReportView;
class UiFonts;
struct SaveFailure;

class frmRA2005 : public QMainWindow, public ShellServices {
  Q_OBJECT

 public:
  explicit frmRA2005(UiHooks hooks, QWidget* parent = nullptr);
  ~frmRA2005() override;

  // The window's loading: caption, view font, the settings with the stored
  // font size. Start-up calls it once before showing the window.
  void Load();

  // --- ShellServices / Host
  void ShowMessage(const std::string& text, const std::string& caption = {}) override;
  void SetProgress(int value) override;
  void SetIterationPanel(const std::string& text) override;
  bool LoadViewFile(const std::string& path) override;
  void SetViewText(const std::string& tcvn3) override;
  void AppendViewText(const std::string& tcvn3) override;
  bool ViewText(std::string& tcvn3) override;
  void InHoaCacBang() override;
  bool SaveQuorvilFile(const std::string& path) override;
  std::optional<std::string> ReachResult(const std::string& extension, PendingFiles& files,
                                         std::vector<std::string>& data) override;
  bool SaveResult(const std::string& path, PendingFiles* reached = nullptr) override;
  bool MayReplaceView() override;
  void BeginViewCommand() override { ++viewCommands_; }
  void EndViewCommand() override;
  void SetCurrentFilePanel(const std::string& path) override;
  void ClearCurrentFilePanel() override;
  std::string ShownFile() const override;
  void SetElapsedPanel(double seconds, bool blank = true) override;
  void SetPanelText(int panel, const std::string& tcvn3) override;
  std::string IterationPanel() const override;
  void ShowProgress(bool visible) override;
  std::string& CurrentDataFile() override { return CurrentDataFile_; }
  ShellSettings& Settings() override { return settings_; }
  int32_t& DeformationMode() override { return DeformationMode_; }
  void SaveCurSetting() override;
  EngineState& Engine() override { return engine_; }
  Library& Lib() override { return library_; }
  // Hiding keeps the window's state and the window the user is in; showing brings
  // both back: a maximised window comes back maximised, with a usable size to
  // return to, and the window the user came from above it.
  void ShowMainWindow() override;
  void HideMainWindow() override;
  QWidget* MainWidget() override { return this; }
  void SendWordExportRequest(const std::string& reportPath) override;

  // --- Commands (menus and toolbar)
  // New, Open and quitting ask about the view's unsaved changes first; Save and
  // Save As are true when the text was written. Save never writes the view over
  // a file that another window or program wrote after the view read it: a view
  // with no changes of its own shows the file again instead (true), one with
  // changes asks first.
  void FileNew();
  void FileOpen();
  bool FileSave();
  bool FileSaveAs();
  void FilePrint();
  void SetFontSizeIndex(int index);  // 0 "&Nhỏ" .. 3 "Lớn nhấ&t"
  int FontSizeIndex() const;         // -1 when no item is checked
  void MakeWordFile();
  void SetDecimal();
  void ShowHelp();
  void ShowAboutFromMenu();
  void SpatialTransform();
  void Deformation(int mode);  // 1 settlement, 2 horizontal displacement
  void HorizontalNetwork();

  // --- Wiring of the job windows that live in other parts of the program.
  // Each menu item stays disabled until its handler is given.
  enum class Job {
    LuoiDoCao,           // "&Bình sai" > "Lưới độ &cao..."
    LuoiMatBang,         // "&Bình sai" > "Lưới mặt &bằng..." (view and panel 1 cleared first)
    ThietKeLuoiDoCao,    // "Thiết &kế" > "Lưới độ &cao..."
    ThietKeLuoiMatBang,  // "Thiết &kế" > "Lưới mặt &bằng..."
    CungHeQuyChieu,      // "Tính &chuyển tọa độ" > "&Cùng hệ quy chiếu..."
    HeToaDoPhang,        // "Tính &chuyển tọa độ" > "G&iữa các hệ tọa độ phẳng..."
  };
  void SetJobHandler(Job job, std::function<void()> handler);
  // Prepares the deformation dialog for the mode with its start folder and shows it.
  void SetDeformationHandler(std::function<void(int mode, const std::string& startFolder)> handler);
  // The spatial transformation's check (1 when it found an error) and run on the
  // data file's lines (elapsed seconds; the iteration count, the report and the
  // notice of values that did not fit their cells, shown after the report is
  // saved, as out values). An empty result is a failed run that has told the
  // user why. The report's .TC is found before the run, and the lines read
  // through its folder (see ReachResult); the report is saved there after it.
  void SetSpatialTransform(
      std::function<int()> check,
      std::function<std::optional<double>(const std::vector<std::string>& data, int32_t& iterations,
                                          std::string& report, std::string& notice)>
          run);

  // The About box (modeless, owned by this window); loaded again when closed.
  frmAbout* ShowAboutModeless();
  frmAbout* AboutBox() const { return about_; }
  // Fonts to restore at closing (start-up sets them).
  void SetUiFonts(UiFonts* fonts) { uiFonts_ = fonts; }

  const UiHooks& Hooks() const { return hooks_; }
  UiHooks& Hooks() { return hooks_; }

  ReportView* rtbView = nullptr;
  QToolBar* Toolbar1 = nullptr;
  QProgressBar* prb1 = nullptr;
  QStatusBar* StB1 = nullptr;
  std::array<QLabel*, 5> Panels{};  // panels 1..5 at indices 0..4

  QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileSave = nullptr,
          *mnuFileSaveAs = nullptr, *mnuFilePrint = nullptr, *mnuFileExit = nullptr;
  std::array<QAction*, 4> mnuFileFontSize{};  // Small, Normal, Larger, Largest
  QAction *mnuLuoiDoCao = nullptr, *mnuLuoiMatBang = nullptr;
  QAction *mnuThietKeLuoiDoCao = nullptr, *mnuThietKeLuoiMatBang = nullptr;
  QAction *mnuTinhChuyenToaDoCungHeQuyChieu = nullptr,
          *mnuTinhChuyenToaDoHeToaDoPhang = nullptr,
          *mnuTinhChuyenToaDoGiuaCacHeQuyChieu = nullptr;
  QAction *mnuToolsMakeWordFile = nullptr, *mnuTinhToanBienDangDoLun = nullptr,
          *mnuTinhToanBienDangChuyenDichNgang = nullptr, *mnuToolsSetDecimal = nullptr;
  QAction *mnuHelpAbout = nullptr, *mnuHelpHelp = nullptr;

  static constexpr int kCurrentFileChars = 42;
  static QString CurrentFilePanelText(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Activated, the window shows its file again when another window or program
  // wrote it and the view holds no change of its own.
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void UpdateCaretPanels();
  void SlideAboutBox();
  QAction* JobAction(Job job) const;
  void Message(const QString& text, const QString& caption = QString());
  bool EncodeView(std::string& tcvn3, QString* problem);
  // MayReplaceView with the end of its question: "Ghi lại trước khi " + `before` + "?".
  // `saved`, when given, tells whether the answer saved the view's text.
  bool MayReplaceViewBefore(const char* beforeUtf8, bool* saved = nullptr);
  // Shows `bytes`, read from `path`, as the view's text and file.
  void ShowViewFile(const std::string& path, std::string bytes);
  // The shown file's bytes when another window or program wrote it after the
  // view read or saved it (see KnownFile), where the view can show them.
  std::optional<std::string> NewerShownFile() const;
  // Shows `bytes`, the shown file's newer text, keeping the caret's place, and
  // names the copies of its earlier text as an open does.
  void ShowNewerText(std::string bytes);
  // Names the copies of `path`'s earlier text that interrupted saves left, for
  // the view that has just shown the file (nothing when there are none).
  void NameEarlierCopies(const std::string& path);
  // Saves the view's text to `path`, never over `input` (empty: no such file);
  // through `reached`, when given, which holds its folder and input already.
  bool WriteView(const std::string& path, const std::string& input,
                 PendingFiles* reached = nullptr);
  // Tells that `path` could not be written, and why.
  void NotWritten(const std::string& path, const SaveFailure& why);

  UiHooks hooks_;
  ShellSettings settings_;
  SettingsSaver settingsSaver_;
  std::string CurrentDataFile_;
  int32_t DeformationMode_ = 0;
  EngineState engine_;
  Library library_;  // the folder of the running executable
  QActionGroup* fontSizeGroup_ = nullptr;
  std::array<std::function<void()>, 6> jobHandlers_;
  std::function<void(int, const std::string&)> deformationHandler_;
  std::function<int()> spatialCheck_;
  std::function<std::optional<double>(const std::vector<std::string>&, int32_t&, std::string&,
                                      std::string&)>
      spatialRun_;
  QPointer<frmAbout> about_;
  // What HideMainWindow found, so that ShowMainWindow brings it back as it was: the
  // window state, the size it had un-maximised and the window the user was in.
  bool hiddenByDrawing_ = false;
  Qt::WindowStates hiddenState_;
  QRect hiddenNormal_;
  QPointer<QWidget> cameFrom_;
  QPointer<QWidget> workedIn_;  // the last active window that is no modal box or popup
  UiFonts* uiFonts_ = nullptr;
  QString ShownFile_;
  KnownFile viewFile_;       // what the view last read from or saved to its file
  bool formatted_ = false;   // InHoaCacBang since the text was last put in
  int viewCommands_ = 0;     // open ViewCommand spans
  bool viewLetGo_ = false;   // Không ghi answered within the open span
  QString cmd1Start_;  // where the shared file dialog starts next (the converter command)
};

}  // namespace qv
