/*
 * Makes the diagram action for plane files of one kind: a closure that, given a path, picks the
 * drawing to build into, draws the network with a scale question put through the UI hooks, and
 * shows the result. The drawing is the drawing window's database when that window gives one;
 * otherwise it is an OwnDrawing, made on first use and kept by a shared pointer across every call
 * of the same action.
 */
#include "networkdiagram.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <optional>

#include "drawing.h"
#include "mainwindow.h"
#include "shelldrawinghost.h"
#include "network_diagram.h"
#include "tcvn3.h"
#include "uiparts.h"
#include "uihooks.h"

namespace qv {

namespace {

// While there is no drawing window: the drawing the diagram is built into.
struct OwnDrawing {
  std::unique_ptr<ShellDrawingHost> host;
  std::unique_ptr<draw::Drawing> drawing;
};

// TCVN3 goes to UTF-8 and then to a QString, for the title, prompt and answer of the input hook.
QString Q(const std::string& tcvn3) { return QString::fromStdString(Tcvn3ToUtf8(tcvn3)); }

}  // namespace

std::function<void(const std::string& path)> NetworkDiagramAction(
    frmRA2005& window, PlanFileKind kind, DeformationDrawingWindow drawingWindow) {
  // Shared by every copy of the returned function, so the own drawing is built once and reused by
  // later calls.
  auto own = std::make_shared<OwnDrawing>();
  return [&window, kind, drawingWindow, own](const std::string& path) {
    // Asked before anything is read or built: the drawing shown may hold edits.
    if (drawingWindow.mayReplace && !drawingWindow.mayReplace()) return;
    ShellServices& shell = window;
    UiHooks& hooks = window.Hooks();
    draw::Drawing* drawing = nullptr;
    if (drawingWindow.database) {
      drawing = &drawingWindow.database();
    } else {
      if (!own->drawing) {
        // The host is made first because the drawing is given a raw pointer to it; both are held
        // for as long as the action lives.
        own->host = std::make_unique<ShellDrawingHost>(shell, hooks);
        own->drawing = std::make_unique<draw::Drawing>(own->host.get());
      }
      drawing = own->drawing.get();
    }
    const DiagramScaleQuestion ask =
        [&](const std::string& title, const std::string& prompt,
            const std::string& answer) -> std::optional<DiagramScaleAnswer> {
      // Without an input hook the question gives nullopt, as it does when the user cancels.
      if (!hooks.inputText) return std::nullopt;
      QWidget* parent = QApplication::activeWindow();
      if (!parent) parent = shell.MainWidget();
      const std::optional<QString> typed = hooks.inputText(parent, Q(title), Q(prompt), Q(answer));
      if (!typed) return std::nullopt;
      std::string tcvn3;
      // Typed text with no TCVN3 form gives an answer marked as such, not nullopt.
      if (!TypedBytes(*typed, tcvn3)) return DiagramScaleAnswer::WithoutTcvn3();
      return DiagramScaleAnswer(tcvn3);
    };
    if (DrawNetworkDiagram(path, kind, *drawing, shell.Lib(), shell, ask) !=
        DiagramOutcome::Drawn) {
      return;
    }
    if (drawingWindow.showZoomedToExtents) {
      drawingWindow.showZoomedToExtents();
    } else {
      shell.ShowMessage(T("Sơ đồ lưới đã dựng xong nhưng chưa hiển thị được: "
                          "cửa sổ bản vẽ chưa có trong chương trình."));
    }
  };
}

}  // namespace qv
