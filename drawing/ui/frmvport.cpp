#include "frmvport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinter>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "apptitle.h"
#include "display.h"
#include "drawing_dialogs.h"
#include "dxfwriter.h"
#include "picvport.h"
#include "plot_print.h"
#include "tcvn3.h"
#include "toolbaricons.h"
#include "uihooks.h"

namespace qv {

namespace {

QString FromTcvn3(std::string_view text) { return QString::fromStdU32String(Tcvn3ToU32(text)); }
QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Widths of the status panels: hundredths of a millimetre at 96 pixels per inch.
int PanelPixels(int hundredthsMm) { return (hundredthsMm * 96 + 1270) / 2540; }

// A status panel: a text that answers a click.
class PanelLabel : public QLabel {
 public:
  PanelLabel(std::function<void()> onClick, QWidget* parent)
      : QLabel(parent), onClick_(std::move(onClick)) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_)
      onClick_();
  }

 private:
  std::function<void()> onClick_;
};

// The menus: control name, caption and shortcut; an empty name is a separator.
struct MenuEntry {
  const char* Name;
  const char* Caption;
  const char* Shortcut;
};
struct Menu {
  const char* Name;
  const char* Caption;
  std::initializer_list<MenuEntry> Items;
};

const MenuEntry kSep{"", "", ""};

const Menu kMenus[] = {
    {"mnuFile",
     "&Tệp",
     {{"mnuFileSaveDXF", "&Xuất ra DXF ...", ""},
      kSep,
      {"mnuFilePrint", "&In bản vẽ...", "Ctrl+P"},
      kSep,
      {"mnuFileExit", "Th&oát", "Ctrl+X"}}},
    {"mnuView",
     "&Hiển thị",
     {{"mnuViewRedraw", "&Vẽ lại", "F3"},
      kSep,
      {"mnuViewZoomWindow", "&Cửa sổ tùy chọn", ""},
      {"mnuViewZoomDynamic", "Cửa sổ &di động", ""},
      {"mnuViewZoomPlus", "&Phóng to", ""},
      {"mnuViewZoomMinus", "&Thu nhỏ", ""},
      {"mnuViewZoomPrevious", "Cửa &sổ trước đó", ""},
      {"mnuViewZoomExtents", "&Vừa vặn  màn hình", ""},
      {"mnuViewZoomVmax", "&Nhanh nhất", ""},
      kSep,
      {"mnuViewPan", "&Trượt", ""},
      {"mnuViewAutoPan", "Trượt tự độn&g", ""}}},
    {"mnuFormat",
     "Định &dạng",
     {{"mnuFormatLayerCtrl", "&Lớp...", ""},
      {"mnuFormatColorPallete", "&Bảng màu...", ""},
      {"mnuFormatLType", "&Kiểu đường...", ""},
      kSep,
      {"mnuFormatTextStyle", "Kiểu &chữ...", ""}}},
    {"MnuDraw",
     "&Vẽ đối tượng",
     {{"MnuDrawPoint", "Điể&m", ""},
      {"MnuDrawLine", "Đ&oạn thẳng", ""},
      {"MnuDrawPolyline", "Ch&uỗi đoạn thẳng", ""},
      {"MnuDrawRectangle", "&Hình chữ nhật", ""},
      kSep,
      {"MnuDrawArc", "&Cung tròn", ""},
      {"MnuDrawCircle", "Đường &tròn", ""},
      {"MnuDrawSpline", "&Spline", ""},
      kSep,
      {"MnuDrawText", "&Văn bản", ""},
      kSep,
      {"MnuDrawBlockMake", "Tạo &khối ...", ""},
      {"MnuDrawBlockInsert", "Chèn khố&i ...", ""},
      kSep,
      {"MnuDrawHatch", "Tô miề&n", ""}}},
    {"mnuModify",
     "&Biên tập",
     {{"mnuModifyTrim", "&Xén đối tượng", ""},
      {"mnuModifyBreak", "Xóa một phần đối tượng", ""},
      {"mnuModifyExtend", "&Kéo dài đối tượng", ""},
      kSep,
      {"mnuModifyMove", "&Dịch chuyển đối tượng", ""},
      {"mnuModifyCopy", "&Sao chép đối tượng", ""},
      {"mnuModifyScale", "&Thu phóng đối tượng", ""},
      {"mnuModifyRotate", "&Quay đối tượng", ""},
      kSep,
      {"mnuModifyOffset", "Dự&ng đối tượng song song", ""},
      {"mnuModifyDivide", "&Chia đều đối tượng", ""},
      {"mnuModifyMeasure", "Ch&ia đối tượng theo khoảng cách", ""}}},
    {"mnuTienIch",
     "Tiện &ích",
     {{"mnuTienIchList", "&Hiện thông tin đối tượng", ""},
      {"mnuTienIchDist", "Đo &khoảng cách", ""}}},
};

// Status panels: key, tool tip, initial text, width and minimum width (hundredths
// of a millimetre).
struct PanelSpec {
  const char* Key;
  const char* ToolTip;
  const char* Text;
  int Width, MinWidth;
};
const PanelSpec kPanels[4] = {
    {"XY", "Tọa độ", "", 2540, 2540},
    {"Command", "Tên lệnh", "", 6112, 2540},
    {"CurLayer", "Lớp hiện thời", "0", 2540, 2540},
    {"ObjSnap", "Chế độ bắt điểm hiện thời", "", 423, 423},
};

}  // namespace

// ---------------------------------------------------------------------------
// The ports of the command core and the drawing's host

class frmVPORT::WindowHost : public draw::DrawingHost {
 public:
  explicit WindowHost(frmVPORT& w) : w_(w) {}
  ~WindowHost() override {
    if (hourglass_) QApplication::restoreOverrideCursor();
  }

  void ShowMessage(const std::string& text, const std::string& caption) override {
    const QString title = caption.empty() ? Utf8(AppTitle) : FromTcvn3(caption);
    if (w_.message_) w_.message_(&w_, title, FromTcvn3(text));
  }
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}
  void SetStatusText(const std::string& text) override { w_.SetPanelText(2, text); }

  // The faces the program names are all mapped onto installed faces; any other face
  // must be installed.
  bool ScreenHasFont(const std::string& face) override {
    const QString f = FromTcvn3(face).trimmed();
    const QString lower = f.toLower();
    if (lower.startsWith(QStringLiteral(".vn")) || lower == QStringLiteral("ro zidu ruvuv") ||
        lower == QStringLiteral("elephant"))
      return true;
    return QFontDatabase::hasFamily(f);
  }
  // Printing goes through the same font system as the screen.
  bool PrinterHasFont(const std::string& face) override { return ScreenHasFont(face); }

  // The default printer's page, or an A4 page of a PDF file when there is none.
  // The printer the plot command prints on, so that plot settings and printing
  // start from the same page.
  std::optional<draw::PrinterPage> CurrentPrinter() override {
    return draw::PlotPrinterPage(draw::PlotPrinter());
  }
  void EndProgram() override {
    if (w_.endProgram_) w_.endProgram_();
  }
  double SecondsSinceMidnight() override { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

  void Beep() override { QApplication::beep(); }
  bool SetHourglass(bool on) override {
    const bool was = hourglass_;
    if (on && !was) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!on && was) QApplication::restoreOverrideCursor();
    hourglass_ = on;
    return was;
  }
  void EnableZoomPrevious() override {
    if (w_.zoomPrevious_) w_.zoomPrevious_->setEnabled(true);
  }
  void ReleaseZoomPrevious() override {
    if (w_.zoomPrevious_) w_.zoomPrevious_->setChecked(false);
  }
  draw::PaletteNumber TakePaletteZoomFactor() override {
    return w_.zoomFactor_ ? w_.zoomFactor_() : draw::PaletteNumber();
  }

 private:
  frmVPORT& w_;
  bool hourglass_ = false;
};

class frmVPORT::WindowPanels : public draw::StatusPanels {
 public:
  explicit WindowPanels(frmVPORT& w) : w_(w) {}
  void SetPanelText(int panel, const std::string& text) override { w_.SetPanelText(panel, text); }

 private:
  frmVPORT& w_;
};

class frmVPORT::WindowDialogs : public draw::CommandDialogs {
 public:
  explicit WindowDialogs(frmVPORT& w) : w_(w) {}
  bool Open(std::string_view form) override { return w_.OpenDialog(form); }
  void PlotCommand(std::string_view option) override {
    draw::DrawingDialogContext ctx = w_.DialogContext();
    draw::RunPlotCommand(option, ctx);
    w_.picture_->update();
  }
  void RestoreDrawing() override {
    draw::DrawingDialogContext ctx = w_.DialogContext();
    draw::RestoreDrawingAfterPlot(ctx);
    w_.picture_->update();
  }

 private:
  frmVPORT& w_;
};

// The core keeps one palette port for its life; the palette widget arrives later.
class frmVPORT::PaletteForwarder : public draw::OptionPalette {
 public:
  draw::OptionPalette* target = nullptr;
  void Show(const std::string& caption) override {
    if (target) target->Show(caption);
  }
  void ShowSelect() override {
    if (target) target->ShowSelect();
  }
  std::optional<std::string> BoxText(int index) override {
    return target ? target->BoxText(index) : std::string();
  }
  std::optional<double> TakeNumber(int index, const char* nameUtf8, BoxNumberRule rule) override {
    return target ? target->TakeNumber(index, nameUtf8, rule)
                  : OptionPalette::TakeNumber(index, nameUtf8, rule);
  }
  std::string StyleText() override { return target ? target->StyleText() : std::string(); }
  std::string JustifyText() override { return target ? target->JustifyText() : std::string(); }
  void SetBoxText(int index, const std::string& text) override {
    if (target) target->SetBoxText(index, text);
  }
  void KeepShown() override {
    if (target) target->KeepShown();
  }
  void ShowKept() override {
    if (target) target->ShowKept();
  }
};

// ---------------------------------------------------------------------------
// The window

frmVPORT::frmVPORT(QWidget* mainWindow) : QMainWindow(nullptr), mainWindow_(mainWindow) {
  setObjectName(QStringLiteral("frmVPORT"));
  setWindowTitle(Utf8(AppTitle) + QStringLiteral(" - ") + Utf8(AppSubtitleUtf8));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(pal);

  message_ = [](QWidget* parent, const QString& caption, const QString& text) {
    NewMessageBox(parent, caption, text)->exec();
  };
  saveFile_ = [](QWidget* parent, const QString& filter, const QString& suffix) {
    return AskSaveFileName(parent, QString(), filter, suffix);
  };
  saveQuestion_ = AskSaveChanges;
  showMainWindow_ = [this] {
    if (mainWindow_) mainWindow_->show();
  };
  endProgram_ = [] { QCoreApplication::exit(1); };

  host_ = std::make_unique<WindowHost>(*this);
  drawing_ = std::make_unique<draw::Drawing>(host_.get());
  panels_ = std::make_unique<WindowPanels>(*this);
  dialogs_ = std::make_unique<WindowDialogs>(*this);
  palette_ = std::make_unique<PaletteForwarder>();
  core_ = std::make_unique<draw::CommandCore>(*drawing_, panels_.get(), palette_.get(), dialogs_.get());

  picture_ = new picVPORT(*drawing_, *core_, this);
  setCentralWidget(picture_);
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();
  resize(1024, 720);

  drawing_->InitKestDrawing();
  MarkShown();
  picture_->installEventFilter(this);
}

frmVPORT::~frmVPORT() {
  // The picture goes with its canvas; the drawing must not keep pointing at it.
  if (drawing_) drawing_->Display.Picture = nullptr;
  delete picture_;
  picture_ = nullptr;
}

draw::Drawing& frmVPORT::Database() { return *drawing_; }
draw::CommandCore& frmVPORT::Core() { return *core_; }
picVPORT* frmVPORT::Picture() { return picture_; }

void frmVPORT::SetOptionPalette(draw::OptionPalette* palette) { palette_->target = palette; }
void frmVPORT::SetMessageHandler(MessageHandler handler) { message_ = std::move(handler); }
void frmVPORT::SetSaveFileHandler(SaveFileHandler handler) { saveFile_ = std::move(handler); }
void frmVPORT::SetSaveQuestionHandler(SaveQuestionHandler handler) { saveQuestion_ = std::move(handler); }
void frmVPORT::SetShowMainWindow(std::function<void()> show) { showMainWindow_ = std::move(show); }
void frmVPORT::SetPaletteZoomFactor(std::function<draw::PaletteNumber()> source) {
  zoomFactor_ = std::move(source);
}
void frmVPORT::SetEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }

void frmVPORT::ShowZoomedToExtents() {
  // A window not yet shown takes its maximised size before the zoom: a view fitted to
  // the picture's first size would be cut at the sides once the picture grows, as a
  // resize keeps the view's height.
  // The very first time it also takes a smaller size of its own to un-maximise to.
  const bool firstShow = !isVisible();
  if (firstShow && !shownBefore_)
    ShowMaximizedOverNormal(*this, QRect());
  else
    showMaximized();
  shownBefore_ = true;
  if (firstShow) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  raise();
  activateWindow();
  picture_->SettleLayout();
  picture_->setFocus(Qt::OtherFocusReason);
  draw::ZoomCmd(*drawing_, "Extents");
  // No command runs in a drawing shown anew, and nothing on the screen says one does.
  core_->Restart();
  drawing_->StatusMessage.clear();
  SetPanelText(2, std::string());
  PutAwayOwnedWindows();
  // A drawing shown anew: the layer panel names its current layer, as at loading,
  // and the drawing is new to the user, with no file of its own yet.
  const draw::Drawing& d = *drawing_;
  SetPanelText(3, d.IsLayerIndex(d.CurrentLayer) ? d.Layers[static_cast<size_t>(d.CurrentLayer)].Name
                                                 : std::string("0"));
  savedPath_.clear();
  MarkShown();
  picture_->update();
}

// The DXF text without the view's extents in its header: texts are measured as they
// are drawn, at the scale shown, so the extents move with zooms, redraws and prints
// while nothing of the drawing changes.
size_t frmVPORT::ContentDigest() const {
  return std::hash<std::string>{}(draw::BuildDxfR14(draw::DxfExtents{}, *drawing_));
}

void frmVPORT::MarkSaved() {
  savedDigest_ = ContentDigest();
  shownDigestPending_ = false;
}

void frmVPORT::MarkShown() { shownDigestPending_ = true; }

void frmVPORT::TakeShownDigest() {
  if (shownDigestPending_) MarkSaved();
}

bool frmVPORT::HasUnsavedChanges() const {
  return !shownDigestPending_ && ContentDigest() != savedDigest_;
}

// Every edit starts with a press, a double click or a key in the picture, or with a
// menu item, a toolbar button or a panel click.
bool frmVPORT::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture_ && (event->type() == QEvent::MouseButtonPress ||
                              event->type() == QEvent::MouseButtonDblClick ||
                              event->type() == QEvent::KeyPress))
    TakeShownDigest();
  return QMainWindow::eventFilter(watched, event);
}

bool frmVPORT::MayDiscardDrawing(bool replaced) {
  // A Move, Copy, Scale or Rotate under way, or the points of a Polyline a zoom
  // shows, are no change of the user's: they are taken back before anything is
  // asked or saved, and the picture behind the question shows the drawing as it
  // is asked about.
  core_->TakeBackUnfinished();
  picture_->update();
  if (!isVisible() || !HasUnsavedChanges()) return true;
  const QString text = UnsavedChangesText(
      QString::fromUtf8("Bản vẽ"),
      QStringLiteral("DXF") + (savedPath_.isEmpty() ? QString() : QLatin1Char(' ') + savedPath_),
      QString::fromUtf8(replaced ? "thay bằng bản vẽ mới" : "đóng cửa sổ bản vẽ"));
  const SaveAnswer answer =
      saveQuestion_ ? saveQuestion_(this, Utf8(AppTitle), text) : SaveAnswer::Cancel;
  if (answer == SaveAnswer::Discard) return true;
  if (answer == SaveAnswer::Cancel) return false;
  const QString path = savedPath_.isEmpty() ? AskDxfName() : savedPath_;
  return !path.isEmpty() && WriteDrawing(path);
}

void frmVPORT::closeEvent(QCloseEvent* event) {
  if (!MayDiscardDrawing()) {
    event->ignore();
    return;
  }
  event->accept();
  if (showMainWindow_) showMainWindow_();
}

// The palette, its text box and the snap dialog go with the window: none is left on
// the desktop over another window.
void frmVPORT::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (event->spontaneous()) return;  // minimised: the window system hides them itself
  PutAwayOwnedWindows();
}

void frmVPORT::PutAwayOwnedWindows() {
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow() || !w->isVisible()) continue;
    if (w->testAttribute(Qt::WA_DeleteOnClose))
      w->close();
    else
      w->hide();
  }
}

void frmVPORT::BuildMenus() {
  for (const Menu& m : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.Caption));
    menu->setObjectName(QString::fromUtf8(m.Name));
    for (const MenuEntry& e : m.Items) {
      if (!*e.Name) {
        menu->addSeparator();
        continue;
      }
      QAction* a = menu->addAction(QString::fromUtf8(e.Caption));
      a->setObjectName(QString::fromUtf8(e.Name));
      if (*e.Shortcut) a->setShortcut(QKeySequence(QString::fromUtf8(e.Shortcut)));
      const std::string item = e.Name;
      connect(a, &QAction::triggered, this, [this, item] { MenuItem(item); });
    }
  }
}

void frmVPORT::BuildToolbar() {
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QStringLiteral("TlbView"));
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setIconSize(QSize(16, 16));
  addToolBar(Qt::BottomToolBarArea, toolbar_);
  int n = 0;
  for (const draw::ToolButton& b : draw::ToolButtons()) {
    ++n;
    const std::string key(b.Key);
    QAction* a = toolbar_->addAction(ToolbarIcon(key), Utf8(b.ToolTip));
    a->setObjectName(QString::fromStdString(key));
    a->setToolTip(Utf8(b.ToolTip));
    connect(a, &QAction::triggered, this, [this, key] { ToolbarButton(key); });
    if (key == "ZoomPrevious") zoomPrevious_ = a;
    // Separator1..3 follow buttons 8, 16 and 20.
    if (n == 8 || n == 16 || n == 20) toolbar_->addSeparator();
  }
}

void frmVPORT::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("sbStatusBar"));
  for (int i = 0; i < 4; ++i) {
    const PanelSpec& p = kPanels[i];
    auto* label = new PanelLabel([this, i] { sbStatusBar_PanelClick(i + 1); }, bar);
    label->setObjectName(QString::fromUtf8(p.Key));
    label->setToolTip(QString::fromUtf8(p.ToolTip));
    label->setText(QString::fromUtf8(p.Text));
    label->setMinimumWidth(PanelPixels(p.MinWidth));
    if (i == 1) {
      label->resize(PanelPixels(p.Width), label->height());
    } else if (i == 3) {
      // Wide enough for the one text the snap panel shows.
      const int needed = label->fontMetrics().horizontalAdvance(QString::fromUtf8("Bđ")) +
                         2 * label->frameWidth() + 6;
      label->setFixedWidth(std::max(PanelPixels(p.Width), needed));
    } else {
      label->setFixedWidth(std::max(PanelPixels(p.Width), PanelPixels(p.MinWidth)));
    }
    bar->addWidget(label, i == 1 ? 1 : 0);
    panelLabels_[static_cast<size_t>(i)] = label;
  }
}

void frmVPORT::SetPanelText(int panel, const std::string& text) {
  if (panel < 1 || panel > 4) return;
  QLabel* label = panelLabels_[static_cast<size_t>(panel - 1)];
  const QString shown = FromTcvn3(text);
  label->setText(shown);
  // The cursor's coordinates are never cut: the panel widens to a longer text (and
  // keeps that width, so that it does not jump while the mouse moves).
  if (panel == 1) {
    const int needed = label->fontMetrics().horizontalAdvance(shown) + 2 * label->frameWidth() + 8;
    if (needed > label->width()) label->setFixedWidth(needed);
  }
}

QString frmVPORT::PanelText(int panel) const {
  if (panel < 1 || panel > 4) return {};
  return panelLabels_[static_cast<size_t>(panel - 1)]->text();
}

void frmVPORT::sbStatusBar_PanelClick(int panel) {
  TakeShownDigest();
  core_->PanelClick(panel);
  picture_->update();
}

void frmVPORT::MenuItem(std::string_view item) {
  const draw::MenuStarter* s = draw::FindMenuStarter(item);
  if (!s) return;
  if (item != "mnuFileExit") TakeShownDigest();
  core_->StartMenuItem(*s);
  if (s->Then == draw::StarterAction::kOther) {
    if (item == "mnuFileSaveDXF") {
      SaveDxf();
    } else if (item == "mnuFilePrint") {
      StartPrint();
    } else if (item == "mnuFileExit") {
      close();
      return;
    } else if (item == "mnuFormatColorPallete") {
      OpenDialog("FrmColorPallette");
    }
  }
  picture_->update();
}

void frmVPORT::ToolbarButton(std::string_view key) {
  TakeShownDigest();
  if (const draw::ToolButton* b = draw::FindToolButton(key)) core_->ToolbarClick(*b);
  picture_->update();
}

// The dialogs of the drawing, by form name. A form the program does not have yet
// answers as its Cancel button would.
bool frmVPORT::OpenDialog(std::string_view form) {
  draw::Drawing& d = *drawing_;
  if (form == "FrmColorPallette") {
    // The by-layer swatch shows the current layer's colour.
    int32_t color = 7;
    if (d.IsLayerIndex(d.CurrentLayer)) color = std::abs(d.Layers[static_cast<size_t>(d.CurrentLayer)].Color);
    d.ColorPalette[256] = d.ColorPalette[static_cast<size_t>(std::clamp<int32_t>(color, 0, 256))];
    core_->ChosenColor = d.CurrentColor;
  }
  draw::DrawingDialogContext ctx = DialogContext();
  const draw::OpenedDialog opened = draw::OpenDrawingDialog(form, ctx);
  if (!opened)
    qInfo("Drawing window: the dialog %.*s is not available", static_cast<int>(form.size()), form.data());
  // The colour the dialog confirmed (or the preset one) becomes the current colour.
  if (form == "FrmColorPallette") d.CurrentColor = core_->ChosenColor;
  picture_->update();
  return opened.confirmed;
}

draw::DrawingDialogContext frmVPORT::DialogContext() {
  return {*drawing_, *core_, this, [this] { RedrawPicture(); },
          [this](QWidget* parent, const QString& filter, const QString& suffix) {
            return saveFile_ ? saveFile_(parent, filter, suffix) : QString();
          }};
}

void frmVPORT::RedrawPicture() {
  draw::Redraw(*drawing_);
  picture_->update();
}

void frmVPORT::SaveDxf() {
  drawing_->Status(T("Xuất ra DXF ..."));
  const QString path = AskDxfName();
  if (!path.isEmpty()) WriteDrawing(path);
}

QString frmVPORT::AskDxfName() {
  return saveFile_ ? saveFile_(this, QStringLiteral("*.dxf (*.dxf)"), QStringLiteral("dxf"))
                   : QString();
}

bool frmVPORT::WriteDrawing(const QString& path) {
  draw::Drawing& d = *drawing_;
  if (!draw::WriteDxfR14(path.toStdString(), draw::ExtentsToWrite(d), d)) return false;
  savedPath_ = path;
  MarkSaved();
  return true;
}

// The plot starts with the view now shown as its window.
void frmVPORT::StartPrint() {
  draw::DrawingDialogContext ctx = DialogContext();
  draw::StartPlotCommand(ctx);
  picture_->update();
}

}  // namespace qv
