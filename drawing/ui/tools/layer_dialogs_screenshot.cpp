// Pictures of the layer table editor, the layer and line-type choosers and the
// entity properties dialog for several kinds, drawn without a display.
// Usage: quorvil_layer_dialogs_screenshot <out-dir>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>

#include <clocale>
#include <cstdio>
#include <functional>
#include <memory>

#include "commands.h"
#include "drawing.h"
#include "drawing_dialogs.h"
#include "frmobjectinfo.h"
#include "layer_dialogs.h"
#include "tcvn3.h"

using namespace qv::draw;

namespace {

// Gives the entity the default layer, linetype and colour for its kind, then adds it. The entity
// count after the add is returned, and main passes that number as InfoEntity to pick this entity.
int32_t Add(Drawing& d, uint8_t kind, int32_t layer = 2) {
  d.DefObjToLayer(kind, layer, kLinetypeByLayer, 256);
  d.AddEnt(kind, 0);
  return d.EntityCount();
}

// Entity numbers returned by Add for each kind the properties dialog is pictured for. A field
// stays 0 until FillDrawing sets it.
struct Entities {
  int32_t line = 0, text = 0, arc = 0, insert = 0, polyline = 0;
};

// Gives each layer chooser rows in several states: on, on and frozen, locked, and a plain layer.
// It adds a DASHED linetype and one entity of each pictured kind. The Def points and CurrentText
// are set just before the Add of the entity they belong to.
Entities FillDrawing(Drawing& d) {
  d.SetLayer(qv::T("Giao thông"), kLinetypeContinuous, 1, kLayerOn);
  d.SetLayer(qv::T("Thủy hệ"), kLinetypeContinuous, 5, kLayerOn | kLayerFrozen);
  d.SetLayer(qv::T("Địa hình"), kLinetypeByLayer, 3, kLayerLocked);
  d.SetLayer("MOC", kLinetypeContinuous, 256 - 10, kLayerOn);
  LinetypeRecord dashed;
  dashed.Name = "DASHED";
  d.AddLinetype(dashed);
  d.Layers[4].LineType = 3;
  Entities e;
  d.DefPoint1 = {1000.125, 2000.5, 0};
  d.DefPoint2 = {1030.4, 2041.75, 0};
  e.line = Add(d, kLine);
  d.CurrentText.AlignPoint = {1010, 2010, 0};
  d.CurrentText.Text = qv::T("Cầu Long Biên");
  d.CurrentText.Height = 2.5;
  d.CurrentText.Rotation = 300;
  d.CurrentText.Justify = 72;
  e.text = Add(d, kText);
  d.DefPoint1 = {1000, 2000, 0};
  d.DefPoint0 = {1010, 2000, 0};
  d.DefPoint2 = {1000, 2010, 0};
  e.arc = Add(d, kArc);
  d.CurrentBlock.Name = "MOC_CAO_DO";
  // A block definition holding one point, enclosed by kBlock and kEndBlk, for the insert below to
  // refer to.
  d.AddEnt(kBlock, 0);
  Add(d, kPoint);
  d.AddEnt(kEndBlk, 0);
  d.InsertParams.InsertBlockIndex = 1;
  d.DefPoint1 = {1005, 2005, 0};
  e.insert = Add(d, kInsert);
  d.AddEnt(kSeqEnd, 0);
  // The polyline head is added by hand rather than through Add so that CurrentEntity.Flags is set
  // between DefObjToLayer and AddEnt. It also goes on layer 3 instead of Add's default 2.
  d.DefObjToLayer(kPolyline, 3, kLinetypeByLayer, 256);
  d.CurrentEntity.Flags = 1;
  d.AddEnt(kPolyline, 0);
  // Taken right after the head and before the vertices, so the info dialog is opened on the
  // polyline itself, not on its last vertex.
  e.polyline = d.EntityCount();
  for (int v = 0; v < 4; ++v) {
    // The four vertices are the corners of a 10 by 10 square: v=0 gives (1000,2000), 1 gives
    // (1010,2000), 2 gives (1000,2010), 3 gives (1010,2010).
    d.DefPoint1 = {1000.0 + 10 * (v % 2), 2000.0 + 10 * (v / 2), 0};
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Set after QApplication so that numbers are written with a '.' whatever the environment's
  // locale.
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  NullDrawingHost host;
  Drawing d(&host);
  // Ends with status 1 before any picture when the drawing cannot be initialised.
  if (!d.InitKestDrawing()) return 1;
  const Entities e = FillDrawing(d);
  CommandCore core(d, nullptr, nullptr, nullptr);
  DrawingDialogContext ctx{d, core, nullptr, {}};
  const SubDialogOpener none = [](std::string_view) { return false; };
  // Set before any dialog is built, so the choosers open with these layer and linetype entries
  // picked.
  d.CurrentLayer = 2;
  core.ChosenLayer = 3;
  core.ChosenLinetype = 3;

  // Returns a maker rather than a dialog. InfoEntity is set only when the row's maker runs, just
  // before its FrmObjectInfo is built, so each picture shows its own entity. The entity is
  // captured by value; core and ctx are captured by reference.
  auto info = [&](int32_t entity) {
    return [&, entity]() -> std::unique_ptr<QDialog> {
      core.InfoEntity = entity;
      return std::make_unique<FrmObjectInfo>(ctx, none);
    };
  };
  // One row per picture: the file name and the dialog to grab.
  const struct {
    const char* file;
    std::function<std::unique_ptr<QDialog>()> make;
  } dialogs[] = {
      {"layer-ctrl", [&] { return std::make_unique<FrmLayerCtrl>(ctx, none); }},
      {"layer-select", [&] { return std::make_unique<FrmSelectLayer>(ctx); }},
      {"linetype-select", [&] { return std::make_unique<FrmSelectLType>(ctx); }},
      {"object-info-line", info(e.line)},
      {"object-info-text", info(e.text)},
      {"object-info-arc", info(e.arc)},
      {"object-info-insert", info(e.insert)},
      {"object-info-polyline", info(e.polyline)},
  };
  // Stays false after any failed save. `&& ok` comes after the save so every picture is still
  // attempted.
  bool ok = true;
  for (const auto& row : dialogs) {
    std::unique_ptr<QDialog> dialog = row.make();
    dialog->show();
    // Lets the shown dialog lay itself out and paint before it is grabbed.
    QApplication::processEvents();
    ok = dialog->grab().save(out + "/" + row.file + ".png") && ok;
  }
  if (!ok) std::fprintf(stderr, "a picture could not be saved\n");
  // Exit status 1 when any picture was not saved.
  return ok ? 0 : 1;
}
