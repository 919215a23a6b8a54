/*
 * Runs the deformation computations for two modes, settlement (1) and displacement (2), which the
 * shell reports through DeformationMode. Tab 0 holds four file paths plus text box 0, which shows
 * the group file. Tabs 1 and 2 share a second page that holds the configuration path (box 4) and
 * text box 1. For each text box, savedText_, textFrom_ and boxFile_ record the text last shown or
 * written, the file it belongs to and that file's bytes. These records let MayDropChanges ask
 * before edits are lost, and they let a box reload when its file changes on disk. Accept converts
 * edited text to TCVN3 and hands it to the table or drawing run. Afterwards it rereads the file to
 * see whether the file now holds the box's text.
 */
#include "frmchuyendich.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "apptitle.h"
#include "deformation_sheets.h"
#include "drawing.h"
#include "jobinput.h"
#include "mainwindow.h"
#include "shelldrawinghost.h"
#include "resultpath.h"
#include "shellservices.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"
#include "uihooks.h"
#include "uiparts.h"

namespace qv {

namespace {

// Captions that change with the mode: settlement, displacement.
struct ModeCaptions {
  // Window title for the mode.
  const char* caption;
  // Text of tab 0 for the mode.
  const char* firstTab;
  // Captions of path boxes 0 to 3, in that order.
  std::array<const char*, 4> labels;
};
// Indexed by mode - 1: entry 0 is settlement and entry 1 is displacement.
const ModeCaptions kCaptions[2] = {
    {"Tính toán độ lún công trình",
     "Tính tham số lún",
     {"Tệp độ cao chu kỳ cơ sở:", "Tệp độ cao chu kỳ (i-1):", "Tệp độ cao chu kỳ tính (i):",
      "Tệp tên điểm hạng mục:"}},
    {"Tính toán chuyển dịch ngang công trình",
     "Tính chuyển dịch ngang",
     {"Tệp tọa độ chu kỳ cơ sở:", "Tệp tọa độ chu kỳ (i-1):", "Tệp tọa độ chu kỳ tính (i):",
      "Tệp hướng chuyển dịch và tên điểm hạng mục:"}},
};

// A path as the text boxes remember it: absolute, without "." and "..".
QString CleanPath(const std::string& path) {
  // A relative path is resolved against the current working directory, so two spellings of one
  // file compare equal.
  return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
}

QString FromTcvn3(std::string text) {
  // Carriage returns are stripped before conversion so that CRLF files leave no stray characters
  // in the text box.
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return QString::fromStdU32String(Tcvn3ToU32(text));
}

// The tables go to the main window's report view.
class ViewSink : public ReportSink {
 public:
  // Holds a reference, so shell must outlive the sink. RunTables keeps it as a local for one run
  // only.
  explicit ViewSink(ShellServices& shell) : shell_(shell) {}
  void SetViewText(const std::string& t) override { shell_.SetViewText(t); }
  void AppendViewText(const std::string& t) override { shell_.AppendViewText(t); }

 private:
  ShellServices& shell_;
};

}  // namespace

frmChuyenDich::frmChuyenDich(ShellServices& shell, UiHooks& hooks,
                             DeformationDrawingWindow drawingWindow, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell),
      hooks_(hooks),
      drawingWindow_(std::move(drawingWindow)) {
  setObjectName(QStringLiteral("frmChuyenDich"));
  setModal(false);
  setFont(MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 8.25));
  setWindowTitle(U(kCaptions[0].caption));

  TabStrip1 = new QTabBar(this);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(U(kCaptions[0].firstTab));
  TabStrip1->addTab(U("Lập mặt cắt"));
  TabStrip1->addTab(U("Lập biểu đồ"));
  TabStrip1->setExpanding(false);

  QFont browseFont(QStringLiteral("Arial"));
  browseFont.setPointSizeF(8.25);
  browseFont.setBold(true);
  // Five path rows: indices 0 to 3 go on page 0 and index 4 goes on page 1.
  for (int i = 0; i < 5; ++i) {
    Label1[i] = new QLabel(this);
    Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    txtFile[i] = new QLineEdit(this);
    txtFile[i]->setObjectName(QStringLiteral("txtFile_%1").arg(i));
    txtFile[i]->setMinimumWidth(420);
    // The dialog filters each path box so that eventFilter can trim its spaces on focus out.
    txtFile[i]->installEventFilter(this);
    cmdBrowse[i] = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse[i]->setObjectName(QStringLiteral("cmdBrowse_%1").arg(i));
    cmdBrowse[i]->setFont(browseFont);
    cmdBrowse[i]->setAutoDefault(false);
    cmdBrowse[i]->setFixedWidth(28);
    // i is captured by value, so each button browses for its own index.
    connect(cmdBrowse[i], &QPushButton::clicked, this, [this, i] { Browse(i); });
  }
  for (int i = 0; i < 2; ++i) {
    // Text box 0 shows the group file and text box 1 shows the configuration file.
    txtReport[i] = new QPlainTextEdit(this);
    txtReport[i]->setObjectName(QStringLiteral("txtReport_%1").arg(i));
    txtReport[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtReport[i]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtReport[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }
  Label1[4]->setText(U("Tệp cấu hình mặt cắt:"));

  const auto fileRow = [this](QVBoxLayout* page, int i) {
    page->addWidget(Label1[i]);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(txtFile[i]);
    row->addWidget(cmdBrowse[i]);
    page->addLayout(row);
  };
  for (int p = 0; p < 2; ++p) {
    fra1[p] = new QWidget(this);
    fra1[p]->setObjectName(QStringLiteral("fra1_%1").arg(p));
    auto* page = new QVBoxLayout(fra1[p]);
    page->setContentsMargins(0, 0, 0, 0);
    if (p == 0) {
      for (int i = 0; i < 4; ++i) fileRow(page, i);
    } else {
      fileRow(page, 4);
    }
    page->addWidget(txtReport[p], 1);
  }
  txtReport[0]->setMinimumHeight(130);

  cmbOK = new QPushButton(U("Chấp nhận"), this);
  cmbOK->setObjectName(QStringLiteral("cmbOK"));
  cmbCancel = new QPushButton(U("Thoát"), this);
  cmbCancel->setObjectName(QStringLiteral("cmbCancel"));
  for (QPushButton* b : {cmbOK, cmbCancel}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
  }
  connect(cmbOK, &QPushButton::clicked, this, [this] { Accept(); });
  connect(cmbCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int i) { SelectTab(i); });

  auto* pages = new QGridLayout;
  pages->setContentsMargins(8, 8, 8, 4);
  pages->addWidget(fra1[0], 0, 0);
  // Both pages share grid cell (0, 0). SelectTab shows one and hides the other.
  pages->addWidget(fra1[1], 0, 0);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmbOK);
  buttons->addWidget(cmbCancel);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(6, 6, 6, 8);
  all->addWidget(TabStrip1);
  all->addLayout(pages, 1);
  all->addLayout(buttons);

  // Settlement captions stand until Init_FormChuyenDich reads the actual mode.
  for (int i = 0; i < 4; ++i) Label1[i]->setText(U(kCaptions[0].labels[static_cast<size_t>(i)]));
  SelectTab(0);
  // The size is fixed from the hint while page 0 is showing, but never below 500 by 400.
  setFixedSize(sizeHint().expandedTo(QSize(500, 400)));
  owner_ = owner;
  // The owner is filtered for Show and Close so that closing the main window asks about unsaved
  // box text.
  if (owner_) owner_->installEventFilter(this);
}

frmChuyenDich::~frmChuyenDich() = default;

void frmChuyenDich::Init_FormChuyenDich() {
  const int mode = shell_.DeformationMode();
  // Any other mode leaves the captions and title as they are.
  if (mode != 1 && mode != 2) return;
  const ModeCaptions& c = kCaptions[mode - 1];
  setWindowTitle(U(c.caption));
  TabStrip1->setTabText(0, U(c.firstTab));
  for (int i = 0; i < 4; ++i) Label1[i]->setText(U(c.labels[static_cast<size_t>(i)]));
}

void frmChuyenDich::SelectTab(int index) {
  if (TabStrip1->currentIndex() != index) {
    // The signal calls SelectTab again with a matching index, so the page switching below runs
    // once per change.
    TabStrip1->setCurrentIndex(index);  // comes back here through the signal
    return;
  }
  fra1[0]->hide();
  fra1[1]->hide();
  if (index == 0) {
    fra1[0]->show();
    fra1[0]->raise();
    return;
  }
  // Tabs 1 and 2 use the same page; only the caption of path box 4 changes.
  Label1[4]->setText(U(index == 1 ? "Tệp cấu hình mặt cắt:" : "Tệp cấu hình biểu đồ:"));
  fra1[1]->show();
  fra1[1]->raise();
}

void frmChuyenDich::Browse(int index) {
  // Indices outside 0 to 4, or no open-file hook, do nothing.
  if (index < 0 || index > 4 || !hooks_.openFileName) return;
  const QString path =
      hooks_.openFileName(this, QString::fromStdString(startFolder_), QString());
  // An empty path means the user cancelled the dialog.
  if (path.isEmpty()) return;
  FileText file;
  bool read = false;
  if (index >= 3) {
    // A name that is there but cannot be read leaves the box, its text and its
    // file as they were, unasked.
    ReadRefusal why;
    read = ReadBoxFile(path.toStdString(), file, why);
    if (!read && !NothingThere(why)) {
      shell_.ShowMessage(ReadRefusalMessage(path.toStdString(), why));
      return;
    }
    // The box's unsaved edits are asked about before anything is replaced. Cancelling leaves the
    // path and the box unchanged.
    if (!MayDropChanges(index - 3, U("mở tệp ") + path)) return;
  }
  lastFolder_ = QFileInfo(path).absolutePath().toStdString();
  // The next browse starts where this one ended.
  startFolder_ = lastFolder_;
  txtFile[static_cast<size_t>(index)]->setText(path);
  // Paths 0 to 2 only fill their path box. Paths 3 and 4 load into text box index - 3.
  if (index < 3) return;
  if (read) {
    ShowText(index - 3, path.toStdString(), std::move(file));
  } else {
    // Reached when the first read found nothing there; LoadText tries again and reports a refusal
    // if it still fails.
    LoadText(index - 3, path.toStdString());
  }
}

bool frmChuyenDich::ReadBoxFile(const std::string& path, FileText& file, ReadRefusal& why) {
  file.lines.clear();
  // Short-circuit: the bytes are split into lines only if they were read.
  return ReadDataBytes(path, file.bytes, why) && LinesOfData(file.bytes, file.lines, &why);
}

bool frmChuyenDich::LoadText(int box, const std::string& path) {
  FileText file;
  if (ReadRefusal why; !ReadBoxFile(path, file, why)) {
    shell_.ShowMessage(ReadRefusalMessage(path, why));
    // The refusal is shown to the user, and the box keeps its text.
    return false;
  }
  ShowText(box, path, std::move(file));
  return true;
}

void frmChuyenDich::ShowText(int box, const std::string& path, FileText file) {
  std::string text;
  for (size_t i = 0; i < file.lines.size(); ++i) {
    // Lines are joined with '\n', the separator QPlainTextEdit uses, before conversion from TCVN3.
    if (i > 0) text += '\n';
    text += file.lines[i];
  }
  QPlainTextEdit* edit = txtReport[static_cast<size_t>(box)];
  edit->setPlainText(FromTcvn3(text));
  // What the box knows of its file is the very bytes it shows.
  boxFile_[static_cast<size_t>(box)].Set(CleanPath(path).toStdString(), std::move(file.bytes));
  // The saved text is read back from the editor rather than taken from text, so that Changed
  // compares like with like.
  savedText_[static_cast<size_t>(box)] = edit->toPlainText();
  textFrom_[static_cast<size_t>(box)] = CleanPath(path);
  // A save of the file that was interrupted (a member's run killed while it
  // wrote the group file) may have left it part new, part earlier: the text is
  // not shown as if whole without naming the copy of its earlier text.
  if (const std::string left = EarlierCopiesNotice(path); !left.empty()) shell_.ShowMessage(left);
}

// Returning true lets a run go on. An empty path, or a file the box already shows, is not read
// again. A missing file keeps the box's text.
bool frmChuyenDich::TextOfFile(int box, const std::string& path) {
  if (path.empty() || textFrom_[static_cast<size_t>(box)] == CleanPath(path)) return true;
  FileText file;
  if (ReadRefusal why; !ReadBoxFile(path, file, why)) {
    if (NothingThere(why)) return true;
    shell_.ShowMessage(ReadRefusalMessage(path, why));
    return false;
  }
  // Another file's text replaces the box only after its edits are settled.
  if (!MayDropChanges(box, U("mở tệp ") + QString::fromStdString(path))) return false;
  ShowText(box, path, std::move(file));
  return true;
}

bool frmChuyenDich::Changed(int box) const {
  return txtReport[static_cast<size_t>(box)]->toPlainText() != savedText_[static_cast<size_t>(box)];
}

bool frmChuyenDich::MayDropChanges(int box, const QString& before) {
  // With no edits there is nothing to lose.
  if (!Changed(box)) return true;
  const QString& from = textFrom_[static_cast<size_t>(box)];
  const QString caption = QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size()));
  const QString question = UnsavedChangesText(U("Khung văn bản"), from, before);
  const SaveAnswer answer =
      hooks_.saveQuestion ? hooks_.saveQuestion(this, caption, question) : SaveAnswer::Cancel;
  if (answer == SaveAnswer::Discard) return true;
  if (answer == SaveAnswer::Cancel) return false;
  QString target = from;
  // Text typed for no file yet is written where the user says.
  if (target.isEmpty() && hooks_.saveFileName)
    target = hooks_.saveFileName(this, QString::fromStdString(startFolder_), QString(), QString());
  // A name left empty (the save dialog cancelled) or a failed write keeps the edits and returns
  // false.
  return !target.isEmpty() && WriteText(box, target.toStdString());
}

// Boxes are asked about in order, 0 then 1. The first refusal stops the loop and leaves box 1
// unasked.
bool frmChuyenDich::MayDropAllChanges(const char* beforeUtf8) {
  for (int box = 0; box < 2; ++box) {
    // Recorded before the question, because a save through WriteText sets textFrom_.
    const bool ofNoFile = textFrom_[static_cast<size_t>(box)].isEmpty();
    if (!MayDropChanges(box, U(beforeUtf8))) return false;
    // The text stays in its box should the dialog stay open (Hủy further on, or
    // the main window's own question at quitting). Typed for no file and written
    // under the name the user gave, it now belongs to that file: its path box
    // names it, as after opening it.
    const QString& from = textFrom_[static_cast<size_t>(box)];
    // box + 3 is the matching path box: 3 for the group file and 4 for the configuration file.
    if (ofNoFile && !from.isEmpty()) txtFile[static_cast<size_t>(box) + 3]->setText(from);
  }
  return true;
}

bool frmChuyenDich::WriteText(int box, const std::string& path) {
  std::string tcvn3;
  // Fails when a character has no TCVN3 byte, or when the user declines to overwrite a file
  // changed since it was read.
  if (!BoxText(box, tcvn3) || !MayWriteOverNewer(box, path)) return false;
  // The bytes a run writes from the box.
  const std::string bytes(TrimBlanks(tcvn3));
  SaveFailure why;
  if (!WriteFileAtomic(path, bytes, &why)) {
    shell_.ShowMessage(T("Không ghi được tệp: ") + PathForMessage(path) + SaveFailureNote(why));
    return false;
  }
  if (!why.notice.empty()) shell_.ShowMessage(why.notice);
  // The records are updated only after a successful write. They now match the file, so Changed is
  // false and later newer-file checks compare against these bytes.
  boxFile_[static_cast<size_t>(box)].Set(CleanPath(path).toStdString(), bytes);
  savedText_[static_cast<size_t>(box)] = txtReport[static_cast<size_t>(box)]->toPlainText();
  textFrom_[static_cast<size_t>(box)] = CleanPath(path);
  return true;
}

bool frmChuyenDich::MayWriteOverNewer(int box, const std::string& path) {
  // Asks only when boxFile_ reports the file at path as newer than what it recorded. Without a
  // question hook, the answer is no.
  if (!boxFile_[static_cast<size_t>(box)].Newer(CleanPath(path).toStdString())) return true;
  const QString caption = QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size()));
  return hooks_.question &&
         hooks_.question(this, caption, NewerFileText(U("khung văn bản"), QString::fromStdString(path)));
}

std::string frmChuyenDich::FileBox(int index) const {
  return std::string(TrimBlanks(txtFile[static_cast<size_t>(index)]->text().toStdString()));
}

bool frmChuyenDich::BoxText(int index, std::string& tcvn3) {
  tcvn3.clear();
  const QStringList lines = txtReport[static_cast<size_t>(index)]
                                ->toPlainText()
                                .normalized(QString::NormalizationForm_C)
                                .split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    std::string line;
    char32_t bad = 0;
    if (!U32ToTcvn3(lines[i].toStdU32String(), line, &bad)) {
      // The character itself has no TCVN3 byte: the message goes to the screen as
      // Unicode.
      if (hooks_.message)
        hooks_.message(this, QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())),
                       NoTcvn3Byte(bad, QString::fromUtf8(" ở dòng %1 của khung văn bản").arg(i + 1)));
      return false;
    }
    // The converted text uses CRLF between lines, with none after the last line.
    if (i > 0) tcvn3 += "\r\n";
    tcvn3 += line;
  }
  return true;
}

void frmChuyenDich::Accept() {
  const int mode = shell_.DeformationMode();
  if (mode != 1 && mode != 2) return;
  // The folder of the file last chosen here is where the next opening starts.
  if (!lastFolder_.empty()) (mode == 1 ? shell_.Settings().pathLUN : shell_.Settings().pathCDN) = lastFolder_;
  const int tab = TabStrip1->currentIndex();
  if (tab == 0) {
    RunTables(mode);
  } else {
    // Tab 1 makes sections and tab 2 makes charts.
    RunDrawing(mode, tab == 2);
  }
}

void frmChuyenDich::RunTables(int mode) {
  // The tables take the place of the main window's text.
  if (!shell_.MayReplaceView()) return;
  TableRunFiles files;
  files.Base = FileBox(0);
  files.Previous = FileBox(1);
  files.Current = FileBox(2);
  files.Group = FileBox(3);
  // Makes sure box 0 shows the group file named in box 3 before deciding whether it was edited.
  if (!TextOfFile(0, files.Group)) return;
  files.GroupTextEdited = Changed(0);
  // Only an edited box for a named file is converted and checked for a newer file on disk. A
  // failure in either step stops the run.
  if (!files.Group.empty() && files.GroupTextEdited &&
      (!BoxText(0, files.GroupText) || !MayWriteOverNewer(0, files.Group)))
    return;
  ViewSink view(shell_);
  const bool done = mode == 1 ? analysis_.ComputeSettlementParameters(files, view, shell_)
                              : analysis_.ComputeDisplacementParameters(files, view, shell_);
  // The group file now holds the box's text.
  if (done && !files.Group.empty()) {
    savedText_[0] = txtReport[0]->toPlainText();
    textFrom_[0] = CleanPath(files.Group);
  }
  std::string written;
  // The file is reread after the run. Its bytes are recorded only if they equal the box's
  // converted text, so a later newer-file check does not flag a file that matches the box's text.
  if (ReadRefusal why; files.GroupTextEdited && ReadDataBytes(files.Group, written, why) &&
      written == TrimBlanks(files.GroupText))
    boxFile_[0].Set(CleanPath(files.Group).toStdString(), written);
}

draw::Drawing& frmChuyenDich::DrawingDatabase() {
  // A database supplied by the drawing window takes precedence. Otherwise the dialog creates its
  // own on first use and keeps it.
  if (drawingWindow_.database) return drawingWindow_.database();
  if (!ownDrawing_) {
    auto* host = new ShellDrawingHost(shell_, hooks_);
    ownDrawingHost_.reset(host);
    ownDrawing_ = std::make_unique<draw::Drawing>(host);
  }
  return *ownDrawing_;
}

void frmChuyenDich::RunDrawing(int mode, bool charts) {
  DrawingRunInput in;
  in.Mode = mode;
  in.Charts = charts;
  in.ConfigPath = FileBox(4);
  // Mirrors RunTables for text box 1 and the configuration path in box 4.
  if (!TextOfFile(1, in.ConfigPath)) return;
  in.ConfigTextEdited = Changed(1);
  in.ProgramFolder = hooks_.ProgramFolder().toStdString();
  in.MayReplace = drawingWindow_.mayReplace;
  if (!in.ConfigPath.empty() && in.ConfigTextEdited &&
      (!BoxText(1, in.ConfigText) || !MayWriteOverNewer(1, in.ConfigPath)))
    return;
  const bool done = RunDeformationDrawing(in, analysis_, DrawingDatabase(), shell_);
  std::string written;
  // The box counts as saved only if the file on disk now holds exactly the converted text.
  if (ReadRefusal why; in.ConfigTextEdited && ReadDataBytes(in.ConfigPath, written, why) &&
      written == TrimBlanks(in.ConfigText)) {
    // The file holds the box's text.
    savedText_[1] = txtReport[1]->toPlainText();
    textFrom_[1] = CleanPath(in.ConfigPath);
    boxFile_[1].Set(textFrom_[1].toStdString(), written);
  }
  // The drawing window is shown only after a run that reports success.
  if (done) ShowDrawingInDrawingWindow();
}

void frmChuyenDich::ShowDrawingInDrawingWindow() {
  if (drawingWindow_.showZoomedToExtents) drawingWindow_.showZoomedToExtents();
}

void frmChuyenDich::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // Escape goes through Cancel and close(), so closeEvent asks about unsaved text.
    cmbCancel->click();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void frmChuyenDich::closeEvent(QCloseEvent* event) {
  // When the owner's closing was already answered, the dialog closes without asking again.
  if (!ownerClosing_ && !MayDropAllChanges("đóng cửa sổ")) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void frmChuyenDich::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Acts only when the dialog becomes active.
  if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
  for (int box = 0; box < 2; ++box) {
    const std::string from = textFrom_[static_cast<size_t>(box)].toStdString();
    // A box without edits reloads when its file's bytes on disk differ from those recorded. An
    // edited box keeps its text.
    if (!Changed(box) && boxFile_[static_cast<size_t>(box)].NewerBytes(from)) LoadText(box, from);
  }
}

bool frmChuyenDich::eventFilter(QObject* watched, QEvent* event) {
  // The main window shown again is a program that goes on.
  if (watched == owner_ && event->type() == QEvent::Show) ownerClosing_ = false;
  if (watched == owner_ && event->type() == QEvent::Close) {
    // Once answered, this closing is not asked about again: the same event can
    // come here a second time, when a filter is added to the main window while
    // the question is up (its menu bar does so after Alt, as in Alt+F4).
    if (ownerClosing_) return QDialog::eventFilter(watched, event);
    // A refusal ignores the close event, so the main window stays open.
    if (!MayDropAllChanges("thoát chương trình")) {
      event->ignore();
      return true;
    }
    ownerClosing_ = true;
    // The main window may still stay open (its own text is asked about after
    // this): text not written (Không ghi) is then still a change in the box, and
    // closing the dialog asks about it again.
    QTimer::singleShot(0, this, [this] {
      // Deferred until the owner's own close handling has run. If the owner is still visible, the
      // flag is cleared.
      if (owner_ && owner_->isVisible()) ownerClosing_ = false;
    });
  } else if (event->type() == QEvent::FocusOut) {
    for (QLineEdit* box : txtFile) {
      if (watched != box) continue;
      const QString text = box->text();
      // Only spaces are trimmed, from both ends: "  a.txt " becomes "a.txt".
      qsizetype first = 0, last = text.size();
      while (first < last && text[first] == QLatin1Char(' ')) ++first;
      while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
      // setText is called only when something was trimmed.
      if (first > 0 || last < text.size()) box->setText(text.mid(first, last - first));
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Registers a handler that reuses one dialog. With WA_DeleteOnClose, closing the dialog deletes
// it, the QPointer becomes null and the next call builds a new one. window is captured by
// reference and must outlive the handler.
void InstallDeformationDialog(frmRA2005& window, DeformationDrawingWindow drawingWindow) {
  window.SetDeformationHandler(
      [&window, drawingWindow, slot = QPointer<frmChuyenDich>()](
          int, const std::string& startFolder) mutable {
        if (!slot) {
          slot = new frmChuyenDich(window, window.Hooks(), drawingWindow, &window);
          slot->setAttribute(Qt::WA_DeleteOnClose);
        }
        // The start folder and the mode captions are refreshed on every call, including when the
        // dialog is reused. The handler's int argument is ignored.
        slot->SetStartFolder(startFolder);
        slot->Init_FormChuyenDich();
        slot->show();
        slot->raise();
        slot->activateWindow();
      });
}

}  // namespace qv
