#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "../../../common/save/tests/save_fixture.h"
#include "../../../common/tests/read_only_folder.h"
#include "../../../desktop/tests/wait_for.h"
#include "commands.h"
#include "display.h"
#include "drawing_dialogs.h"
#include "frmplotconfig.h"
#include "numtext.h"
#include "plot_print.h"
#include "qt_canvas.h"
#include "resultpath.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

class MessageHost : public NullDrawingHost {
 public:
  void ShowMessage(const std::string& text, const std::string& = {}) override {
    messages.push_back(text);
  }
  std::vector<std::string> messages;
};

constexpr Rgb kBack = MakeRgb(0, 0, 0);

// A drawing shown on a 400 x 300 picture (302 pixels high with the two rows left
// out), its lines in layer 0's white.
class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d.InitKestDrawing());
    image.fill(Qt::black);
    picture = std::make_unique<QtCanvas>(&image);
    d.Display.Picture = picture.get();
    d.Display.BackColor = kBack;
    d.Display.SetScreenSize(400, 302);
    ASSERT_TRUE(dir.isValid());
    PlotPrinter().setOutputFileName(QString());
  }
  void TearDown() override { d.Display.Picture = nullptr; }

  void Line(double x1, double y1, double x2, double y2) {
    d.DefObjToLayer(kLine, 1, kLinetypeContinuous, 256);
    d.DefPoint1 = {x1, y1, 0};
    d.DefPoint2 = {x2, y2, 0};
    d.AddEnt(kLine, 0);
  }
  // The print menu's start without its dialog: the view kept, the plot window
  // (x1, y1)-(x2, y2), the layout computed on the program's printer.
  std::string Prepare(uint8_t areaMode, int16_t fit, double x1 = 0, double y1 = 0, double x2 = 0,
                      double y2 = 0) {
    ZoomCmd(d, "Extents");
    const ViewRecord& v = d.Display.CurrentView;
    d.PrintView = {v.CentreX, v.CentreY, v.Height, v.Width};
    core.State.CurrentCommand = "Plot";
    d.DefPoint1 = {x1, y1, 0};
    d.DefPoint2 = {x2, y2, 0};
    d.PlotSettings.AreaMode = areaMode;
    d.PlotSettings.Fit = fit;
    return ComputePlotLayout(d, PlotPrinter());
  }
  QString PdfPath() const { return dir.filePath(QStringLiteral("plot.pdf")); }
  // The plot dialog shown and active over the drawing at 1 = 1, printing to
  // PdfPath(), its scale boxes typed `print` = `drawing` as a user changes them.
  std::unique_ptr<FrmPlotConfig> DialogWithScale(const char* print, const char* drawing) {
    host.messages.clear();
    d.PlotSettings.PrintUnits = d.PlotSettings.DrawingUnits = 1;
    EXPECT_EQ(Prepare(1, 0), "");
    core.State.CommandOption = "Show";
    PlotPrinter().setOutputFileName(PdfPath());
    auto dialog = std::make_unique<FrmPlotConfig>(ctx, PlotPrinter());
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    for (auto [box, text] : {std::pair{dialog->txtPrintUnits, print}, std::pair{dialog->txtDrawingUnits, drawing}}) {
      box->setText(QString::fromUtf8(text));
      box->setModified(true);
    }
    return dialog;
  }

  MessageHost host;
  Drawing d{&host};
  CommandCore core{d, nullptr, nullptr, nullptr};
  DrawingDialogContext ctx{d, core, nullptr, {}};
  QImage image{400, 302, QImage::Format_RGB32};
  std::unique_ptr<QtCanvas> picture;
  QTemporaryDir dir;
};

// Columns of a page holding dark pixels, grouped into runs: the centre of each run.
std::vector<double> DarkColumns(const QImage& page) {
  std::vector<bool> dark(page.width() + 1, false);
  for (int y = 0; y < page.height(); ++y) {
    const uchar* row = page.constScanLine(y);
    for (int x = 0; x < page.width(); ++x)
      if (row[x] < 128) dark[x] = true;
  }
  std::vector<double> centres;
  int start = -1;
  for (int x = 0; x < static_cast<int>(dark.size()); ++x) {
    if (dark[x] && start < 0) start = x;
    if (!dark[x] && start >= 0) {
      centres.push_back((start + x - 1) / 2.0);
      start = -1;
    }
  }
  return centres;
}

// The page of a PDF file as poppler's rasteriser renders it at `dpi`, in grey levels
// without smoothing (its path `stem` + ".pgm"); a null image when it could not be.
QImage RenderedPage(const QString& pdftoppm, const QString& pdf, const QString& stem, int dpi) {
  const QStringList args{"-r", QString::number(dpi), "-gray", "-aa", "no", "-aaVector", "no",
                         "-singlefile", pdf, stem};
  if (QProcess::execute(pdftoppm, args) != 0) return {};
  QImageReader::setAllocationLimit(1024);  // a whole page at 600 dpi
  return QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// The box around every dark pixel of a rendered page, and for each of its sides
// (left, bottom, right, top) the pixels between its corners where neither the
// side's own row or column nor the one next to it inside the box is dark.
struct InkedBox {
  QRect box;
  std::array<int, 4> gaps{};
};

InkedBox InkOf(const QImage& page) {
  const auto dark = [&page](int x, int y) { return page.constScanLine(y)[x] < 128; };
  InkedBox ink;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (dark(x, y)) ink.box |= QRect(x, y, 1, 1);
  const QRect& b = ink.box;
  if (b.width() < 3 || b.height() < 3) return ink;
  for (int y = b.top() + 1; y < b.bottom(); ++y) {
    ink.gaps[0] += !dark(b.left(), y) && !dark(b.left() + 1, y);
    ink.gaps[2] += !dark(b.right(), y) && !dark(b.right() - 1, y);
  }
  for (int x = b.left() + 1; x < b.right(); ++x) {
    ink.gaps[1] += !dark(x, b.bottom()) && !dark(x, b.bottom() - 1);
    ink.gaps[3] += !dark(x, b.top()) && !dark(x, b.top() + 1);
  }
  return ink;
}

// The straight strokes of a PDF file and the boxes of its clipping paths, in
// millimetres from the lower-left corner of its page: every page-content stream
// inflated and its path operators followed through the current transformation matrix
// (q, Q, cm, m, l, re, S, W). What the printer was asked to draw, read without
// rounding.
struct Stroke {
  double x1, y1, x2, y2;
};

struct PdfPage {
  std::vector<Stroke> strokes;
  std::vector<QRectF> clips;  // x right, y up
  std::optional<QTransform> device;  // the first matrix: the printer's pixels onto the page
};

PdfPage ReadPdfPage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray pdf = file.readAll();
  struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Matrix Then(const Matrix& n) const {  // this matrix, then n
      return {a * n.a + b * n.c, a * n.b + b * n.d, c * n.a + d * n.c,
              c * n.b + d * n.d, e * n.a + f * n.c + n.e, e * n.b + f * n.d + n.f};
    }
  };
  constexpr double kMm = 25.4 / 72;
  PdfPage page;
  for (qsizetype at = 0; (at = pdf.indexOf("stream", at)) >= 0; at += 6) {
    if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
    const qsizetype dict = pdf.lastIndexOf("obj", at);
    const QByteArray header = pdf.mid(dict, at - dict);
    if (!header.contains("/FlateDecode") || header.contains("/Subtype") ||
        header.contains("/Length1"))
      continue;  // not a page's content: fonts, images
    qsizetype begin = at + 6;
    if (pdf[begin] == '\r') ++begin;
    if (pdf[begin] == '\n') ++begin;
    const qsizetype end = pdf.indexOf("endstream", begin);
    // qUncompress wants the inflated size in front: a hint, it grows as needed.
    QByteArray packed(4, '\0');
    packed[1] = 1;
    packed += pdf.mid(begin, end - begin);
    const QByteArray content = qUncompress(packed);

    Matrix ctm;
    std::vector<Matrix> saved;
    std::vector<double> operands;
    std::vector<std::pair<double, double>> pathPoints;
    auto point = [&](double x, double y) {
      return std::pair{(ctm.a * x + ctm.c * y + ctm.e) * kMm, (ctm.b * x + ctm.d * y + ctm.f) * kMm};
    };
    for (qsizetype i = 0; i < content.size();) {
      const char ch = content[i];
      if (std::isspace(static_cast<unsigned char>(ch)) || std::strchr("[]<>{}", ch)) {
        ++i;
        continue;
      }
      if (ch == '(') {  // a string, skipped
        int depth = 0;
        for (; i < content.size(); ++i) {
          if (content[i] == '\\') ++i;
          else if (content[i] == '(') ++depth;
          else if (content[i] == ')' && --depth == 0) break;
        }
        ++i;
        continue;
      }
      qsizetype j = i + 1;
      while (j < content.size() && !std::isspace(static_cast<unsigned char>(content[j])) &&
             !std::strchr("[]<>{}()/", content[j]))
        ++j;
      const QByteArray token = content.mid(i, j - i);
      i = j;
      if (ch == '/') continue;  // a name
      bool number = false;
      const double v = token.toDouble(&number);
      if (number) {
        operands.push_back(v);
        continue;
      }
      const size_t n = operands.size();
      if (token == "q") {
        saved.push_back(ctm);
      } else if (token == "Q" && !saved.empty()) {
        ctm = saved.back();
        saved.pop_back();
      } else if (token == "cm" && n >= 6) {
        const double* m = &operands[n - 6];
        ctm = Matrix{m[0], m[1], m[2], m[3], m[4], m[5]}.Then(ctm);
        if (!page.device)
          page.device = QTransform(ctm.a * kMm, ctm.b * kMm, ctm.c * kMm, ctm.d * kMm, ctm.e * kMm, ctm.f * kMm);
      } else if (token == "m" && n >= 2) {
        pathPoints.assign(1, point(operands[n - 2], operands[n - 1]));
      } else if (token == "l" && n >= 2) {
        pathPoints.push_back(point(operands[n - 2], operands[n - 1]));
      } else if (token == "re" && n >= 4) {
        const double* r = &operands[n - 4];
        pathPoints.assign({point(r[0], r[1]), point(r[0] + r[2], r[1]), point(r[0] + r[2], r[1] + r[3]),
                           point(r[0], r[1] + r[3]), point(r[0], r[1])});
      } else if (token == "S") {
        for (size_t k = 1; k < pathPoints.size(); ++k)
          page.strokes.push_back({pathPoints[k - 1].first, pathPoints[k - 1].second,
                                  pathPoints[k].first, pathPoints[k].second});
        pathPoints.clear();
      } else if (token == "W" || token == "W*") {
        double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
        for (const auto& [x, y] : pathPoints) {
          x1 = std::min(x1, x);
          y1 = std::min(y1, y);
          x2 = std::max(x2, x);
          y2 = std::max(y2, y);
        }
        if (!pathPoints.empty()) page.clips.push_back(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
      } else if (token == "n" || token == "f" || token == "f*") {
        pathPoints.clear();
      }
      operands.clear();
    }
  }
  return page;
}

// Printing at 1 mm to the unit, with one line of the drawing lying far away (none,
// 20, 200 and 2 000 km): the far line makes the virtual space coarser, never the
// printed scale.
class PlotScaleTest : public PlotTest, public ::testing::WithParamInterface<double> {};

TEST_P(PlotScaleTest, PrintsToScaleInBlackAndPutsViewAndPaletteBack) {
  // Two ticks 100 drawing units apart, 20 long.
  Line(0, 0, 0, 20);
  Line(100, 0, 100, 20);
  if (const double far = GetParam(); far > 0) Line(far, 0, far, 1);
  d.PlotSettings.Units = 6;
  d.PlotSettings.PrintUnits = 1;
  d.PlotSettings.DrawingUnits = 1;
  ASSERT_EQ(Prepare(3, 0, -10, -10, 110, 30), "");
  const auto palette = d.ColorPalette;
  const ViewRecord view = d.Display.CurrentView;
  PlotPrinter().setOutputFileName(PdfPath());

  RunPlotCommand("Plot", ctx);

  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(core.State.CurrentCommand, "End");
  EXPECT_EQ(core.State.CommandOption, "");
  EXPECT_EQ(d.ColorPalette, palette);
  EXPECT_EQ(d.Display.BackColor, kBack);
  EXPECT_EQ(d.Display.CurrentView.CentreX, view.CentreX);
  EXPECT_EQ(d.Display.CurrentView.Height, view.Height);
  EXPECT_EQ(d.Display.ScreenHeight, 300);
  ASSERT_TRUE(QFile::exists(PdfPath()));

  // The ticks as the PDF draws them: 100 mm apart and 20 mm long, within 0.02 %
  // of the stated scale (a hundredth of a millimetre is half a pixel at 1200 dpi).
  std::vector<Stroke> ticks;
  for (const Stroke& st : ReadPdfPage(PdfPath()).strokes)
    if (std::abs(st.x1 - st.x2) < 1e-6 && st.x1 > -1 && st.x1 < 1000) ticks.push_back(st);
  ASSERT_EQ(ticks.size(), 2u);
  std::sort(ticks.begin(), ticks.end(), [](const Stroke& a, const Stroke& b) { return a.x1 < b.x1; });
  EXPECT_NEAR(ticks[1].x1 - ticks[0].x1, 100, 0.02);
  for (const Stroke& t : ticks) EXPECT_NEAR(std::abs(t.y2 - t.y1), 20, 0.02);

  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed: the PDF was not rendered";
  const QImage page = RenderedPage(pdftoppm, PdfPath(), dir.filePath(QStringLiteral("page")), 600);
  ASSERT_FALSE(page.isNull());
  const std::vector<double> dark = DarkColumns(page);  // black on white paper
  ASSERT_EQ(dark.size(), 2u);
  EXPECT_NEAR(dark[1] - dark[0], 100 / 25.4 * 600, 4);  // 100 mm at 600 dpi
}

INSTANTIATE_TEST_SUITE_P(FarLine, PlotScaleTest, ::testing::Values(0.0, 20e3, 200e3, 2000e3),
                         [](const ::testing::TestParamInfo<double>& p) {
                           return p.param == 0 ? std::string("None")
                                               : std::to_string(static_cast<int>(p.param / 1000)) + "km";
                         });

TEST_F(PlotTest, FailedPrintIsReportedAndLeavesPaletteAndViewAsTheyWere) {
  Line(0, 0, 10, 10);
  ASSERT_EQ(Prepare(1, -1), "");
  const auto palette = d.ColorPalette;
  const ViewRecord view = d.Display.CurrentView;
  PlotPrinter().setOutputFileName(dir.filePath(QStringLiteral("no such folder/plot.pdf")));

  RunPlotCommand("Plot", ctx);

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find(T("Không in được")), std::string::npos);
  EXPECT_EQ(d.ColorPalette, palette);
  EXPECT_EQ(d.Display.BackColor, kBack);
  EXPECT_EQ(d.Display.CurrentView.Width, view.Width);
  EXPECT_EQ(core.State.CurrentCommand, "End");
}

// A print to a file that cannot be written names the file, and the name is let go:
// the next print asks for a file name again instead of failing at once on the same
// one.
TEST_F(PlotTest, FailedPrintToAFileNamesItAndTheNextPrintAsksForANameAgain) {
  Line(0, 0, 10, 10);
  ASSERT_EQ(Prepare(1, -1), "");
  ASSERT_EQ(PlotPrinter().outputFormat(), QPrinter::PdfFormat);
  const QString locked = dir.filePath(QString::fromUtf8("bản in"));
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString refused = locked + QString::fromUtf8("/lưới.pdf");
  QStringList answers{refused, PdfPath()};
  int asked = 0;
  ctx.saveFileName = [&](QWidget*, const QString& filter, const QString& suffix) {
    ++asked;
    EXPECT_EQ(filter, QStringLiteral("*.pdf (*.pdf)"));
    EXPECT_EQ(suffix, QStringLiteral("pdf"));
    return answers.isEmpty() ? QString() : answers.takeFirst();
  };
  {
    test::ReadOnlyFolder lock(locked.toStdString());
    RunPlotCommand("Plot", ctx);
  }
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(Tcvn3ToUtf8(host.messages[0]),
            "Không in được bản vẽ: không ghi được tệp: " +
                Tcvn3ToUtf8(PathForMessage(refused.toStdString())) + " (không có quyền ghi)");
  EXPECT_FALSE(QFile::exists(refused));
  EXPECT_EQ(core.State.CurrentCommand, "End");

  RunPlotCommand("Plot", ctx);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(QFile::exists(PdfPath()));
}

// The names a folder holds, hidden ones too.
QStringList NamesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WholePdf(const QByteArray& pdf) { return pdf.startsWith("%PDF-") && pdf.trimmed().endsWith("%%EOF"); }

// The temporary folder of this process (TMPDIR) while this lives.
class TemporaryFolderAt {
 public:
  explicit TemporaryFolderAt(const QString& folder)
      : had_(qEnvironmentVariableIsSet("TMPDIR")), kept_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", QFile::encodeName(folder));
  }
  ~TemporaryFolderAt() {
    if (had_) qputenv("TMPDIR", kept_);
    else qunsetenv("TMPDIR");
  }
  TemporaryFolderAt(const TemporaryFolderAt&) = delete;
  TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

 private:
  bool had_;
  QByteArray kept_;
};

// A PDF printed from the plot command, a first time and again under the name the
// dialog keeps: each time the file holds a whole PDF, nothing else is left beside it
// or in the temporary folder, and the printer keeps the name for the next print.
TEST_F(PlotTest, PrintToAFileLeavesTheWholePdfAndNothingBesideIt) {
  Line(0, 0, 10, 10);
  ASSERT_EQ(Prepare(1, -1), "");
  const QString tmp = dir.filePath(QStringLiteral("tmp")), out = dir.filePath(QString::fromUtf8("bản in"));
  ASSERT_TRUE(QDir().mkpath(tmp) && QDir().mkpath(out));
  const TemporaryFolderAt temporary(tmp);
  const QString pdf = out + QStringLiteral("/NET.PDF");
  PlotPrinter().setOutputFileName(pdf);
  for (int print = 1; print <= 2; ++print) {
    SCOPED_TRACE("print " + std::to_string(print));
    RunPlotCommand("Plot", ctx);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(PlotPrinter().outputFileName(), pdf);
    EXPECT_EQ(NamesIn(out), QStringList{QStringLiteral("NET.PDF")});
    EXPECT_EQ(NamesIn(tmp), QStringList{});
    EXPECT_TRUE(WholePdf(Bytes(pdf)));
    Line(0, 10, 10, 0);
  }
}

// Makes every later write of the calling thread of a file's bytes fail as on a full
// disk. The few bytes the system's libraries write for themselves still go (a
// sanitizer probes memory through a pipe, and stops the program where that fails).
bool FailWritesOfFiles() {
  using savetest::kArch;
  if (kArch == 0) return false;
  const uint32_t count = offsetof(seccomp_data, args) + 2 * sizeof(uint64_t);  // its low half
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, count),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 256, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}
std::atomic<int> gDiskFull{0};  // 1 once the writes fail, -1 where the system refused
void FillTheDisk() {
  if (gDiskFull == 0) gDiskFull = FailWritesOfFiles() ? 1 : -1;
}

// A print over an earlier PDF that cannot be saved leaves the earlier PDF as it was,
// nothing beside it and nothing in the temporary folder, and names the file and why:
// the output file's disk full (the writes of its save fail as on a full disk), the
// temporary folder's disk full (the writes of the print fail), a temporary folder
// its user may not write. The name is let go, as for any file that could not be
// written. A full disk is made in a thread of its own, which takes the failing
// writes with it when it ends.
TEST_F(PlotTest, PrintThatCannotBeSavedKeepsTheEarlierPdfAndSaysWhy) {
  Line(0, 0, 10, 10);
  ASSERT_EQ(Prepare(1, -1), "");
  const QString tmp = dir.filePath(QStringLiteral("tmp")), out = dir.filePath(QString::fromUtf8("bản in"));
  ASSERT_TRUE(QDir().mkpath(tmp) && QDir().mkpath(out));
  const TemporaryFolderAt temporary(tmp);
  const QString pdf = out + QString::fromUtf8("/lưới khống chế.pdf");
  PlotPrinter().setOutputFileName(pdf);
  RunPlotCommand("Plot", ctx);
  ASSERT_TRUE(host.messages.empty());
  const QByteArray earlier = Bytes(pdf);
  ASSERT_TRUE(WholePdf(earlier));
  Line(0, 10, 10, 0);  // the next print differs

  enum class Fault { kOutputDiskFull, kTemporaryDiskFull, kTemporaryFolderLocked };
  const std::string tmpNamed = Tcvn3ToUtf8(PathForMessage(tmp.toStdString()));
  const struct {
    const char* what;
    Fault fault;
    std::string reason;
  } cases[] = {
      {"temporary folder locked", Fault::kTemporaryFolderLocked,
       "không ghi được bản in tạm vào thư mục " + tmpNamed + ": không có quyền ghi"},
      {"temporary folder's disk full", Fault::kTemporaryDiskFull,
       "không ghi được bản in tạm vào thư mục " + tmpNamed},
      {"output file's disk full", Fault::kOutputDiskFull, "ổ đĩa hết chỗ trống"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    PlotPrinter().setOutputFileName(pdf);
    if (c.fault == Fault::kTemporaryFolderLocked) {
      test::ReadOnlyFolder lock(tmp.toStdString());
      RunPlotCommand("Plot", ctx);
    } else {
      gDiskFull = 0;
      if (c.fault == Fault::kOutputDiskFull) gSaveStepForTest = [](const char*) { FillTheDisk(); };
      std::thread print([&] {
        if (c.fault == Fault::kTemporaryDiskFull) FillTheDisk();
        RunPlotCommand("Plot", ctx);
      });
      print.join();
      gSaveStepForTest = nullptr;
      if (gDiskFull < 0) GTEST_SKIP() << "this system lets no test make a call fail";
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(Tcvn3ToUtf8(host.messages[0]), "Không in được bản vẽ: không ghi được tệp: " +
                                                 Tcvn3ToUtf8(PathForMessage(pdf.toStdString())) + " (" +
                                                 c.reason + ")");
    EXPECT_EQ(Bytes(pdf), earlier);
    EXPECT_EQ(NamesIn(out), QStringList{QString::fromUtf8("lưới khống chế.pdf")});
    EXPECT_EQ(NamesIn(tmp), QStringList{});
    EXPECT_EQ(PlotPrinter().outputFileName(), QString());
  }
}

// A drawing whose outermost figure is a frame, as a network diagram's is, at the
// plane coordinates of a network, printed fitted to the page from its extents, from
// limits or a window lying on the frame, on pages of several sizes: the frame lies on
// the plot area's edges, and with it on the page's left and bottom edges and on its
// right or top one. What the printer is asked to draw holds the four sides inside
// the clip and inside the printable page, by half a pixel of the printer's at least,
// at the size the fitted scale gives them (paper over sheet); the page rendered at
// 100 and 150 dpi shows every side of the frame whole.
TEST_F(PlotTest, FittedPrintShowsEverySideOfAFrameOnThePlotAreasEdges) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed: the page cannot be rendered";
  QPrinter& printer = PlotPrinter();
  const QPageLayout kept = printer.pageLayout();
  struct Frame {
    const char* what;
    double width, height;  // metres
  };
  struct Case {
    Frame frame;
    uint8_t areaMode;
    QPageSize::PageSizeId page;
    QPageLayout::Orientation orientation;
  };
  const Frame wide{"wide", 2300, 2232.475772}, tall{"tall", 1234.5, 2987.25};
  std::vector<Case> cases;
  for (const Frame& f : {wide, tall}) {
    for (const uint8_t mode : {1, 2, 3}) cases.push_back({f, mode, QPageSize::A4, QPageLayout::Portrait});
    cases.push_back({f, 1, QPageSize::A4, QPageLayout::Landscape});
    cases.push_back({f, 1, QPageSize::A3, QPageLayout::Portrait});
    cases.push_back({f, 1, QPageSize::Letter, QPageLayout::Portrait});
  }
  const char* const areas[] = {"", "Extend", "Limmits", "Cửa sổ"};
  for (const Case& c : cases) {
    const Frame& f = c.frame;
    const std::string what = std::string(f.what) + " frame, " + areas[c.areaMode] + ", " +
                             QPageSize::name(c.page).toStdString() +
                             (c.orientation == QPageLayout::Landscape ? " landscape" : "");
    printer.setPageSize(QPageSize(c.page));
    printer.setPageOrientation(c.orientation);
    d.InitKestDrawing();
    const double x0 = 562950, y0 = 2344050, x1 = x0 + f.width, y1 = y0 + f.height;
    Line(x0, y0, x1, y0);
    Line(x1, y0, x1, y1);
    Line(x1, y1, x0, y1);
    Line(x0, y1, x0, y0);
    Line(x0 + f.width / 4, y0 + f.height / 3, x1 - f.width / 5, y1 - f.height / 7);
    d.Display.LimMinX = x0;
    d.Display.LimMinY = y0;
    d.Display.LimMaxX = x1;
    d.Display.LimMaxY = y1;
    ASSERT_EQ(Prepare(c.areaMode, -1, x0, y0, x1, y1), "") << what;
    QFile::remove(PdfPath());
    printer.setOutputFileName(PdfPath());
    ASSERT_EQ(PrintDrawingToPlotter(d, printer), "") << what;
    RestorePlotView(d);
    const PlotSettingsRecord& p = d.PlotSettings;
    ASSERT_EQ(p.Units, 6);
    const double widthMm = f.width * p.PaperWidth / p.SheetWidth;
    const double heightMm = f.height * p.PaperHeight / p.SheetHeight;
    {
      SCOPED_TRACE(what + ", as the printer was asked");
      const PdfPage pdf = ReadPdfPage(PdfPath());
      double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
      for (const Stroke& st : pdf.strokes) {
        if (std::abs(st.x1 - st.x2) < 1e-6) {
          left = std::min(left, st.x1);
          right = std::max(right, st.x1);
        }
        if (std::abs(st.y1 - st.y2) < 1e-6) {
          bottom = std::min(bottom, st.y1);
          top = std::max(top, st.y1);
        }
      }
      EXPECT_NEAR(right - left, widthMm, 0.1);
      EXPECT_NEAR(top - bottom, heightMm, 0.1);
      // A line one pixel of the printer's wide, centred on a side, lies inside the
      // clip and the printer's pixels. Both boxes in millimetres, y up.
      const double half = 25.4 / printer.resolution() / 2;
      std::vector<QRectF> boxes = pdf.clips;
      EXPECT_FALSE(boxes.empty());
      ASSERT_TRUE(pdf.device);
      boxes.push_back(pdf.device->mapRect(QRectF(0, 0, printer.width(), printer.height())));
      for (const QRectF& box : boxes) {  // top() is the lower edge
        EXPECT_GE(left - box.left(), half);
        EXPECT_GE(box.right() - right, half);
        EXPECT_GE(bottom - box.top(), half);
        EXPECT_GE(box.bottom() - top, half);
      }
    }
    for (const int dpi : {100, 150}) {
      SCOPED_TRACE(what + ", " + std::to_string(dpi) + " dpi");
      const QImage page = RenderedPage(pdftoppm, PdfPath(), dir.filePath(QStringLiteral("page")), dpi);
      ASSERT_FALSE(page.isNull());
      const InkedBox ink = InkOf(page);
      EXPECT_EQ(ink.gaps, (std::array<int, 4>{0, 0, 0, 0})) << "left, bottom, right, top";
      EXPECT_NEAR(ink.box.width() - 1, widthMm / 25.4 * dpi, 2);
      EXPECT_NEAR(ink.box.height() - 1, heightMm / 25.4 * dpi, 2);
    }
  }
  printer.setPageLayout(kept);
}

// Realistic networks (plane coordinates with their 500 000 m false easting, a few
// kilometres to a few hundred across) print at every usual scale.
TEST_F(PlotTest, NetworksPrintAtUsualScales) {
  struct Network {
    const char* what;
    double across;  // metres
  };
  for (const Network net : {Network{"town", 2e3}, Network{"district", 15e3}, Network{"region", 300e3}}) {
    d.InitKestDrawing();
    const double x0 = 512345.678, y0 = 2334567.891;
    Line(x0, y0, x0 + net.across, y0 + net.across * 0.6);
    Line(x0, y0 + net.across * 0.6, x0 + net.across, y0);
    for (const double scale : {500.0, 1000.0, 2000.0, 5000.0, 10000.0, 25000.0, 50000.0, 100000.0}) {
      SCOPED_TRACE(std::string(net.what) + " 1:" + std::to_string(static_cast<int>(scale)));
      d.PlotSettings.Units = 6;
      d.PlotSettings.PrintUnits = 1;                                   // 1 mm on paper
      d.PlotSettings.DrawingUnits = static_cast<float>(scale / 1000);  // = so many metres
      ASSERT_EQ(Prepare(1, 0), "");
      EXPECT_EQ(PlotOutputProblem(d), "");
      QFile::remove(PdfPath());
      PlotPrinter().setOutputFileName(PdfPath());
      EXPECT_EQ(PrintDrawingToPlotter(d, PlotPrinter()), "");
      EXPECT_TRUE(QFile::exists(PdfPath()));
      RestorePlotView(d);
    }
  }
}

// A scale typed into the plot dialog whose sheet the drawing cannot be drawn on is
// refused as zero and negative numbers are: the same message, the dialog stays
// open, and nothing is printed, the program's printing asked directly either.
TEST_F(PlotTest, ScalesThatCannotBeDrawnAreRefusedWithoutAFile) {
  Line(0, 0, 100, 50);
  const std::string noSize = T("Tỷ lệ in không hợp lệ: trang in không có kích thước.");
  const struct {
    const char* print;
    const char* drawing;
    std::string message;
  } cases[] = {
      {"0", "1", T("Tỷ lệ in không hợp lệ: đơn vị in bằng 0.")},
      {"-1", "1", noSize},                                            // negative
      {"1e30", "1", noSize},   // a sheet far finer than the drawing's own grid
      {"1", "1e-30", noSize},
      {"1", "1e30", noSize},   // a sheet beyond the largest space the drawing can fill
      {"1e-30", "1", noSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.print) + " = " + c.drawing);
    const std::unique_ptr<FrmPlotConfig> open = DialogWithScale(c.print, c.drawing);
    FrmPlotConfig& dialog = *open;
    dialog.cmdPrint->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], c.message);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(core.State.CommandOption, "Show");
    EXPECT_EQ(PrintDrawingToPlotter(d, PlotPrinter()), c.message);
    EXPECT_FALSE(QFile::exists(PdfPath()));
    dialog.reject();
  }
}

// A scale whose box holds no number is refused at "In": the message names the box
// and says that "." is the decimal point, the box has the focus back with its text,
// the dialog stays open and nothing is printed; the scale mended prints.
TEST_F(PlotTest, ScaleBoxThatHoldsNoNumberIsRefusedAndNothingIsPrinted) {
  Line(0, 0, 100, 50);
  const QString decimal = QString::fromUtf8(": cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
  const struct {
    const char* print;
    const char* drawing;
    const char* named;
  } cases[] = {{"25,5", "1", "Đơn vị in"}, {"1", "1/2", "Đơn vị vẽ"}, {"abc", "1", "Đơn vị in"},
               {"1", "", "Đơn vị vẽ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.print) + " = " + c.drawing);
    const std::unique_ptr<FrmPlotConfig> open = DialogWithScale(c.print, c.drawing);
    FrmPlotConfig& dialog = *open;
    QLineEdit* refused = IsNumeric(c.print) ? dialog.txtDrawingUnits : dialog.txtPrintUnits;
    dialog.cmdPrint->click();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(QString::fromStdString(Tcvn3ToUtf8(host.messages[0])),
              QString::fromUtf8("Ô ") + QString::fromUtf8(c.named) + decimal);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), refused);
    EXPECT_EQ(refused->text(), QString::fromUtf8(refused == dialog.txtPrintUnits ? c.print : c.drawing));
    EXPECT_EQ(d.PlotSettings.PrintUnits, 1);
    EXPECT_EQ(d.PlotSettings.DrawingUnits, 1);
    EXPECT_EQ(core.State.CommandOption, "Show");
    EXPECT_FALSE(QFile::exists(PdfPath()));
    refused->setText(QStringLiteral("2.5"));
    refused->setModified(true);
    dialog.cmdPrint->click();
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(core.State.CommandOption, "Plot");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(refused == dialog.txtPrintUnits ? d.PlotSettings.PrintUnits : d.PlotSettings.DrawingUnits, 2.5F);
  }
}

TEST_F(PlotTest, NothingToPrintGivesMessageInsteadOfPageOrPreview) {
  struct Case {
    const char* what;
    bool lines;
    uint8_t areaMode;
    int16_t fit;
    float printUnits;
  };
  const Case cases[] = {
      {"empty drawing, extents", false, 1, -1, 1},  // first: nothing was ever drawn
      {"limits never set", true, 2, -1, 1},
      {"window with equal corners", true, 3, -1, 1},
      {"print units 0", true, 1, 0, 0},
  };
  for (const Case& c : cases) {
    if (c.lines) Line(-5, -5, 5, 5);
    d.PlotSettings.PrintUnits = c.printUnits;
    const std::string problem = Prepare(c.areaMode, c.fit, 3, 3, 3, 3);
    EXPECT_NE(problem, "") << c.what;
    PlotPrinter().setOutputFileName(PdfPath());
    EXPECT_EQ(PrintDrawingToPlotter(d, PlotPrinter()), problem) << c.what;
    EXPECT_FALSE(QFile::exists(PdfPath())) << c.what;
    const QImage before = image.copy();
    EXPECT_EQ(PreviewPlot(d), problem) << c.what;
    EXPECT_EQ(image, before) << c.what;
  }
}

TEST_F(PlotTest, FullPreviewShowsOnlyThePlotAreaInsideTheOutlinedSheet) {
  // Lines filling the whole neighbourhood of the plot window.
  for (int y = -100; y <= 100; y += 2) Line(-100, y, 100, y);
  ASSERT_EQ(Prepare(3, -1, 0, 0, 40, 20), "");
  ASSERT_EQ(PreviewPlot(d), "");
  EXPECT_EQ(core.State.CurrentCommand, "Plot");

  const PlotSettingsRecord& p = d.PlotSettings;
  const DisplayState& s = d.Display;
  const QRect area = WorldRectToPixels(s, 0, 0, 40, 20);
  const int sheetLeft = s.WorldToScreenX(p.SheetCentreX - p.SheetWidth / 2);
  const int sheetRight = s.WorldToScreenX(p.SheetCentreX + p.SheetWidth / 2);
  // A portrait sheet on a landscape picture: empty margins left and right.
  ASSERT_GT(sheetLeft, 20);
  ASSERT_LT(sheetRight, 380);
  int red = 0, inside = 0, stray = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (c == qRgb(255, 0, 0)) ++red;
      else if (c != qRgb(0, 0, 0)) (area.contains(x, y) ? inside : stray)++;
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(stray, 0);
  EXPECT_GT(red, 2 * (300 - 20));  // the sheet's outline, its two long sides at least
  EXPECT_EQ(image.pixel(sheetLeft, 150), qRgb(255, 0, 0));

  RestoreDrawingAfterPlot(ctx);
  EXPECT_EQ(d.Display.CurrentView.Width, d.PrintView.Width);
  EXPECT_EQ(d.Display.CurrentView.CentreY, d.PrintView.CentreY);
}

// A frame around the drawing, previewed from the extents fitted to the page: all
// four sides show on pictures wider and narrower than the sheet's proportions, for a
// small drawing and for frames at a network's plane coordinates, whose pixels the
// redraw reaches through a rounded zoom divisor. Each side is looked for within a
// pixel of where the view puts it. It shows in the frame's own white, except where
// the sheet's red outline lies over it: the outline takes the sheet's left column
// and top row, and leaves its right column and bottom row to what lies there.
TEST_F(PlotTest, FullPreviewShowsEntitiesOnThePlotAreasEdges) {
  struct Frame {
    double x0, y0, width, height;
  };
  struct Size {
    int width, height;
  };
  std::vector<Size> sizes{{400, 302}, {200, 402}};
  for (int w = 300; w < 1400; w += 97)
    for (int h = 250; h < 1000; h += 71) sizes.push_back({w, h});
  const QRgb white = qRgb(255, 255, 255), red = qRgb(255, 0, 0);
  for (const Frame f : {Frame{0, 0, 100, 60}, Frame{562950, 2344050, 2300, 2232.475772},
                        Frame{562950, 2344050, 1234.5, 2987.25}}) {
    d.InitKestDrawing();
    const double x0 = f.x0, y0 = f.y0, x1 = x0 + f.width, y1 = y0 + f.height;
    Line(x0, y0, x1, y0);
    Line(x1, y0, x1, y1);
    Line(x1, y1, x0, y1);
    Line(x0, y1, x0, y0);
    Line(x0 + f.width / 5, y0 + f.height / 3, x1 - f.width / 5, y1 - f.height / 3);
    for (const Size c : sizes) {
      SCOPED_TRACE(std::to_string(f.x0) + " frame on " + std::to_string(c.width) + " x " + std::to_string(c.height));
      QImage shown(c.width, c.height, QImage::Format_RGB32);
      shown.fill(Qt::black);
      QtCanvas canvas(&shown);
      d.Display.Picture = &canvas;
      d.Display.SetScreenSize(c.width, c.height);
      ASSERT_EQ(Prepare(1, -1), "");
      ASSERT_EQ(PreviewPlot(d), "");
      d.Display.Picture = nullptr;

      // Where the view puts a world point, unrounded.
      const DisplayState& s = d.Display;
      const ViewRecord& v = s.CurrentView;
      const double pixel = v.Height / s.ScreenHeight;
      const auto column = [&](double x) { return (x - v.CentreX) / pixel + s.ScreenCentreX; };
      const auto row = [&](double y) { return s.ScreenCentreY - (y - v.CentreY) / pixel; };
      const double left = column(x0), right = column(x1), top = row(y1), bottom = row(y0);
      ASSERT_LT(right, c.width);
      ASSERT_GT(bottom - top, 50);
      // A side at `at` across, from `from` to `to` along: the places along it where no
      // pixel within one of `at` is inked.
      const auto gaps = [&](bool vertical, double at, double from, double to, bool outlined) {
        int missing = 0;
        for (int k = static_cast<int>(std::ceil(from)) + 2; k <= static_cast<int>(std::floor(to)) - 2; ++k) {
          bool inked = false;
          for (int a = static_cast<int>(std::floor(at)) - 1; a <= static_cast<int>(std::ceil(at)) + 1; ++a) {
            const int x = vertical ? a : k, y = vertical ? k : a;
            if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
            const QRgb p = shown.pixel(x, y);
            inked = inked || p == white || (outlined && p == red);
          }
          missing += inked ? 0 : 1;
        }
        return missing;
      };
      EXPECT_EQ(gaps(true, left, top, bottom, true), 0) << "left";
      EXPECT_EQ(gaps(false, bottom, left, right, false), 0) << "bottom";
      EXPECT_EQ(gaps(true, right, top, bottom, false), 0) << "right";
      EXPECT_EQ(gaps(false, top, left, right, true), 0) << "top";
    }
  }
}

// Clicks a button of the modal plot dialog once it is shown. A dialog that does not
// close then (a step that kept it open) is left through "Thoát in", so that a
// failing test ends.
void ClickInDialog(const char* button, const char* option = nullptr) {
  QTimer::singleShot(0, [=] {
    QPointer<QWidget> dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    if (option) dialog->findChild<QRadioButton*>(option)->click();
    dialog->findChild<QPushButton*>(button)->click();
    const auto closed = test::WaitFor([&dialog] { return !dialog || !dialog->isVisible(); },
                                      std::string("the plot dialog to close once ") + button + " is clicked");
    EXPECT_TRUE(closed);
    if (!closed) dialog->findChild<QPushButton*>("CmdCancel")->click();
  });
}

TEST_F(PlotTest, DialogStepsDriveTheCommand) {
  Line(0, 0, 10, 10);
  ASSERT_EQ(Prepare(0, -1, 0, 0, 10, 10), "");

  ClickInDialog("cmdPickWindows", "optPlotParameters3");
  RunPlotCommand("Show", ctx);
  EXPECT_EQ(core.State.CurrentCommand, "Plot");
  EXPECT_EQ(core.State.CommandOption, "PlotWindow");
  EXPECT_EQ(d.PlotSettings.AreaMode, 3);

  ClickInDialog("cmdPrintPreview", "optPrintPreview1");
  RunPlotCommand("Show", ctx);
  EXPECT_EQ(core.State.CurrentCommand, "Plot");
  EXPECT_EQ(core.State.CommandOption, "Preview");

  EXPECT_NE(d.Display.CurrentView.Width, d.PrintView.Width);  // the preview's view

  // "Thoát in" (the dialog brought back from the preview by a toolbar button) undoes
  // what this opening of the dialog changed, ends the command and shows the drawing
  // as it was.
  ClickInDialog("CmdCancel", "optPlotParameters1");
  RunPlotCommand("Show", ctx);
  EXPECT_EQ(core.State.CurrentCommand, "End");
  EXPECT_EQ(core.State.CommandOption, "");
  EXPECT_EQ(d.PlotSettings.AreaMode, 3);
  EXPECT_EQ(d.Display.CurrentView.Width, d.PrintView.Width);
  EXPECT_EQ(d.Display.CurrentView.CentreX, d.PrintView.CentreX);
}

// Esc and the close box leave the plot dialog as "Thoát in" does: the settings this
// opening changed are put back, nothing is previewed or printed though "Đầy đủ" was
// chosen, the dialog does not open again, and the command ends.
TEST_F(PlotTest, EscAndTheCloseBoxLeaveThePlotDialogAsThoatIn) {
  Line(0, 0, 10, 10);
  ASSERT_EQ(Prepare(0, -1, 0, 0, 10, 10), "");
  const PlotSettingsRecord before = d.PlotSettings;
  const ViewRecord view = d.Display.CurrentView;
  for (const char* how : {"Esc", "close box"}) {
    SCOPED_TRACE(how);
    core.State.CurrentCommand = "Plot";
    int shown = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&shown, how] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || !dialog->isVisible()) return;
      if (++shown > 1) {  // opened again: left through "Thoát in", so that the test ends
        dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
        return;
      }
      dialog->findChild<QRadioButton*>(QStringLiteral("optPlotParameters1"))->click();
      dialog->findChild<QCheckBox*>(QStringLiteral("ChkFit"))->click();
      dialog->findChild<QRadioButton*>(QStringLiteral("optPrintPreview1"))->click();
      if (std::string(how) == "Esc")
        QTest::keyClick(dialog, Qt::Key_Escape);
      else
        dialog->close();
    });
    answer.start();
    RunPlotCommand("Show", ctx);
    answer.stop();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(core.State.CurrentCommand, "End");
    EXPECT_EQ(core.State.CommandOption, "");
    EXPECT_EQ(d.PlotSettings.AreaMode, before.AreaMode);
    EXPECT_EQ(d.PlotSettings.Fit, before.Fit);
    EXPECT_EQ(d.Display.CurrentView.Width, view.Width);
    EXPECT_EQ(d.Display.CurrentView.CentreX, view.CentreX);
  }
}

TEST_F(PlotTest, DialogEditsScaleUnitsAndFit) {
  Line(0, 0, 100, 50);
  ASSERT_EQ(Prepare(1, -1), "");
  d.PlotSettings.Units = 6;
  FrmPlotConfig dialog(ctx, PlotPrinter());
  const PlotSettingsRecord& s = d.PlotSettings;
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("In và cài đặt các tham số in"));
  EXPECT_EQ(dialog.Label2->text(), QString::fromUtf8("Đơn vị in (mm) =  Đơn vị vẽ"));
  EXPECT_EQ(dialog.lblShowPrinter->text(), QStringLiteral("PDF"));
  // Fitted: the boxes show the scale fitting produced and cannot be edited.
  EXPECT_TRUE(dialog.ChkFit->isChecked());
  EXPECT_FALSE(dialog.txtPrintUnits->isEnabled());
  EXPECT_EQ(dialog.txtPrintUnits->text().toStdString(), PlotScaleTexts(s).first);
  EXPECT_EQ(dialog.txtDrawingUnits->text().toStdString(), PlotScaleTexts(s).second);

  dialog.ChkFit->click();
  EXPECT_EQ(s.Fit, 0);
  EXPECT_TRUE(dialog.txtDrawingUnits->isEnabled());
  EXPECT_EQ(dialog.txtPrintUnits->text(), QStringLiteral("1.0000"));

  dialog.optUnits[0]->click();  // inch: the print units follow
  EXPECT_EQ(s.Units, 5);
  EXPECT_NEAR(s.PrintUnits, 1 / 25.4, 1e-7);
  EXPECT_EQ(dialog.Label2->text(), QString::fromUtf8("Đơn vị in (inches) =  Đơn vị vẽ"));
  EXPECT_EQ(dialog.txtPrintUnits->text(), QStringLiteral(".0394"));
  dialog.optUnits[1]->click();
  EXPECT_NEAR(s.PrintUnits, 1, 1e-6);  // not rounded to the four decimals shown

  dialog.txtDrawingUnits->setText(QStringLiteral("0.50"));  // as typed
  dialog.txtDrawingUnits->setModified(true);
  dialog.cmdPrint->click();
  EXPECT_EQ(s.DrawingUnits, 0.5F);
  EXPECT_NEAR(s.SheetHeight, s.PaperHeight * 0.5, 1e-4);
  EXPECT_EQ(core.State.CommandOption, "Plot");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PlotTest, DialogStaysOpenWithMessageWhenNothingCanBePrinted) {
  Line(0, 0, 10, 10);
  ASSERT_EQ(Prepare(0, -1), "");
  core.State.CommandOption = "Show";
  FrmPlotConfig dialog(ctx, PlotPrinter());
  dialog.show();
  dialog.optPlotParameters[2]->click();  // limits never set
  dialog.cmdPrint->click();
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(core.State.CommandOption, "Show");
}

}  // namespace
}  // namespace qv::draw
