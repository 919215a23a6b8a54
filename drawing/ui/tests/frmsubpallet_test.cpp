/*
 * Checks the option palette (frmSubPallet) that fills with a command's values and reads numbers
 * back out of its boxes. PaletteTest builds a Drawing, a CommandCore over it and a palette over
 * both. Select writes the command and option into the core's state and asks the palette to show
 * them, and Rows reads back the visible caption and value pairs. The tests cover which rows each
 * command shows, the text style and justify lists with the text window, the form's height, the
 * strict number readers, and key navigation. The last two tests drive a whole frmVPORT window with
 * the palette attached.
 */
#include "frmsubpallet.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "display.h"
#include "drawing.h"
#include "frmvport.h"
#include "tcvn3.h"
#include "textout.h"

namespace qv::draw {
namespace {

// Captions are Vietnamese, so expected strings are built from UTF-8 literals.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Only a press is sent, through sendEvent, so it is handled before the call returns and the focus
// change can be checked at once.
void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

class PaletteTest : public ::testing::Test {
 protected:
  // A failed initialisation stops the test before any palette method runs.
  void SetUp() override { ASSERT_TRUE(d.InitKestDrawing()); }
  // ShowSelect reads CurrentCommand and CommandOption, so both must be written before it is
  // called.
  void Select(const char* command, const char* option = "") {
    core.State.CurrentCommand = command;
    core.State.CommandOption = option;
    palette.ShowSelect();
  }
  // Captions and values of the rows shown, in order.
  std::vector<std::pair<QString, QString>> Rows() const {
    std::vector<std::pair<QString, QString>> rows;
    // A row counts when its label is shown. Its value is empty when its box is hidden, as for the
    // Text rows 3 and 4, where lists stand in for the boxes.
    for (int i = 0; i < 8; ++i)
      if (!palette.Label(i)->isHidden())
        rows.emplace_back(palette.Label(i)->text(),
                          palette.Box(i)->isHidden() ? QString() : palette.Box(i)->text());
    return rows;
  }
  Drawing d;
  CommandCore core{d, nullptr, nullptr, nullptr};
  // Members are built in declaration order, so d and core exist before the palette that takes
  // them.
  frmSubPallet palette{d, core};
};

TEST_F(PaletteTest, RowsOfEachCommandShowTheLastValues) {
  // The palette shows degrees: a rotation of pi/2 radians is expected as "90" in the Rotate row,
  // and ScaleX 2.5 is expected beside a Y of "1".
  d.InsertParams.InsertRotation = 3.14159265358979 / 2;
  d.InsertParams.InsertScaleX = 2.5;
  d.Params.DivideCount = 7;
  d.Params.MeasureLength = 12.125;
  using RowList = std::vector<std::pair<QString, QString>>;
  const struct {
    const char* command;
    const char* option;
    RowList rows;
  } cases[] = {
      {"Circle", "", {{Q("Bán kính: "), "10"}}},
      {"Arc", "", {{Q("Bán kính: "), "10"}}},
      {"Zoom", "Window", {}},
      {"Zoom", "Plus", {{Q("Hệ số: "), "1.5"}}},
      {"Zoom", "Minus", {{Q("Hệ số: "), "1.5"}}},
      {"Rotate", "", {{Q("Góc quay: "), "90"}}},
      {"Offset", "", {{Q("Khoảng cách: "), "1"}}},
      {"Scale", "", {{Q("Tỷ lệ X: "), "2.5"}, {Q("Tỷ lệ Y: "), "1"}}},
      {"Divide", "", {{Q("Số đoạn: "), "7"}}},
      {"Measure", "", {{Q("Độ dài: "), "12.125"}}},
      {"Line", "", {}},
  };
  for (const auto& c : cases) {
    Select(c.command, c.option);
    EXPECT_EQ(Rows(), c.rows) << c.command << " " << c.option;
    // The style list stays hidden for every command except Text.
    EXPECT_TRUE(palette.StyleList()->isHidden());
  }
}

TEST_F(PaletteTest, TextRowsListsAndTheTextWindow) {
  d.CurrentText.Height = 2.5;
  d.CurrentText.WidthFactor = 0.8f;
  // A rotation of 450 is expected in the row as "45", and a height of 2.5 as "2.500", with three
  // decimals, while the width factor shows as "0.8".
  d.CurrentText.Rotation = 450;
  d.CurrentText.Justify = kJustifyMiddleCentre;
  TextStyleRecord s = d.CurrentStyleDef;
  s.Name = T("ĐƯA");
  s.FontName = "Arial";
  d.AddTextStyle(s);
  // The list then holds two styles, the added one at index 1, and StyleText reports the current
  // name.
  d.CurrentStyleDef.Name = "STANDARD";

  QWidget* textWindow = nullptr;
  // The opener keeps the window it makes, so the test can check that it shows now and is hidden
  // after the next command.
  palette.SetTextWindowOpener([&](QWidget* owner) {
    textWindow = new QWidget(owner, Qt::Tool);
    textWindow->show();
  });
  Select("Text");
  const std::vector<std::pair<QString, QString>> rows = {
      {Q("Chiều cao: "), "2.500"}, {Q("Tỷ lệ độ rộng: "), "0.8"}, {Q("Góc quay: "), "45"},
      {Q("Kiểu chữ: "), ""},       {Q("Căn chỉnh: "), ""}};
  EXPECT_EQ(Rows(), rows);
  ASSERT_FALSE(palette.StyleList()->isHidden());
  ASSERT_EQ(palette.StyleList()->count(), 2);
  EXPECT_EQ(palette.StyleList()->itemText(1), Q("ĐƯA"));
  EXPECT_EQ(palette.StyleText(), "STANDARD");
  EXPECT_EQ(palette.JustifyList()->count(), 15);
  EXPECT_EQ(palette.JustifyList()->itemText(1), Q("Tâm"));
  EXPECT_EQ(palette.JustifyText(), T("Giữa-Tâm"));
  ASSERT_NE(textWindow, nullptr);
  EXPECT_TRUE(textWindow->isVisible());

  // Choosing a style makes it current.
  palette.StyleList()->setCurrentIndex(1);
  // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand, as a user's
  // choice would emit it.
  emit palette.StyleList()->activated(1);
  EXPECT_EQ(d.CurrentStyleDef.Name, T("ĐƯA"));

  // Another command closes the text window and hides the lists.
  QWidget* first = textWindow;
  Select("Circle");
  EXPECT_FALSE(first->isVisible());
  EXPECT_TRUE(palette.StyleList()->isHidden());
  EXPECT_TRUE(palette.JustifyList()->isHidden());
}

TEST_F(PaletteTest, HeightEndsOneBoxBelowTheFirstHiddenRow) {
  const double h = frmSubPallet::kBoxHeight;
  for (const auto& [command, firstHidden] :
       {std::pair{"Line", 0}, {"Circle", 1}, {"Scale", 2}, {"Text", 5}}) {
    Select(command);
    // The height ends two box heights below the top of the first hidden row. Circle hides row 1,
    // so its height is BoxTopTwips(1) + 2 * kBoxHeight, rounded.
    EXPECT_EQ(palette.HeightTwips(), std::lround(palette.BoxTopTwips(firstHidden) + h + h))
        << command;
  }
  // Rows a fifth of a box apart, the first half a box down.
  EXPECT_DOUBLE_EQ(palette.BoxTopTwips(0), 157.5);
  // The row pitch is a box plus a fifth of one, 315 + 63 = 378, so row 1 starts at 535.5.
  EXPECT_DOUBLE_EQ(palette.BoxTopTwips(1), 157.5 + 315 + 63);
}

TEST_F(PaletteTest, BoxReadersAndRefusedValues) {
  using palette_read::StrictNumber;
  EXPECT_EQ(StrictNumber(" 12.5 "), 12.5);
  // Spaces around a number are allowed. An empty text, a trailing unit, letters, an overflowing
  // exponent and a comma decimal are refused.
  for (const char* no : {"", "12.5m", "abc", "1e999", "1,5"}) EXPECT_FALSE(StrictNumber(no)) << no;

  Select("Zoom", "Plus");
  for (const auto& [typed, factor] :
       {std::pair<const char*, std::optional<double>>{"2", 2.0}, {"0.1", double(0.1f)},
        {"0", std::nullopt}, {"-2", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
        {"1e50", std::nullopt}, {"1e-50", std::nullopt}}) {
    palette.Box(0)->setText(typed);
    EXPECT_EQ(palette.ZoomFactor(), factor) << typed;
  }

  Select("Rotate");
  palette.Box(0)->setText("90");
  ASSERT_TRUE(palette.RotationRadians());
  EXPECT_DOUBLE_EQ(*palette.RotationRadians(), 3.14159265358979 / 2);
  palette.Box(0)->setText("90deg");
  EXPECT_FALSE(palette.RotationRadians());

  Select("Scale");
  palette.Box(0)->setText("2");
  palette.Box(1)->setText("3");
  // Both boxes must hold numbers; emptying box 1 refuses the pair.
  EXPECT_EQ(palette.ScaleFactors(), (std::pair{2.0, 3.0}));
  palette.Box(1)->setText("");
  EXPECT_FALSE(palette.ScaleFactors());

}

TEST_F(PaletteTest, CaptionShownAsUnicodeAndKeysWalkTheRows) {
  // The caption is passed through T, and the window title is expected in Unicode.
  palette.Show(T("Tỷ lệ"));
  EXPECT_EQ(palette.windowTitle(), Q("Tỷ lệ"));
  Select("Scale");
  palette.Box(0)->setFocus();
  ASSERT_EQ(palette.focusWidget(), palette.Box(0));
  // Return moves the focus down like Down does, and Up moves it back.
  Key(palette.Box(0), Qt::Key_Return);
  EXPECT_EQ(palette.focusWidget(), palette.Box(1));
  Key(palette.Box(1), Qt::Key_Up);
  EXPECT_EQ(palette.focusWidget(), palette.Box(0));
  Key(palette.Box(0), Qt::Key_Down);
  EXPECT_EQ(palette.focusWidget(), palette.Box(1));
}

// The drawing window's palette: the starters fill it, the zoom reads its factor,
// keeping the last one while the box holds no positive number; the rubber band writes
// the radius into it.
TEST(WindowPalette, ZoomFactorAndRubberRadiusGoThroughTheWindowsPalette) {
  frmVPORT window;
  std::vector<QString> messages;
  window.SetMessageHandler([&](QWidget*, const QString&, const QString& text) { messages.push_back(text); });
  // The palette is attached to the window so that the window's commands fill it and read it.
  frmSubPallet* palette = AttachOptionPalette(window);
  Drawing& d = window.Database();
  window.Core().StartMenuItem(*FindMenuStarter("mnuViewZoomPlus"));
  EXPECT_TRUE(palette->isVisible());
  EXPECT_EQ(palette->Box(0)->text(), "1.5");
  // A factor outside (0, 1000] is refused with the range and zooms nothing.
  for (const auto& [typed, factor, zoomed] :
       {std::tuple{"2", 2.0f, true}, {"0", 2.0f, false}, {"-3", 2.0f, false}, {"1e50", 2.0f, false},
        {"4", 4.0f, true}}) {
    palette->Box(0)->setText(typed);
    const double before = d.Display.CurrentView.Height;
    messages.clear();
    ZoomCmd(d, "Plus", 10, 10);
    EXPECT_EQ(d.Params.ZoomFactor, factor) << typed;
    EXPECT_DOUBLE_EQ(d.Display.CurrentView.Height, zoomed ? before / factor : before) << typed;
    EXPECT_EQ(messages.size(), zoomed ? 0u : 1u) << typed;
  }

  // Text opens its entry window owned by the palette; the next command closes it.
  window.Core().StartMenuItem(*FindMenuStarter("MnuDrawText"));
  // The text window is found by its object name among the palette's children, so it is owned by
  // the palette.
  const QWidget* textBox = palette->findChild<QWidget*>(QStringLiteral("FrmText"));
  ASSERT_NE(textBox, nullptr);
  EXPECT_TRUE(textBox->isVisible());

  // The rubber band of a circle writes its radius (pixels) into the first box.
  window.Core().StartMenuItem(*FindMenuStarter("MnuDrawCircle"));
  for (const QWidget* w : palette->findChildren<QWidget*>(QStringLiteral("FrmText")))
    EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(palette->Box(0)->text(), "10");
  window.Core().MouseDown(kLeftButton, 0, 100, 100);
  window.Core().MouseMove(0, 0, 130, 140);
  // The rubber band runs from (100, 100) to (130, 140), a distance of sqrt(30² + 40²) = 50, shown
  // as "50.000".
  EXPECT_EQ(palette->Box(0)->text(), "50.000");
  palette->close();
}

// The palette can be read: the window is wide enough for its whole caption in a bold
// title face beside the close button, no row caption runs under its box or list, and
// the whole form stays on the screen, also when it was left beyond the edge.
TEST(WindowPalette, CaptionWholeCaptionsClearOfBoxesAndOnTheScreen) {
  frmVPORT window;
  frmSubPallet* palette = AttachOptionPalette(window);
  window.show();
  window.resize(800, 600);
  QApplication::processEvents();
  // The bold dock-widget font stands in for the title face the palette's caption is drawn in.
  QFont title = QApplication::font("QDockWidget");
  title.setBold(true);
  const QRect screen = window.screen()->availableGeometry();
  int checked = 0;
  for (const MenuStarter& s : MenuStarters()) {
    // Only starters that show the palette and open no dialog are checked.
    if (!s.ShowPalette || s.Then == StarterAction::kDialog || s.Then == StarterAction::kOther) continue;
    window.Core().StartMenuItem(s);
    ++checked;
    const QString caption = palette->windowTitle();
    // The width must fit the caption plus two 18-pixel margins.
    EXPECT_GE(palette->width(), QFontMetrics(title).horizontalAdvance(caption) + 2 * 18) << s.Item;
    for (int i = 0; i < 8; ++i) {
      if (palette->Label(i)->isHidden()) continue;
      QWidget* box = palette->Box(i);
      // Rows 3 and 4 are checked against the style and justify lists when those are shown in place
      // of the boxes.
      if (i == 3 && !palette->StyleList()->isHidden()) box = palette->StyleList();
      if (i == 4 && !palette->JustifyList()->isHidden()) box = palette->JustifyList();
      const int textRight = palette->Label(i)->x() +
                            palette->Label(i)->fontMetrics().horizontalAdvance(palette->Label(i)->text());
      EXPECT_LT(textRight, box->x()) << s.Item << " row " << i;
      EXPECT_LE(box->geometry().right(), palette->width()) << s.Item << " row " << i;
    }
    EXPECT_TRUE(screen.contains(palette->frameGeometry())) << s.Item;
  }
  // More than twenty starters must have been checked, so the filter cannot pass the test by
  // skipping them all.
  EXPECT_GT(checked, 20);
  // The palette is left 20 pixels from the screen's bottom-right corner, and the next command must
  // bring it back inside.
  palette->move(screen.right() - 20, screen.bottom() - 20);
  window.Core().StartMenuItem(*FindMenuStarter("mnuModifyMeasure"));
  EXPECT_TRUE(screen.contains(palette->frameGeometry()));
  window.close();
}

}  // namespace
}  // namespace qv::draw
