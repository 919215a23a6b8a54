/*
 * Tests for the object information dialog, run on entities that the fixture builds straight into a
 * Drawing. The fixture opens FrmObjectInfo on one entity number. The tests check the caption and
 * summary shown for each kind, vertex stepping, and whether confirming writes back. They also
 * check the refusal of boxes that hold no number and the layer, colour and linetype choosers.
 * Sub-dialogs are never shown: the opener records each form name and runs `act`, which puts the
 * chooser's answer into the core. Snapshot prints every stored value to 17 significant digits, so
 * two snapshots match only when no stored value has changed.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "box_rules.h"
#include "../../commands/tests/command_fakes.h"
#include "../../db/tests/recording_drawing_host.h"
#include "display.h"
#include "drawing.h"
#include "frmobjectinfo.h"
#include "numtext.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

// Turns a UTF-8 literal into a QString, because the dialog's labels are compared as Unicode while
// the drawing stores TCVN3.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// The arc angles are stored from this constant and later compared exactly, e.g. an end angle typed
// as 90 must equal kPi / 2.
constexpr double kPi = 3.14159265358979;

// Every stored value of the entities, to compare before and after a dialog.
std::string Snapshot(const Drawing& d) {
  // Each value is followed by a space and each text by "|", so adjacent values cannot run together
  // into an equal string.
  std::string s;
  auto num = [&s](double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g ", v);
    s += b;
  };
  // The comma operator runs the three calls left to right, so X, Y, Z always land in that order.
  auto pt = [&](const Point3D& p) { num(p.X), num(p.Y), num(p.Z); };
  auto text = [&](const TextRecord& t) {
    pt(t.AlignPoint), pt(t.InsPoint), num(t.Justify), num(t.StyleIndex), num(t.Height);
    num(t.Rotation), num(t.WidthFactor);
    s += t.Text + "|";
  };
  // Every table is read from index 1 on, so slot 0 of each table is left out of the comparison.
  for (size_t i = 1; i < d.Entities.size(); ++i) {
    const EntityHeader& h = d.Entities[i];
    num(h.Layer), num(h.LineType), num(h.Color), num(h.Status), num(h.Index);
  }
  for (size_t i = 1; i < d.Lines.size(); ++i) pt(d.Lines[i].P1), pt(d.Lines[i].P2);
  for (size_t i = 1; i < d.Points.size(); ++i) pt(d.Points[i]);
  for (size_t i = 1; i < d.Circles.size(); ++i) pt(d.Circles[i].Centre), num(d.Circles[i].Radius);
  for (size_t i = 1; i < d.Texts.size(); ++i) text(d.Texts[i]);
  for (size_t i = 1; i < d.Arcs.size(); ++i) {
    const ArcRecord& a = d.Arcs[i];
    pt(a.Centre), num(a.Radius), num(a.StartAngle), num(a.EndAngle);
  }
  for (size_t i = 1; i < d.Inserts.size(); ++i) {
    const InsertRecord& r = d.Inserts[i];
    pt(r.InsPoint), num(r.Rotation), num(r.ScaleX), num(r.ScaleY), num(r.BlockIndex);
  }
  for (size_t i = 1; i < d.Attdefs.size(); ++i) text(d.Attdefs[i]);
  return s;
}

// Entities are put on layer 1, which shows as "0". The layer that SetLayer adds is the one the
// chooser test picks as number 2 and sees named WALLS.
class ObjectInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(d.InitKestDrawing());
    d.SetLayer("WALLS", kLinetypeContinuous, 1, kLayerOn);
  }

  // Colour 256 and kLinetypeByLayer make the dialog show "(theo lớp)" and "BYLAYER". The number
  // returned is the new entity's, since EntityCount counts the entity just appended.
  int32_t Add(uint8_t kind) {
    d.DefObjToLayer(kind, 1, kLinetypeByLayer, 256);
    d.AddEnt(kind, 0);
    return d.EntityCount();
  }
  int32_t Line(Point3D a, Point3D b) {
    d.DefPoint1 = a;
    d.DefPoint2 = b;
    return Add(kLine);
  }
  // Centre (10,10), with the other two points 2 away, gives radius 2. The start and end angles are
  // then overwritten in radians, e.g. 90 degrees becomes kPi / 2.
  int32_t Arc(double startDegrees, double endDegrees) {
    d.DefPoint1 = {10, 10, 0};
    d.DefPoint0 = {12, 10, 0};
    d.DefPoint2 = {10, 12, 0};
    const int32_t e = Add(kArc);
    d.Arcs[d.Entities[e].Index].StartAngle = startDegrees * kPi / 180;
    d.Arcs[d.Entities[e].Index].EndAngle = endDegrees * kPi / 180;
    return e;
  }
  // Builds a one-point block and then an insert of it (the newest block, numbered BlockCount),
  // closed by a kSeqEnd. The insert has X scale 1.234, Y scale 2, rotation 0.5 rad and point
  // (1.23456, 2, 3).
  int32_t Insert(const char* block) {
    d.CurrentBlock.Name = block;
    d.AddEnt(kBlock, 0);
    d.DefPoint1 = {};
    Add(kPoint);
    d.AddEnt(kEndBlk, 0);
    d.InsertParams.InsertBlockIndex = static_cast<int16_t>(d.BlockCount());
    d.InsertParams.InsertScaleX = 1.234;
    d.InsertParams.InsertScaleY = 2;
    d.InsertParams.InsertRotation = 0.5;
    d.DefPoint1 = {1.23456, 2, 3};
    const int32_t e = Add(kInsert);
    d.AddEnt(kSeqEnd, 0);
    return e;
  }
  // Flags 1 marks the polyline closed. Vertex v is (v, 2v, 0). The number returned is the
  // polyline's own entity, not a vertex.
  int32_t Polyline(int vertices, bool closed) {
    d.DefObjToLayer(kPolyline, 1, kLinetypeByLayer, 256);
    d.CurrentEntity.Flags = closed ? 1 : 0;
    d.AddEnt(kPolyline, 0);
    const int32_t e = d.EntityCount();
    for (int v = 1; v <= vertices; ++v) {
      d.DefPoint1 = {v * 1.0, v * 2.0, 0};
      d.AddEnt(kVertex, 0);
    }
    d.AddEnt(kSeqEnd, 0);
    return e;
  }
  // Rotation 123 is in tenths of a degree and shows as "12.3". Justify 72 shows as "Giữa-Tâm", and
  // style 0 as "STANDARD". An attribute definition takes the same base fields and then has its own
  // text "1", tag and prompt.
  int32_t Text(uint8_t kind = kText) {
    TextRecord t;
    t.AlignPoint = {5.55555, 6, 7};
    t.Height = 2.345;
    t.Text = T("Cầu");
    t.Rotation = 123;
    t.WidthFactor = 0.8f;
    t.Justify = 72;
    t.StyleIndex = 0;
    if (kind == kText) {
      d.CurrentText = t;
    } else {
      static_cast<TextRecord&>(d.CurrentAttdef) = t;
      d.CurrentAttdef.Text = "1";
      d.CurrentAttdef.Tag = "TAG";
      d.CurrentAttdef.Prompt = "P?";
    }
    return Add(kind);
  }

  // The opener always reports success, so the dialog goes on as though the chooser had been
  // confirmed.
  SubDialogOpener Opener() {
    return [this](std::string_view form) {
      opened.emplace_back(form);
      if (act) act(form);
      return true;
    };
  }
  // The dialog reads its entity from core.InfoEntity; the test also copies that entity's header
  // into CurrentEntity first.
  std::unique_ptr<FrmObjectInfo> Open(int32_t entity) {
    core.InfoEntity = entity;
    d.CurrentEntity = d.Entities[entity];
    auto dlg = std::make_unique<FrmObjectInfo>(ctx, Opener());
    EXPECT_TRUE(dlg->HasEntity());
    return dlg;
  }

  RecordingDrawingHost host;
  // Built with the recording host, so each message a refusal shows can be read back from
  // host.messages.
  Drawing d{&host};
  CommandCore core{d, nullptr, nullptr, nullptr};
  DrawingDialogContext ctx{d, core};
  std::vector<std::string> opened;
  std::function<void(std::string_view)> act;
};

TEST_F(ObjectInfoTest, CaptionAndSummaryByKind) {
  struct Case {
    int32_t entity;
    const char* caption;
    const char* summary;
  };
  // Braced initialisers run left to right, so the entities are created in this order. Line (3,4):
  // length 5 and bearing atan2(3, 4) = 36.87°, which is 36° 52' 11.63". The arc from 350° to 10°
  // spans 20° through zero, and 2 × 20π/180 gives 0.698. Equal ends give 0, not 360.
  const Case cases[] = {
      {Line({0, 0, 0}, {3, 4, 0}), "Đoạn thẳng", "Độ dài: 5.000            Phương vị: 36^ 52' 11.63\""},
      {Line({0, 0, 0}, {0, -1, 0}), "Đoạn thẳng", "Độ dài: 1.000            Phương vị: 180^ 00' 00.00\""},
      {Arc(350, 10), "Cung tròn", "Góc kẹp:  20.000            Độ dài cung: 0.698"},
      {Arc(10, 10), "Cung tròn", "Góc kẹp:  0.000            Độ dài cung: 0.000"},
      {Insert("*X1"), "Mẫu to", "Tên khối:  *X1"},
      {Insert("_X1"), "Khối", "Tên khối:  _X1"},
      {Polyline(2, true), "Đa giác khép kín", "Kiểu đa giác: 2D"},
      {Polyline(2, false), "Đa giác", "Kiểu đa giác: 2D"},
      {Text(kAttdef), "Định thuộc tính", "Trị măc định: 1;  Nhãn : TAG;  Lời nhắc: P?"},
      {Text(), "Văn bản", "Văn bản: "},
  };
  for (const Case& c : cases) {
    auto dlg = Open(c.entity);
    EXPECT_EQ(dlg->windowTitle(), Q(c.caption)) << c.caption;
    EXPECT_EQ(dlg->lblView->text(), Q(c.summary)) << c.caption;
  }
  // cases[9] is the plain text entity and cases[4] the "*X1" insert. An insert reuses the radius
  // and start-angle boxes for its rotation in degrees and its X scale shown to two places.
  auto text = Open(cases[9].entity);
  EXPECT_EQ(text->txtEdit->text(), Q("Cầu"));
  EXPECT_EQ(text->txtRotation->text(), "12.3");
  EXPECT_EQ(text->cmbJustify->currentText(), Q("Giữa-Tâm"));
  EXPECT_EQ(text->cmbStyle->currentText(), "STANDARD");
  EXPECT_EQ(text->LblColorBY_LAYER->text(), Q("(theo lớp)"));
  EXPECT_EQ(text->LblLayerName->text(), "0");
  EXPECT_EQ(text->LblLType->text(), "BYLAYER");
  auto insert = Open(cases[4].entity);
  EXPECT_EQ(insert->txtRadius->text(), "28.65");  // 0.5 rad in degrees
  EXPECT_EQ(insert->txtStartAngle->text(), "1.23");

  // A stale entity number shows nothing.
  core.InfoEntity = d.EntityCount() + 1;
  EXPECT_FALSE(FrmObjectInfo(ctx, Opener()).HasEntity());
}

TEST_F(ObjectInfoTest, PolylineVerticesStepRound) {
  auto dlg = Open(Polyline(4, false));
  std::vector<QString> seen;
  // Five clicks on four vertices show that Next wraps from vertex 4 back to 1. With a single
  // vertex, Next stays on vertex 1.
  for (int i = 0; i < 5; ++i) {
    seen.push_back(dlg->lblCurVertex->text() + " " + dlg->lblX[0]->text());
    dlg->cmdNext->click();
  }
  EXPECT_EQ(seen, (std::vector<QString>{Q("Đỉnh: 1 X:  1.000"), Q("Đỉnh: 2 X:  2.000"),
                                        Q("Đỉnh: 3 X:  3.000"), Q("Đỉnh: 4 X:  4.000"),
                                        Q("Đỉnh: 1 X:  1.000")}));
  auto single = Open(Polyline(1, false));
  single->cmdNext->click();
  EXPECT_EQ(single->lblCurVertex->text(), Q("Đỉnh: 1"));
}

// Values that the dialog shows rounded are stored back only when the user edited them.
TEST_F(ObjectInfoTest, ConfirmingWithoutEditsChangesNothing) {
  // The values carry more digits than the dialog shows, e.g. 1.00049 or 12.34567°. Writing back
  // the shown texts would change the snapshot. The loop opens every entity number, including
  // block, vertex and sequence-end entries.
  Line({1.23456, 2.34567, 0.5}, {3, 4.44444, 0});
  d.DefPoint1 = {1.00049, 2, 3};
  Add(kPoint);
  d.DefPoint1 = {1, 1, 0};
  d.DefPoint2 = {1, 2.23456, 0};
  Add(kCircle);
  Arc(12.34567, 89.87654);
  Insert("B");
  Text();
  Text(kAttdef);
  Polyline(3, true);
  const std::string before = Snapshot(d);
  for (int32_t e = 1; e <= d.EntityCount(); ++e) {
    auto dlg = Open(e);
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted) << e;
    EXPECT_EQ(Snapshot(d), before) << "entity " << e;
  }
  // OK without touching a chooser button opens no sub-dialog.
  EXPECT_TRUE(opened.empty());
}

TEST_F(ObjectInfoTest, EditedValuesAreStored) {
  // Start 0 and end " 90 " (spaces trimmed) store 0 and kPi / 2 exactly. Moving the centre X to 12
  // leaves the radius at 2.
  const int32_t arc = Arc(10, 20);
  auto dlg = Open(arc);
  dlg->txtStartAngle->setText("0");
  dlg->txtEndAngle->setText(" 90 ");
  dlg->txtX[0]->setText(" 12 ");
  dlg->cmdOK->click();
  const ArcRecord& a = d.Arcs[d.Entities[arc].Index];
  EXPECT_EQ(a.StartAngle, 0);
  EXPECT_EQ(a.EndAngle, kPi / 2);
  EXPECT_EQ(a.Centre.X, 12);
  EXPECT_EQ(a.Radius, 2);

  // A box read strictly that holds no number keeps the dialog open and writes nothing.
  const std::string before = Snapshot(d);
  // "9O" ends in a letter, so ApplyObjectChanges fails. The radius edited to 5 in the same dialog
  // is not written either.
  auto bad = Open(arc);
  bad->txtRadius->setText("5");
  bad->txtEndAngle->setText("9O");
  EXPECT_FALSE(bad->ApplyObjectChanges());
  EXPECT_EQ(Snapshot(d), before);

  // Text rotation in tenths, halves to even; the typed text in TCVN3.
  const int32_t text = Text();
  // Degrees times ten, rounded half to even: 12.25 gives 122.5 and rounds to 122, 12.75 gives
  // 127.5 and rounds to 128, and 12.26 gives 122.6 and rounds to 123.
  const struct {
    const char* typed;
    int32_t tenths;
  } rotations[] = {{"12.25", 122}, {"12.75", 128}, {"12.26", 123}};
  for (const auto& r : rotations) {
    auto t = Open(text);
    t->txtRotation->setText(r.typed);
    t->txtEdit->setText(Q("Sông Hồng"));
    t->cmbJustify->setCurrentIndex(3);
    t->cmdOK->click();
    EXPECT_EQ(d.Texts[d.Entities[text].Index].Rotation, r.tenths) << r.typed;
  }
  // Justify item 3 stores 33, and the height the user did not touch stays 2.345.
  const TextRecord& t = d.Texts[d.Entities[text].Index];
  EXPECT_EQ(t.Text, T("Sông Hồng"));
  EXPECT_EQ(t.Justify, 33);  // "Phải"
  EXPECT_EQ(t.Height, 2.345);
}

// A changed number box of any kind that holds a text that is not one number is
// refused on "Chấp nhận" with the message naming the box as the window labels it;
// the box keeps its text and the focus, the dialog stays open and nothing is
// written, not even the other boxes changed with it. Put right, OK stores it.
TEST_F(ObjectInfoTest, ANumberBoxThatHoldsNoNumberIsToldAndNothingIsWritten) {
  using Pick = QLineEdit* (*)(FrmObjectInfo&);
  // Each case names the entity, a function that picks the box, the bad text, the name the message
  // must use, and a good text. By default the fault is NotNumber with an empty rule. The same box
  // has a different name for each kind: for an insert, the start-angle, end-angle and radius boxes
  // are its X scale, Y scale and rotation.
  const struct {
    int32_t entity;
    Pick box;
    const char* typed;
    const char* name;
    const char* good;
    BoxNumberFault fault = BoxNumberFault::NotNumber;
    BoxNumberRule rule = {};
  } cases[] = {
      {Line({0, 0, 0}, {3, 4, 0}), [](FrmObjectInfo& f) { return f.txtX[1]; }, "25,5", "Tới điểm X", "25.5"},
      {Add(kPoint), [](FrmObjectInfo& f) { return f.txtZ[0]; }, "abc", "Tọa độ điểm Z", "-1"},
      {Add(kCircle), [](FrmObjectInfo& f) { return f.txtEdit; }, "1/2", "Bán kính", "0.5"},
      {Text(), [](FrmObjectInfo& f) { return f.txtHeight; }, "", "Độ cao", "3"},
      {Text(), [](FrmObjectInfo& f) { return f.TxtWidthFactor; }, "abc", "Độ rộng", "0.9"},
      {Text(), [](FrmObjectInfo& f) { return f.txtRotation; }, "1/2", "Góc quay", "0.5"},
      {Text(kAttdef), [](FrmObjectInfo& f) { return f.txtHeight; }, "2,5", "Độ cao", "2.5"},
      {Arc(10, 20), [](FrmObjectInfo& f) { return f.txtEndAngle; }, "9O", "Góc cuối", "90"},
      // An insert scale of 0 (made first: the last two inserts are checked below).
      {Insert("B3"), [](FrmObjectInfo& f) { return f.txtStartAngle; }, "0", "Tỷ lệ X", "2",
       BoxNumberFault::OutOfRange, ScaleRule()},
      {Insert("B1"), [](FrmObjectInfo& f) { return f.txtEndAngle; }, "abc", "Tỷ lệ Y", "2.5"},
      {Insert("B2"), [](FrmObjectInfo& f) { return f.txtRadius; }, "45,5", "Góc nghiêng", "45.5"},
      {Arc(10, 20), [](FrmObjectInfo& f) { return f.txtRadius; }, "1\u0665", "Bán kính", "15"},
      // Values the entity cannot have or keep.
      {Add(kCircle), [](FrmObjectInfo& f) { return f.txtEdit; }, "-5", "Bán kính", "5",
       BoxNumberFault::OutOfRange, SizeRule()},
      {Text(), [](FrmObjectInfo& f) { return f.txtHeight; }, "1e300", "Độ cao", "3",
       BoxNumberFault::OutOfRange, SizeRule()},
      {Text(), [](FrmObjectInfo& f) { return f.txtHeight; }, "0", "Độ cao", "3",
       BoxNumberFault::OutOfRange, SizeRule()},
      {Text(), [](FrmObjectInfo& f) { return f.txtRotation; }, "1e10", "Góc quay", "280",
       BoxNumberFault::OutOfRange, RotationRule()},
  };
  // All entities were created while the table was built, so each snapshot covers every case's
  // entity.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Snapshot(d);
    auto dlg = Open(c.entity);
    dlg->show();
    QLineEdit* box = c.box(*dlg);
    dlg->txtX[0]->setText("77");  // a good edit beside it is not written either
    box->setText(Q(c.typed));
    host.messages.clear();
    dlg->cmdOK->click();
    EXPECT_EQ(host.messages,
              std::vector<std::string>{BoxNumberRefusal(T(std::string("Ô ") + c.name), c.fault, c.rule)});
    EXPECT_EQ(Snapshot(d), before);
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->focusWidget(), box);
    EXPECT_EQ(box->text(), Q(c.typed));

    // After the refusal, the good text makes OK succeed with no new message, and something stored
    // does change.
    box->setText(c.good);
    dlg->cmdOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_NE(Snapshot(d), before);
  }
  // Inserts are appended in the order B3, B1, B2, so the last is B2, whose Y scale stays 2, and
  // the one before it is B1, set to 2.5.
  EXPECT_EQ(d.Inserts.back().ScaleY, 2);  // the last insert's Y scale was left as it was
  EXPECT_EQ(d.Inserts[d.Inserts.size() - 2].ScaleY, 2.5);
}

TEST_F(ObjectInfoTest, ColourLayerAndLinetypeThroughTheChoosers) {
  const int32_t line = Line({0, 0, 0}, {1, 1, 0});
  // `act` answers each chooser by name. When the colour palette opens, slot 256 must already hold
  // the colour of the layer just chosen, so the by-layer colour follows the new layer.
  act = [this](std::string_view form) {
    if (form == "FrmSelectLayer") core.ChosenLayer = 2;
    if (form == "FrmSelectLType") core.ChosenLinetype = kLinetypeContinuous;
    if (form == "FrmColorPallette") {
      EXPECT_EQ(d.ColorPalette[256], d.ColorPalette[d.Layers[core.ChosenLayer].Color]);
      core.ChosenColor = 5;
    }
  };
  {
    auto dlg = Open(line);
    dlg->cmdLayer->click();
    EXPECT_EQ(dlg->LblLayerName->text(), "WALLS");
    dlg->cmdCancel->click();
  }
  EXPECT_EQ(d.Entities[line].Layer, 1);
  auto dlg = Open(line);
  dlg->cmdLayer->click();
  dlg->cmdColor->click();
  dlg->cmdLType->click();
  EXPECT_EQ(dlg->LblColorBY_LAYER->text(), "5");
  EXPECT_EQ(dlg->LblLType->text(), "CONTINUOUS");
  dlg->cmdOK->click();
  const EntityHeader& h = d.Entities[line];
  EXPECT_EQ(h.Layer, 2);
  EXPECT_EQ(h.Color, 5);
  EXPECT_EQ(h.LineType, kLinetypeContinuous);
  // Each button opens its chooser once per click, so the layer chooser appears once in each of the
  // two dialogs.
  EXPECT_EQ(opened, (std::vector<std::string>{"FrmSelectLayer", "FrmSelectLayer",
                                              "FrmColorPallette", "FrmSelectLType"}));
}

// A selected entity given another layer takes that layer's status, and leaves the
// selection when it could not be picked there.
TEST_F(ObjectInfoTest, AnotherLayerSetsTheStatusAndTheSelectionFollows) {
  // For each layer state, a fresh selected line is moved onto that layer. On an ON layer it stays
  // selected. Locked, frozen and off layers give it the status kVisible, kFrozen or kHidden, and
  // it drops out of the selection.
  struct Case {
    const char* layer;
    uint8_t flags;
    uint8_t status;  // after confirmation
  };
  const Case cases[] = {
      {"ON", kLayerOn, kSelected},
      {"LOCKED", kLayerOn | kLayerLocked, kVisible},
      {"FROZEN", kLayerOn | kLayerFrozen, kFrozen},
      {"OFF", 0, kHidden},
  };
  for (const Case& c : cases) {
    const int32_t layer = d.GetOrAddLayer(c.layer);
    d.Layers[layer].Flags = c.flags;
    const int32_t line = Line({0, 0, 0}, {1, 1, 0});
    ASSERT_TRUE(AddToSelection(d, line));
    act = [&](std::string_view form) {
      if (form == "FrmSelectLayer") core.ChosenLayer = layer;
    };
    auto dlg = Open(line);
    dlg->cmdLayer->click();
    dlg->cmdOK->click();
    EXPECT_EQ(d.Entities[line].Layer, layer) << c.layer;
    EXPECT_EQ(d.Entities[line].Status, c.status) << c.layer;
    EXPECT_EQ(d.Selection.SelectionCount(), c.status == kSelected ? 1 : 0) << c.layer;
    ClearSelection(d);
  }
}

}  // namespace
}  // namespace qv::draw
