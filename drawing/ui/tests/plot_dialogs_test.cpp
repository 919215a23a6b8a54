#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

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
std::vector<double> DarkColumns(const QImage& rendered) {
  const QImage page = rendered.convertToFormat(QImage::Format_Grayscale8);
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

// The straight strokes of a PDF file, in millimetres from the lower-left corner of
// its page: every page-content stream inflated and its path operators followed
// through the current transformation matrix (q, Q, cm, m, l, S). What the printer
// was asked to draw, read without rounding.
struct Stroke {
  double x1, y1, x2, y2;
};

std::vector<Stroke> PdfStrokes(const QString& path) {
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
  std::vector<Stroke> strokes;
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
      } else if (token == "m" && n >= 2) {
        pathPoints.assign(1, point(operands[n - 2], operands[n - 1]));
      } else if (token == "l" && n >= 2) {
        pathPoints.push_back(point(operands[n - 2], operands[n - 1]));
      } else if (token == "S") {
        for (size_t k = 1; k < pathPoints.size(); ++k)
          strokes.push_back({pathPoints[k - 1].first, pathPoints[k - 1].second,
                             pathPoints[k].first, pathPoints[k].second});
        pathPoints.clear();
      } else if (token == "n" || token == "f" || token == "f*" || token == "re") {
        pathPoints.clear();
      }
      operands.clear();
    }
  }
  return strokes;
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
  for (const Stroke& st : PdfStrokes(PdfPath()))
    if (std::abs(st.x1 - st.x2) < 1e-6 && st.x1 > -1 && st.x1 < 1000) ticks.push_back(st);
  ASSERT_EQ(ticks.size(), 2u);
  std::sort(ticks.begin(), ticks.end(), [](const Stroke& a, const Stroke& b) { return a.x1 < b.x1; });
  EXPECT_NEAR(ticks[1].x1 - ticks[0].x1, 100, 0.02);
  for (const Stroke& t : ticks) EXPECT_NEAR(std::abs(t.y2 - t.y1), 20, 0.02);

  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed: the PDF was not rendered";
  const QString stem = dir.filePath(QStringLiteral("page"));
  ASSERT_EQ(QProcess::execute(pdftoppm, {"-r", "600", "-gray", "-aa", "no", "-aaVector", "no",
                                         "-singlefile", PdfPath(), stem}),
            0);
  QImageReader::setAllocationLimit(1024);  // a whole page at 600 dpi
  const QImage page(stem + QStringLiteral(".pgm"));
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
                Tcvn3ToUtf8(PathForMessage(refused.toStdString())));
  EXPECT_FALSE(QFile::exists(refused));
  EXPECT_EQ(core.State.CurrentCommand, "End");

  RunPlotCommand("Plot", ctx);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(QFile::exists(PdfPath()));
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
// four sides show, the right one too, both on a picture wider than the sheet's
// proportions and on a narrower one, where the sheet spans the picture's width.
TEST_F(PlotTest, FullPreviewShowsEntitiesOnThePlotAreasEdges) {
  Line(0, 0, 100, 0);
  Line(100, 0, 100, 60);
  Line(100, 60, 0, 60);
  Line(0, 60, 0, 0);
  Line(20, 20, 80, 40);
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{400, 302}, Case{200, 402}}) {
    SCOPED_TRACE(c.width);
    QImage shown(c.width, c.height, QImage::Format_RGB32);
    shown.fill(Qt::black);
    QtCanvas canvas(&shown);
    d.Display.Picture = &canvas;
    d.Display.SetScreenSize(c.width, c.height);
    ASSERT_EQ(Prepare(1, -1), "");
    ASSERT_EQ(PreviewPlot(d), "");

    const DisplayState& s = d.Display;
    const int left = s.WorldToScreenX(0), right = s.WorldToScreenX(100);
    const int top = s.WorldToScreenY(60), bottom = s.WorldToScreenY(0);
    ASSERT_LT(right, c.width);
    ASSERT_GT(bottom - top, 50);
    // Every pixel of the four sides is drawn: white, or the sheet's red outline
    // where it lies on a side.
    int missing = 0;
    for (int y = top + 1; y < bottom; ++y)
      missing += (shown.pixel(left, y) == qRgb(0, 0, 0)) + (shown.pixel(right, y) == qRgb(0, 0, 0));
    for (int x = left + 1; x < right; ++x)
      missing += (shown.pixel(x, top) == qRgb(0, 0, 0)) + (shown.pixel(x, bottom) == qRgb(0, 0, 0));
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(shown.pixel(right, (top + bottom) / 2), qRgb(255, 255, 255));
    d.Display.Picture = nullptr;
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
