// Message boxes and questions show their whole text: as wide as the caption, as
// tall as the text, long lines (paths) wrapped, within the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "apptitle.h"
#include "frmvport.h"
#include "startup.h"
#include "tcvn3.h"
#include "uihooks.h"
#include "uiparts.h"
#include "../../desktop/tests/wait_for.h"

namespace qv {
namespace {

// What a box showed while it waited for its answer.
struct ShownBox {
  bool found = false;
  QString caption;
  QStringList lines;       // as the label shows them
  bool linesFit = false;   // every line within the label's width
  bool tallEnough = false; // the label's height holds every line
  bool inside = false;     // the label inside the box, the box inside the screen
  bool captionFits = false;
  QStringList buttons;  // the buttons' texts, left to right
};

ShownBox Inspect(QMessageBox& box) {
  ShownBox s;
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (!label) return s;
  s.found = true;
  s.caption = box.windowTitle();
  s.lines = label->text().split(QLatin1Char('\n'));
  const QFontMetrics fm = label->fontMetrics();
  s.linesFit = label->wordWrap() == false;
  for (const QString& line : s.lines)
    s.linesFit = s.linesFit && fm.horizontalAdvance(line) <= label->contentsRect().width();
  s.tallEnough = label->contentsRect().height() >=
                 fm.height() + (static_cast<int>(s.lines.size()) - 1) * fm.lineSpacing();
  const QRect screen = box.screen()->availableGeometry();
  s.inside = box.rect().contains(label->geometry()) && box.width() <= screen.width() &&
             box.height() <= screen.height();
  s.captionFits = box.width() >= CaptionWidth(&box);
  QList<QAbstractButton*> buttons = box.buttons();
  std::sort(buttons.begin(), buttons.end(),
            [](const QAbstractButton* a, const QAbstractButton* b) { return a->x() < b->x(); });
  for (const QAbstractButton* b : buttons) s.buttons << b->text();
  return s;
}

// Runs `show`, which opens a modal box and waits for its answer; the box is
// looked at and answered with `press` from the event loop.
ShownBox WhileShown(const std::function<void()>& show, QMessageBox::StandardButton press) {
  ShownBox shown;
  QObject looking;  // the look is dropped should `show` end without a box
  QTimer::singleShot(0, &looking, [&] {
    QMessageBox* box = nullptr;
    EXPECT_TRUE(test::WaitFor(
        [&box] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; },
        "the message box to be shown"));
    if (!box) return;
    shown = Inspect(*box);
    box->button(press)->click();
  });
  show();
  return shown;
}

// The text as it was given, with the blanks and line ends the wrapping may take away.
QString Letters(QString text) {
  text.remove(QLatin1Char(' '));
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char('\n'));
  return text;
}

class MessageBoxes : public testing::Test {
 protected:
  // The boxes in the program's own user-interface fonts.
  static void SetUpTestSuite() { fonts_.SetSystemUiFonts(QStringLiteral("RO Zidu Ruvuv")); }
  static void TearDownTestSuite() { fonts_.RestoreSystemUiFonts(); }

  static QString LongPath() {
    QString path = QStringLiteral("/tmp/luoi-mat-bang/thu-muc-con-cua-cong-trinh-cau-vuot");
    while (path.size() < 190) path += QStringLiteral("/khu-vuc-so-") + QString::number(path.size());
    path += QStringLiteral("/S1.HHH");
    return path.right(200);
  }

  static UiFonts fonts_;
  QWidget owner_;
};

UiFonts MessageBoxes::fonts_;

TEST_F(MessageBoxes, EveryLineShowsWhole) {
  const QString path = LongPath();
  ASSERT_EQ(path.size(), 200);
  const QString caption = QStringLiteral("Quorvil 3.0 for Windows");
  struct Case {
    const char* what;
    QString text;
    int atLeastLines;  // lines as shown
  } cases[] = {
      {"a path of 200 characters on the first of three lines",
       U("Tệp ") + path + U(", dòng 4: thiếu tọa độ X, Y.\r\nDòng 5: thiếu tọa độ X, Y.\r\n"
                            "Hãy sửa tệp rồi kiểm tra lại."),
       4},
      {"a short text under a long caption", U("Tệp chưa được ghi."), 1},
      {"a word longer than the screen is wide", QString(400, QLatin1Char('W')), 2},
  };
  for (const Case& c : cases) {
    const auto box = NewMessageBox(&owner_, caption, c.text);
    box->show();
    QApplication::processEvents();
    const ShownBox s = Inspect(*box);
    ASSERT_TRUE(s.found) << c.what;
    EXPECT_TRUE(s.linesFit) << c.what;
    EXPECT_TRUE(s.tallEnough) << c.what;
    EXPECT_TRUE(s.inside) << c.what;
    EXPECT_TRUE(s.captionFits) << c.what;
    EXPECT_GE(s.lines.size(), c.atLeastLines) << c.what;
    EXPECT_EQ(Letters(s.lines.join(QLatin1Char('\n'))), Letters(c.text)) << c.what;
    // Another layout pass (a style or font change) keeps the fitted box.
    const QSize size = box->size();
    QApplication::postEvent(box.get(), new QEvent(QEvent::LayoutRequest));
    QApplication::processEvents();
    EXPECT_EQ(box->size(), size) << c.what;
  }
}

// The desktop's questions and messages, as the editor, the main window and the
// drawing window ask them, go through the same box.
TEST_F(MessageBoxes, QuestionsAndMessagesOfTheWindows) {
  const UiHooks hooks = DesktopUiHooks();
  const QString caption = QStringLiteral("Quorvil 3.0 for Windows");
  const QString exitQuestion = U("Lưới mặt bằng có thay đổi chưa ghi vào tệp ") + LongPath() +
                               U(".\nGhi lại trước khi thoát chương trình?");
  SaveAnswer answer = SaveAnswer::Save;
  ShownBox s = WhileShown(
      [&] { answer = hooks.saveQuestion(&owner_, caption, exitQuestion); }, QMessageBox::Cancel);
  ASSERT_TRUE(s.found);
  EXPECT_EQ(answer, SaveAnswer::Cancel);
  EXPECT_EQ(s.buttons.size(), 3);
  for (const char* b : {"&Ghi", "&Không ghi", "&Hủy"}) EXPECT_TRUE(s.buttons.contains(U(b))) << b;
  EXPECT_TRUE(s.linesFit && s.tallEnough && s.inside && s.captionFits);
  EXPECT_EQ(Letters(s.lines.join(QLatin1Char('\n'))), Letters(exitQuestion));
  EXPECT_EQ(s.lines.back(), U("Ghi lại trước khi thoát chương trình?"));

  bool yes = false;
  s = WhileShown([&] { yes = hooks.question(&owner_, caption, exitQuestion); }, QMessageBox::Yes);
  ASSERT_TRUE(s.found);
  EXPECT_TRUE(yes);
  // The program's own words, as on its other questions.
  EXPECT_EQ(s.buttons.size(), 2);
  for (const char* b : {"&Có", "&Không"}) EXPECT_TRUE(s.buttons.contains(U(b))) << b;
  s = WhileShown([&] { yes = hooks.question(&owner_, caption, exitQuestion); }, QMessageBox::No);
  EXPECT_FALSE(yes);
  EXPECT_TRUE(s.linesFit && s.tallEnough && s.inside && s.captionFits);

  s = WhileShown([&] { hooks.message(&owner_, caption, exitQuestion); }, QMessageBox::Ok);
  ASSERT_TRUE(s.found);
  EXPECT_TRUE(s.linesFit && s.tallEnough && s.inside && s.captionFits);

  // The drawing window on its own (without the shell's hooks) shows its boxes
  // the same way.
  frmVPORT drawing(nullptr);
  std::string text;
  Utf8ToTcvn3(exitQuestion.toStdString(), text);
  s = WhileShown([&] { drawing.Database().Host().ShowMessage(text); }, QMessageBox::Ok);
  ASSERT_TRUE(s.found);
  EXPECT_EQ(s.caption, QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())));
  EXPECT_TRUE(s.linesFit && s.tallEnough && s.inside && s.captionFits);
}

// Where the lines of a box break, in a font of equal widths: w characters a line.
TEST(WrapForBox, BreaksAtBlanksAndInsidePaths) {
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  const QFontMetrics fm(mono);
  ASSERT_EQ(fm.horizontalAdvance(QStringLiteral("iiii")), fm.horizontalAdvance(QStringLiteral("WWWW")));
  const auto width = [&fm](int chars) { return fm.horizontalAdvance(QString(chars, QLatin1Char('x'))); };
  struct Case {
    QString text;
    int chars;  // the width, in characters
    QStringList lines;
  } cases[] = {
      {QStringLiteral("short"), 10, {QStringLiteral("short")}},
      {QStringLiteral("one two three four"), 10,
       {QStringLiteral("one two"), QStringLiteral("three four")}},
      // Line ends of either kind; a line's leading blanks stay.
      {QStringLiteral("Line 3:\r\n -Item 4\nEnd"), 10,
       {QStringLiteral("Line 3:"), QStringLiteral(" -Item 4"), QStringLiteral("End")}},
      {QString(), 10, {QString()}},
      // After the last "/" that fits, when the line is then at least half full.
      {QStringLiteral("/home/ana/cao do/S1.HHH"), 12,
       {QStringLiteral("/home/ana/"), QStringLiteral("cao do/"), QStringLiteral("S1.HHH")}},
      // A long word after a short one: cut where the line is full.
      {QStringLiteral("File /abcdefghijklmnop"), 16,
       {QStringLiteral("File /abcdefghij"), QStringLiteral("klmnop")}},
      // Narrower than one character: one character a line.
      {QStringLiteral("abc"), 0, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapForBox(c.text, fm, width(c.chars)), c.lines) << c.text.toStdString();
}

}  // namespace
}  // namespace qv
