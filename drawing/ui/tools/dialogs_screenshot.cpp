// Draws the command dialogs of the drawing window (text box, blocks, snap modes,
// colours, text styles, name box) into PNG files, without a display, each
// under a strip with its caption: quorvil_dialogs_screenshot <folder>.
// A dialog joins by one entry in kDialogs: a name for its file and a function that
// builds it over the sample drawing.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>

#include <clocale>
#include <functional>
#include <memory>

#include "command_dialogs.h"
#include "commands.h"
#include "drawing.h"
#include "tcvn3.h"

using namespace qv::draw;

namespace {

// A small drawing with blocks, text styles and a coloured current layer.
struct Sample {
  Sample() {
    d.InitKestDrawing();
    d.Display.SetScreenGeometry(900, 600);
    for (const char* name : {"MOC", "CAY", "COT_DIEN"}) {
      BlockRecord b;
      b.Name = name;
      d.Blocks.push_back(b);
    }
    d.Params.CurrentBlockName = "CAY";
    d.DefPoint1 = {1250.4567, 980.125, 12.5};
    for (const char* name : {"TIEU_DE", "GHI_CHU"}) {
      TextStyleRecord s{name, "DejaVu Sans", 2.5f, 0.8f, 0};
      d.AddTextStyle(s);
    }
    d.CurrentStyleDef.Name = "TIEU_DE";
    d.Params.TypedText = qv::T("Mốc GPS-01");
    core.OsnapFlags = 1 | 4 | 512;
  }
  Drawing d;
  CommandCore core{d, nullptr, nullptr, nullptr};
  int32_t chosenColor = 20;
  int32_t chosenStyle = 1;
};

struct DialogEntry {
  const char* file;
  std::function<std::unique_ptr<QWidget>(Sample&)> make;
};

const DialogEntry kDialogs[] = {
    {"FrmText", [](Sample& s) { return std::make_unique<FrmText>(s.d, s.core, nullptr); }},
    {"FrmBlocks", [](Sample& s) { return std::make_unique<FrmBlocks>(s.d, nullptr); }},
    {"FrmBlockMake",
     [](Sample& s) {
       auto w = std::make_unique<FrmBlockMake>(s.d, nullptr);
       w->TxtBlockName->setText(QStringLiteral("KHOI_1"));
       return w;
     }},
    {"FrmOSnapMode", [](Sample& s) { return std::make_unique<FrmOSnapMode>(s.core, nullptr); }},
    {"FrmColorPallette",
     [](Sample& s) { return std::make_unique<FrmColorPallette>(s.d, s.chosenColor, nullptr); }},
    {"FrmColorPallette-bylayer",
     [](Sample& s) {
       int32_t byLayer = 256;
       auto w = std::make_unique<FrmColorPallette>(s.d, byLayer, nullptr);
       w->txtColorNumber->setText(QStringLiteral("0"));  // "Chọn" disabled
       return w;
     }},
    {"FrmTextStyle",
     [](Sample& s) { return std::make_unique<FrmTextStyle>(s.d, s.chosenStyle, nullptr); }},
    {"frmNewStr",
     [](Sample&) { return std::make_unique<frmNewStr>("NewStyle", "STYLE3", nullptr); }},
};

// The widget under a strip with its caption, as a title bar would show it.
QPixmap WithCaption(QWidget& w) {
  const QPixmap inner = w.grab();
  const int strip = 24;
  QPixmap picture(inner.width(), inner.height() + strip);
  picture.fill(QColor(0, 0, 128));
  QPainter p(&picture);
  p.setPen(Qt::white);
  QFont f = w.font();
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(6, 0, inner.width() - 6, strip), Qt::AlignVCenter | Qt::AlignLeft,
             w.windowTitle());
  p.drawPixmap(0, strip, inner);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  bool ok = true;
  for (const DialogEntry& entry : kDialogs) {
    Sample sample;
    std::unique_ptr<QWidget> w = entry.make(sample);
    w->show();
    QApplication::processEvents();
    const QString path = out + QLatin1Char('/') + QLatin1String(entry.file) + ".png";
    ok = WithCaption(*w).save(path) && ok;
  }
  return ok ? 0 : 1;
}
