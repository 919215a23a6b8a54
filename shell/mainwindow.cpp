#include "mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "aboutbox.h"
#include "apptitle.h"
#include "numtext.h"
#include "printfile.h"
#include "report.h"
#include "reportview.h"
#include "resultpath.h"
#include "startup.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "uiparts.h"

namespace qv {

namespace {

QString FromTcvn3(std::string_view text) {
  return QString::fromStdU32String(Tcvn3ToU32(text));
}

QString PathText(const std::string& path) { return QString::fromStdString(path); }
std::string PathBytes(const QString& path) { return path.toStdString(); }

constexpr double kFontSizes[4] = {11, 12, 13.5, 15};
constexpr int kTwipsPerPixel = 15;

const char* const kDataFilter =
    "*.DAT|*.DAT|*.XY|*.XY|*.KL|*.KL|*.BS|*.BS|*.DC|*.DC|*.TC|*.TC|*.HHH|*.HHH|*.OXY|*.OXY|*.*|*.*";
const char* const kReportFilter = "*.KL|*.KL|*.BS|*.BS|*.DCX|*.DCX|*.DC|*.DC|*.TC|*.TC|*.*|*.*";
const char* const kNoShownFile = "Tệp hiện thời";
const char* const kHelpDocument = "quorvil-help.html";
const char* const kConverter = "scrivona";

QIcon PrinterIcon() {
  QIcon themed = QIcon::fromTheme(QStringLiteral("document-print"));
  if (!themed.isNull()) return themed;
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(60, 60, 60));
  p.setBrush(Qt::white);
  p.drawRect(4, 1, 8, 5);
  p.setBrush(QColor(170, 170, 170));
  p.drawRect(1, 6, 14, 6);
  p.setBrush(Qt::white);
  p.drawRect(4, 10, 8, 5);
  return QIcon(pm);
}

}  // namespace

frmRA2005::frmRA2005(UiHooks hooks, QWidget* parent)
    : QMainWindow(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("frmRA2005"));
  setFont(MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 9.75));

  rtbView = new ReportView(this);
  rtbView->setObjectName(QStringLiteral("rtbView"));
  rtbView->setFont(MapFontFace(QStringLiteral(".VnCourier New"), kFontSizes[1]));
  setCentralWidget(rtbView);

  BuildMenus();
  BuildToolbar();
  BuildStatusBar();

  // The progress bar lies over the bottom of the view, which keeps its size.
  prb1 = new QProgressBar(this);
  prb1->setObjectName(QStringLiteral("prb1"));
  prb1->setRange(0, 100);
  prb1->setTextVisible(false);
  prb1->setFixedHeight(300 / kTwipsPerPixel);
  prb1->hide();

  // The last window the user worked in, for HideMainWindow: a box that asked
  // something on the way to the drawing (the diagram's scale) has closed by then,
  // and under a window manager the window under it is not active again yet.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focus) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->windowHandle() != focus) continue;
      if (!top->isModal() && top->windowType() != Qt::Popup) workedIn_ = top;
      return;
    }
  });
  connect(rtbView, &QPlainTextEdit::cursorPositionChanged, this, &frmRA2005::UpdateCaretPanels);
  connect(rtbView, &QPlainTextEdit::selectionChanged, this, &frmRA2005::UpdateCaretPanels);
  UpdateCaretPanels();
}

frmRA2005::~frmRA2005() {
  if (about_) delete about_.data();
}

// ---------------------------------------------------------------------------
// Building

void frmRA2005::BuildMenus() {
  QMenuBar* bar = menuBar();

  QMenu* file = bar->addMenu(U("&Tệp"));
  file->setObjectName(QStringLiteral("mnuFile"));
  mnuFileNew = MenuItem(file, "mnuFileNew", "&Tạo tệp...", QKeySequence(Qt::CTRL | Qt::Key_N));
  mnuFileOpen = MenuItem(file, "mnuFileOpen", "&Mở tệp...", QKeySequence(Qt::CTRL | Qt::Key_O));
  file->addSeparator();
  mnuFileSave = MenuItem(file, "mnuFileSave", "&Ghi tệp", QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuFileSaveAs = MenuItem(file, "mnuFileSaveAs", "G&hi tên mới...", QKeySequence(Qt::Key_F12));
  file->addSeparator();
  QMenu* size = file->addMenu(U("&Cỡ chữ"));
  size->setObjectName(QStringLiteral("mnuFileFontSize"));
  fontSizeGroup_ = new QActionGroup(this);
  const char* sizeNames[4] = {"mnuFileFontSizeSmall", "mnuFileFontSizeNormal",
                              "mnuFileFontSizeLarger", "mnuFileFontSizeLargest"};
  const char* sizeCaptions[4] = {"&Nhỏ", "&Vừa", "&Lớn", "Lớn nhấ&t"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = MenuItem(size, sizeNames[i], sizeCaptions[i]);
    a->setCheckable(true);
    fontSizeGroup_->addAction(a);
    mnuFileFontSize[i] = a;
    connect(a, &QAction::triggered, this, [this, i] { SetFontSizeIndex(i); });
  }
  mnuFileFontSize[1]->setChecked(true);
  mnuFilePrint = MenuItem(file, "mnuFilePrint", "&In...", QKeySequence(Qt::CTRL | Qt::Key_P));
  file->addSeparator();
  mnuFileExit = MenuItem(file, "mnuFileExit", "Th&oát");
  connect(mnuFileNew, &QAction::triggered, this, &frmRA2005::FileNew);
  connect(mnuFileOpen, &QAction::triggered, this, &frmRA2005::FileOpen);
  connect(mnuFileSave, &QAction::triggered, this, [this] { FileSave(); });
  connect(mnuFileSaveAs, &QAction::triggered, this, [this] { FileSaveAs(); });
  connect(mnuFilePrint, &QAction::triggered, this, &frmRA2005::FilePrint);
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

  QMenu* adjust = bar->addMenu(U("&Bình sai"));
  adjust->setObjectName(QStringLiteral("mnuBinhSai"));
  mnuLuoiDoCao = MenuItem(adjust, "mnuLuoiDoCao", "Lưới độ &cao...");
  adjust->addSeparator();
  mnuLuoiMatBang = MenuItem(adjust, "mnuLuoiMatBang", "Lưới mặt &bằng...");

  QMenu* design = bar->addMenu(U("Thiết &kế"));
  design->setObjectName(QStringLiteral("mnuThietKe"));
  mnuThietKeLuoiDoCao = MenuItem(design, "mnuThietKeLuoiDoCao", "Lưới độ &cao...");
  design->addSeparator();
  mnuThietKeLuoiMatBang = MenuItem(design, "mnuThietKeLuoiMatBang", "Lưới mặt &bằng...");

  QMenu* transform = bar->addMenu(U("Tính &chuyển tọa độ"));
  transform->setObjectName(QStringLiteral("mnuTinhChuyenToaDo"));
  mnuTinhChuyenToaDoCungHeQuyChieu =
      MenuItem(transform, "mnuTinhChuyenToaDoCungHeQuyChieu", "&Cùng hệ quy chiếu...");
  transform->addSeparator();
  mnuTinhChuyenToaDoHeToaDoPhang =
      MenuItem(transform, "mnuTinhChuyenToaDoHeToaDoPhang", "G&iữa các hệ tọa độ phẳng...");
  transform->addSeparator();
  mnuTinhChuyenToaDoGiuaCacHeQuyChieu =
      MenuItem(transform, "mnuTinhChuyenToaDoGiuaCacHeQuyChieu", "&Giữa các hệ tọa độ không gian");

  QMenu* tools = bar->addMenu(U("T&iện ích"));
  tools->setObjectName(QStringLiteral("mnuTools"));
  mnuToolsMakeWordFile = MenuItem(tools, "mnuToolsMakeWordFile", "Chuyển tệp sang Word...");
  tools->addSeparator();
  QMenu* deformation = tools->addMenu(U("Tính toán &biến dạng"));
  deformation->setObjectName(QStringLiteral("mnuTinhToanBienDang"));
  mnuTinhToanBienDangDoLun = MenuItem(deformation, "mnuTinhToanBienDangDoLun", "Độ &lún...");
  mnuTinhToanBienDangChuyenDichNgang =
      MenuItem(deformation, "mnuTinhToanBienDangChuyenDichNgang", "Chuyển dịch &ngang...");
  tools->addSeparator();
  mnuToolsSetDecimal = MenuItem(tools, "mnuToolsSetDecimal", "Cài đặt số lẽ thập phân...");
  connect(mnuToolsMakeWordFile, &QAction::triggered, this, &frmRA2005::MakeWordFile);
  connect(mnuToolsSetDecimal, &QAction::triggered, this, &frmRA2005::SetDecimal);
  connect(mnuTinhToanBienDangDoLun, &QAction::triggered, this, [this] { Deformation(1); });
  connect(mnuTinhToanBienDangChuyenDichNgang, &QAction::triggered, this,
          [this] { Deformation(2); });
  connect(mnuTinhChuyenToaDoGiuaCacHeQuyChieu, &QAction::triggered, this,
          &frmRA2005::SpatialTransform);

  QMenu* help = bar->addMenu(U("T&rợ giúp"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  mnuHelpAbout = MenuItem(help, "mnuHelpAbout", "&Tác giả...");
  mnuHelpHelp = MenuItem(help, "mnuHelpHelp", "&Hướng dẫn...");
  connect(mnuHelpAbout, &QAction::triggered, this, &frmRA2005::ShowAboutFromMenu);
  connect(mnuHelpHelp, &QAction::triggered, this, &frmRA2005::ShowHelp);

  // Job windows of other parts of the program: enabled once they are wired.
  for (int j = 0; j < 6; ++j) {
    QAction* a = JobAction(static_cast<Job>(j));
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, j] {
      if (static_cast<Job>(j) == Job::LuoiMatBang) {
        HorizontalNetwork();
      } else if (jobHandlers_[static_cast<size_t>(j)]) {
        jobHandlers_[static_cast<size_t>(j)]();
      }
    });
  }
  mnuTinhChuyenToaDoGiuaCacHeQuyChieu->setEnabled(false);
  mnuTinhToanBienDangDoLun->setEnabled(false);
  mnuTinhToanBienDangChuyenDichNgang->setEnabled(false);
}

void frmRA2005::BuildToolbar() {
  Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
  Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
  Toolbar1->setMovable(false);
  Toolbar1->setIconSize(QSize(16, 16));
  Toolbar1->setFixedHeight(360 / kTwipsPerPixel);
  const auto button = [this](const char* key, const QIcon& icon, const char* tip,
                             auto command) {
    QAction* a = Toolbar1->addAction(icon, QString::fromLatin1(key));
    a->setObjectName(QString::fromLatin1(key));
    a->setToolTip(U(tip));
    connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
  };
  button("New", style()->standardIcon(QStyle::SP_FileIcon), "Tạo tệp mới", &frmRA2005::FileNew);
  button("Open", style()->standardIcon(QStyle::SP_DialogOpenButton), "Mở tệp",
         &frmRA2005::FileOpen);
  button("Save", style()->standardIcon(QStyle::SP_DialogSaveButton), "Ghi tệp",
         &frmRA2005::FileSave);
  button("Print", PrinterIcon(), "In", &frmRA2005::FilePrint);
}

void frmRA2005::BuildStatusBar() {
  StB1 = statusBar();
  StB1->setObjectName(QStringLiteral("StB1"));
  StB1->setSizeGripEnabled(false);
  const int stretch[5] = {8, 2, 2, 2, 1};
  const int minWidth[5] = {300, 80, 80, 80, 40};
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(StB1);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(minWidth[i]);
    label->setTextFormat(Qt::PlainText);
    StB1->addPermanentWidget(label, stretch[i]);
    Panels[static_cast<size_t>(i)] = label;
  }
  Panels[0]->setObjectName(QStringLiteral("CurrentFile"));
  Panels[0]->setToolTip(U(kNoShownFile));
  Panels[1]->setObjectName(QStringLiteral("Time"));
  Panels[1]->setToolTip(U("Thời gian thực hiện"));
  Panels[4]->setToolTip(U("Số lần tính lặp"));
}

// ---------------------------------------------------------------------------
// Loading, settings

void frmRA2005::Load() {
  setWindowTitle(QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())) +
                 QStringLiteral(" - ") +
                 QString::fromUtf8(AppSubtitleUtf8.data(),
                                   static_cast<qsizetype>(AppSubtitleUtf8.size())));
  QFont viewFont = MapFontFace(QStringLiteral(".VnCourier New"), 0);
  viewFont.setPointSizeF(rtbView->font().pointSizeF());
  rtbView->setFont(viewFont);
  const std::unique_ptr<QSettings> store = OpenSettingsStore();
  const int size = ReadSettings(*store, settings_);
  if (size >= 0 && size <= 3) SetFontSizeIndex(size);
}

void frmRA2005::SaveCurSetting() {
  const std::unique_ptr<QSettings> store = OpenSettingsStore();
  const QString failure = settingsSaver_.Save(*store, settings_, FontSizeIndex());
  if (!failure.isEmpty()) Message(failure);
}

// ---------------------------------------------------------------------------
// Host

void frmRA2005::Message(const QString& text, const QString& caption) {
  const QString title = caption.isEmpty() ? QString::fromLatin1(AppTitle.data(),
                                                                static_cast<qsizetype>(AppTitle.size()))
                                          : caption;
  if (hooks_.message) hooks_.message(this, title, text);
}

void frmRA2005::ShowMessage(const std::string& text, const std::string& caption) {
  Message(FromTcvn3(text), FromTcvn3(caption));
}

void frmRA2005::SetProgress(int value) {
  prb1->setValue(std::clamp(value, 0, 100));
  if (prb1->isVisible()) prb1->repaint();
}

void frmRA2005::SetIterationPanel(const std::string& text) {
  Panels[4]->setText(FromTcvn3(text));
  Panels[4]->repaint();
}

void frmRA2005::ShowProgress(bool visible) {
  if (visible) {
    prb1->setValue(1);
    prb1->show();
    prb1->raise();
    prb1->repaint();
  } else {
    prb1->setValue(100);
    prb1->hide();
  }
}

// ---------------------------------------------------------------------------
// View

bool frmRA2005::LoadViewFile(const std::string& path) {
  // A file that cannot be data, or that the view cannot show, leaves the
  // view, its text and the file it shows as they were.
  std::string bytes;
  ReadRefusal why;
  if (!ReportView::ReadShown(path, bytes, why)) {
    ShowMessage(ReadRefusalMessage(path, why));
    return false;
  }
  ShowViewFile(path, std::move(bytes));
  return true;
}

void frmRA2005::ShowViewFile(const std::string& path, std::string bytes) {
  // What is known of the file is what the view shows: a file written after
  // the read counts as newer than the view's text.
  rtbView->SetTcvn3Text(bytes);
  viewFile_.Set(path, std::move(bytes));
  formatted_ = false;
}

// Text the program puts in is no file's text until it is saved.
void frmRA2005::SetViewText(const std::string& tcvn3) {
  viewFile_.Clear();
  formatted_ = false;
  rtbView->SetTcvn3Text(tcvn3);
}

void frmRA2005::AppendViewText(const std::string& tcvn3) {
  viewFile_.Clear();
  rtbView->AppendTcvn3Text(tcvn3);
}

bool frmRA2005::EncodeView(std::string& tcvn3, QString* problem) {
  ReportView::EncodeError e;
  if (rtbView->Tcvn3Text(tcvn3, &e)) return true;
  QTextCursor c = rtbView->textCursor();
  c.setPosition(e.position);
  rtbView->setTextCursor(c);
  *problem = NoTcvn3Byte(e.character, U(" ở dòng ") + QString::number(e.line) + U(", cột ") +
                                           QString::number(e.column));
  return false;
}

bool frmRA2005::ViewText(std::string& tcvn3) {
  QString problem;
  if (EncodeView(tcvn3, &problem)) return true;
  Message(problem);
  return false;
}

void frmRA2005::InHoaCacBang() {
  formatted_ = true;
  rtbView->FormatHeadings();
  const int index = FontSizeIndex();
  if (index >= 0) SetFontSizeIndex(index);
}

bool frmRA2005::SaveQuorvilFile(const std::string& path) { return WriteView(path, {}); }

bool frmRA2005::WriteView(const std::string& path, const std::string& input,
                          PendingFiles* reached) {
  std::string bytes;
  QString problem;
  if (!EncodeView(bytes, &problem)) {
    Message(problem + QStringLiteral("\n") + U("Tệp chưa được ghi: ") + PathText(path));
    return false;
  }
  // Replaced only when whole, through a temporary file of a short name, so that
  // long file names are written too.
  SaveFailure why;
  bool written;
  if (reached) {
    reached->Add(path, bytes);
    written = reached->Commit();
    why = reached->Failure();
  } else {
    written = WriteFileAtomic(path, bytes, &why, input);
  }
  if (!written) {
    NotWritten(path, why);
    return false;
  }
  if (!why.notice.empty()) Message(FromTcvn3(why.notice));
  rtbView->MarkUnchanged();
  viewFile_.Set(path, std::move(bytes));
  return true;
}

std::optional<std::string> frmRA2005::NewerShownFile() const {
  if (ShownFile_.isEmpty()) return std::nullopt;
  // A newer text the view cannot show is not shown: Ghi tệp asks about it.
  std::optional<std::string> newer = viewFile_.NewerBytes(PathBytes(ShownFile_));
  if (newer && !ReportView::Showable(*newer)) return std::nullopt;
  return newer;
}

void frmRA2005::ShowNewerText(std::string bytes) {
  const int caret = rtbView->textCursor().position();
  const int scroll = rtbView->verticalScrollBar()->value();
  const bool formatted = formatted_;
  rtbView->SetTcvn3Text(bytes);
  if (formatted) InHoaCacBang();
  QTextCursor c = rtbView->textCursor();
  c.setPosition(std::min(caret, rtbView->document()->characterCount() - 1));
  rtbView->setTextCursor(c);
  rtbView->verticalScrollBar()->setValue(scroll);
  viewFile_.Set(PathBytes(ShownFile_), std::move(bytes));
  // The other program's save may have been interrupted, leaving the file part
  // new, part earlier.
  NameEarlierCopies(PathBytes(ShownFile_));
}

void frmRA2005::NameEarlierCopies(const std::string& path) {
  if (const std::string left = EarlierCopiesNotice(path); !left.empty()) Message(FromTcvn3(left));
}

void frmRA2005::NotWritten(const std::string& path, const SaveFailure& why) {
  Message(U("Không ghi được tệp: ") + PathText(path) + FromTcvn3(SaveFailureNote(why)));
}

std::optional<std::string> frmRA2005::ReachResult(const std::string& extension, PendingFiles& files,
                                                  std::vector<std::string>& data) {
  const ResultPathResult result = ResultPath(CurrentDataFile_, extension);
  if (!result.Ok()) {
    ShowMessage(result.Message);
    return std::nullopt;
  }
  // A result is never written over the data it was computed from.
  files.Input(CurrentDataFile_);
  if (!files.Reach(result.Path)) {
    NotWritten(result.Path, files.Failure());
    return std::nullopt;
  }
  if (!files.Read(CurrentDataFile_, data)) {
    ShowMessage(T("Không có tệp: ") + PathForMessage(CurrentDataFile_));
    return std::nullopt;
  }
  return result.Path;
}

bool frmRA2005::SaveResult(const std::string& path, PendingFiles* reached) {
  // A result is never written over the data it was computed from.
  const bool saved = WriteView(path, CurrentDataFile_, reached);
  if (!saved) {
    rtbView->MarkUnsaved();
    // A Không ghi of this command was about the text the result replaced.
    viewLetGo_ = false;
  }
  SetCurrentFilePanel(path);
  return saved;
}

bool frmRA2005::MayReplaceView() { return MayReplaceViewBefore("thay nội dung cửa sổ"); }

void frmRA2005::EndViewCommand() {
  if (viewCommands_ > 0 && --viewCommands_ == 0) viewLetGo_ = false;
}

bool frmRA2005::MayReplaceViewBefore(const char* beforeUtf8, bool* saved) {
  if (saved) *saved = false;
  if (!rtbView->HasChanges() || viewLetGo_) return true;
  const QString text = UnsavedChangesText(U("Văn bản"), ShownFile_, U(beforeUtf8));
  const SaveAnswer answer =
      hooks_.saveQuestion
          ? hooks_.saveQuestion(this, QString::fromLatin1(AppTitle.data(),
                                                          static_cast<qsizetype>(AppTitle.size())),
                                text)
          : SaveAnswer::Cancel;
  if (answer == SaveAnswer::Cancel) return false;
  if (answer == SaveAnswer::Save) {
    if (saved) *saved = true;
    return FileSave();
  }
  // The command may drop the changes, but they are not saved: should it replace
  // nothing after all, the text still counts as changed for the next command.
  if (viewCommands_ > 0) viewLetGo_ = true;
  return true;
}

void frmRA2005::SetFontSizeIndex(int index) {
  if (index < 0 || index > 3) return;
  mnuFileFontSize[static_cast<size_t>(index)]->setChecked(true);
  rtbView->ApplyPointSize(kFontSizes[index]);
}

int frmRA2005::FontSizeIndex() const {
  for (int i = 0; i < 4; ++i)
    if (mnuFileFontSize[static_cast<size_t>(i)]->isChecked()) return i;
  return -1;
}

void frmRA2005::UpdateCaretPanels() {
  Panels[2]->setText(U("Dòng: ") + QString::number(rtbView->CaretLine()));
  Panels[3]->setText(U("Cột: ") + QString::number(rtbView->CaretColumn()));
}

// ---------------------------------------------------------------------------
// Status panels

QString frmRA2005::CurrentFilePanelText(const QString& path) {
  if (path.size() <= kCurrentFileChars) return path;
  return path.left(3) + QStringLiteral("...") + path.right(38);
}

void frmRA2005::SetCurrentFilePanel(const std::string& path) {
  ShownFile_ = PathText(path);
  Panels[0]->setToolTip(ShownFile_);
  Panels[0]->setText(CurrentFilePanelText(ShownFile_));
}

void frmRA2005::ClearCurrentFilePanel() {
  ShownFile_.clear();
  Panels[0]->setToolTip(QString());
  Panels[0]->setText(QString());
}

std::string frmRA2005::ShownFile() const { return PathBytes(ShownFile_); }

void frmRA2005::SetElapsedPanel(double seconds, bool blank) {
  Panels[1]->setText(QString::fromStdString(FormatNumber(seconds, "0.00")) +
                     (blank ? QStringLiteral(" \"") : QStringLiteral("\"")));
}

void frmRA2005::SetPanelText(int panel, const std::string& tcvn3) {
  if (panel < 1 || panel > 5) return;
  Panels[static_cast<size_t>(panel - 1)]->setText(FromTcvn3(tcvn3));
}

std::string frmRA2005::IterationPanel() const {
  std::string tcvn3;
  if (!U32ToTcvn3(Panels[4]->text().toStdU32String(), tcvn3)) tcvn3.clear();
  return tcvn3;
}

// ---------------------------------------------------------------------------
// File commands

void frmRA2005::FileNew() {
  if (!MayReplaceViewBefore("tạo tệp mới")) return;
  CurrentDataFile_.clear();
  ShownFile_.clear();
  Panels[0]->setText(QString());
  Panels[0]->setToolTip(U(kNoShownFile));
  SetViewText({});
}

void frmRA2005::FileOpen() {
  cmd1Start_ = PathText(settings_.pathOPEN);
  const QString path = hooks_.openFileName(this, cmd1Start_, FileDialogFilter(U(kDataFilter)));
  if (path.isEmpty()) return;
  // Judged whole before anything is asked: a name that is there but cannot be
  // data, or that the view cannot show, leaves the view as it was, unasked;
  // one gone since the dialog is told as the view reads it.
  std::string bytes;
  ReadRefusal why;
  const bool read = ReportView::ReadShown(PathBytes(path), bytes, why);
  if (!read && !NothingThere(why)) {
    ShowMessage(ReadRefusalMessage(PathBytes(path), why));
    return;
  }
  // Asked once the file is chosen: a cancelled dialog replaces nothing.
  bool saved = false;
  if (!MayReplaceViewBefore("mở tệp khác", &saved)) return;
  // What was judged is what is shown, unless the answer's save may have
  // written that very file since.
  if (read && !saved) {
    ShowViewFile(PathBytes(path), std::move(bytes));
  } else if (!LoadViewFile(PathBytes(path))) {
    return;
  }
  NameEarlierCopies(PathBytes(path));
  CurrentDataFile_ = PathBytes(path);
  InHoaCacBang();
  SetCurrentFilePanel(CurrentDataFile_);
  settings_.pathOPEN = PathBytes(QFileInfo(path).absolutePath());
  SaveCurSetting();
}

bool frmRA2005::FileSave() {
  if (ShownFile_.isEmpty()) return FileSaveAs();
  if (viewFile_.Newer(PathBytes(ShownFile_))) {
    // Another window or program wrote the file after the view read it: the
    // view's older text is not written over it unasked. A file grown too
    // large to be shown is asked about too.
    if (!rtbView->HasChanges()) {
      if (std::optional<std::string> newer = NewerShownFile()) {
        ShowNewerText(std::move(*newer));
        return true;
      }
    }
    if (!hooks_.question ||
        !hooks_.question(this,
                         QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())),
                         NewerFileText(U("văn bản"), ShownFile_)))
      return false;
  }
  return SaveQuorvilFile(PathBytes(ShownFile_));
}

bool frmRA2005::FileSaveAs() {
  cmd1Start_ = PathText(settings_.pathOPEN);
  const QString path = hooks_.saveFileName(this, cmd1Start_, FileDialogFilter(U(kDataFilter)), QString());
  if (path.isEmpty()) return false;
  if (!SaveQuorvilFile(PathBytes(path))) return false;
  CurrentDataFile_ = PathBytes(path);
  SetCurrentFilePanel(CurrentDataFile_);
  return true;
}

void frmRA2005::FilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  const bool selection = rtbView->textCursor().hasSelection();
  if (!hooks_.printDialog || !hooks_.printDialog(this, printer, selection)) return;
  // The selection when there is one, otherwise the whole text. A printer's
  // failures are not reported; a file printed to is saved as every file is,
  // and one that could not be written is named with the reason.
  printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
  const PrintedFile printed = PrintSavingFile(printer, [&] { return rtbView->PrintWhole(&printer); });
  if (printed.file.empty()) return;
  if (!printed.done)
    Message(U("Không ghi được tệp: ") + PathText(printed.file) + FromTcvn3(printed.note));
  else if (!printed.notice.empty())
    Message(FromTcvn3(printed.notice));
}

// ---------------------------------------------------------------------------
// Tools

void frmRA2005::SendWordExportRequest(const std::string& reportPath) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->clear();
  clipboard->setText(QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())) +
                     QLatin1Char('/') + PathText(reportPath));
  const QString folder = hooks_.ProgramFolder();
  const QString converter = folder + QLatin1Char('/') + QString::fromLatin1(kConverter);
  if (QFileInfo(converter).isFile()) {
    if (hooks_.startDetached) hooks_.startDetached(converter);
    return;
  }
  Message(QStringLiteral("File ") + converter + QStringLiteral(" not found!"));
}

void frmRA2005::MakeWordFile() {
  const QString path = hooks_.openFileName(this, cmd1Start_, FileDialogFilter(U(kReportFilter)));
  if (path.isEmpty()) return;
  cmd1Start_ = path;
  SendWordExportRequest(PathBytes(path));
}

void frmRA2005::SetDecimal() {
  if (!hooks_.inputText) return;
  const std::optional<QString> answer =
      hooks_.inputText(this, U("Cài đặt số lẽ thập phân:"), QStringLiteral(" "),
                       QString::fromStdString(settings_.nDecimal));
  // Cancel and an empty answer keep the format in use: every later report and
  // list would otherwise be rounded to another number of decimals unasked.
  if (!answer) return;
  const std::string text = answer->trimmed().toStdString();
  if (text.empty()) return;
  if (ValidNDecimal(text) != text) {
    Message(U("Số lẽ thập phân chỉ nhận một trong năm dạng: 0.0, 0.00, 0.000, 0.0000, 0.00000. "
              "Cài đặt vẫn là ") +
            QString::fromStdString(settings_.nDecimal) + QLatin1Char('.'));
    return;
  }
  settings_.nDecimal = text;
}

void frmRA2005::ShowHelp() {
  const QString document = hooks_.ProgramFolder() + QLatin1Char('/') + U(kHelpDocument);
  if (!QFileInfo(document).isFile() || !hooks_.openUrl) return;
  // A desktop with no program for it would otherwise leave the command without
  // a trace in the window.
  if (!hooks_.openUrl(QUrl::fromLocalFile(document))) Message(NotOpenedText(document));
}

void frmRA2005::ShowAboutFromMenu() {
  // The box of start-up, when still open, comes to the front; otherwise a box
  // of its own opens modally, with no owner.
  if (about_ && about_->isVisible()) {
    about_->raise();
    about_->activateWindow();
    return;
  }
  frmAbout box(nullptr);
  box.exec();
}

frmAbout* frmRA2005::ShowAboutModeless() {
  if (!about_ || !about_->isVisible()) {
    delete about_.data();
    about_ = new frmAbout(this);
  }
  about_->show();
  return about_;
}

// ---------------------------------------------------------------------------
// Jobs of other parts

QAction* frmRA2005::JobAction(Job job) const {
  switch (job) {
    case Job::LuoiDoCao: return mnuLuoiDoCao;
    case Job::LuoiMatBang: return mnuLuoiMatBang;
    case Job::ThietKeLuoiDoCao: return mnuThietKeLuoiDoCao;
    case Job::ThietKeLuoiMatBang: return mnuThietKeLuoiMatBang;
    case Job::CungHeQuyChieu: return mnuTinhChuyenToaDoCungHeQuyChieu;
    case Job::HeToaDoPhang: return mnuTinhChuyenToaDoHeToaDoPhang;
  }
  return nullptr;
}

void frmRA2005::SetJobHandler(Job job, std::function<void()> handler) {
  const auto i = static_cast<size_t>(job);
  JobAction(job)->setEnabled(static_cast<bool>(handler));
  jobHandlers_[i] = std::move(handler);
}

void frmRA2005::SetDeformationHandler(
    std::function<void(int mode, const std::string& startFolder)> handler) {
  mnuTinhToanBienDangDoLun->setEnabled(static_cast<bool>(handler));
  mnuTinhToanBienDangChuyenDichNgang->setEnabled(static_cast<bool>(handler));
  deformationHandler_ = std::move(handler);
}

void frmRA2005::SetSpatialTransform(
    std::function<int()> check,
    std::function<std::optional<double>(const std::vector<std::string>& data, int32_t& iterations,
                                        std::string& report, std::string& notice)>
        run) {
  mnuTinhChuyenToaDoGiuaCacHeQuyChieu->setEnabled(check && run);
  spatialCheck_ = std::move(check);
  spatialRun_ = std::move(run);
}

void frmRA2005::HorizontalNetwork() {
  const auto& handler = jobHandlers_[static_cast<size_t>(Job::LuoiMatBang)];
  if (!handler) return;
  // An editor already open is only brought back: the report stays.
  const QWidget* open =
      findChild<QWidget*>(QStringLiteral("frmLuoiMatBang"), Qt::FindDirectChildrenOnly);
  if (!open || !open->isVisible()) {
    if (!MayReplaceView()) return;
    rtbView->SetTcvn3Text({});
    ClearCurrentFilePanel();
  }
  handler();
}

void frmRA2005::Deformation(int mode) {
  if (!deformationHandler_) return;
  ClearCurrentFilePanel();
  CurrentDataFile_.clear();
  Panels[1]->setText(QString());
  Panels[4]->setText(QString());
  DeformationMode_ = mode;
  deformationHandler_(mode, mode == 1 ? settings_.pathLUN : settings_.pathCDN);
}

void frmRA2005::SpatialTransform() {
  if (!spatialCheck_ || !spatialRun_) return;
  // Its report or its data file for correction takes the view's place.
  if (!MayReplaceView()) return;
  if (spatialCheck_() == 0) {
    // A data file whose report would replace it, or a report that could not be
    // written, is refused before anything runs; the report's folder holds.
    PendingFiles files;
    std::vector<std::string> data;
    const std::optional<std::string> result = ReachResult("TC", files, data);
    if (!result) return;
    int32_t iterations = 0;
    std::string report, notice;
    const std::optional<double> elapsed = spatialRun_(data, iterations, report, notice);
    if (!elapsed) return;
    SetViewText(report);
    InHoaCacBang();
    SetElapsedPanel(*elapsed, false);
    Panels[4]->setText(QString::number(iterations));
    SaveResult(*result, &files);
    if (!notice.empty()) ShowMessage(notice);
    return;
  }
  // The check has told the user; the file comes up for correction when it exists.
  if (!CurrentDataFile_.empty() && QFileInfo(PathText(CurrentDataFile_)).isFile() &&
      LoadViewFile(CurrentDataFile_)) {
    SetCurrentFilePanel(CurrentDataFile_);
    NameEarlierCopies(CurrentDataFile_);
  }
}

// ---------------------------------------------------------------------------
// Window

void frmRA2005::HideMainWindow() {
  if (!isVisible()) return;
  hiddenByDrawing_ = true;
  hiddenState_ = windowState();
  hiddenNormal_ = normalGeometry();
  QWidget* from = QApplication::activeWindow();
  if (!from || from->isModal() || !from->isVisible()) from = workedIn_;
  cameFrom_ = from && from != this ? from : nullptr;
  // Hiding drops the pending repaints of every widget under this window, those of
  // the windows it owns too: a dialog whose boxes the command that hides it has
  // just changed (a file loaded, a report shown) would come back showing their old
  // text. They are painted first.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == this || !top->isVisible()) continue;
    for (const QWidget* owner = top->parentWidget(); owner; owner = owner->parentWidget())
      if (owner == this) {
        top->repaint();
        break;
      }
  }
  hide();
}

void frmRA2005::ShowMainWindow() {
  if (!hiddenByDrawing_) {
    show();
    return;
  }
  hiddenByDrawing_ = false;
  if (hiddenState_ & Qt::WindowMaximized) {
    ShowMaximizedOverNormal(*this, hiddenNormal_);
  } else {
    show();
  }
  QWidget* back = cameFrom_ && cameFrom_->isVisible() ? cameFrom_.data() : this;
  back->raise();
  back->activateWindow();
  cameFrom_ = nullptr;
}

void frmRA2005::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const QRect view = rtbView->geometry();
  prb1->setGeometry(view.left(), view.bottom() + 1 - prb1->height(), view.width(), prb1->height());
}

void frmRA2005::SlideAboutBox() {
  const QScreen* screen = about_ && about_->screen() ? about_->screen()
                                                      : QGuiApplication::primaryScreen();
  if (!about_ || !screen) return;
  // The box travels in twips from the top-left corner down past the bottom of
  // the screen, then on to the right and back up to the top.
  const double heightTw = screen->geometry().height() * kTwipsPerPixel;
  const double widthTw = screen->geometry().width() * kTwipsPerPixel;
  const double dy = std::nearbyint(heightTw / 300);
  const double w = std::nearbyint(widthTw / 300);
  if (dy <= 0) return;
  double x = 0, y = 0;
  const QPoint origin = screen->geometry().topLeft();
  const auto place = [&] {
    about_->move(origin + QPoint(static_cast<int>(x / kTwipsPerPixel),
                                 static_cast<int>(y / kTwipsPerPixel)));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  while (y < heightTw) {
    x = std::nearbyint(x + w / 2);
    y += dy;
    place();
  }
  while (y > 0) {
    x = std::nearbyint(x + w / 2);
    y -= dy;
    place();
  }
}

void frmRA2005::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || rtbView->HasChanges())
    return;
  if (std::optional<std::string> newer = NewerShownFile()) ShowNewerText(std::move(*newer));
}

void frmRA2005::closeEvent(QCloseEvent* event) {
  if (!MayReplaceViewBefore("thoát chương trình")) {
    event->ignore();
    return;
  }
  SaveCurSetting();
  ShowAboutModeless();
  SlideAboutBox();
  if (uiFonts_) uiFonts_->RestoreSystemUiFonts();
  event->accept();
  if (hooks_.endProgram) hooks_.endProgram();
}

}  // namespace qv
