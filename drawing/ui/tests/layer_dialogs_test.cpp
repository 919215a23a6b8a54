#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../../common/tests/temp_folder.h"
#include "../../commands/tests/command_fakes.h"
#include "../../db/tests/recording_drawing_host.h"
#include "display.h"
#include "drawing.h"
#include "dxfgroups.h"
#include "dxfwriter.h"
#include "edit_ops.h"
#include "frmobjectinfo.h"
#include "frmtextstyle.h"
#include "layer_dialogs.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

class LayerDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }

  // A layer with one point on it; answers the layer's number.
  int32_t LayerWithPoint(const char* name, uint8_t flags = kLayerOn) {
    d.SetLayer(name, kLinetypeContinuous, 3, flags);
    const int32_t layer = d.LayerCount();
    d.DefObjToLayer(kPoint, layer, kLinetypeByLayer, 256);
    d.AddEnt(kPoint, 0);
    return layer;
  }

  // The sub-dialogs, played by the test: what was opened, and what each does.
  SubDialogOpener Opener() {
    return [this](std::string_view form) {
      opened.emplace_back(form);
      if (form == "frmNewStr") {
        proposals.push_back(core.NewNameMode + ":" + core.NewNameResult);
        core.NewNameResult = answers.empty() ? std::string() : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
      }
      if (act) act(form);
      return true;
    };
  }

  // A press in the middle of a cell of the layer list.
  static void Press(FrmLayerCtrl& dlg, int row, int column) {
    QTreeWidget* list = dlg.ListViewLayer;
    const QRect band = list->visualItemRect(list->topLevelItem(row));
    const int x = list->header()->sectionViewportPosition(column) +
                  list->header()->sectionSize(column) / 2;
    const QPointF at(x, band.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
  }
  static QString Cell(FrmLayerCtrl& dlg, int row, int column) {
    return dlg.ListViewLayer->topLevelItem(row)->text(column);
  }

  RecordingDrawingHost host;
  Drawing d{&host};
  RecordingPanels panels;
  CommandCore core{d, &panels, nullptr, nullptr};
  DrawingDialogContext ctx{d, core, nullptr, {}};
  std::vector<std::string> opened, proposals, answers;
  std::function<void(std::string_view)> act;
};

TEST_F(LayerDialogsTest, NewAndRenamedLayersAreRefusedWhenEmptyOrTaken) {
  FrmLayerCtrl dlg(ctx, Opener());
  EXPECT_EQ(dlg.windowTitle(), Q("Bảng thuộc tính lớp"));
  answers = {"", "0", "ROAD"};
  for (int i = 0; i < 3; ++i) dlg.CmdNew->click();
  EXPECT_EQ(proposals, (std::vector<std::string>{"NewLayer:LAYER1", "NewLayer:LAYER1",
                                                 "NewLayer:LAYER1"}));
  EXPECT_EQ(host.messages, (std::vector<std::string>{T("Đã có lớp 0.")}));
  ASSERT_EQ(dlg.ListViewLayer->topLevelItemCount(), 2);
  const QStringList added = {"ROAD", "O", "", "", "CONTINUOUS", "7"};
  for (int c = 0; c < FrmLayerCtrl::kColumns; ++c) EXPECT_EQ(Cell(dlg, 1, c), added[c]) << c;

  // Layer "0" keeps its name: no name box opens.
  dlg.show();
  proposals.clear();
  dlg.ListViewLayer->setCurrentItem(dlg.ListViewLayer->topLevelItem(0));
  dlg.CmdRename->click();
  EXPECT_TRUE(proposals.empty());
  // The unchanged name is taken, so it changes nothing; a new name follows into the
  // current-layer label when that label showed the old one.
  dlg.ListViewLayer->setCurrentItem(dlg.ListViewLayer->topLevelItem(1));
  dlg.cmdCurLayer->click();
  EXPECT_EQ(dlg.lblCurLayer->text(), "ROAD");
  answers = {"ROAD", "RIVER"};
  dlg.CmdRename->click();
  dlg.CmdRename->click();
  EXPECT_EQ(proposals, (std::vector<std::string>{"RenameLayer:ROAD", "RenameLayer:ROAD"}));
  EXPECT_EQ(Cell(dlg, 1, 0), "RIVER");
  EXPECT_EQ(dlg.lblCurLayer->text(), "RIVER");
  EXPECT_EQ(d.LayerCount(), 1);  // nothing reaches the table before confirmation

  dlg.CmdOK->click();
  ASSERT_EQ(d.LayerCount(), 2);
  EXPECT_EQ(d.Layers[2].Name, "RIVER");
  EXPECT_EQ(d.Layers[2].Flags, kLayerOn);
  EXPECT_EQ(d.Layers[2].LineType, kLinetypeContinuous);
  EXPECT_EQ(d.Layers[2].Color, 7);
  EXPECT_EQ(d.CurrentLayer, 2);
  EXPECT_EQ(panels.panels[3], "RIVER");
  EXPECT_EQ(d.GetOrAddLayer("river"), 2);  // the renamed table is found by its new names
}

// A layer named in the name box keeps every letter typed: upper-cased where TCVN3
// has the capital, and small where it has none.
TEST_F(LayerDialogsTest, NewLayerKeepsEveryLetterOfItsName) {
  frmNewStr box("NewLayer", "LAYER1", nullptr);
  box.txtNewStr->clear();
  for (const QChar c : Q(" Lớp mới dài hơn ba mươi mốt ký tự nữa nhé ")) {  // typed
    QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(box.txtNewStr, &key);
  }
  QTest::mouseClick(box.cmdOK, Qt::LeftButton);
  const std::string stored = T("LớP MớI DàI HƠN BA MƯƠI MốT Ký Tự NữA NHé");
  EXPECT_EQ(box.Answer(), stored);

  FrmLayerCtrl dlg(ctx, Opener());
  answers = {box.Answer()};
  dlg.CmdNew->click();
  ASSERT_EQ(dlg.ListViewLayer->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(dlg, 1, 0), Q("LớP MớI DàI HƠN BA MƯƠI MốT Ký Tự NữA NHé"));
  dlg.CmdOK->click();
  ASSERT_EQ(d.LayerCount(), 2);
  EXPECT_EQ(d.Layers[2].Name, stored);
}

// A name equal to another layer's ignoring case is refused like an exact one, and
// the message names that layer as the table holds it; a layer may take its own
// name in another case.
TEST_F(LayerDialogsTest, NamesTakenIgnoringCaseAreRefusedWithAMessage) {
  LayerWithPoint("Khung");
  LayerWithPoint("CanhDo");
  using Names = std::vector<std::string>;
  const Names unchanged = {"0", "Khung", "CanhDo"};
  struct Case {
    bool rename;  // CanhDo renamed, else a new layer
    const char* answer;
    const char* message;  // empty: none
    Names names;
  };
  const Case cases[] = {
      {false, "Khung", "Đã có lớp Khung.", unchanged},
      {false, "KHUNG", "Đã có lớp Khung.", unchanged},
      {false, "KHUNG1", "", {"0", "Khung", "CanhDo", "KHUNG1"}},
      {true, "Khung", "Đã có lớp Khung.", unchanged},
      {true, "kHUNG", "Đã có lớp Khung.", unchanged},
      {true, "0", "Đã có lớp 0.", unchanged},
      {true, "CANHDO", "", {"0", "Khung", "CANHDO"}},
      {true, "CanhDo", "", unchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rename ? "rename " : "new ") + c.answer);
    host.messages.clear();
    FrmLayerCtrl dlg(ctx, Opener());
    dlg.show();
    answers = {c.answer};
    if (c.rename) {
      dlg.ListViewLayer->setCurrentItem(dlg.ListViewLayer->topLevelItem(2));
      dlg.CmdRename->click();
    } else {
      dlg.CmdNew->click();
    }
    const std::vector<std::string> message =
        *c.message ? std::vector<std::string>{T(c.message)} : std::vector<std::string>{};
    EXPECT_EQ(host.messages, message);
    Names names;
    for (int r = 0; r < dlg.ListViewLayer->topLevelItemCount(); ++r)
      names.push_back(Cell(dlg, r, FrmLayerCtrl::kName).toStdString());
    EXPECT_EQ(names, c.names);
  }
}

// Layers that differ only in case would be merged by a DXF reader, so the table
// written after the editor holds each name once, ignoring case.
TEST_F(LayerDialogsTest, WrittenDxfHoldsEachLayerNameOnceIgnoringCase) {
  LayerWithPoint("Khung");
  LayerWithPoint("CanhDo");
  {
    FrmLayerCtrl dlg(ctx, Opener());
    dlg.show();
    answers = {"KHUNG", "canhdo"};
    dlg.ListViewLayer->setCurrentItem(dlg.ListViewLayer->topLevelItem(2));
    dlg.CmdRename->click();
    dlg.CmdNew->click();
    dlg.CmdOK->click();
  }
  EXPECT_EQ(host.messages, (std::vector<std::string>{T("Đã có lớp Khung."), T("Đã có lớp CanhDo.")}));

  const qv::test::TempFolder folder("qv_layerdxf");
  const std::string path = folder.Path("layers.dxf");
  ASSERT_TRUE(WriteDxfR14(path, {}, d));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  // A LAYER record opens with code 0 "LAYER"; its name is the next code 2.
  std::vector<std::string> names;
  DxfGroupReader reader(bytes, ReadingMode::Ascii);
  int code = 0;
  std::string_view value;
  bool inLayer = false;
  while (reader.Next(code, value)) {
    if (code == 0) inLayer = value == "LAYER";
    if (code == 2 && inLayer) {
      names.emplace_back(value);
      inLayer = false;
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"0", "Khung", "CanhDo"}));
}

// No column is narrower than its heading or its widest cell, however narrow its
// share of the list: "Freeze" and a three-digit colour are shown whole.
TEST_F(LayerDialogsTest, ColumnsShowTheirHeadingsAndCellsWhole) {
  d.Layers[1].Color = 246;
  FrmLayerCtrl dlg(ctx, Opener());
  dlg.resize(540, 340);
  dlg.show();
  QTreeWidget* list = dlg.ListViewLayer;
  const QFontMetrics header(list->header()->font()), cells(list->font());
  for (int c = 0; c < FrmLayerCtrl::kColumns; ++c) {
    EXPECT_GT(list->columnWidth(c), header.horizontalAdvance(list->headerItem()->text(c))) << c;
    EXPECT_GT(list->columnWidth(c), cells.horizontalAdvance(list->topLevelItem(0)->text(c))) << c;
  }
}

TEST_F(LayerDialogsTest, CellPressesToggleStatesAndConfirmationMarksEntities) {
  const int32_t a = LayerWithPoint("A");
  const int32_t b = LayerWithPoint("B");
  const int32_t c = LayerWithPoint("C", kLayerOn | 8);  // a bit the editor does not show
  d.DefObjToLayer(kPoint, a, kLinetypeByLayer, 256);
  d.AddEnt(kPoint, 0);
  d.Entities[d.EntityCount()].Status = kErased;
  d.Entities[1].Status = kSelected;

  FrmLayerCtrl dlg(ctx, Opener());
  dlg.show();
  Press(dlg, a - 1, FrmLayerCtrl::kOn);
  EXPECT_EQ(Cell(dlg, a - 1, FrmLayerCtrl::kOn), "");
  Press(dlg, b - 1, FrmLayerCtrl::kOn);
  Press(dlg, b - 1, FrmLayerCtrl::kOn);  // twice: as it was
  Press(dlg, b - 1, FrmLayerCtrl::kFreeze);
  Press(dlg, c - 1, FrmLayerCtrl::kLock);
  EXPECT_EQ(Cell(dlg, b - 1, FrmLayerCtrl::kOn), "O");
  EXPECT_EQ(Cell(dlg, b - 1, FrmLayerCtrl::kFreeze), "F");
  EXPECT_EQ(Cell(dlg, c - 1, FrmLayerCtrl::kLock), "L");
  EXPECT_TRUE(opened.empty());

  // The colour dialog: cancelled keeps the number, "by layer" puts 256.
  Press(dlg, a - 1, FrmLayerCtrl::kColor);
  EXPECT_EQ(core.ChosenColor, 3);
  EXPECT_EQ(Cell(dlg, a - 1, FrmLayerCtrl::kColor), "3");
  act = [this](std::string_view form) {
    if (form == "FrmColorPallette") core.ChosenColor = kColorByLayer;
  };
  Press(dlg, a - 1, FrmLayerCtrl::kColor);
  EXPECT_EQ(Cell(dlg, a - 1, FrmLayerCtrl::kColor), "256");
  // The line-type chooser starts from the cell's line type; cancelled keeps it.
  act = nullptr;
  Press(dlg, b - 1, FrmLayerCtrl::kLType);
  EXPECT_EQ(core.ChosenLinetype, kLinetypeContinuous);
  EXPECT_EQ(Cell(dlg, b - 1, FrmLayerCtrl::kLType), "CONTINUOUS");
  act = [this](std::string_view) { core.ChosenLinetype = kLinetypeByBlock; };
  Press(dlg, b - 1, FrmLayerCtrl::kLType);
  EXPECT_EQ(Cell(dlg, b - 1, FrmLayerCtrl::kLType), "BYBLOCK");
  EXPECT_EQ(opened, (std::vector<std::string>{"FrmColorPallette", "FrmColorPallette",
                                              "FrmSelectLType", "FrmSelectLType"}));
  EXPECT_EQ(d.Layers[a].Flags, kLayerOn);  // not before confirmation

  dlg.CmdOK->click();
  EXPECT_EQ(d.Layers[a].Flags, 0);
  EXPECT_EQ(d.Layers[a].Color, kColorByLayer);
  EXPECT_EQ(d.Layers[b].Flags, kLayerOn | kLayerFrozen);
  EXPECT_EQ(d.Layers[b].LineType, kLinetypeByBlock);
  EXPECT_EQ(d.Layers[c].Flags, kLayerOn | kLayerLocked | 8);
  EXPECT_EQ(d.Entities[1].Status, kHidden);  // selected, on a layer now off
  EXPECT_EQ(d.Entities[2].Status, kFrozen);
  EXPECT_EQ(d.Entities[3].Status, kVisible);
  EXPECT_EQ(d.Entities[4].Status, kErased);
  EXPECT_EQ(d.CurrentLayer, 1);
}

// A selection held through the editor keeps only what can still be picked and is
// drawn selected: what lies on a layer now locked, frozen or off leaves it, and the
// Move and Delete that follow leave those entities where and as they are; what
// lies on a layer left alone stays selected (and a redraw draws it so).
TEST_F(LayerDialogsTest, ConfirmKeepsOnlyPickableEntitiesSelected) {
  struct Case {
    const char* layer;
    int column;      // the cell pressed; -1: the row is left alone
    uint8_t status;  // after confirmation
  };
  const Case cases[] = {
      {"CanhMoi", FrmLayerCtrl::kLock, kVisible},
      {"DiemGoc", FrmLayerCtrl::kFreeze, kFrozen},
      {"Off", FrmLayerCtrl::kOn, kHidden},
      {"Nhan", -1, kSelected},
  };
  std::vector<int32_t> layers, entities;
  for (const Case& c : cases) {
    d.DefPoint1 = {10.0 * static_cast<double>(entities.size()), 5, 0};
    layers.push_back(LayerWithPoint(c.layer));
    entities.push_back(d.EntityCount());
    ASSERT_TRUE(AddToSelection(d, entities.back())) << c.layer;
  }
  d.Selection.SelectionShown = d.Selection.SelectionCount();

  FrmLayerCtrl dlg(ctx, Opener());
  dlg.show();
  for (size_t i = 0; i < std::size(cases); ++i)
    if (cases[i].column >= 0) Press(dlg, layers[i] - 1, cases[i].column);
  dlg.CmdOK->click();

  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(d.Entities[entities[i]].Status, cases[i].status) << cases[i].layer;
  EXPECT_EQ(d.Selection.SelectionList, (std::vector<int32_t>{0, entities[3]}));
  EXPECT_EQ(d.Selection.SelectionShown, 1);

  ASSERT_TRUE(MoveSelection(d, 100, 200));
  core.KeyDown(46, 0);  // Delete
  EXPECT_EQ(host.statusTexts.back(), T("Xóa 1 đối tượng"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const bool kept = cases[i].column < 0;
    const Point3D& p = d.Points[d.Entities[entities[i]].Index];
    EXPECT_EQ(p.X, 10.0 * static_cast<double>(i) + (kept ? 100 : 0)) << cases[i].layer;
    EXPECT_EQ(p.Y, kept ? 205 : 5) << cases[i].layer;
    EXPECT_EQ(d.Entities[entities[i]].Status, kept ? kErased : cases[i].status) << cases[i].layer;
  }
}

// A layer's colour is chosen as a layer's: the chooser is told so while it is open,
// and takes 1..255 only (see the colour chooser's tests); other choosers are not.
TEST_F(LayerDialogsTest, TheLayerColourIsChosenAsALayers) {
  const int32_t a = LayerWithPoint("A");
  std::vector<bool> asLayer;
  act = [&](std::string_view form) {
    if (form == "FrmColorPallette") asLayer.push_back(core.ChoosingLayerColor);
  };
  FrmLayerCtrl dlg(ctx, Opener());
  dlg.show();
  Press(dlg, a - 1, FrmLayerCtrl::kColor);
  EXPECT_EQ(asLayer, std::vector<bool>{true});
  EXPECT_FALSE(core.ChoosingLayerColor);
}

TEST_F(LayerDialogsTest, CancelAndCaseVariantsOfTheCurrentLayer) {
  LayerWithPoint("road");
  const int32_t upper = LayerWithPoint("x");
  d.Layers[upper].Name = "ROAD";  // a name that differs only in letter case
  d.ReindexTables();
  {
    FrmLayerCtrl dlg(ctx, Opener());
    dlg.show();
    Press(dlg, 1, FrmLayerCtrl::kOn);
    answers = {"NEW"};
    dlg.CmdNew->click();
    dlg.cmdCancel->click();
  }
  EXPECT_EQ(d.LayerCount(), 3);
  EXPECT_EQ(d.Layers[2].Flags, kLayerOn);
  {
    // The layer that comes first in the table becomes current for either spelling.
    FrmLayerCtrl dlg(ctx, Opener());
    dlg.show();
    dlg.ListViewLayer->setCurrentItem(dlg.ListViewLayer->topLevelItem(upper - 1));
    dlg.cmdCurLayer->click();
    EXPECT_EQ(core.ChosenLayer, upper);
    dlg.CmdOK->click();
  }
  EXPECT_EQ(d.CurrentLayer, 2);

  // A current layer number outside the table makes no nameless layer.
  d.CurrentLayer = 0;
  FrmLayerCtrl(ctx, Opener()).CmdOK->click();
  EXPECT_EQ(d.LayerCount(), 3);
  EXPECT_EQ(d.CurrentLayer, 1);
}

TEST_F(LayerDialogsTest, LayerChooserTakesListedNamesInAnyCase) {
  LayerWithPoint("Road");
  d.CurrentLayer = 1;
  core.ChosenLayer = 2;
  {
    FrmSelectLayer dlg(ctx);
    EXPECT_EQ(dlg.windowTitle(), Q("Chọn lớp"));
    EXPECT_EQ(dlg.LblCurrentLayer->text(), "0");
    EXPECT_EQ(dlg.txtSetLayerName->text(), "Road");
    EXPECT_EQ(dlg.LstLayer->currentRow(), 1);
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    dlg.LstLayer->setCurrentRow(0);
    EXPECT_EQ(dlg.txtSetLayerName->text(), "0");
    dlg.txtSetLayerName->clear();
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    dlg.txtSetLayerName->setText("river");
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    dlg.txtSetLayerName->setText("ROAD");
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    core.ChosenLayer = 1;
    dlg.cmdOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
  }
  EXPECT_EQ(core.ChosenLayer, 2);
  EXPECT_EQ(d.LayerCount(), 2);
  {
    FrmSelectLayer dlg(ctx);
    dlg.LstLayer->setCurrentRow(0);
    dlg.cmdCancel->click();
  }
  EXPECT_EQ(core.ChosenLayer, 2);
}

TEST_F(LayerDialogsTest, LinetypeChooserLoadsAFileAndKeepsNumbersByName) {
  const qv::test::TempFolder folder("qv_ltdlg");
  const std::filesystem::path& dir = folder.Dir();
  auto write = [&](const char* name, std::initializer_list<const char*> lines) {
    std::ofstream out(dir / name, std::ios::binary);
    for (const char* l : lines) out << l << "\r\n";
    return QString::fromStdString((dir / name).string());
  };
  ASSERT_TRUE(d.LoadLinetypeFile(write("a.lin", {"*DASHED", "A,.5,-.25", "*HIDDEN", "A,.2,-.1"}).toStdString()));
  d.CurrentLinetype = 4;
  core.ChosenLinetype = 4;

  FrmSelectLType dlg(ctx);
  EXPECT_EQ(dlg.windowTitle(), Q("Chọn kiểu đường"));
  EXPECT_EQ(dlg.txtSetLType->text(), "HIDDEN");
  EXPECT_EQ(dlg.LstLType->currentRow(), 4);
  EXPECT_FALSE(dlg.mnuFileSaveLType->isEnabled());
  dlg.txtSetLType->clear();
  EXPECT_FALSE(dlg.cmdOK->isEnabled());
  dlg.txtSetLType->setText("hidden");
  EXPECT_TRUE(dlg.cmdOK->isEnabled());

  // A cancelled file dialog changes nothing.
  dlg.chooseFile = [] { return QString(); };
  dlg.mnuFileLoadLType->trigger();
  EXPECT_EQ(d.LinetypeCount(), 4);
  EXPECT_EQ(dlg.LstLType->count(), 5);

  const QString other = write("b.lin", {"*CENTER", "A,1,-.2", "*hidden", "A,.3,-.1"});
  dlg.chooseFile = [&] { return other; };
  dlg.mnuFileLoadLType->trigger();
  QStringList shown;
  for (int i = 0; i < dlg.LstLType->count(); ++i) shown << dlg.LstLType->item(i)->text();
  EXPECT_EQ(shown, (QStringList{"BYLAYER", "BYBLOCK", "CONTINUOUS", "CENTER", "hidden"}));
  // Listed only: the drawing keeps its table until "Chọn".
  EXPECT_EQ(d.LinetypeCount(), 4);
  EXPECT_EQ(d.FindLinetype("DASHED"), 3);
  EXPECT_EQ(core.ChosenLinetype, 4);
  EXPECT_EQ(d.CurrentLinetype, 4);

  dlg.txtSetLType->setText("DASHED");  // gone with the old table
  EXPECT_FALSE(dlg.cmdOK->isEnabled());
  dlg.txtSetLType->setText("center");
  dlg.cmdOK->click();
  EXPECT_EQ(core.ChosenLinetype, 3);
  EXPECT_EQ(d.FindLinetype("CENTER"), 3);
  EXPECT_EQ(d.FindLinetype("DASHED"), kLinetypeContinuous);
  EXPECT_EQ(d.CurrentLinetype, 4);  // HIDDEN under its number in the new table
}

// Line types the chooser loads when the layer table editor or the entity properties
// opened it wait for that dialog's OK; the chooser opened again lists them. Left by
// Thoát or Huỷ, the dialog leaves the drawing's table and every line-type number as
// they were; confirmed, the table is the file's and the layer or the entity takes
// the line type chosen there.
TEST_F(LayerDialogsTest, LinetypesLoadedFromAnotherDialogWaitForItsOk) {
  const qv::test::TempFolder folder("qv_ltstage");
  const std::filesystem::path& dir = folder.Dir();
  auto write = [&](const char* name, std::initializer_list<const char*> lines) {
    std::ofstream out(dir / name, std::ios::binary);
    for (const char* l : lines) out << l << "\r\n";
    return (dir / name).string();
  };
  const std::string first = write("a.lin", {"*DASHED", "A,.5,-.25"});
  const QString other = QString::fromStdString(write("b.lin", {"*CENTER", "A,1,-.2", "*HIDDEN", "A,.3,-.1"}));
  std::vector<int> listed;  // how many line types each opening of the chooser listed
  act = [&](std::string_view form) {
    if (form != "FrmSelectLType") return;
    FrmSelectLType chooser(ctx);
    listed.push_back(chooser.LstLType->count());
    if (chooser.LstLType->count() == 4) {
      chooser.chooseFile = [&other] { return other; };
      chooser.mnuFileLoadLType->trigger();
    }
    chooser.txtSetLType->setText("HIDDEN");
    chooser.cmdOK->click();
  };
  const auto names = [this] {
    std::vector<std::string> n;
    for (const LinetypeRecord& l : d.Linetypes) n.push_back(l.Name);
    return n;
  };
  const std::vector<std::string> before = {"BYLAYER", "BYBLOCK", "CONTINUOUS", "DASHED"};
  const std::vector<std::string> loaded = {"BYLAYER", "BYBLOCK", "CONTINUOUS", "CENTER", "HIDDEN"};
  for (const char* dialog : {"FrmLayerCtrl", "FrmObjectInfo"}) {
    for (const bool ok : {false, true}) {
      SCOPED_TRACE(std::string(dialog) + (ok ? ", confirmed" : ", left"));
      ASSERT_TRUE(d.InitKestDrawing());
      ASSERT_TRUE(d.LoadLinetypeFile(first));
      const int32_t layer = LayerWithPoint("A");
      d.Layers[layer].LineType = 3;
      const int32_t point = d.EntityCount();
      d.Entities[point].LineType = 3;
      listed.clear();
      if (std::string(dialog) == "FrmLayerCtrl") {
        FrmLayerCtrl dlg(ctx, Opener());
        dlg.show();
        Press(dlg, layer - 1, FrmLayerCtrl::kLType);
        Press(dlg, 0, FrmLayerCtrl::kLType);
        EXPECT_EQ(Cell(dlg, layer - 1, FrmLayerCtrl::kLType), "HIDDEN");
        EXPECT_EQ(Cell(dlg, 0, FrmLayerCtrl::kLType), "HIDDEN");
        EXPECT_EQ(names(), before);
        (ok ? dlg.CmdOK : dlg.cmdCancel)->click();
      } else {
        core.InfoEntity = point;
        d.CurrentEntity = d.Entities[point];
        FrmObjectInfo dlg(ctx, Opener());
        dlg.cmdLType->click();
        dlg.cmdLType->click();
        EXPECT_EQ(dlg.LblLType->text(), "HIDDEN");
        EXPECT_EQ(names(), before);
        (ok ? dlg.cmdOK : dlg.cmdCancel)->click();
      }
      EXPECT_EQ(listed, (std::vector<int>{4, 5}));
      EXPECT_EQ(ctx.linetypeStage, nullptr);
      EXPECT_EQ(names(), ok ? loaded : before);
      const bool layerTakesIt = ok && std::string(dialog) == "FrmLayerCtrl";
      const bool entityTakesIt = ok && std::string(dialog) == "FrmObjectInfo";
      // DASHED is gone from the file's table: what pointed at it falls back to CONTINUOUS.
      EXPECT_EQ(d.Layers[layer].LineType, layerTakesIt ? 4 : ok ? kLinetypeContinuous : 3);
      EXPECT_EQ(d.Entities[point].LineType, entityTakesIt ? 4 : ok ? kLinetypeContinuous : 3);
    }
  }
}

}  // namespace
}  // namespace qv::draw
