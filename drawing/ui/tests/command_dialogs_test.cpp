// The dialogs of the Text, Insert, Block and snap commands, driven through their
// controls; the values they hand over are read back from the drawing and the core.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include "block_ops.h"
#include "box_rules.h"
#include "command_dialogs.h"
#include "commands.h"
#include "drawing.h"
#include "drawing_dialogs.h"
#include "../../db/tests/recording_drawing_host.h"
#include "numtext.h"
#include "tcvn3.h"

namespace qv::draw {
namespace {

// Each test gets a fresh drawing and a core built over it, so dialogs that take the drawing and
// dialogs that take the core read and write the same state.
class CommandDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }
  // The block record is appended straight to the table with only its name set, so the dialogs list
  // it without any block-making command.
  void AddBlock(const char* name) {
    BlockRecord b;
    b.Name = name;
    d.Blocks.push_back(b);
  }
  // setText puts the whole string in at once, surrounding spaces included, so the tests can check
  // how the dialogs trim what they read.
  static void Type(QLineEdit* box, const char* utf8) { box->setText(QString::fromUtf8(utf8)); }

  Drawing d;
  // Declared after d, so d is constructed first when the core is built from it.
  CommandCore core{d, nullptr, nullptr, nullptr};
};

TEST_F(CommandDialogsTest, InsertDialogHandsOverItsBoxesOnOk) {
  AddBlock("A");
  AddBlock("B");
  d.Params.CurrentBlockName = "B";
  // Z is 4 here, yet the Z box shows "0.000" and Z is still 4 after OK: that box keeps its design
  // text and is not read.
  d.DefPoint1 = {12.3456, -7.5, 4};
  {
    FrmBlocks dialog(d, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Chèn khối"));
    ASSERT_EQ(dialog.CmbBlocks->count(), 2);
    EXPECT_EQ(dialog.CmbBlocks->currentText(), "B");
    EXPECT_EQ(dialog.TxtX->text(), "12.346");
    EXPECT_EQ(dialog.TxtY->text(), "-7.500");
    EXPECT_EQ(dialog.txtZ->text(), "0.000");
    dialog.CmbBlocks->setCurrentIndex(0);
    Type(dialog.TxtRotationAngle, "90");
    Type(dialog.TxtXFactor, "2");
    // Spaces around a number are accepted, and "1e2" is read as 100.
    Type(dialog.TxtYFactor, " 0.5 ");
    Type(dialog.TxtX, "  1e2");
    Type(dialog.txtZ, "99");          // never read
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(d.Params.CurrentBlockName, "A");
  // The exact comparison holds only if the dialog's degree-to-radian result is bit-identical to 90
  // × 3.14159265358979 / 180.
  EXPECT_EQ(d.InsertParams.InsertRotation, 90 * 3.14159265358979 / 180);
  EXPECT_EQ(d.InsertParams.InsertScaleX, 2);
  EXPECT_EQ(d.InsertParams.InsertScaleY, 0.5);
  EXPECT_EQ(d.DefPoint1.X, 100);
  EXPECT_EQ(d.DefPoint1.Y, -7.5);
  EXPECT_EQ(d.DefPoint1.Z, 4);

  // The next opening starts from the design texts and selects the block chosen.
  FrmBlocks again(d, nullptr);
  EXPECT_EQ(again.CmbBlocks->currentText(), "A");
  EXPECT_EQ(again.TxtXFactor->text(), "1");
  EXPECT_EQ(again.TxtYFactor->text(), "1");
  EXPECT_EQ(again.TxtRotationAngle->text(), "0");
  EXPECT_EQ(again.TxtX->text(), "100.000");
  // Cancel hands nothing over.
  again.CmbBlocks->setCurrentIndex(1);
  Type(again.TxtXFactor, "7");
  Type(again.TxtY, "55");
  QTest::mouseClick(again.CmdCancel, Qt::LeftButton);
  EXPECT_EQ(again.result(), QDialog::Rejected);
  EXPECT_EQ(d.Params.CurrentBlockName, "A");
  EXPECT_EQ(d.InsertParams.InsertScaleX, 2);
  EXPECT_EQ(d.DefPoint1.Y, -7.5);
}

// OK with a box that holds no number: the message names the box, the box has the
// focus back with its text selected, the dialog stays open and nothing is handed
// over: the block name stays empty, so the Insert command inserts nothing.
TEST_F(CommandDialogsTest, InsertDialogRefusesABoxThatHoldsNoNumber) {
  // Each case builds, shows and activates a new dialog, so the focus the dialog gives back to the
  // bad box can be read through QApplication::focusWidget.
  RecordingDrawingHost host;
  d.SetHost(&host);
  AddBlock("A");
  d.Params.CurrentBlockName = "";
  d.DefPoint1 = {1, 2, 0};
  // The host receives TCVN3; it is turned back into UTF-8 to compare with this Unicode tail.
  const QString decimal = QString::fromUtf8(": cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
  const struct {
    const char* box;
    const char* typed;
    const char* named;
  } cases[] = {{"TxtYFactor", "abc", "Tỷ lệ Y"},        {"TxtXFactor", "2,5", "Tỷ lệ X"},
               {"TxtRotationAngle", "1/2", "Góc nghiêng"}, {"TxtYFactor", "", "Tỷ lệ Y"},
               {"TxtX", "12.5m", "Điểm chèn X"}};
  // "abc", a comma decimal, a fraction, an empty box and a trailing unit all get the same message,
  // naming only the box.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    host.messages.clear();
    FrmBlocks dialog(d, nullptr);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    dialog.CmbBlocks->setCurrentIndex(0);
    // The box is looked up by object name, so each box's object name must match the member name
    // listed in the case.
    auto* box = dialog.findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_TRUE(box);
    Type(box, c.typed);
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(QString::fromStdString(Tcvn3ToUtf8(host.messages[0])),
              QString::fromUtf8("Ô ") + QString::fromUtf8(c.named) + decimal);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
    // The whole text is selected; for the empty case both sides are empty.
    EXPECT_EQ(box->selectedText(), box->text());
    EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(d.Params.CurrentBlockName, "");
    EXPECT_EQ(d.InsertParams.InsertScaleY, 1);
    EXPECT_EQ(d.DefPoint1.X, 1);
    // Rejecting closes this dialog before the next case opens its own.
    dialog.reject();
  }
}

// Values the insert could not keep: an angle that loses its whole degrees, scales
// the display's 32-bit floats cannot hold. Each is refused with the box's range.
TEST_F(CommandDialogsTest, InsertDialogRefusesWhatTheInsertCannotKeep) {
  // 1e39 is above the largest 32-bit float, and 1e-300 is below the smallest one, so both are
  // refused with ScaleRule's range. 1e15 degrees is refused with AngleRule's range.
  RecordingDrawingHost host;
  d.SetHost(&host);
  AddBlock("A");
  d.Params.CurrentBlockName = "";
  const struct {
    const char* box;
    const char* typed;
    const char* named;
    BoxNumberRule rule;
  } cases[] = {{"TxtRotationAngle", "1e15", "Góc nghiêng", AngleRule()},
               {"TxtXFactor", "1e39", "Tỷ lệ X", ScaleRule()},
               {"TxtYFactor", "1e-300", "Tỷ lệ Y", ScaleRule()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    host.messages.clear();
    FrmBlocks dialog(d, nullptr);
    dialog.show();
    dialog.CmbBlocks->setCurrentIndex(0);
    auto* box = dialog.findChild<QLineEdit*>(QString::fromLatin1(c.box));
    ASSERT_TRUE(box);
    Type(box, c.typed);
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
    // The whole vector is compared, so exactly one message is shown, and it is the one
    // BoxNumberRefusal builds for this box name, fault and rule.
    EXPECT_EQ(host.messages,
              std::vector<std::string>{BoxNumberRefusal(T("Ô ") + T(c.named), BoxNumberFault::OutOfRange, c.rule)});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(d.Params.CurrentBlockName, "");
    dialog.reject();
  }
}

// A name the DXF file would take as another block's, or as one of its own, is told
// and the dialog stays open for another; so is a name already taken.
TEST_F(CommandDialogsTest, MakeBlockDialogRefusesANameTheFileWouldMerge) {
  // "blk1" differs from BLK1 only in case, and "BLK1" repeats it exactly. Each is refused with the
  // dialog's message, BlockNameRefusal plus a full stop.
  RecordingDrawingHost host;
  d.SetHost(&host);
  AddBlock("BLK1");
  for (const char* name : {"blk1", "BLK1", "*Model_Space"}) {
    SCOPED_TRACE(name);
    host.messages.clear();
    FrmBlockMake dialog(d, nullptr);
    dialog.show();
    Type(dialog.TxtBlockName, name);
    QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], BlockNameRefusal(d, name) + ".");
    // The message is not just ".", so BlockNameRefusal gave a non-empty reason for each name.
    EXPECT_NE(host.messages[0], ".");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.reject();
  }
  EXPECT_EQ(BlockNameRefusal(d, "blk1"), T("Tên khối blk1 trùng với khối BLK1 khi ghi ra tệp DXF"));
  // None of the refused names added a block.
  EXPECT_EQ(d.BlockCount(), 1);
}

// With no blocks the combo is empty and the point boxes keep "0.000", so OK writes an empty name
// and X = Y = 0 rather than 5 and 6, while Z keeps 7.
TEST_F(CommandDialogsTest, InsertDialogWithoutBlocksKeepsItsDesignTexts) {
  d.Params.CurrentBlockName = "GONE";
  d.DefPoint1 = {5, 6, 7};
  FrmBlocks dialog(d, nullptr);
  EXPECT_EQ(dialog.CmbBlocks->count(), 0);
  EXPECT_EQ(dialog.TxtX->text(), "0.000");
  QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
  EXPECT_EQ(d.Params.CurrentBlockName, "");
  EXPECT_EQ(d.DefPoint1.X, 0);
  EXPECT_EQ(d.DefPoint1.Y, 0);
  EXPECT_EQ(d.DefPoint1.Z, 7);
}

TEST_F(CommandDialogsTest, MakeBlockDialogNeedsANameButTakesThePointAnyway) {
  d.DefPoint1 = {1.5, 2.25, -3};
  d.Params.CurrentBlockName = "OLD";
  FrmBlockMake dialog(d, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Tạo khối"));
  EXPECT_EQ(dialog.txtZ->text(), "-3.000");
  dialog.show();
  // A name of spaces trims to nothing and is refused. Even so, the point's X is already written as
  // 10, and the old name "OLD" is replaced by an empty one.
  Type(dialog.TxtBlockName, "   ");
  Type(dialog.TxtX, "10");
  QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(d.Params.CurrentBlockName, "");
  EXPECT_EQ(d.DefPoint1.X, 10);
  EXPECT_EQ(d.DefPoint1.Z, -3);

  // The trimmed name "Khối 1" is stored in TCVN3 and the dialog closes as accepted.
  Type(dialog.TxtBlockName, "  Khối 1 ");
  QTest::mouseClick(dialog.CmdOK, Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(d.Params.CurrentBlockName, T("Khối 1"));

  // A new dialog starts with an empty name box. Cancel keeps the name and leaves Y at 2.25 despite
  // the 99 typed.
  FrmBlockMake cancelled(d, nullptr);
  EXPECT_EQ(cancelled.TxtBlockName->text(), "");
  Type(cancelled.TxtBlockName, "OTHER");
  Type(cancelled.TxtY, "99");
  QTest::mouseClick(cancelled.CmdCancel, Qt::LeftButton);
  EXPECT_EQ(d.Params.CurrentBlockName, T("Khối 1"));
  EXPECT_EQ(d.DefPoint1.Y, 2.25);
}

TEST_F(CommandDialogsTest, SnapBoxesFollowTheMouseOrEveryChange) {
  FrmOSnapMode dialog(core, nullptr);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Bắt vào  ..."));
  EXPECT_FALSE(dialog.ChkOsnNearest->isEnabled());
  EXPECT_FALSE(dialog.ChkOsnPerpendicular->isEnabled());
  EXPECT_FALSE(dialog.ChkOsnTangen->isEnabled());

  // The end point sets bit 1, the midpoint adds 2 (making 3) and the centre adds 4 (making 7). The
  // last clicks leave the word at 513.
  QTest::mouseClick(dialog.ChkOsnEndPoint, Qt::LeftButton);
  EXPECT_EQ(core.OsnapFlags, 1);
  // The space bar toggles the end-point box without touching the snap word ...
  dialog.ChkOsnEndPoint->setFocus();
  QTest::keyClick(dialog.ChkOsnEndPoint, Qt::Key_Space);
  EXPECT_FALSE(dialog.ChkOsnEndPoint->isChecked());
  EXPECT_EQ(core.OsnapFlags, 1);
  // ... and sets the midpoint bit.
  dialog.ChkOsnMidPoint->setFocus();
  QTest::keyClick(dialog.ChkOsnMidPoint, Qt::Key_Space);
  EXPECT_EQ(core.OsnapFlags, 3);
  // A change made by the program counts for the centre box.
  dialog.ChkOsnCenter->setChecked(true);
  EXPECT_EQ(core.OsnapFlags, 7);
  QTest::mouseClick(dialog.ChkOsnMidPoint, Qt::LeftButton);
  QTest::mouseClick(dialog.ChkOsnCenter, Qt::LeftButton);
  QTest::mouseClick(dialog.ChkOsnEndPoint, Qt::LeftButton);
  QTest::mouseClick(dialog.ChkOsnNode, Qt::LeftButton);
  QTest::mouseClick(dialog.ChkOsnInsert, Qt::LeftButton);
  QTest::mouseClick(dialog.ChkOsnInsert, Qt::LeftButton);
  QTest::mouseClick(dialog.ChkOsnNone, Qt::LeftButton);
  EXPECT_EQ(core.OsnapFlags, 513);
  dialog.close();

  // The reopened dialog sets its boxes from core.OsnapFlags. Only the end-point and node boxes
  // come back checked.
  FrmOSnapMode reopened(core, nullptr);
  for (QCheckBox* box : reopened.findChildren<QCheckBox*>()) {
    const bool on = box == reopened.ChkOsnEndPoint || box == reopened.ChkOsnNode;
    EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
  }
  EXPECT_EQ(core.OsnapFlags, 513);
}

// Both calls succeed, but the owner still has a single snap dialog as its child.
TEST_F(CommandDialogsTest, SnapDialogOpensOncePerCore) {
  QWidget owner;
  DrawingDialogContext ctx{d, core, &owner, {}};
  ASSERT_TRUE(OpenCommandDialog("FrmOSnapMode", ctx));
  ASSERT_TRUE(OpenCommandDialog("FrmOSnapMode", ctx));
  EXPECT_EQ(owner.findChildren<FrmOSnapMode*>().size(), 1);
}

// The box sits against the right edge of the 800-pixel-wide screen, at y = 600 / 2 = 300. Every
// change to its text is written to TypedText at once, in TCVN3.
TEST_F(CommandDialogsTest, TextBoxWritesTheTextOfTheNextText) {
  QWidget owner;
  d.Display.SetScreenGeometry(800, 600);
  d.Params.TypedText = T("Mốc");
  DrawingDialogContext ctx{d, core, &owner, {}};
  ASSERT_TRUE(OpenCommandDialog("FrmText", ctx));
  const QList<FrmText*> boxes = owner.findChildren<FrmText*>();
  ASSERT_EQ(boxes.size(), 1);
  FrmText* box = boxes.front();
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Hộp ghi văn bản"));
  EXPECT_EQ(box->txtText->text(), QString::fromUtf8("Mốc"));
  EXPECT_EQ(box->pos(), QPoint(800 - box->width(), 300));

  box->txtText->clear();
  QTest::keyClicks(box->txtText, "x");
  EXPECT_EQ(d.Params.TypedText, "x");
  QTest::keyClick(box->txtText, Qt::Key_Backspace);
  EXPECT_EQ(d.Params.TypedText, "");
  // A change made by setText, not by typing, is written too.
  box->txtText->setText(QString::fromUtf8(" Đường ống "));
  EXPECT_EQ(d.Params.TypedText, T(" Đường ống "));

  // A new opening replaces the box; the palette's switch closes it.
  ASSERT_TRUE(OpenCommandDialog("FrmText", ctx));
  int shown = 0;
  for (FrmText* b : owner.findChildren<FrmText*>()) shown += b->isVisible() ? 1 : 0;
  EXPECT_EQ(shown, 1);
  CloseTextBox(&owner);
  for (FrmText* b : owner.findChildren<FrmText*>()) EXPECT_FALSE(b->isVisible());
}

// The user's closing of the text box ends the Text command: its close box and
// Alt+F4, which reach it from the window system, and Esc in it. The palette's own
// closing of the box, and a new opening that replaces it, leave the command running.
TEST_F(CommandDialogsTest, TextBoxClosedByTheUserEndsTheTextCommand) {
  // The close event goes to the box's QWindow, as the window system delivers it, rather than to
  // the widget.
  QWidget owner;
  DrawingDialogContext ctx{d, core, &owner, {}};
  const auto shown = [&owner] {
    std::vector<FrmText*> boxes;
    for (FrmText* b : owner.findChildren<FrmText*>())
      if (b->isVisible()) boxes.push_back(b);
    return boxes;
  };
  const struct {
    const char* how;
    std::function<void(FrmText&)> close;
    bool ends;
  } ways[] = {
      {"the close box or Alt+F4",
       [](FrmText& box) {
         QCloseEvent e;  // as the window system sends it
         QApplication::sendEvent(box.windowHandle(), &e);
       },
       true},
      {"Esc", [](FrmText& box) { QTest::keyClick(box.txtText, Qt::Key_Escape); }, true},
      {"the palette", [&owner](FrmText&) { CloseTextBox(&owner); }, false},
      {"a new opening", [&ctx](FrmText&) { OpenCommandDialog("FrmText", ctx); }, false},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    // Each round starts the Text command first, so "Text" as the current command and option shows
    // the command survived the close.
    core.StartMenuItem(*FindMenuStarter("MnuDrawText"));
    ASSERT_TRUE(OpenCommandDialog("FrmText", ctx));
    ASSERT_EQ(shown().size(), 1u);
    way.close(*shown().front());
    EXPECT_EQ(core.State.CurrentCommand, way.ends ? "End" : "Text");
    EXPECT_EQ(core.State.CommandOption, way.ends ? "" : "Text");
    // No box is left shown after a user close or the palette's close. After a new opening, the
    // replacement box is still shown.
    EXPECT_EQ(shown().size(), way.ends ? 0u : std::string(way.how) == "a new opening" ? 1u : 0u);
    CloseTextBox(&owner);
    // Delivering the pending deferred deletes destroys replaced boxes before the next round counts
    // the owner's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The timer is queued before the call and fires inside the modal dialog's loop, since
// OpenCommandDialog returns only after the form closes.
TEST_F(CommandDialogsTest, ModalFormsRunThroughThePortAndOthersAreNotOurs) {
  AddBlock("K");
  d.Params.CurrentBlockName = "K";
  d.InsertParams.InsertScaleX = 3;
  DrawingDialogContext ctx{d, core, nullptr, {}};
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<FrmBlocks*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->TxtXFactor->setText("4");
    dialog->close();  // the close box: nothing handed over
  });
  ASSERT_TRUE(OpenCommandDialog("FrmBlocks", ctx));
  EXPECT_EQ(d.InsertParams.InsertScaleX, 3);

  core.NewNameMode = "NewLayer";
  // The new-name box preselects the current result. On OK, " duong " is trimmed and upper-cased to
  // "DUONG".
  core.NewNameResult = "L1";
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<frmNewStr*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Tạo lớp mới"));
    EXPECT_EQ(box->txtNewStr->selectedText(), "L1");
    box->txtNewStr->setText(" duong ");
    box->cmdOK->click();
  });
  ASSERT_TRUE(OpenCommandDialog("frmNewStr", ctx));
  EXPECT_EQ(core.NewNameResult, "DUONG");

  // Names the port does not run return false. "frmtext" differs from "FrmText" only in case and is
  // still not run.
  EXPECT_FALSE(OpenCommandDialog("FrmLayerCtrl", ctx));
  EXPECT_FALSE(OpenCommandDialog("frmtext", ctx));
}

}  // namespace
}  // namespace qv::draw
