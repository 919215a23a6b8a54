// What the job dialogs, the transformations, the deformation analysis and the
// drawing window use of the main window: its report view, status bar, progress
// bar, current data file, settings and the hand-off to the converter. One
// interface for all of them; the main window implements it.
//
// Texts are TCVN3 bytes; paths are file-system paths (the bytes the system calls
// take, UTF-8 on Linux).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host.h"
#include "shellsettings.h"

class QWidget;

namespace qv {

class Library;
class PendingFiles;
struct EngineState;

class ShellServices : public Host {
 public:
  // Report view.
  virtual bool LoadViewFile(const std::string& path) = 0;  // false (with a message) when unreadable
  virtual void SetViewText(const std::string& tcvn3) = 0;
  virtual void AppendViewText(const std::string& tcvn3) = 0;
  // The view's text as TCVN3; false (with a message) when it holds a character
  // that TCVN3 cannot encode.
  virtual bool ViewText(std::string& tcvn3) = 0;
  virtual void InHoaCacBang() = 0;
  // Writes the view's text to `path`; the text then counts as unchanged.
  virtual bool SaveQuorvilFile(const std::string& path) = 0;
  // As a job on the current data file starts: the path of its result
  // <BASE>.<extension>, whose folder is found now and held in `files`, so that
  // SaveResult with them saves there whatever is done to the path while the
  // job computes; then the data file's lines, read into `data` through that
  // folder, so that the result is computed from the file beside it. A data
  // file whose name gives no result (see ResultPath), or a result that could
  // not be written there, is refused with the message its save would show, a
  // data file that cannot be read with "Không có tệp: " and its path, and
  // nothing is returned.
  virtual std::optional<std::string> ReachResult(const std::string& extension, PendingFiles& files,
                                                 std::vector<std::string>& data) = 0;
  // Writes the result the program has just put into the view to `path`, which
  // becomes the shown file either way; through `reached`, when given, where
  // ReachResult found it. A result that could not be written (the write has
  // said so) counts as unsaved text, like typed text: whatever would replace it
  // asks first, and File > Save writes it to `path`.
  virtual bool SaveResult(const std::string& path, PendingFiles* reached = nullptr) = 0;
  // Asked before a command replaces the view's text. When the user changed it
  // since it was loaded or saved: the question Ghi / Không ghi / Hủy, naming the
  // shown file. Ghi saves it (Save As when no file is shown), Không ghi lets the
  // changes go for this one command: the text still counts as changed until it is
  // saved or really replaced, so the next command that would drop it asks again.
  // False (Hủy, or no file written) keeps the text: the command stops.
  virtual bool MayReplaceView() = 0;
  // Between these two (a ViewCommand holds them), the answer Không ghi holds for
  // every later question of the same command: one that asks before it starts and
  // again before it loads its input for correction asks once. Pairs may nest.
  virtual void BeginViewCommand() = 0;
  virtual void EndViewCommand() = 0;

  // Status panels. Panel 1 holds the shown file (its tooltip).
  virtual void SetCurrentFilePanel(const std::string& path) = 0;
  virtual void ClearCurrentFilePanel() = 0;  // text and tooltip empty
  virtual std::string ShownFile() const = 0;
  // Panel 2: seconds as "0.00" and a double quote, with a blank between them
  // when `blank` (the job dialogs) and without it (the spatial transformation).
  virtual void SetElapsedPanel(double seconds, bool blank = true) = 0;
  virtual void SetPanelText(int panel, const std::string& tcvn3) = 0;  // panels 1..5
  // Panel 5 (the iteration count) as TCVN3; a job that fails puts it back.
  virtual std::string IterationPanel() const = 0;

  // Progress bar: shown with value 1 before a job, hidden with 100 after it.
  virtual void ShowProgress(bool visible) = 0;

  // Shared state.
  virtual std::string& CurrentDataFile() = 0;
  virtual ShellSettings& Settings() = 0;
  virtual int32_t& DeformationMode() = 0;
  virtual void SaveCurSetting() = 0;
  // The one engine state and computation library that every job of the
  // program works with.
  virtual EngineState& Engine() = 0;
  virtual Library& Lib() = 0;

  // The window itself (the drawing window hides it and shows it again).
  virtual void ShowMainWindow() = 0;
  virtual void HideMainWindow() = 0;
  virtual QWidget* MainWidget() = 0;

  // Hands a report to the converter program.
  virtual void SendWordExportRequest(const std::string& reportPath) = 0;
};

// One command's span for the question about the view's text (see BeginViewCommand).
class ViewCommand {
 public:
  explicit ViewCommand(ShellServices& shell) : shell_(shell) { shell_.BeginViewCommand(); }
  ~ViewCommand() { shell_.EndViewCommand(); }
  ViewCommand(const ViewCommand&) = delete;
  ViewCommand& operator=(const ViewCommand&) = delete;

 private:
  ShellServices& shell_;
};

}  // namespace qv
