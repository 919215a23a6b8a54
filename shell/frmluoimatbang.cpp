#include "frmluoimatbang.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "apptitle.h"
#include "checkline.h"
#include "jobdialog.h"
#include "mainwindow.h"
#include "numtext.h"
#include "plan_adjust.h"
#include "plan_check.h"
#include "plangridview.h"
#include "prelim_run.h"
#include "reportview.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "uiparts.h"

namespace qv {

namespace {

// The status panel of the file: a path too wide for it loses the middle of its
// folders first, so that the file name stays whole in view; text() keeps the
// whole text.
class FilePanelLabel : public QLabel {
 public:
  using QLabel::QLabel;

  QString ShownText() const {
    return frmLuoiMatBang::FilePanelShown(text(), fontMetrics(), TextRect().width());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    drawFrame(&p);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(TextRect(), Qt::AlignLeft | Qt::AlignVCenter, ShownText());
  }

 private:
  QRect TextRect() const { return contentsRect().adjusted(margin() + 2, 0, -margin() - 2, 0); }
};

// The box of check conditions. Its route lines are cut into fixed fields, which
// a TAB would shift out of place: a TAB typed or pasted (or dropped), or any
// other control character but the line breaks, is refused with a word and
// nothing goes in, as the grid's cells refuse them.
class ConditionBox : public ReportView {
 public:
  ConditionBox(QWidget* parent, std::function<void(const QString&)> refuse)
      : ReportView(parent), refuse_(std::move(refuse)) {}

  static bool HasControl(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
      return c.category() == QChar::Other_Control && c != QLatin1Char('\r') &&
             c != QLatin1Char('\n');
    });
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool tabKey = (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
                        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (tabKey || e->text().contains(QLatin1Char('\t'))) {
      Refuse();
      return;
    }
    ReportView::keyPressEvent(e);
  }
  void insertFromMimeData(const QMimeData* source) override {
    if (source->hasText() && HasControl(source->text())) {
      Refuse();
      return;
    }
    ReportView::insertFromMimeData(source);
  }

 private:
  void Refuse() {
    if (refuse_) refuse_(U("Điều kiện kiểm tra: không được có dấu TAB hay ký tự điều khiển khác."));
  }
  std::function<void(const QString&)> refuse_;
};

constexpr int kTwipsPerPixel = 15;
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }
constexpr int kFilePanelChars = 50;

QString PathText(const std::string& path) { return QString::fromStdString(path); }

const char* const kDataFilter = "*.DAT|*.DAT|*.*|*.*";
const char* const kComponents[kNumComponents] = {
    "Tên lưới",           "Các tham số của lưới", "Các tham số độ chính xác của lưới",
    "Tọa độ các điểm gốc", "Tên điểm",             "Góc đo",
    "Cạnh đo",            "Phương vị đo",         "Điều kiện kiểm tra"};
const char* const kSystems[3] = {"VN 2000", "HN 1972", "Cục bộ"};
const char* const kZones[2] = {"Múi 3 độ", "Múi 6 độ"};

// The network's components, each with its whole name as tool tip.
void FillComponentList(QListWidget* list) {
  list->clear();
  for (const char* c : kComponents) {
    list->addItem(U(c));
    list->item(list->count() - 1)->setToolTip(U(c));
  }
}

QString AppTitleText() {
  return QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size()));
}

QString EncodeProblem(const ReportView::EncodeError& e) {
  return NoTcvn3Byte(e.character, U(" ở dòng ") + QString::number(e.line) + U(", cột ") +
                                      QString::number(e.column));
}

JobResult PreliminaryJob(PrelimModel& model, EngineState& s, Host& host, const std::string& path) {
  return RunPreliminaryComputation(model, s, host, path);
}

JobResult AdjustJob(EngineState& s, Library& lib, Host& host, const std::string& path) {
  return AdjustHorizontalNetwork(s, lib, host, path);
}

// Hands the result file of the data file with extension `ext` to the Word
// converter, or tells why there is none.
void SendResultToWord(ShellServices& shell, const std::string& dataFile, const char* ext) {
  if (dataFile.empty()) return;
  const ResultPathResult result = ResultPath(dataFile, ext);
  if (!result.Ok()) {
    shell.ShowMessage(result.Message);
    return;
  }
  shell.SendWordExportRequest(result.Path);
}

}  // namespace

frmLuoiMatBang::frmLuoiMatBang(ShellServices& shell, UiHooks hooks, DiagramFn drawNetworkDiagram)
    // A dialog window of the main window: it stays above its owner, has no
    // button of its own in the task bar and stays on screen while the user
    // works in the main window.
    : QMainWindow(shell.MainWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                          Qt::WindowCloseButtonHint |
                                          Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell),
      hooks_(std::move(hooks)),
      drawNetworkDiagram_(std::move(drawNetworkDiagram)) {
  setObjectName(QStringLiteral("frmLuoiMatBang"));
  setFont(MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 9.75));
  BuildMenus();
  BuildControls();
  owner_ = shell_.MainWidget();
  if (owner_) owner_->installEventFilter(this);
}

frmLuoiMatBang::~frmLuoiMatBang() {
  // The views refer to the grid and the record: they go first.
  txtDKKT = nullptr;
  delete takeCentralWidget();
}

// ---------------------------------------------------------------------------
// Building

void frmLuoiMatBang::BuildMenus() {
  QMenuBar* bar = menuBar();
  QMenu* file = bar->addMenu(U("Tệp"));
  file->setObjectName(QStringLiteral("mnuFile"));
  mnuFileNew = MenuItem(file, "mnuFileNew", "Tạo tệp mới", QKeySequence(Qt::CTRL | Qt::Key_N));
  mnuFileOpen = MenuItem(file, "mnuFileOpen", "Mở tệp...", QKeySequence(Qt::CTRL | Qt::Key_O));
  file->addSeparator();
  mnuFileSave = MenuItem(file, "mnuFileSave", "Ghi tệp", QKeySequence(Qt::CTRL | Qt::Key_S));
  mnuFileSaveAs = MenuItem(file, "mnuFileSaveAs", "Ghi tên mới...", QKeySequence(Qt::Key_F12));
  file->addSeparator();
  mnuFileExit = MenuItem(file, "mnuFileExit", "Thoát");
  connect(mnuFileNew, &QAction::triggered, this, &frmLuoiMatBang::FileNew);
  connect(mnuFileOpen, &QAction::triggered, this, &frmLuoiMatBang::FileOpen);
  connect(mnuFileSave, &QAction::triggered, this, &frmLuoiMatBang::FileSave);
  connect(mnuFileSaveAs, &QAction::triggered, this, &frmLuoiMatBang::FileSaveAs);
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

  QMenu* tools = bar->addMenu(U("Công cụ"));
  tools->setObjectName(QStringLiteral("mnuTools"));
  mnuToolsMakeKhaiLuocWordFile = MenuItem(tools, "mnuToolsMakeKhaiLuocWordFile",
                                      "Chuyển tệp kết quả khái lược sang Word");
  mnuToolsMakeBSaiWordFile =
      MenuItem(tools, "mnuToolsMakeBSaiWordFile", "Chuyển tệp kết quả bình sai sang Word");
  connect(mnuToolsMakeKhaiLuocWordFile, &QAction::triggered, this,
          &frmLuoiMatBang::MakeKhaiLuocWordFile);
  connect(mnuToolsMakeBSaiWordFile, &QAction::triggered, this, &frmLuoiMatBang::MakeBSaiWordFile);
}

void frmLuoiMatBang::BuildControls() {
  auto* central = new QWidget(this);
  setCentralWidget(central);
  QFont plain = font();
  plain.setBold(false);  // the frames' contents are not bold like their captions
  QFont bold = font();
  bold.setBold(true);
  const QFont fixed = MapFontFace(QStringLiteral(".VnCourier New"), 9.75);

  // Tab strip over the frame that holds one of the two views.
  TabStrip1 = new QTabBar(central);
  TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
  TabStrip1->addTab(U("Theo nhóm"));
  TabStrip1->addTab(U("Theo thứ tự"));
  TabStrip1->setDrawBase(false);
  TabStrip1->setExpanding(false);
  auto* page = new QFrame(central);
  page->setFrameShape(QFrame::StyledPanel);

  lstThanhPhan = new QListWidget(page);
  lstThanhPhan->setObjectName(QStringLiteral("lstThanhPhan"));
  lstThanhPhan->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstThanhPhan->setTextElideMode(Qt::ElideRight);
  // As designed, or as wide as its longest name where the font is wider.
  FillComponentList(lstThanhPhan);
  const int listFrame = 2 * lstThanhPhan->frameWidth();
  int listWidth = lstThanhPhan->sizeHintForColumn(0) + listFrame;
  if (lstThanhPhan->count() * lstThanhPhan->sizeHintForRow(0) > Px(3165) - listFrame)
    listWidth += lstThanhPhan->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lstThanhPhan);
  lstThanhPhan->setFixedWidth(std::max(Px(2370), listWidth));
  auto* gridHolder = new QWidget(page);
  MSFGrid = new QTableView(gridHolder);
  MSFGrid->setObjectName(QStringLiteral("MSFGrid"));
  // The column widths are fractions of the grid's designed width. Where the
  // font is wider, the grid takes what the tables of parameters need to show
  // their names whole with their values beside them.
  int gridWidth = Px(PlanGrid::kGridWidthTwips);
  for (const int component : {kComponentParameters, kComponentAccuracy}) {
    PlanGrid sample;
    sample.PutGrid(PlanNetworkRecord{}, component, std::string());
    gridWidth = std::max(gridWidth, PlanGridView::ColumnsPixels(sample, *MSFGrid));
  }
  MSFGrid->setMinimumSize(gridWidth + 2 * MSFGrid->frameWidth(), Px(3165));
  txtDKKT = new ConditionBox(gridHolder, [this](const QString& m) { Message(m); });
  txtDKKT->setObjectName(QStringLiteral("txtDKKT"));
  txtDKKT->setFont(fixed);
  txtDKKT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtDKKT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtDKKT->hide();
  // The condition box lies exactly over the grid.
  auto* holderLayout = new QGridLayout(gridHolder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  holderLayout->addWidget(MSFGrid, 0, 0);
  holderLayout->addWidget(txtDKKT, 0, 0);
  // Laid over the current cell in the grid's viewport, so that it scrolls with it.
  txtCell = new QLineEdit(MSFGrid->viewport());
  txtCell->setObjectName(QStringLiteral("txtCell"));
  gridView_ = new PlanGridView(grid_, MSFGrid, txtCell, [this](const QString& m) { Message(m); });

  rtbView = new ReportView(page);
  rtbView->setObjectName(QStringLiteral("rtbView"));
  rtbView->setFont(fixed);
  rtbView->hide();

  auto* pageLayout = new QGridLayout(page);
  pageLayout->setContentsMargins(2, 2, 2, 2);
  pageLayout->setHorizontalSpacing(2);
  pageLayout->addWidget(lstThanhPhan, 0, 0);
  pageLayout->addWidget(gridHolder, 0, 1);
  pageLayout->addWidget(rtbView, 0, 0, 1, 2);
  page->setFixedHeight(Px(3165) + 2 * pageLayout->contentsMargins().top());

  StB1 = new QStatusBar(central);
  StB1->setObjectName(QStringLiteral("StB1"));
  StB1->setSizeGripEnabled(false);
  const int stretch[3] = {6, 2, 2};
  for (int i = 0; i < 3; ++i) {
    auto* label = i == 0 ? new FilePanelLabel(StB1) : new QLabel(StB1);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(60);
    StB1->addPermanentWidget(label, stretch[i]);
    Panels[static_cast<size_t>(i)] = label;
  }
  StB1->setFixedHeight(Px(300) + 4);

  txtReport = new QPlainTextEdit(central);
  txtReport->setObjectName(QStringLiteral("txtReport"));
  txtReport->setReadOnly(true);
  txtReport->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtReport->setFont(plain);

  const auto frame = [&](const char* name, const char* caption) {
    auto* g = new QGroupBox(U(caption), central);
    g->setObjectName(QString::fromLatin1(name));
    g->setFont(bold);
    return g;
  };
  const auto child = [&plain](auto* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    w->setFont(plain);
    return w;
  };

  const auto row = [](std::initializer_list<QWidget*> widgets, int indent = 0) {
    auto* r = new QHBoxLayout;
    r->setSpacing(4);
    if (indent > 0) r->addSpacing(indent);
    for (QWidget* w : widgets) r->addWidget(w);
    r->addStretch(1);
    return r;
  };
  const auto frameLayout = [](QGroupBox* g) {
    auto* l = new QVBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 4);
    l->setSpacing(2);
    return l;
  };

  QGroupBox* frame2 = frame("Frame2", "&Hệ quy chiếu");
  cmbQChieu = child(new QComboBox(frame2), "cmbQChieu");
  for (const char* s : kSystems) cmbQChieu->addItem(U(s));
  cmbKo = child(new QComboBox(frame2), "cmbKo");
  for (const char* z : kZones) cmbKo->addItem(U(z));
  lblHo = child(new QLabel(U("Độ &cao mặt chiếu:"), frame2), "lblHo");
  txtHo = child(new NumberBox(shell_, "Độ cao mặt chiếu", frame2), "txtHo");
  txtHo->setAlignment(Qt::AlignCenter);
  txtHo->setFixedWidth(56);
  lblHo->setBuddy(txtHo);
  auto* f2 = frameLayout(frame2);
  auto* systems = new QHBoxLayout;
  systems->setSpacing(4);
  systems->addWidget(cmbQChieu, 1);
  systems->addWidget(cmbKo, 1);
  f2->addLayout(systems);
  f2->addLayout(row({lblHo, txtHo}));

  QGroupBox* fraKieuTinh = frame("FraKieuTinh", "Phương pháp tính");
  optPPT[1] = child(new QRadioButton(U("&Tự do"), fraKieuTinh), "optPPT1");
  optPPT[0] = child(new QRadioButton(U("&Phụ thuộc"), fraKieuTinh), "optPPT0");
  lblDoLechGH = child(new QLabel(U("Độ lệch gh:"), fraKieuTinh), "lblDoLechGH");
  txtDoLechGH =
      child(new NumberBox(shell_, "Độ lệch gh", fraKieuTinh, DeviationLimitRule()), "txtDoLechGH");
  txtDoLechGH->setAlignment(Qt::AlignCenter);
  txtDoLechGH->setFixedWidth(44);
  lblDVDL = child(new QLabel(U("(mm)"), fraKieuTinh), "lblDVDL");
  auto* fk = frameLayout(fraKieuTinh);
  fk->addLayout(row({optPPT[1], optPPT[0]}));
  fk->addLayout(row({lblDoLechGH, txtDoLechGH, lblDVDL}));

  QGroupBox* frame1 = frame("Frame1", "Hiệu chỉnh cạnh");
  chkElip = child(new QCheckBox(U("&Elip"), frame1), "chkElip");
  optElip[0] = child(new QRadioButton(U("Cạnh đo &1 chiều"), frame1), "optElip0");
  optElip[1] = child(new QRadioButton(U("Cạnh đo &2 chiều"), frame1), "optElip1");
  chkMatPhang = child(new QCheckBox(U("&Mặt phẳng"), frame1), "chkMatPhang");
  auto* f1 = frameLayout(frame1);
  f1->addLayout(row({chkElip, chkMatPhang}));
  f1->addLayout(row({optElip[0]}, 18));
  f1->addLayout(row({optElip[1]}, 18));

  const auto button = [&](const char* name, const char* caption) {
    auto* b = child(new QPushButton(U(caption), central), name);
    b->setAutoDefault(false);
    b->setFixedHeight(Px(435));
    return b;
  };
  cmbKiemTraLoi = button("cmbKiemTraLoi", "Kiểm tra &lỗi");
  cmbTinhKhaiLuoc = button("cmbTinhKhaiLuoc", "&Khái lược");
  if (drawNetworkDiagram_) cmbSoDoLuoi = button("cmbSoDoLuoi", "&Sơ đồ lưới");
  cmdOK = button("cmdOK", "&Bình sai");

  auto* buttons = new QGridLayout;
  buttons->setSpacing(6);
  buttons->addWidget(cmbKiemTraLoi, 0, 0);
  buttons->addWidget(cmbTinhKhaiLuoc, 0, 1);
  if (cmbSoDoLuoi) {
    buttons->addWidget(cmbSoDoLuoi, 1, 0);
    buttons->addWidget(cmdOK, 1, 1);
  } else {
    buttons->addWidget(cmdOK, 1, 0, 1, 2);
  }
  auto* left = new QVBoxLayout;
  left->setSpacing(6);
  left->addWidget(txtReport, 1);
  left->addLayout(buttons);
  auto* right = new QVBoxLayout;
  right->setSpacing(2);
  right->addWidget(frame2);
  right->addWidget(fraKieuTinh);
  right->addWidget(frame1);
  right->addStretch(1);
  auto* lower = new QHBoxLayout;
  lower->setSpacing(8);
  lower->addLayout(left, 1);
  lower->addLayout(right);
  for (QGroupBox* g : {frame2, fraKieuTinh, frame1}) g->setMinimumWidth(Px(2640));

  auto* main = new QVBoxLayout(central);
  main->setContentsMargins(6, 4, 6, 6);
  main->setSpacing(0);
  main->addWidget(TabStrip1);
  main->addWidget(page);
  main->addWidget(StB1);
  main->addSpacing(4);
  main->addLayout(lower, 1);

  // Events.
  connect(TabStrip1, &QTabBar::currentChanged, this, [this](int index) {
    if (index == 0) SwitchToGrid();
    else if (index == 1) SwitchToText(false);
  });
  connect(lstThanhPhan, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { SelectComponent(lstThanhPhan->row(item)); });
  connect(lstThanhPhan, &QListWidget::currentRowChanged, this, [this](int row) {
    if (lstThanhPhan->hasFocus()) SelectComponent(row);
  });
  connect(rtbView, &QPlainTextEdit::cursorPositionChanged, this, &frmLuoiMatBang::UpdateTextCaret);
  connect(rtbView, &QPlainTextEdit::selectionChanged, this, &frmLuoiMatBang::UpdateTextCaret);
  txtDKKT->installEventFilter(this);
  txtDKKT->viewport()->installEventFilter(this);

  connect(cmbQChieu, &QComboBox::activated, this, [this](int index) {
    koEnabled_ = index == 0;
    cmbKo->setEnabled(koEnabled_);
  });
  const auto methodChanged = [this] {
    const bool free = optPPT[1]->isChecked();
    lblDoLechGH->setEnabled(free);
    txtDoLechGH->setEnabled(free);
    lblDVDL->setEnabled(free);
  };
  connect(optPPT[0], &QRadioButton::toggled, this, methodChanged);
  connect(optPPT[1], &QRadioButton::toggled, this, methodChanged);
  connect(chkElip, &QCheckBox::toggled, this, [this](bool on) {
    optElip[0]->setEnabled(on);
    optElip[1]->setEnabled(on);
  });
  connect(cmbKiemTraLoi, &QPushButton::clicked, this, [this] { CheckErrors(); });
  connect(cmbTinhKhaiLuoc, &QPushButton::clicked, this, [this] { Preliminary(); });
  if (cmbSoDoLuoi) connect(cmbSoDoLuoi, &QPushButton::clicked, this, [this] { Diagram(); });
  connect(cmdOK, &QPushButton::clicked, this, [this] { Adjust(); });
  // A click on another component takes the text being typed into a cell
  // first; a refused text keeps the table, and the list as it was.
  gridView_->TakeTextBeforeClicksOn(lstThanhPhan->viewport(), [this](const QPoint& at) {
    const QListWidgetItem* item = lstThanhPhan->itemAt(at);
    return item && lstThanhPhan->row(item) != CurrentComponent_;
  });

  setWindowTitle(U("Quorvil 3.0 - Bình sai lưới mặt bằng"));
  // The designed outer size, or what the layout needs where the fonts are larger.
  const QSize designed(Px(6945) - 6, Px(7305) - 28);
  setFixedSize(designed.expandedTo(minimumSizeHint()));
}

// ---------------------------------------------------------------------------
// Loading

void frmLuoiMatBang::ResetControls() {
  // The controls as designed, as a window loaded afresh has them.
  txtReport->clear();
  rtbView->SetTcvn3Text({});
  txtDKKT->SetTcvn3Text({});
  for (QLabel* p : Panels) {
    p->clear();
    p->setToolTip(QString());
  }
  cmbQChieu->setCurrentIndex(-1);
  cmbKo->setCurrentIndex(-1);
  koEnabled_ = true;
  cmbKo->setEnabled(true);
  txtHo->setText(QStringLiteral("0"));
  txtDoLechGH->setText(QStringLiteral("5.0"));
  optPPT[0]->setChecked(true);
  chkElip->setChecked(true);
  optElip[1]->setChecked(true);
  chkMatPhang->setChecked(true);
  rtbView->hide();
  txtDKKT->hide();
  lstThanhPhan->show();
  MSFGrid->show();
}

void frmLuoiMatBang::Load() {
  ResetControls();
  setWindowTitle(U("Quorvil 3.0 - Bình sai lưới mặt bằng"));
  ShowNetworkOptions();
  txtCell->clear();
  gridView_->HideEditor();
  {
    const QSignalBlocker block(lstThanhPhan);
    FillComponentList(lstThanhPhan);
    lstThanhPhan->setCurrentRow(-1);
    lstThanhPhan->clearSelection();
  }
  record_.Clear();
  savedRecord_.reset();
  savedText_.reset();
  diskFile_.Clear();
  textShown_ = false;
  gridShown_ = false;
  SetFile(shell_.CurrentDataFile());
  SetTabSilently(0);
  SwitchToGrid();
  NameEarlierCopies();
}

void frmLuoiMatBang::SetFile(const std::string& path) {
  EditorDataFile_ = path;
  const QString p = PathText(path);
  Panels[0]->setText(FilePanelText(p));
  Panels[0]->setToolTip(p);
}

QString frmLuoiMatBang::FilePanelText(const QString& path) {
  if (path.size() <= kFilePanelChars) return path;
  return path.left(3) + QStringLiteral("...") + path.right(kFilePanelChars);
}

QString frmLuoiMatBang::FilePanelShown(const QString& text, const QFontMetrics& fm, int width) {
  if (fm.horizontalAdvance(text) <= width) return text;
  const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
  const QString folders = text.left(slash + 1);
  const QString name = text.mid(slash + 1);
  const int room = width - fm.horizontalAdvance(name);
  if (!folders.isEmpty() && room > 0) {
    // The start of the path and its last folders stay, with the name whole.
    if (folders.size() > 6 && folders.mid(3, 3) == QStringLiteral("...")) {
      // Already cut after its first three characters: cut more there.
      const QString head = folders.left(6);
      QString tail = folders.mid(6);
      while (!tail.isEmpty() && fm.horizontalAdvance(head + tail) > room) {
        tail.remove(0, 1);
        while (!tail.isEmpty() && (tail.front().isLowSurrogate() || tail.front().isMark()))
          tail.remove(0, 1);
      }
      if (fm.horizontalAdvance(head + tail) <= room) return head + tail + name;
    } else {
      const QString shortened = fm.elidedText(folders, Qt::ElideMiddle, room);
      if (!shortened.isEmpty()) return shortened + name;
    }
  }
  return fm.elidedText(name, Qt::ElideMiddle, width);
}

QString frmLuoiMatBang::FilePanelShownNow() const {
  return static_cast<const FilePanelLabel*>(Panels[0])->ShownText();
}

void frmLuoiMatBang::Message(const QString& text) {
  if (hooks_.message) hooks_.message(this, AppTitleText(), text);
}

void frmLuoiMatBang::ShowReport(const std::string& tcvn3) {
  std::string text = tcvn3;
  // The box breaks lines at LF; a CR would show as a character of its own.
  std::erase(text, '\r');
  txtReport->setPlainText(QString::fromStdU32String(Tcvn3ToU32(text)));
}

// ---------------------------------------------------------------------------
// Record and grid

bool frmLuoiMatBang::SaveFileQorv_BS(const std::string& file) {
  std::string message;
  if (qv::SaveFileQorv_BS(record_, file, shell_.Settings().nDecimal, message)) {
    if (!message.empty()) shell_.ShowMessage(message);
    return true;
  }
  shell_.ShowMessage(message);
  return false;
}

bool frmLuoiMatBang::LoadFileQorv_BS(const std::string& file, std::string bytes,
                                     const std::vector<std::string>& lines, std::string& message) {
  if (!PlanRecordFromLines(record_, lines, message)) return false;
  diskFile_.Set(file, std::move(bytes));
  savedRecord_ = record_;
  savedText_.reset();
  return true;
}

bool frmLuoiMatBang::LoadFileQorv_BS_Auto(const std::string& file) {
  if (qv::LoadFileQorv_BS_Auto(record_, file)) return true;
  if (FileExists(file)) SetFile({});  // the record was emptied: it names no file now
  return false;
}

void frmLuoiMatBang::PutGrid(int component) {
  gridView_->HideEditor();
  rtbView->hide();
  lstThanhPhan->show();
  // The list's current row is the component shown, else the focus coming to
  // the list by Tab would make its first row current and show that component.
  // Shown selected only once the user has chosen in the list.
  if (lstThanhPhan->currentRow() != component) {
    const QSignalBlocker block(lstThanhPhan);
    lstThanhPhan->setCurrentRow(component, lstThanhPhan->selectedItems().isEmpty()
                                               ? QItemSelectionModel::NoUpdate
                                               : QItemSelectionModel::ClearAndSelect);
  }
  grid_.PutGrid(record_, component, shell_.Settings().nDecimal);
  gridView_->Reload();
  if (grid_.IsConditionBox()) {
    txtDKKT->SetTcvn3Text(grid_.ConditionText());
    MSFGrid->hide();
    txtDKKT->show();
  } else {
    txtDKKT->hide();
    MSFGrid->show();
  }
  textShown_ = false;
  gridShown_ = true;
  SetTabSilently(0);
}

bool frmLuoiMatBang::GetGrid(int component) {
  if (!gridShown_) return true;
  if (component == kComponentConditions && grid_.IsConditionBox()) {
    std::string text;
    ReportView::EncodeError e;
    if (!txtDKKT->Tcvn3Text(text, &e)) {
      Message(EncodeProblem(e));
      return false;
    }
    grid_.SetConditionText(std::move(text));
  }
  grid_.GetGrid(record_, component);
  return true;
}

void frmLuoiMatBang::SelectComponent(int index) {
  if (index < 0 || index >= kNumComponents || index == CurrentComponent_) return;
  // The text being typed into a cell goes into its own cell before the table
  // is read; refused, it is told and the table stays, and the list with it.
  if (!gridView_->CommitOpenEditor() || !GetGrid(CurrentComponent_)) {
    if (lstThanhPhan->currentRow() == index) {
      const QSignalBlocker block(lstThanhPhan);
      lstThanhPhan->setCurrentRow(CurrentComponent_);
    }
    return;
  }
  CurrentComponent_ = index;
  PutGrid(CurrentComponent_);
}

// ---------------------------------------------------------------------------
// Views

void frmLuoiMatBang::SetTabSilently(int index) {
  const QSignalBlocker block(TabStrip1);
  TabStrip1->setCurrentIndex(index);
}

void frmLuoiMatBang::SelectTab(int index) {
  if (TabStrip1->currentIndex() != index) {
    TabStrip1->setCurrentIndex(index);  // runs the switch
  } else if (index == 0) {
    SwitchToGrid();
  } else {
    SwitchToText(false);
  }
}

bool frmLuoiMatBang::WriteText(const std::string& file, bool always) {
  std::string text;
  ReportView::EncodeError e;
  if (!rtbView->Tcvn3Text(text, &e)) {
    QTextCursor c = rtbView->textCursor();
    c.setPosition(e.position);
    rtbView->setTextCursor(c);
    Message(EncodeProblem(e) + QStringLiteral("\n") + U("Tệp chưa được ghi: ") + PathText(file));
    return false;
  }
  if (!always && savedText_ && *savedText_ == text && FileExists(file)) return true;
  if (diskFile_.Newer(file) && !MayWriteOverNewer(file)) return false;
  SaveFailure why;
  if (!WriteFileAtomic(file, text, &why)) {
    Message(U("Không ghi được tệp: ") + PathText(file) +
            QString::fromStdU32String(Tcvn3ToU32(SaveFailureNote(why))));
    return false;
  }
  if (!why.notice.empty()) shell_.ShowMessage(why.notice);
  diskFile_.Set(file, text);
  savedText_ = std::move(text);
  savedRecord_.reset();
  return true;
}

bool frmLuoiMatBang::WriteRecord(const std::string& file, bool always) {
  if (!GetGrid(CurrentComponent_)) return false;
  if (!always && savedRecord_ && *savedRecord_ == record_ && FileExists(file)) return true;
  if (diskFile_.Newer(file) && !MayWriteOverNewer(file)) return false;
  if (!SaveFileQorv_BS(file)) return false;
  diskFile_.Set(file, PlanRecordText(record_, shell_.Settings().nDecimal));
  savedRecord_ = record_;
  savedText_.reset();
  return true;
}

bool frmLuoiMatBang::SaveShownView(bool always) {
  if (EditorDataFile_.empty()) return true;
  // Another window or program wrote the file since: with nothing of its own to
  // write, the view takes the file's text rather than put its older copy back.
  if (diskFile_.NewerBytes(EditorDataFile_) && !ViewDiffersFromFile()) {
    ShowFileAgain();
    return true;
  }
  if (textShown_) return WriteText(EditorDataFile_, always);
  if (!gridShown_) return true;
  return WriteRecord(EditorDataFile_, always);
}

bool frmLuoiMatBang::ViewDiffersFromFile() {
  if (textShown_) {
    std::string text;
    return !rtbView->Tcvn3Text(text) || !savedText_ || *savedText_ != text;
  }
  if (!gridShown_) return false;
  // A condition text TCVN3 cannot hold is a change no file has; the save that
  // follows tells about it.
  std::string conditions;
  if (CurrentComponent_ == kComponentConditions && grid_.IsConditionBox() &&
      !txtDKKT->Tcvn3Text(conditions))
    return true;
  if (!GetGrid(CurrentComponent_)) return true;
  return !savedRecord_ || !(*savedRecord_ == record_);
}

void frmLuoiMatBang::ShowFileAgain() {
  if (textShown_) {
    SwitchToText(false);
  } else if (gridShown_) {
    SwitchToGrid();
  }
  // Another program's save may have been interrupted, leaving the file part
  // new, part earlier.
  NameEarlierCopies();
}

void frmLuoiMatBang::NameEarlierCopies() {
  if (const std::string left = EarlierCopiesNotice(EditorDataFile_); !left.empty())
    shell_.ShowMessage(left);
}

bool frmLuoiMatBang::MayWriteOverNewer(const std::string& file) {
  return hooks_.question &&
         hooks_.question(this, AppTitleText(), NewerFileText(U("lưới mặt bằng"), PathText(file)));
}

void frmLuoiMatBang::SwitchToGrid(const std::string* read) {
  if (EditorDataFile_.empty()) {
    // The grid shows the record, not the text: typed text is asked about first.
    // Ghi gives it a file, and the switch goes on as on any file.
    if (textShown_ && !MayDropEdits("chuyển sang \"Theo nhóm\"")) {
      SetTabSilently(1);
      return;
    }
    if (EditorDataFile_.empty()) {
      PutGrid(CurrentComponent_);
      return;
    }
  }
  if (textShown_ && !WriteText(EditorDataFile_, false)) {
    SetTabSilently(1);  // the text stays for the user to put right
    return;
  }
  // The file is read once: the check, the grid and the text shown when the
  // grid cannot take it all see the same bytes.
  std::string bytes;
  std::vector<std::string> lines;
  ReadRefusal why;
  const bool readable = read ? (bytes = *read, true) : ReportView::ReadShown(EditorDataFile_, bytes, why);
  std::string report;
  int errors;
  if (!readable || !LinesOfData(bytes, lines, &why)) {
    CheckReport unreadable(CheckReport::RuleKind::Dashes83, true);
    errors = unreadable.Unreadable(EditorDataFile_, why);
    report = unreadable.Take();
  } else {
    errors = CheckPlanLines(PlanFileKind::Network, shell_.Engine(), EditorDataFile_, lines, nullptr, report);
  }
  const std::string* text = readable ? &bytes : nullptr;
  if (errors > 0) {
    ShowReport(report);
    SetTabSilently(1);
    SwitchToText(true, text);
    return;
  }
  std::string message;
  if (!LoadFileQorv_BS(EditorDataFile_, bytes, lines, message)) {
    // A file the grid cannot hold whole is shown as text, with the reason.
    ShowReport(report + "\r\n" + message);
    SetTabSilently(1);
    SwitchToText(true, text);
    return;
  }
  PutGrid(CurrentComponent_);
  ShowReport(report);
}

void frmLuoiMatBang::SwitchToText(bool fallback, const std::string* read) {
  // The switch saves the grid: the text being typed into a cell goes with it,
  // or, refused, keeps the grid shown with the cell editor open on it.
  if (!fallback && !textShown_ && !gridView_->CommitOpenEditor()) {
    SetTabSilently(0);
    return;
  }
  // With no file the text view starts empty, and cells typed into the grid would
  // be lost on the way: they are asked about first. Ghi gives them a file, which
  // the text view then shows.
  if (EditorDataFile_.empty() && !textShown_ && gridShown_ &&
      !MayDropEdits("chuyển sang \"Theo thứ tự\"")) {
    SetTabSilently(0);
    return;
  }
  bool load = !EditorDataFile_.empty();
  if (!load) {
    rtbView->SetTcvn3Text({});
    savedText_.reset();
  } else if (!fallback) {
    if (!textShown_ && gridShown_ && !WriteRecord(EditorDataFile_, false)) {
      SetTabSilently(0);  // the grid stays
      return;
    }
  } else if (!FileExists(EditorDataFile_)) {
    // A fallback never replaces a file; where there is none, the record shown
    // in the grid becomes it.
    if (!textShown_ && gridShown_) {
      if (!WriteRecord(EditorDataFile_, true)) {
        SetTabSilently(0);
        return;
      }
    } else {
      rtbView->SetTcvn3Text({});
      savedText_.reset();
      load = false;
    }
  }
  if (load) {
    std::string bytes;
    ReadRefusal why;
    if (read ? (bytes = *read, true) : ReportView::ReadShown(EditorDataFile_, bytes, why)) {
      // Shown in its place before the text goes in: a view given its width
      // only afterwards would lay out every line of a long text again.
      ShowTextControls();
      if (QLayout* layout = rtbView->parentWidget()->layout()) layout->activate();
      rtbView->SetTcvn3Text(bytes);
      diskFile_.Set(EditorDataFile_, bytes);
      savedText_ = std::move(bytes);
    } else {
      rtbView->SetTcvn3Text({});
      diskFile_.Clear();
      savedText_.reset();
      if (why.error != ENOENT)
        Message(QString::fromStdU32String(Tcvn3ToU32(ReadRefusalMessage(EditorDataFile_, why))));
    }
  }
  ShowTextControls();
}

void frmLuoiMatBang::ShowTextControls() {
  gridView_->HideEditor();
  lstThanhPhan->hide();
  MSFGrid->hide();
  txtDKKT->hide();
  rtbView->show();
  textShown_ = true;
  SetTabSilently(1);
  UpdateTextCaret();
}

void frmLuoiMatBang::UpdateTextCaret() {
  Panels[1]->setText(U("Dòng: ") + QString::number(rtbView->CaretLine()));
  Panels[2]->setText(U("Cột: ") + QString::number(rtbView->CaretColumn()));
}

void frmLuoiMatBang::UpdateConditionCaret() {
  // Lines are counted by their line ends left of the caret, the column from
  // the last of them, over the whole text.
  const QTextCursor c = txtDKKT->textCursor();
  Panels[1]->setText(U("Dòng: ") + QString::number(c.blockNumber() + 1));
  Panels[2]->setText(U("Cột: ") + QString::number(c.positionInBlock() + 1));
}

// ---------------------------------------------------------------------------
// File menu

void frmLuoiMatBang::FileNew() {
  // The text being typed into a cell is taken before the name dialog takes the
  // focus from it, and is asked about with the rest.
  if (!gridView_->CommitOpenEditor()) return;
  // Nothing is written yet: the dialog does not ask about replacing the file, the
  // question below does, in the words of what will happen.
  const QString path = hooks_.newFileName ? hooks_.newFileName(this, PathText(shell_.Settings().pathOPEN),
                                                               FileDialogFilter(U(kDataFilter)))
                                          : QString();
  if (path.isEmpty()) return;
  if (!MayDropEdits("tạo tệp mới")) return;
  // The empty network would replace the file at the first save: ask first.
  if (QFileInfo::exists(path) &&
      !(hooks_.question &&
        hooks_.question(this, AppTitleText(),
                        WithEarlierCopies(U("Tệp ") + path +
                                              U(" đã có.\nTạo tệp mới sẽ thay nội dung của tệp này "
                                                "bằng lưới mới khi ghi. Tiếp tục?"),
                                          path))))
    return;
  SetFile(path.toStdString());
  record_.Clear();
  savedRecord_.reset();
  savedText_.reset();
  diskFile_.Clear();  // the new network replaces the file, as asked
  PutGrid(CurrentComponent_);
  rtbView->SetTcvn3Text({});
}

void frmLuoiMatBang::FileOpen() {
  if (!gridView_->CommitOpenEditor()) return;  // as for Tệp mới
  const QString path = hooks_.openFileName(this, PathText(shell_.Settings().pathOPEN),
                                           FileDialogFilter(U(kDataFilter)));
  if (path.isEmpty()) return;
  // Judged whole before anything is asked: a name that is there but cannot be
  // data, or that the editor cannot show, leaves the editor, its network and
  // its file as they were, unasked.
  const std::string file = path.toStdString();
  std::string bytes;
  ReadRefusal why;
  const bool read = ReportView::ReadShown(file, bytes, why);
  if (!read && !NothingThere(why)) {
    Message(QString::fromStdU32String(Tcvn3ToU32(ReadRefusalMessage(file, why))));
    return;
  }
  bool saved = false;
  if (!MayDropEdits("mở tệp khác", &saved)) return;
  SetFile(file);
  NameEarlierCopies();
  shell_.Settings().pathOPEN = QFileInfo(path).absolutePath().toStdString();
  shell_.SaveCurSetting();
  // The edits of the previous file were saved or let go.
  rtbView->hide();
  textShown_ = false;
  gridShown_ = false;
  savedRecord_.reset();
  savedText_.reset();
  diskFile_.Clear();
  SetTabSilently(0);
  // What was judged is what is shown, unless the answer's save may have
  // written that very file since.
  SwitchToGrid(read && !saved ? &bytes : nullptr);
}

bool frmLuoiMatBang::FileSave() {
  // A save takes the text being typed into a cell, as Enter would; a text the
  // cell refuses is told and nothing is written.
  if (!gridView_->CommitOpenEditor()) return false;
  // A network typed with no file yet is given its file as Ghi tên mới gives it.
  if (EditorDataFile_.empty()) {
    FileSaveAs();
    return !EditorDataFile_.empty();
  }
  return SaveShownView(true);
}

void frmLuoiMatBang::FileSaveAs() {
  if (!gridView_->CommitOpenEditor()) return;
  const QString path = hooks_.saveFileName(this, PathText(shell_.Settings().pathOPEN),
                                           FileDialogFilter(U(kDataFilter)), QString());
  if (path.isEmpty()) return;
  // The editor moves to the new file only once the file holds the shown view: a
  // write that fails leaves it on its own file, with its edits still unsaved.
  const std::string file = path.toStdString();
  if (textShown_ ? !WriteText(file, true) : gridShown_ && !WriteRecord(file, true)) return;
  SetFile(file);
  shell_.Settings().pathOPEN = QFileInfo(path).absolutePath().toStdString();
  shell_.SaveCurSetting();
}

void frmLuoiMatBang::closeEvent(QCloseEvent* event) {
  if (!ownerClosing_ && !gridView_->CommitOpenEditor()) {
    event->ignore();  // the refused text stays in the cell editor to put right
    return;
  }
  gridView_->HideEditor();
  if (!ownerClosing_) {
    // A network on a file is saved as the window closes. Work typed with no file
    // has nowhere to go unless the user names one: it is asked about.
    const bool mayClose =
        EditorDataFile_.empty()
            ? MayDropEdits("đóng cửa sổ")
            : SaveShownView(false) ||
                  (hooks_.question &&
                   hooks_.question(this, AppTitleText(),
                                   U("Tệp chưa được ghi. Vẫn đóng cửa sổ và bỏ các thay đổi?")));
    if (!mayClose) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

bool frmLuoiMatBang::HasUnsavedChanges() {
  if (!isVisible()) return false;
  gridView_->HideEditor();
  if (textShown_) {
    std::string text;
    if (!rtbView->Tcvn3Text(text)) return true;  // typed text no file can hold yet
    return savedText_ ? *savedText_ != text : !text.empty();
  }
  if (!gridShown_) return false;
  if (!GetGrid(CurrentComponent_)) return true;
  if (savedRecord_) return !(*savedRecord_ == record_);
  PlanNetworkRecord empty;
  empty.Clear();
  return !(record_ == empty);
}

bool frmLuoiMatBang::MayDropEdits(const char* beforeUtf8, bool* saved) {
  if (saved) *saved = false;
  // The text being typed into a cell is work too: taken as Enter would take it,
  // it is asked about with the rest (and Ghi saves it); refused, it stays in the
  // cell editor to put right and nothing goes on.
  if (!gridView_->CommitOpenEditor()) return false;
  if (!HasUnsavedChanges()) return true;
  const SaveAnswer answer =
      hooks_.saveQuestion
          ? hooks_.saveQuestion(this, AppTitleText(),
                                UnsavedChangesText(U("Lưới mặt bằng"), PathText(EditorDataFile_),
                                                   U(beforeUtf8)))
          : SaveAnswer::Cancel;
  if (answer == SaveAnswer::Discard) return true;
  if (answer == SaveAnswer::Cancel) return false;
  if (saved) *saved = true;
  return FileSave();
}

bool frmLuoiMatBang::ProgramMayEnd() { return MayDropEdits("thoát chương trình"); }

bool frmLuoiMatBang::eventFilter(QObject* watched, QEvent* event) {
  if (watched == owner_) {
    // The main window shown again is a program that goes on.
    if (event->type() == QEvent::Show) ownerClosing_ = false;
    // The program ends: the editor goes with it without its closing save, after
    // asking about changes it would lose; the user may save them or stay.
    if (event->type() == QEvent::Close) {
      // Once answered, this closing is not asked about again: the same event
      // can come here a second time, when a filter is added to the main window
      // while the question is up (its menu bar does so after Alt, as in Alt+F4).
      if (ownerClosing_) return QMainWindow::eventFilter(watched, event);
      if (!ProgramMayEnd()) {
        event->ignore();
        return true;
      }
      ownerClosing_ = true;
      // The main window may still keep the program open (its own text asked about
      // after this); the editor then closes with its own saving again.
      QTimer::singleShot(0, this, [this] {
        if (owner_ && owner_->isVisible()) ownerClosing_ = false;
      });
    }
  } else if (txtDKKT && (watched == txtDKKT || watched == txtDKKT->viewport())) {
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyRelease)
      UpdateConditionCaret();
  }
  return QMainWindow::eventFilter(watched, event);
}

void frmLuoiMatBang::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible()) return;
  // Text being typed into a cell is a change of the user's too.
  if (gridView_->EditorVisible() || !diskFile_.NewerBytes(EditorDataFile_) ||
      ViewDiffersFromFile())
    return;
  ShowFileAgain();
}

// ---------------------------------------------------------------------------
// Options

void frmLuoiMatBang::ShowNetworkOptions() {
  const ShellSettings& s = shell_.Settings();
  txtDoLechGH->setText(QString::fromStdString(FormatNumber(s.mbDolechGH, "0.0")));
  txtHo->setText(QString::fromStdString(GeneralNumber(s.HoBS)));
  cmbKo->setCurrentIndex(0);
  if (s.KoBS == 0.9999) {
    cmbQChieu->setCurrentIndex(0);
    cmbKo->setCurrentIndex(0);
  } else if (s.KoBS == 0.9996) {
    cmbQChieu->setCurrentIndex(0);
    cmbKo->setCurrentIndex(1);
  } else if (s.KoBS == 1) {
    cmbQChieu->setCurrentIndex(1);
  } else if (s.KoBS == 0) {
    cmbQChieu->setCurrentIndex(2);
  } else {
    cmbQChieu->setCurrentIndex(-1);
  }
  // The zone list is for "VN 2000" only; with no system chosen it stays as it was.
  if (cmbQChieu->currentIndex() >= 0) koEnabled_ = cmbQChieu->currentIndex() == 0;
  cmbKo->setEnabled(koEnabled_);
  if (s.ppTinhMB == 2) optPPT[0]->setChecked(true);
  else if (s.ppTinhMB == 1) optPPT[1]->setChecked(true);
  const bool free = optPPT[1]->isChecked();
  lblDoLechGH->setEnabled(free);
  txtDoLechGH->setEnabled(free);
  lblDVDL->setEnabled(free);
  if (s.HC_Elip != 0) {
    chkElip->setChecked(true);
    if (s.HC_Elip == 1) optElip[0]->setChecked(true);
    else if (s.HC_Elip == 2) optElip[1]->setChecked(true);
  } else {
    chkElip->setChecked(false);
  }
  optElip[0]->setEnabled(chkElip->isChecked());
  optElip[1]->setEnabled(chkElip->isChecked());
  chkMatPhang->setChecked(s.HC_MP == 1);
}

bool frmLuoiMatBang::ApplyNetworkOptions() {
  const std::optional<double> height = txtHo->Take();
  if (!height) return false;
  // Only a free network uses the limit: a constrained one is not stopped by its
  // greyed box, whose refused text leaves the stored limit as it was.
  const std::optional<double> limit = txtDoLechGH->TakeWhereUsed(shell_.Settings().mbDolechGH);
  if (!limit) return false;
  ShellSettings& s = shell_.Settings();
  EngineOptions& o = shell_.Engine().Options;
  s.HoBS = *height;
  switch (cmbQChieu->currentIndex()) {
    case 0:
      if (cmbKo->currentIndex() == 0) s.KoBS = 0.9999;
      else if (cmbKo->currentIndex() == 1) s.KoBS = 0.9996;
      break;
    case 1: s.KoBS = 1; break;
    case 2: s.KoBS = 0; break;
    default: break;  // no system chosen: the factor stays
  }
  o.NetworkType = 2;
  if (optPPT[0]->isChecked()) s.ppTinhMB = 2;
  else if (optPPT[1]->isChecked()) s.ppTinhMB = 1;
  if (!chkElip->isChecked()) s.HC_Elip = 0;
  else if (optElip[0]->isChecked()) s.HC_Elip = 1;
  else if (optElip[1]->isChecked()) s.HC_Elip = 2;
  s.HC_MP = chkMatPhang->isChecked() ? 1 : 0;
  s.mbDolechGH = LeadingValue(FormatNumber(*limit, "0.0"));
  o.DeviationLimit = s.mbDolechGH;
  o.AdjustMethod = s.ppTinhMB;
  o.ProjectionHeight = s.HoBS;
  o.ScaleFactorK0 = s.KoBS;
  o.HC_Elip = s.HC_Elip;
  o.HC_MP = s.HC_MP;
  return true;
}

// ---------------------------------------------------------------------------
// Jobs

JobOutcome frmLuoiMatBang::RunEditorJob(JobSteps steps, bool applyOptions) {
  // The text being typed into a cell goes in first, through the path of a save:
  // refused, it is told and the job does not run.
  if (!gridView_->CommitOpenEditor()) return JobOutcome::Refused;
  gridView_->HideEditor();
  if (applyOptions) {
    if (!ApplyNetworkOptions()) return JobOutcome::Refused;
    // The settings the engine mirrors (number format, reductions) go in too.
    steps.copyOptions = [](ShellSettings&, EngineOptions& o) { o.NetworkType = 2; };
  }
  if (!SaveShownView(false)) return JobOutcome::CheckFailed;
  steps.showReport = [this](const std::string& report) { ShowReport(report); };
  steps.showInputOnErrors = false;  // the editor shows its own file
  return RunJob(shell_, EditorDataFile_, steps);
}

JobOutcome frmLuoiMatBang::CheckErrors() {
  JobSteps steps;
  steps.check = [](EngineState& s, const std::string& path, std::string& report) {
    return CheckPlanNetworkFile(s, path, report);
  };
  return RunEditorJob(std::move(steps), false);
}

JobOutcome frmLuoiMatBang::Diagram() {
  JobSteps steps;
  steps.check = [](EngineState& s, const std::string& path, std::string& report) {
    return CheckPlanNetworkFile(s, path, report, true);
  };
  const JobOutcome outcome = RunEditorJob(std::move(steps), true);
  if (outcome == JobOutcome::Checked && drawNetworkDiagram_) drawNetworkDiagram_(EditorDataFile_);
  return outcome;
}

JobOutcome frmLuoiMatBang::Preliminary() {
  JobSteps steps;
  // This job makes the approximate coordinates: the check leaves them out.
  steps.check = [](EngineState& s, const std::string& path, std::string& report) {
    return CheckPlanNetworkFile(s, path, report);
  };
  steps.job = [this](EngineState& s, Library&, Host& host, const std::string& path) {
    return PreliminaryJob(prelim_, s, host, path);
  };
  return RunEditorJob(std::move(steps), true);
}

JobOutcome frmLuoiMatBang::Adjust() {
  JobSteps steps;
  steps.check = [](EngineState& s, const std::string& path, std::string& report) {
    return CheckPlanNetworkFile(s, path, report, true);
  };
  steps.job = AdjustJob;
  return RunEditorJob(std::move(steps), true);
}

void frmLuoiMatBang::MakeKhaiLuocWordFile() { SendResultToWord(shell_, EditorDataFile_, "KL"); }

void frmLuoiMatBang::MakeBSaiWordFile() { SendResultToWord(shell_, EditorDataFile_, "BS"); }

// ---------------------------------------------------------------------------
// Wiring

void InstallPlanEditor(frmRA2005& w, frmLuoiMatBang::DiagramFn drawNetworkDiagram) {
  ShellServices& shell = w;
  w.SetJobHandler(frmRA2005::Job::LuoiMatBang,
                  [&shell, &w, drawNetworkDiagram, slot = QPointer<frmLuoiMatBang>()]() mutable {
                    if (!slot) slot = new frmLuoiMatBang(shell, w.Hooks(), drawNetworkDiagram);
                    if (!slot->isVisible()) {
                      slot->Load();
                      slot->move(w.geometry().center() - slot->rect().center());
                    }
                    slot->show();
                    slot->raise();
                    slot->activateWindow();
                  });
}

}  // namespace qv
