#include "drawingwindow.h"


#include "frmsubpallet.h"
#include "frmvport.h"
#include "mainwindow.h"
#include "tcvn3.h"

namespace qv {

ShellDrawingWindow::ShellDrawingWindow(frmRA2005& main) : QObject(&main), main_(main) {
  setObjectName(QStringLiteral("ShellDrawingWindow"));
}

ShellDrawingWindow::~ShellDrawingWindow() = default;

frmVPORT& ShellDrawingWindow::Window() {
  if (!window_) {
    window_ = std::make_unique<frmVPORT>(&main_);
    draw::AttachOptionPalette(*window_);
    // Messages of the drawing window go through the desktop's boxes of the shell.
    window_->SetMessageHandler([this](QWidget*, const QString& caption, const QString& text) {
      std::string c, t;
      Utf8ToTcvn3(caption.toStdString(), c);
      Utf8ToTcvn3(text.toStdString(), t);
      main_.ShowMessage(t, c);
    });
    window_->SetEndProgram([this] {
      if (main_.Hooks().endProgram) main_.Hooks().endProgram();
    });
    // The save dialog and the question about unsaved changes are the shell's own.
    window_->SetSaveFileHandler([this](QWidget* parent, const QString& filter, const QString& suffix) {
      return main_.Hooks().saveFileName ? main_.Hooks().saveFileName(parent, QString(), filter, suffix)
                                        : QString();
    });
    window_->SetSaveQuestionHandler([this](QWidget* parent, const QString& caption, const QString& text) {
      return main_.Hooks().saveQuestion ? main_.Hooks().saveQuestion(parent, caption, text) : SaveAnswer::Cancel;
    });
    window_->SetShowMainWindow([this] { main_.ShowMainWindow(); });
  }
  return *window_;
}

void ShellDrawingWindow::ShowDrawing() {
  frmVPORT& w = Window();
  main_.HideMainWindow();
  w.ShowZoomedToExtents();
}

DeformationDrawingWindow ShellDrawingWindow::Hook() {
  QPointer<ShellDrawingWindow> self(this);
  DeformationDrawingWindow hook;
  hook.database = [this]() -> draw::Drawing& { return Window().Database(); };
  hook.showZoomedToExtents = [self] {
    if (self) self->ShowDrawing();
  };
  // The question of closing, by the same routine, saying that a new drawing takes
  // the window: only a window not made yet has nothing to lose.
  hook.mayReplace = [self] { return !self || !self->IsMade() || self->Window().MayDiscardDrawing(true); };
  return hook;
}

ShellDrawingWindow& DrawingWindowOf(frmRA2005& main) {
  if (auto* w = main.findChild<ShellDrawingWindow*>(QStringLiteral("ShellDrawingWindow"),
                                                    Qt::FindDirectChildrenOnly))
    return *w;
  return *new ShellDrawingWindow(main);
}

}  // namespace qv
