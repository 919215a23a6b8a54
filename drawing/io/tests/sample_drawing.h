// A drawing that holds every kind of entity and table entry the drawing files carry.
#pragma once

#include <cmath>

#include "drawing.h"
#include "tcvn3.h"

namespace qv::draw::testing {

inline void AddLineEnt(Drawing& d, int layer, Point3D a, Point3D b, int16_t color = kColorByLayer) {
  d.DefObjToLayer(kLine, layer, 0, color);
  d.DefPoint1 = a;
  d.DefPoint2 = b;
  d.AddEnt(kLine, 0);
}

// Layers "0", "Net" (colour 3, dashed), "Off" (colour 7, off), "Frozen" (colour 2,
// frozen); line types with a text element (style found, scale 0.1 as a float), a
// shape element and a text element whose style was not found; styles STANDARD and
// "VN" (height 2.75, width factor 0.8); block "B1" holding a LINE and a CIRCLE; and
// every entity kind once or more (texts of width factors 0.3 and 1.25).
inline void BuildEveryKindDrawing(Drawing& d) {
  d.InitKestDrawing();
  TextStyleRecord vn;
  vn.Name = "vn";
  vn.FontName = ".VnTime";
  vn.Height = 2.75f;
  vn.WidthFactor = 0.8f;
  d.AddTextStyle(vn);

  LinetypeRecord& b = d.LinetypeBuffer;
  b.Name = "DASHED";
  b.Description = "__ __ __";
  b.ElementCount = 2;
  b.Dash[1] = 0.5, b.Dash[2] = -0.25;
  b.Kind[1] = kPlainDash, b.Kind[2] = kPlainDash;
  b.PatternLength = 0.75;
  d.AddLinetype(b);
  b.Name = "GAS_LINE";
  b.Description = "Gas line ----GAS----";
  b.ElementCount = 3;
  b.Dash[1] = 0.5, b.Dash[2] = -0.2, b.Dash[3] = -0.25;
  b.Kind[1] = kPlainDash, b.Kind[2] = kTextElement, b.Kind[3] = kPlainDash;
  b.StyleIndex[2] = 1;
  b.Scale[2] = 0.1f;
  b.Rotation[2] = 0;
  b.XOffset[2] = -0.1, b.YOffset[2] = -0.05;
  b.Text[2] = "GAS";
  b.PatternLength = 0.95;
  d.AddLinetype(b);
  b.Name = "ODD";
  b.Description = "shape and missing style";
  b.ElementCount = 3;
  b.Dash[1] = 0.2, b.Dash[2] = -0.1, b.Dash[3] = 0;
  b.Kind[1] = kShapeElement, b.Kind[2] = kTextElement, b.Kind[3] = 7;
  b.StyleIndex[2] = -1;
  b.Scale[2] = 1.0f;
  b.Rotation[2] = 12.5f;
  b.Text[2] = "X";
  b.PatternLength = 0.3;
  d.AddLinetype(b);

  const int net = d.GetOrAddLayer("Net");
  d.SetLayer("Net", d.FindLinetype("DASHED"), 3, kLayerOn);
  const int off = d.GetOrAddLayer("Off");
  d.SetLayer("Off", 2, -7, 0);
  const int frozen = d.GetOrAddLayer("Frozen");
  d.SetLayer("Frozen", 2, 2, kLayerOn | kLayerFrozen);

  // Block B1 (base 1, 2, 0): a LINE and a CIRCLE.
  d.CurrentBlock.Name = "B1";
  d.CurrentBlock.Flags = 0;
  d.CurrentBlock.BasePoint = {1, 2, 0};
  d.AddEnt(kBlock, 0);
  AddLineEnt(d, 1, {0, 0, 0}, {1, 1, 0}, 0);
  d.DefObjToLayer(kCircle, 1, 0, 0);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint2 = {0.5, 0, 0};
  d.AddEnt(kCircle, 0);
  d.AddEnt(kEndBlk, 0);

  AddLineEnt(d, net, {0, 0, 0}, {100.125, 50, 1.5});
  AddLineEnt(d, 1, {5, 5, 0}, {6, 6, 0}, 1);  // erased below
  d.Entities[d.EntityCount()].Status = kErased;
  AddLineEnt(d, off, {-3, -4, 0}, {3, 4, 0});   // hidden: written all the same
  AddLineEnt(d, frozen, {0, 10, 0}, {10, 0, 0}, 5);

  d.DefObjToLayer(kPoint, net, 2, 4);
  d.DefPoint1 = {12.5, -7.25, 3.125};
  d.AddEnt(kPoint, 0);

  d.DefObjToLayer(kCircle, 1, 0, kColorByLayer);
  d.DefPoint1 = {1, 2, 0};
  d.DefPoint2 = {4, 2, 0};
  d.AddEnt(kCircle, 0);

  d.DefObjToLayer(kArc, net, 0, 6);
  d.DefPoint1 = {0, 0, 0};
  d.DefPoint0 = {10, 0, 0};
  d.DefPoint2 = {0, 10, 0};
  d.AddEnt(kArc, 0);
  d.Arcs.back().EndAngle = 3.141592653589793 / 2;  // the true quarter turn

  d.DefObjToLayer(kText, 1, 0, kColorByLayer);
  d.CurrentText = TextRecord{};
  d.CurrentText.AlignPoint = {20, 30, 0};
  d.CurrentText.InsPoint = {19, 29, 0};
  d.CurrentText.Justify = 72;
  d.CurrentText.StyleIndex = 1;
  d.CurrentText.Height = 2.5;
  d.CurrentText.Text = T("Mốc GPS-01");
  d.CurrentText.Rotation = 900;
  d.CurrentText.WidthFactor = 0.3f;
  d.AddEnt(kText, 0);
  d.CurrentText.AlignPoint = {-20, 0.001, 0};
  d.CurrentText.Justify = 5;  // no name: 72 = 0, 73 = 0
  d.CurrentText.StyleIndex = 0;
  d.CurrentText.Text = "";
  d.CurrentText.Rotation = -455;
  d.CurrentText.WidthFactor = 1.25f;
  d.AddEnt(kText, 0);

  d.DefObjToLayer(kAttdef, 1, 0, kColorByLayer);  // no record in the file
  d.CurrentAttdef.Tag = "TAG";
  d.AddEnt(kAttdef, 0);

  d.DefObjToLayer(kInsert, net, 0, kColorByLayer);
  d.DefPoint1 = {50, 60, 0};
  d.InsertParams.InsertBlockIndex = 1;
  d.InsertParams.InsertScaleX = 2;
  d.InsertParams.InsertScaleY = 3;
  d.InsertParams.InsertRotation = 3.141592653589793 / 2;
  d.InsertParams.InsertColumns = 4;
  d.InsertParams.InsertRows = 5;
  d.AddEnt(kInsert, 0);

  d.DefObjToLayer(kPolyline, net, 0, kColorByLayer);
  d.CurrentEntity.Flags = 1;
  d.AddEnt(kPolyline, 0);
  for (Point3D p : {Point3D{0, 0, 1}, Point3D{10, 0, 2}, Point3D{10, 10, 3}}) {
    d.DefPoint1 = p;
    d.AddEnt(kVertex, 0);
  }
  d.AddEnt(kSeqEnd, 0);
  d.DefObjToLayer(kPolyline, 1, 0, 7);  // open, no vertex
  d.AddEnt(kPolyline, 0);
  d.AddEnt(kSeqEnd, 0);
}

}  // namespace qv::draw::testing
