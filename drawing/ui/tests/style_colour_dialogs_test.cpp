// The colour chooser with its colour table files, the text style dialog and the
// name box, driven through their controls.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iterator>

#include "../../../common/save/tests/interrupted_save.h"
#include "command_dialogs.h"
#include "colour_table.h"
#include "commands.h"
#include "drawing.h"
#include "drawing_dialogs.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"

namespace qv::draw {
namespace {

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

class MessageHost : public NullDrawingHost {
 public:
  void ShowMessage(const std::string& text, const std::string& = {}) override {
    messages.push_back(text);
  }
  std::vector<std::string> messages;
};

class StyleColourTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }
  std::string Slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  MessageHost host;
  Drawing d{&host};
  CommandCore core{d, nullptr, nullptr, nullptr};
  QTemporaryDir dir;
};

// ---------------------------------------------------------------------------
// Colour chooser

// "Chọn" takes one whole colour number 0..256 or a word; any other text, pasted as
// the user pastes it, is refused with the rule's message and chooses nothing.
TEST_F(StyleColourTest, ColourBoxTakesAWholeColourNumberOrSaysWhyNot) {
  const struct {
    const char* text;
    int32_t chosen;  // -1: refused
    BoxNumberFault fault;
  } cases[] = {{"0", 0, {}},          {"256", 256, {}},       {"  by_layer ", 256, {}},
               {" By_Block", 0, {}},  {"12", 12, {}},
               {"25,5", -1, BoxNumberFault::NotNumber},   {"3abc", -1, BoxNumberFault::NotNumber},
               {"4.5", -1, BoxNumberFault::NotWhole},     {"0.3", -1, BoxNumberFault::NotWhole},
               {"255.6", -1, BoxNumberFault::NotWhole},   {"abc", -1, BoxNumberFault::NotNumber},
               {"", -1, BoxNumberFault::NotNumber},       {"-3", -1, BoxNumberFault::OutOfRange},
               {"1e10", -1, BoxNumberFault::OutOfRange},  {"1\u0665", -1, BoxNumberFault::NotNumber},
               {"2\u202F5", -1, BoxNumberFault::NotNumber}};
  for (const auto& c : cases) {
    int32_t chosen = 77;
    host.messages.clear();
    FrmColorPallette dialog(d, chosen, nullptr);
    dialog.show();
    dialog.txtColorNumber->clear();
    QApplication::clipboard()->setText(QString::fromUtf8(c.text));
    dialog.txtColorNumber->paste();
    EXPECT_TRUE(dialog.cmdOK->isEnabled()) << c.text;
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    if (c.chosen >= 0) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.text;
      EXPECT_EQ(chosen, c.chosen) << c.text;
      EXPECT_TRUE(host.messages.empty()) << c.text;
    } else {
      EXPECT_FALSE(dialog.isHidden()) << c.text;
      EXPECT_EQ(chosen, 77) << c.text;
      EXPECT_EQ(host.messages, std::vector<std::string>{BoxNumberRefusal(T("Ô Màu"), c.fault,
                                                                         ColorNumberRule())})
          << c.text;
    }
  }
}

// A layer's colour is a palette entry, 1..255: by layer and by block, as words,
// numbers or buttons, are refused with the layer colour rule's message.
TEST_F(StyleColourTest, LayerColourTakesAPaletteEntryOnly) {
  const std::string refusal = BoxNumberRefusal(T("Ô Màu lớp"), BoxNumberFault::OutOfRange, LayerColorNumberRule());
  EXPECT_EQ(refusal, T("Ô Màu lớp: cần một số nguyên từ 1 đến 255."));
  const struct {
    const char* text;
    int32_t chosen;  // -1: refused
  } cases[] = {{"0", -1}, {"256", -1}, {"BY_LAYER", -1}, {" by_block ", -1}, {"1", 1}, {"255", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t chosen = 7;
    host.messages.clear();
    FrmColorPallette dialog(d, chosen, nullptr, true);
    dialog.show();
    dialog.txtColorNumber->setText(QString::fromUtf8(c.text));
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    if (c.chosen >= 0) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
      EXPECT_EQ(chosen, c.chosen);
      EXPECT_TRUE(host.messages.empty());
    } else {
      EXPECT_FALSE(dialog.isHidden());
      EXPECT_EQ(chosen, 7);
      EXPECT_EQ(host.messages, std::vector<std::string>{refusal});
    }
  }
  // The button "Theo lớp" puts the word that is then refused.
  int32_t chosen = 7;
  host.messages.clear();
  FrmColorPallette dialog(d, chosen, nullptr, true);
  dialog.show();
  QTest::mouseClick(dialog.cmdBY_LAYER, Qt::LeftButton);
  QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
  EXPECT_EQ(chosen, 7);
  EXPECT_EQ(host.messages, std::vector<std::string>{refusal});
}

TEST_F(StyleColourTest, ColourDialogOpensOnTheCallersColour) {
  d.ColorPalette[256] = Rgb(1, 2, 3);
  d.ColorPalette[45] = Rgb(40, 50, 60);
  const struct {
    int32_t number;
    const char* text;
    QColor swatch;
  } cases[] = {{256, "BY_LAYER", QColor(1, 2, 3)},
               {0, "BY_BLOCK", QColor(255, 255, 255)},
               {45, "45", QColor(40, 50, 60)}};
  for (const auto& c : cases) {
    int32_t chosen = c.number;
    FrmColorPallette dialog(d, chosen, nullptr);
    EXPECT_EQ(dialog.txtColorNumber->text(), c.text);
    EXPECT_TRUE(dialog.cmdOK->isEnabled());
    EXPECT_EQ(dialog.LblColorValue->palette().color(QPalette::Window), c.swatch) << c.number;
  }
  int32_t chosen = 5;
  FrmColorPallette dialog(d, chosen, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Bảng màu"));
  EXPECT_EQ(dialog.FGrdColorPallette->item(0, 0)->background().color(), QColor(255, 0, 0));
  EXPECT_EQ(dialog.FGrdColorPallette->item(15, 15)->background().color(), QColor(1, 2, 3));

  // The bottom-right cell clicked: by layer.
  dialog.show();
  QTableWidget* grid = dialog.FGrdColorPallette;
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualItemRect(grid->item(15, 15)).center());
  EXPECT_EQ(dialog.txtColorNumber->text(), "256");
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualItemRect(grid->item(1, 3)).center());
  EXPECT_EQ(dialog.txtColorNumber->text(), "20");
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(dialog.txtColorNumber->text(), "21");
  QTest::mouseClick(dialog.cmdBY_BLOCK, Qt::LeftButton);
  EXPECT_EQ(dialog.txtColorNumber->text(), "BY_BLOCK");
  QTest::mouseClick(dialog.cmdBY_LAYER, Qt::LeftButton);
  EXPECT_EQ(dialog.txtColorNumber->text(), "BY_LAYER");
  QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
  EXPECT_EQ(chosen, 256);

  // Opened on BY_BLOCK, the grid stands on entry 1's cell: a click there takes it.
  int32_t byBlock = 0;
  FrmColorPallette second(d, byBlock, nullptr);
  second.show();
  QTableWidget* cells = second.FGrdColorPallette;
  QTest::mouseClick(cells->viewport(), Qt::LeftButton, {},
                    cells->visualItemRect(cells->item(0, 0)).center());
  EXPECT_EQ(second.txtColorNumber->text(), "1");
}

TEST_F(StyleColourTest, DefaultPaletteStaysAfterCancel) {
  d.ColorPalette[20] = 0;
  d.ColorPalette[0] = Rgb(9, 9, 9);
  int32_t chosen = 33;
  FrmColorPallette dialog(d, chosen, nullptr);
  EXPECT_EQ(dialog.FGrdColorPallette->item(1, 3)->background().color(), QColor(0, 0, 0));
  dialog.mnuFileDefaultColor->trigger();
  EXPECT_EQ(dialog.FGrdColorPallette->item(1, 3)->background().color(), QColor(255, 63, 0));
  QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(chosen, 33);
  EXPECT_EQ(d.ColorPalette[20], Rgb(255, 63, 0));
  EXPECT_EQ(d.ColorPalette[0], Rgb(255, 255, 255));
}

TEST_F(StyleColourTest, ColourTableFilesRoundTrip) {
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("chuan.tbl");
  int32_t chosen = 1;
  FrmColorPallette dialog(d, chosen, nullptr);
  QString answer = path;
  int asked = 0;
  dialog.chooseFile = [&](bool) {
    ++asked;
    return answer;
  };
  dialog.mnuFileSaveAs->trigger();
  const std::string bytes = Slurp(path);
  ASSERT_EQ(bytes.size(), 768u);
  EXPECT_EQ(bytes.substr(60, 3), std::string("\xFF\x3F\x00", 3));
  for (size_t k : {0u, 1u, 130u, 255u}) {
    const uint32_t v = d.ColorPalette[k];
    EXPECT_EQ(static_cast<uint8_t>(bytes[3 * k]), v & 0xFF) << k;
    EXPECT_EQ(static_cast<uint8_t>(bytes[3 * k + 1]), (v >> 8) & 0xFF) << k;
    EXPECT_EQ(static_cast<uint8_t>(bytes[3 * k + 2]), (v >> 16) & 0xFF) << k;
  }

  // Imported again: 1..255 come back, 0 and 256 keep what memory holds.
  const auto saved = d.ColorPalette;
  for (uint32_t& entry : d.ColorPalette) entry = Rgb(1, 2, 3);
  dialog.mnuFileImport->trigger();
  for (size_t k = 1; k <= 255; ++k) ASSERT_EQ(d.ColorPalette[k], saved[k]) << k;
  EXPECT_EQ(d.ColorPalette[0], Rgb(1, 2, 3));
  EXPECT_EQ(d.ColorPalette[256], Rgb(1, 2, 3));
  EXPECT_EQ(dialog.FGrdColorPallette->item(0, 0)->background().color(), QColor(255, 0, 0));
  EXPECT_TRUE(host.messages.empty());

  // A short file and a missing one change nothing and say so; a cancelled chooser
  // says nothing.
  const QString shortFile = dir.filePath("short.tbl");
  std::ofstream(shortFile.toStdString(), std::ios::binary) << std::string(300, '\x11');
  d.ColorPalette[5] = Rgb(5, 5, 5);
  const auto before = d.ColorPalette;
  for (const QString& bad : {shortFile, dir.filePath("none.tbl")}) {
    answer = bad;
    EXPECT_FALSE(dialog.ImportColorTable());
    EXPECT_EQ(d.ColorPalette, before);
  }
  EXPECT_EQ(host.messages.size(), 2u);
  answer.clear();
  EXPECT_FALSE(dialog.ImportColorTable());
  dialog.mnuFileSaveAs->trigger();
  dialog.mnuFileSave->trigger();
  EXPECT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(asked, 6);
}

// A save of a colour table that was interrupted leaves the file part new, part
// earlier, and a copy of its earlier text. Importing the file names the copy
// (after the reason when the file cannot be read), and so does saving over it.
TEST_F(StyleColourTest, ColourTableImportAndSaveNameACopyAnInterruptedSaveLeft) {
  ASSERT_TRUE(dir.isValid());
  int32_t chosen = 1;
  FrmColorPallette dialog(d, chosen, nullptr);
  QString answer;
  dialog.chooseFile = [&](bool) { return answer; };
  const struct {
    const char* name;
    size_t bytes;       // of the file before the interrupted save
    const char* cause;  // UTF-8, before the copy's line; nullptr: the import reads the file
  } cases[] = {{"mau.tbl", 768, nullptr},
               {"ngan.tbl", 300, "Tệp bảng màu ngắn hơn 768 byte, bảng màu không đổi: "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    answer = dir.filePath(QString::fromLatin1(c.name));
    const std::string path = answer.toStdString();
    std::ofstream(path, std::ios::binary) << std::string(c.bytes, '\x11');
    ASSERT_NO_FATAL_FAILURE(test::InterruptSave(path, std::string(3, '\x22')));
    const std::string left = EarlierCopiesNotice(path);
    ASSERT_FALSE(left.empty());

    host.messages.clear();
    EXPECT_EQ(dialog.ImportColorTable(), c.cause == nullptr);
    const std::string said = c.cause ? T(c.cause) + PathForMessage(path) + "\n" + left : left;
    EXPECT_EQ(host.messages, std::vector<std::string>{said});
    if (!c.cause) EXPECT_EQ(d.ColorPalette[1], Rgb(0x11, 0x11, 0x11));  // the earlier bytes past the cut

    host.messages.clear();
    dialog.mnuFileSaveAs->trigger();
    EXPECT_EQ(host.messages, std::vector<std::string>{left});
  }
}

TEST_F(StyleColourTest, ThePortChoosesIntoTheCoresColourAndRedrawsANewPalette) {
  core.ChosenColor = 256;
  int redraws = 0;
  DrawingDialogContext ctx{d, core, nullptr, [&] { ++redraws; }};
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<FrmColorPallette*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtColorNumber->text(), "BY_LAYER");
    dialog->txtColorNumber->setText("5");
    dialog->cmdOK->click();
  });
  ASSERT_TRUE(OpenCommandDialog("FrmColorPallette", ctx));
  EXPECT_EQ(core.ChosenColor, 5);
  EXPECT_EQ(redraws, 0);

  d.ColorPalette[9] = 0;
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<FrmColorPallette*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->mnuFileDefaultColor->trigger();
    dialog->mnuFileExit->trigger();
  });
  ASSERT_TRUE(OpenCommandDialog("FrmColorPallette", ctx));
  EXPECT_EQ(core.ChosenColor, 5);
  EXPECT_EQ(redraws, 1);
}

// ---------------------------------------------------------------------------
// Name box and text style dialog

TEST(NameBoxTest, CaptionsByModeAndTheAnswer) {
  const struct {
    const char* mode;
    const char* caption;
    const char* label;
  } modes[] = {{"NewStyle", "Tạo kiểu chữ mới", "Tên kiểu chữ: "},
               {"RenameStyle", "Đổi tên kiểu chữ", "Tên kiểu chữ: "},
               {"NewLayer", "Tạo lớp mới", "Tên lớp: "},
               {"RenameLayer", "Đổi tên lớp", "Tên lớp: "}};
  for (const auto& m : modes) {
    frmNewStr box(m.mode, T("Cũ"), nullptr);
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8(m.caption));
    EXPECT_EQ(box.lblNewStr->text(), QString::fromUtf8(m.label));
    EXPECT_EQ(box.txtNewStr->selectedText(), QString::fromUtf8("Cũ"));
  }
  frmNewStr box("NewStyle", "STYLE1", nullptr);
  box.txtNewStr->setText(QString::fromUtf8("  kiểu đường ằ "));
  QTest::mouseClick(box.cmdOK, Qt::LeftButton);
  EXPECT_EQ(box.Answer(), T("KIỂU ĐƯỜNG Ằ"));
  frmNewStr cancelled("NewStyle", "STYLE1", nullptr);
  QTest::mouseClick(cancelled.cmdCancel, Qt::LeftButton);
  EXPECT_EQ(cancelled.Answer(), "");
}

class TextStyleTest : public StyleColourTest {
 protected:
  // The name box answers from a list and records what it was asked.
  void Answer(FrmTextStyle& dialog, std::vector<std::string> answers) {
    answers_ = std::move(answers);
    dialog.askName = [this](std::string_view mode, const std::string& proposal) {
      asked.push_back(std::string(mode) + ":" + proposal);
      std::string a = answers_.front();
      answers_.erase(answers_.begin());
      return a;
    };
  }
  std::vector<std::string> asked;

 private:
  std::vector<std::string> answers_;
};

// "Chấp nhận" and "Tạo mới" with a size box that holds no number: the message names
// the box, the box has the focus back with its text selected, and nothing is
// stored, neither in the style nor for the next text; no name is asked.
TEST_F(TextStyleTest, SizeThatIsNoNumberIsRefusedAndNothingStored) {
  int32_t chosen = -1;
  FrmTextStyle dialog(d, chosen, nullptr);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  Answer(dialog, {"NEW"});
  const TextStyleRecord before = d.TextStyles[0];
  const double height = d.CurrentText.Height;
  const QString decimal = QString::fromUtf8(": cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
  const struct {
    bool width;  // the width factor box, else the height box
    const char* typed;
  } cases[] = {{true, "abc"}, {true, "25,5"}, {false, "1/2"}, {false, ""}, {true, "0.8abc"}};
  for (const auto& c : cases) {
    for (QPushButton* button : {dialog.CmdOK, dialog.CmdNew}) {
      SCOPED_TRACE(std::string(c.typed) + (button == dialog.CmdOK ? " OK" : " new"));
      host.messages.clear();
      dialog.txtHeight->setText("3");
      dialog.TxtWidthFactor->setText("1");
      QLineEdit* box = c.width ? dialog.TxtWidthFactor : dialog.txtHeight;
      box->setText(QString::fromUtf8(c.typed));
      QTest::mouseClick(button, Qt::LeftButton);
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(QString::fromStdString(Tcvn3ToUtf8(host.messages[0])),
                QString::fromUtf8(c.width ? "Ô Hệ số độ rộng" : "Ô Độ cao") + decimal);
      EXPECT_EQ(QApplication::focusWidget(), box);
      EXPECT_EQ(box->selectedText(), box->text());
      EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(d.TextStyleCount(), 0);
      EXPECT_EQ(d.TextStyles[0].Height, before.Height);
      EXPECT_EQ(d.TextStyles[0].WidthFactor, before.WidthFactor);
      EXPECT_EQ(d.CurrentText.Height, height);
      EXPECT_EQ(chosen, -1);
      EXPECT_TRUE(asked.empty());
    }
  }
}

// Styles made and renamed are listed at once and reach the drawing on "Chấp nhận".
TEST_F(TextStyleTest, NewRenameAndDuplicates) {
  int32_t chosen = 0;
  FrmTextStyle dialog(d, chosen, nullptr);
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Bảng thuộc tính văn bản"));
  EXPECT_EQ(dialog.cmbStyle->currentText(), "STANDARD");
  EXPECT_FALSE(dialog.CmdRename->isEnabled());
  EXPECT_FALSE(dialog.cmdDelete->isEnabled());
  EXPECT_FALSE(dialog.CmdOK->isEnabled());
  EXPECT_EQ(dialog.txtHeight->text(), "0.2");
  EXPECT_EQ(dialog.TxtWidthFactor->text(), "1");

  Answer(dialog, {"", "STYLE1", "STANDARD", "NEW", "STYLE1", "STANDARD"});
  dialog.CmdNew->click();  // no name: nothing
  EXPECT_EQ(dialog.cmbStyle->count(), 1);
  EXPECT_FALSE(dialog.CmdOK->isEnabled());
  dialog.cmbFonts->setEditText("Serif X");
  dialog.txtHeight->setText("3.5");
  dialog.TxtWidthFactor->setText("0.80");
  dialog.CmdNew->click();
  ASSERT_EQ(dialog.cmbStyle->count(), 2);
  EXPECT_EQ(dialog.cmbStyle->itemText(1), "STYLE1");
  EXPECT_EQ(dialog.cmbStyle->currentIndex(), 1);
  EXPECT_EQ(dialog.cmbFonts->currentText(), "Serif X");
  EXPECT_EQ(dialog.txtHeight->text(), "3.5");
  EXPECT_EQ(dialog.TxtWidthFactor->text(), "0.8");
  EXPECT_TRUE(dialog.cmdDelete->isEnabled());
  EXPECT_TRUE(dialog.CmdOK->isEnabled());  // the new style waits for it
  EXPECT_EQ(d.TextStyleCount(), 0);
  // A name already listed selects that style.
  dialog.CmdNew->click();
  EXPECT_EQ(dialog.cmbStyle->count(), 2);
  EXPECT_EQ(dialog.cmbStyle->currentIndex(), 0);

  dialog.cmbStyle->setCurrentIndex(1);
  dialog.CmdRename->click();
  EXPECT_EQ(dialog.cmbStyle->itemText(1), "NEW");
  dialog.CmdNew->click();  // the proposal counts the two names listed
  EXPECT_EQ(dialog.cmbStyle->count(), 3);
  dialog.cmbStyle->setCurrentIndex(1);
  dialog.CmdRename->click();  // to a listed name: selected, nothing renamed
  EXPECT_EQ(dialog.cmbStyle->currentIndex(), 0);
  EXPECT_EQ(dialog.cmbStyle->itemText(1), "NEW");
  EXPECT_EQ(asked, (std::vector<std::string>{"NewStyle:STYLE1", "NewStyle:STYLE1",
                                             "NewStyle:STYLE2", "RenameStyle:STYLE1",
                                             "NewStyle:STYLE2", "RenameStyle:NEW"}));
  EXPECT_EQ(d.TextStyleCount(), 0);
  EXPECT_EQ(d.FindTextStyle("NEW"), -1);
  EXPECT_EQ(chosen, 0);

  dialog.CmdOK->click();
  ASSERT_EQ(d.TextStyleCount(), 2);
  EXPECT_EQ(d.TextStyles[1].Name, "NEW");
  EXPECT_EQ(d.TextStyles[1].FontName, "Serif X");
  EXPECT_EQ(d.TextStyles[1].Height, 3.5f);
  EXPECT_EQ(d.TextStyles[1].WidthFactor, 0.8f);
  EXPECT_EQ(d.TextStyles[2].Name, "STYLE1");  // the name given up by the rename, taken anew
  EXPECT_EQ(d.FindTextStyle("new"), 1);
  EXPECT_FALSE(dialog.CmdOK->isEnabled());
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(d.CurrentStyleDef.Name, "STANDARD");
}

TEST_F(TextStyleTest, ApplyWritesTheStyleAndTheNextText) {
  for (const char* name : {"A", "B"}) {
    TextStyleRecord s{name, "Mono", 1, 1, 0};
    d.AddTextStyle(s);
  }
  d.CurrentStyleDef.Name = "b";  // found as the table finds names
  int32_t chosen = 0;
  FrmTextStyle dialog(d, chosen, nullptr);
  EXPECT_EQ(dialog.cmbStyle->currentIndex(), 2);
  dialog.cmbFonts->setEditText("Typed Only");
  EXPECT_FALSE(dialog.CmdOK->isEnabled());
  if (dialog.cmbFonts->count() > 0) {
    dialog.cmbFonts->setCurrentIndex(0);
    emit dialog.cmbFonts->activated(0);
    EXPECT_TRUE(dialog.CmdOK->isEnabled());
  }
  // Another style than the current one is offered to be made current.
  dialog.cmbStyle->setCurrentIndex(1);
  EXPECT_TRUE(dialog.CmdOK->isEnabled());
  dialog.cmbFonts->setEditText("Sans Y");
  dialog.txtHeight->setText("4.25");
  EXPECT_TRUE(dialog.CmdOK->isEnabled());
  dialog.TxtWidthFactor->setText("0");
  dialog.CmdOK->click();
  EXPECT_FALSE(dialog.CmdOK->isEnabled());
  EXPECT_EQ(d.TextStyles[1].FontName, "Sans Y");
  EXPECT_EQ(d.TextStyles[1].Height, 4.25f);
  EXPECT_EQ(d.TextStyles[1].WidthFactor, 0.0f);
  EXPECT_EQ(d.CurrentText.StyleIndex, 1);
  EXPECT_EQ(d.CurrentText.Height, 4.25);
  EXPECT_EQ(d.CurrentText.WidthFactor, 0.0f);
  EXPECT_EQ(d.CurrentStyleDef.Name, "A");
  EXPECT_EQ(chosen, 1);

  // Another style selected and changed, then "Thoát": what "Chấp nhận" handed over
  // stays as it was.
  dialog.cmbStyle->setCurrentIndex(2);
  dialog.txtHeight->setText("7");
  dialog.cmdCancel->click();
  EXPECT_EQ(d.CurrentStyleDef.Name, "A");
  EXPECT_EQ(d.CurrentText.StyleIndex, 1);
  EXPECT_EQ(d.TextStyles[2].Height, 1.0f);
  EXPECT_EQ(chosen, 1);
}

// A deletion moves the last style into the place of the one deleted, in the list at
// once and in the drawing on "Chấp nhận", where the texts follow their styles.
TEST_F(TextStyleTest, DeleteMovesTheLastStyleAndSelectsStandard) {
  for (const char* name : {"A", "B"}) {
    TextStyleRecord s{name, "Mono", 1, 1, 0};
    d.AddTextStyle(s);
  }
  for (const int16_t style : {1, 2}) {
    d.DefObjToLayer(kText, 1, 2, 7);
    d.CurrentText.StyleIndex = style;
    d.AddEnt(kText, 0);
  }
  d.CurrentStyleDef.Name = "B";
  int32_t chosen = 2;
  FrmTextStyle dialog(d, chosen, nullptr);
  dialog.cmbStyle->setCurrentIndex(1);
  dialog.cmdDelete->click();
  ASSERT_EQ(dialog.cmbStyle->count(), 2);
  EXPECT_EQ(dialog.cmbStyle->itemText(1), "B");
  EXPECT_EQ(dialog.cmbStyle->currentIndex(), 0);
  EXPECT_FALSE(dialog.cmdDelete->isEnabled());
  EXPECT_EQ(d.TextStyleCount(), 2);
  dialog.CmdOK->click();
  ASSERT_EQ(d.TextStyleCount(), 1);
  EXPECT_EQ(d.TextStyles[1].Name, "B");
  EXPECT_EQ(d.Texts[1].StyleIndex, 0);  // A's text falls back to STANDARD
  EXPECT_EQ(d.Texts[2].StyleIndex, 1);  // B's text follows B
  EXPECT_EQ(chosen, 0);
  EXPECT_EQ(d.CurrentStyleDef.Name, "STANDARD");

  // The last entry goes alone; left by "Thoát", the drawing keeps it.
  dialog.cmbStyle->setCurrentIndex(1);
  dialog.cmdDelete->click();
  EXPECT_EQ(dialog.cmbStyle->count(), 1);
  dialog.cmdCancel->click();
  EXPECT_EQ(d.TextStyleCount(), 1);
  EXPECT_EQ(d.Texts[2].StyleIndex, 1);
}

TEST_F(TextStyleTest, FormatItemKeepsTheChosenStyle) {
  TextStyleRecord s{"A", "Mono", 1, 1, 0};
  d.AddTextStyle(s);
  core.ChosenTextStyle = 0;
  int redraws = 0;
  DrawingDialogContext ctx{d, core, nullptr, [&] { ++redraws; }};
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<FrmTextStyle*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->cmbStyle->setCurrentIndex(1);
    dialog->txtHeight->setText("9");
    dialog->CmdOK->click();
    dialog->close();
  });
  ASSERT_TRUE(OpenCommandDialog("FrmTextStyle", ctx));
  EXPECT_EQ(core.ChosenTextStyle, 1);
  EXPECT_EQ(d.CurrentStyleDef.Name, "A");
  EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace qv::draw
