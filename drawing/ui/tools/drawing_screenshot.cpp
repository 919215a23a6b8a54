// Draws a sample drawing (lines, circles, arcs, Vietnamese texts in several
// justifications and rotations, polylines, line types, an insert, a highlighted
// selection and an XOR rubber band) through the Qt canvas into a PNG.
// Usage: quorvil_drawing_screenshot <out-dir>
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <string>

#include "display.h"
#include "qt_canvas.h"
#include "tcvn3.h"

using namespace qv::draw;

namespace {

// DefObjToLayer sets the kind, layer 1, line type and colour for the next entity. The shared
// DefPoint1 and DefPoint2 are filled before AddEnt is called.
void Line(Drawing& d, double x1, double y1, double x2, double y2, int lt, int color) {
  d.DefObjToLayer(kLine, 1, lt, color);
  d.DefPoint1 = {x1, y1, 0};
  d.DefPoint2 = {x2, y2, 0};
  d.AddEnt(kLine, 0);
}

// Same pattern as Line, but through CurrentText. The insertion and alignment points are set to the
// same spot; justify and rotation are passed through unchanged.
void Text(Drawing& d, double x, double y, double h, int justify, int rotation, const char* utf8,
          int style = 0, int color = 7) {
  d.DefObjToLayer(kText, 1, 2, color);
  d.CurrentText.AlignPoint = d.CurrentText.InsPoint = {x, y, 0};
  d.CurrentText.Height = h;
  d.CurrentText.Justify = static_cast<int16_t>(justify);
  d.CurrentText.Rotation = rotation;
  d.CurrentText.StyleIndex = static_cast<int16_t>(style);
  d.CurrentText.WidthFactor = 1;
  d.CurrentText.Text = qv::T(utf8);
  d.AddEnt(kText, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);

  // Rendering goes into this image through the canvas, which is set as the display's picture
  // before anything is drawn or zoomed.
  QImage image(900, 600, QImage::Format_RGB32);
  QtCanvas canvas(&image);
  Drawing d;
  d.Display.SetScreenSize(900, 602);
  d.Display.Picture = &canvas;
  d.InitKestDrawing();
  // The line-type file is looked up beside the executable.
  const std::string lin = QCoreApplication::applicationDirPath().toStdString() + "/acad.lin";
  d.LoadLinetypeFile(lin, MissingLinetypeFile::kKeepDrawing);
  TextStyleRecord caps;
  caps.Name = "CAPS";
  caps.FontName = ".VnArialH";
  caps.Height = 2;
  caps.WidthFactor = 1;
  d.AddTextStyle(caps);

  // A frame and a grid of line types.
  const char* names[] = {"CONTINUOUS", "DASHED", "HIDDEN", "CENTER", "DASHDOT", "PHANTOM", "BORDER", "DOT"};
  // Eight rows 5 units apart, from y 55 down to y 20. The colours cycle through 1 to 6, so row 6
  // is colour 1 again, and each row is labelled at x 62.
  for (int i = 0; i < 8; ++i) {
    Line(d, 5, 55 - 5 * i, 60, 55 - 5 * i, d.FindLinetype(names[i]), 1 + i % 6);
    Text(d, 62, 55 - 5 * i, 1.5, 24, 0, names[i], 0, 8);
  }
  // Circles, arcs.
  for (int r = 3; r <= 12; r += 3) {
    d.DefObjToLayer(kCircle, 1, 2, 4);
    d.DefPoint1 = {100, 40, 0};
    d.DefPoint2 = {100 + r, 40, 0};
    d.AddEnt(kCircle, 0);
  }
  for (int k = 0; k < 4; ++k) {
    d.DefObjToLayer(kArc, 1, 2, 2);
    d.DefPoint1 = {100, 40, 0};
    // Each arc spans 1 radian on a radius of 15, starting at k times 1.6 radians; for k = 1 it
    // runs from 1.6 to 2.6 radians.
    const double a = k * 1.6, e = a + 1.0;
    d.DefPoint0 = {100 + 15 * std::cos(a), 40 + 15 * std::sin(a), 0};
    d.DefPoint2 = {100 + 15 * std::cos(e), 40 + 15 * std::sin(e), 0};
    d.AddEnt(kArc, 0);
  }
  // A closed polyline and an open one with a line type.
  d.DefObjToLayer(kPolyline, 1, 2, 3);
  // Flags = 1 is set before the polyline header. The vertices follow, and kSeqEnd ends the
  // sequence.
  d.CurrentEntity.Flags = 1;
  d.AddEnt(kPolyline, 0);
  for (auto p : {Point3D{5, 5, 0}, Point3D{40, 5, 0}, Point3D{45, 15, 0}, Point3D{20, 20, 0}}) {
    d.DefPoint1 = p;
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  d.DefObjToLayer(kPolyline, 1, d.FindLinetype("DASHED"), 6);
  d.AddEnt(kPolyline, 0);
  for (int i = 0; i <= 10; ++i) {
    // Eleven vertices from x 50 to 100, with y following 5 + 4 sin(i).
    d.DefPoint1 = {50 + 5 * i, 5 + 4 * std::sin(i), 0};
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  // Vietnamese texts.
  Text(d, 80, 60, 2.5, 17, 0, "Sơ đồ lưới khống chế mặt bằng");
  Text(d, 80, 56, 2, 65, 0, "Tọa độ X, Y - Độ cao H", 1, 3);
  Text(d, 125, 10, 2, 17, 900, "Điểm gốc", 0, 2);
  Text(d, 130, 22, 1.5, 36, 300, "Trên-Phải xoay 30°", 0, 5);
  Text(d, 80, 22, 0.2, 17, 0, "chữ quá nhỏ hiện thành hộp");
  // A block with a BYBLOCK line and a text, inserted twice.
  d.CurrentBlock.Name = "MOC";
  d.CurrentBlock.BasePoint = {0, 0, 0};
  d.AddEnt(kBlock, 0);
  // The cross uses kColorByBlock, while the circle keeps its fixed colour 1.
  d.DefObjToLayer(kLine, 1, 2, kColorByBlock);
  d.DefPoint1 = {-2, 0, 0};
  d.DefPoint2 = {2, 0, 0};
  d.AddEnt(kLine, 0);
  d.DefPoint1 = {0, -2, 0};
  d.DefPoint2 = {0, 2, 0};
  d.AddEnt(kLine, 0);
  d.DefObjToLayer(kCircle, 1, 2, 1);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {1.5, 0, 0};
  d.AddEnt(kCircle, 0);
  d.AddEnt(kEndBlk, 0);
  for (int k = 0; k < 2; ++k) {
    d.DefObjToLayer(kInsert, 1, 2, k == 0 ? 3 : 5);
    d.DefPoint1 = {90 + 10 * k, 15, 0};
    d.InsertParams.InsertBlockIndex = 1;
    // For k = 1 the insert is at (100, 15), scaled by 2 and rotated by 0.5.
    d.InsertParams.InsertScaleX = d.InsertParams.InsertScaleY = 1 + k;
    d.InsertParams.InsertRotation = 0.5 * k;
    d.AddEnt(kInsert, 0);
  }

  // Zooming to extents before the first save fits the whole drawing into the image.
  ZoomCmd(d, "Extents");
  image.save(out + QStringLiteral("/drawing_extents.png"));

  // A selection highlighted (dotted), then a rubber band in XOR drawn twice at one place.
  SelectEntities(d, "Single", Aperture(d, d.Display.WorldToScreenX(20), d.Display.WorldToScreenY(5)));
  HighlightSelection(d, canvas);
  canvas.SetDrawMode(DrawMode::Xor);
  canvas.SetPen(PenStyle::Solid, MakeRgb(255, 255, 255));
  canvas.Line(450, 300, 800, 100);
  // Copy mode is restored so later drawing is not XORed.
  canvas.SetDrawMode(DrawMode::Copy);
  image.save(out + QStringLiteral("/drawing_selection.png"));

  // Zoomed in on the texts.
  ZoomCmd(d, "Plus", d.Display.WorldToScreenX(100), d.Display.WorldToScreenY(55));
  // WorldToScreen is evaluated again after the first zoom, so the second zoom is centred on the
  // same world point in the new view.
  ZoomCmd(d, "Plus", d.Display.WorldToScreenX(100), d.Display.WorldToScreenY(55));
  image.save(out + QStringLiteral("/drawing_zoomed.png"));
  // Prints the output folder.
  std::printf("%s\n", out.toLocal8Bit().constData());
  return 0;
}
