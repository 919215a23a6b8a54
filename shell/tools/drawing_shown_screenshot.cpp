// Draws what the shell shows in the drawing window into PNG files, without a
// display: a displacement chart of the deformation dialog, the network diagram of
// the sample horizontal network, and the option palette beside the diagram.
// quorvil_drawing_shown_screenshot <folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <clocale>
#include <string>

#include "commands.h"
#include "drawingwindow.h"
#include "frmchuyendich.h"
#include "frmsubpallet.h"
#include "frmvport.h"
#include "networkdiagram.h"
#include "tcvn3.h"
#include "tool_window.h"
#include "tool_window_picture.h"
#include "uiparts.h"

namespace {

bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size());
}

// A coordinate cycle of four points, each moved by (dx, dy) millimetres times k.
std::string Cycle(int number, const char* date, double k) {
  const char* names[] = {"M1", "M2", "M3", "M4"};
  const double dx[] = {2, -3, 1.5, -1}, dy[] = {-1, 2, 0.5, 3};
  std::string text = qv::T("Chu kỳ:    ") + std::to_string(number) + "\r\n" + qv::T("Số điểm:  4") +
                     "\r\n" + qv::T("Ngày đo:   ") + date + "\r\n";
  for (int i = 0; i < 4; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%4d    %-8s %12.4f %12.4f\r\n", i + 1, names[i],
                  1000 + 25.0 * i + dx[i] * k / 1000, 2000 + 10.0 * i + dy[i] * k / 1000);
    text += line;
  }
  return text;
}

// The window with the palette and the windows the palette owns.
QPixmap WithPalette(QWidget& window, QWidget& palette) {
  QPixmap picture = window.grab();
  QPainter p(&picture);
  const auto draw = [&](QWidget& tool) {
    qv::tool::DrawToolWindow(p, tool.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)) +
                                QPoint(0, qv::tool::kTitleBarHeight), tool);
  };
  draw(palette);
  for (QWidget* owned : palette.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (owned->isWindow() && owned->isVisible()) draw(*owned);
  p.end();
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  qv::tool::LoadedWindow window;
  qv::frmRA2005& w = window.w;
  w.Hooks().inputText = [](QWidget*, const QString&, const QString&, const QString&) {
    return std::optional<QString>(QStringLiteral("10000"));
  };
  w.resize(1000, 620);
  w.show();
  qv::ShellDrawingWindow& drawingWindow = qv::DrawingWindowOf(w);
  const qv::DeformationDrawingWindow hook = drawingWindow.Hook();

  // A displacement chart of three cycles.
  QTemporaryDir data;
  bool ok = true;
  ok = WriteBytes(data.path() + QStringLiteral("/CDN CK1.OXY"), Cycle(1, "01/01/2009", 0)) && ok;
  ok = WriteBytes(data.path() + QStringLiteral("/CDN CK2.OXY"), Cycle(2, "01/01/2010", 1)) && ok;
  ok = WriteBytes(data.path() + QStringLiteral("/CDN CK3.OXY"), Cycle(3, "01/01/2011", 1.8)) && ok;
  qv::InstallDeformationDialog(w, hook);
  w.mnuTinhToanBienDangChuyenDichNgang->trigger();
  QApplication::processEvents();
  auto* deformation = w.findChild<qv::frmChuyenDich*>();
  if (!deformation) return 1;
  deformation->SelectTab(2);
  deformation->txtFile[4]->setText(data.path() + QStringLiteral("/bieu do.txt"));
  deformation->txtReport[1]->setPlainText(
      qv::U("200\n1000\n3\nCDN CK1.OXY\nCDN CK2.OXY\nCDN CK3.OXY\nHạng mục A: M1 M2 M3 M4"));
  deformation->txtReport[1]->document()->setModified(true);
  deformation->Accept();
  deformation->close();
  QApplication::processEvents();
  qv::frmVPORT& vport = drawingWindow.Window();
  ok = vport.isVisible() && !w.isVisible() && ok;
  ok = vport.grab().save(out + QStringLiteral("/drawing_window_chart.png")) && ok;

  // The network diagram of the sample network, in the same window.
  const QString sample = QStringLiteral(QUORVIL_SAMPLE_NETWORK);
  const QString path = data.path() + QStringLiteral("/sample.txt");
  QFile::copy(sample, path);
  QFile::copy(sample.left(sample.size() - 3) + QStringLiteral("xy"),
              data.path() + QStringLiteral("/SAMPLE.XY"));
  vport.close();
  qv::NetworkDiagramAction(w, qv::PlanFileKind::Network, hook)(path.toStdString());
  QApplication::processEvents();
  ok = vport.isVisible() && ok;
  ok = vport.grab().save(out + QStringLiteral("/drawing_window_network_diagram.png")) && ok;

  // The palette of a zoom by a factor, then of the Text command.
  auto* palette = vport.findChild<qv::draw::frmSubPallet*>();
  if (!palette) return 1;
  for (const char* item : {"mnuViewZoomPlus", "MnuDrawText"}) {
    vport.Core().StartMenuItem(*qv::draw::FindMenuStarter(item));
    QApplication::processEvents();
    ok = WithPalette(vport, *palette)
             .save(out + QStringLiteral("/drawing_window_palette_") + QString::fromLatin1(item) +
                   QStringLiteral(".png")) &&
         ok;
  }
  vport.close();
  return ok ? 0 : 1;
}
