// Text being typed into a cell of the network editor under a real window manager
// (openbox on Xvfb): the focus leaving the cell for another window, the menu bar
// or the wheel keeps the cell open with its text, and Tab takes it as Enter does.
// The save, close or quit that follows, from either window, takes the text and
// asks about it as about any change; the file then holds what was typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QSpontaneKeyEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstring>
#include <memory>
#include <string>

#include "box_reader.h"
#include "frmluoimatbang.h"
#include "plangridview.h"
#include "reportview.h"
#include "tcvn3.h"
#include "textfile.h"
#include "uihooks.h"
#include "uiparts.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"
#include "wm_requests.h"

namespace qv {
namespace {

enum class Entry { Typed, Pasted };
// How the focus leaves the cell editor.
enum class Leave { Stay, MainWindow, OtherWindow, Wheel, Tab, Backtab };
// What then saves, closes or quits.
enum class End {
  CloseMain,    // the main window's close box
  ExitMain,     // the main window's Tệp > Thoát, with the mouse
  CloseEditor,  // the editor's close box
  AltSave,      // Alt, then Tệp > Ghi tệp with the keys, in the editor
  CtrlS,        // back in the editor, Ctrl+S
  NewFile,      // back in the editor, Tệp mới (Ctrl+N)
};

class CellFocus : public ::testing::Test {
 protected:
  test::SettingsFolder settings_;
  QTemporaryDir dir_;
};

// Turns the wheel over the middle of the grid, as the user does with the mouse
// there: the event goes to the widget under it.
void TurnWheel(QTableView* grid, int notches) {
  QWidget* viewport = grid->viewport();
  const QPoint at = viewport->rect().center();
  QWidget* under = viewport->childAt(at);
  if (!under) under = viewport;
  const QPoint local = under->mapFrom(viewport, at);
  QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, -120 * notches),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  QApplication::sendEvent(under, &wheel);
}

// The main window's network editor, shown and active on the network at `path`,
// with the cell of `component` at grid row `row` (its fixed rows included) and
// column `col` open for typing; null when it could not be opened so.
frmLuoiMatBang* OpenEditorCell(frmRA2005& w, const QString& path, int component, int row, int col) {
  w.Load();
  InstallPlanEditor(w);
  frmLuoiMatBang* editor = test::OpenEditorActive(w, path.toStdString());
  if (!editor) return nullptr;
  editor->SelectComponent(component);
  editor->MSFGrid->setCurrentIndex(
      editor->MSFGrid->model()->index(row - editor->Grid().FixedRows(), col));
  editor->GridView()->OpenEditor();
  QLineEdit* cell = editor->txtCell;
  if (!test::WaitFor([&] { return cell->hasFocus(); }, "the cell editor to have the focus")) return nullptr;
  return editor;
}

void ClickMenuItem(QMenuBar* bar, QMenu* menu, QAction* item) {
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(test::WaitFor([&] { return menu->isVisible(); }, "the menu open"));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

TEST_F(CellFocus, TheTextOfTheOpenCellOutlivesTheFocusAndReachesTheFile) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const std::string fixture = QUORVIL_PLAN_FIXTURES "/free.txt";
  std::string original;
  ASSERT_TRUE(ReadFileBytes(fixture, original));
  const auto None = QMessageBox::NoButton;
  const auto Ghi = QMessageBox::Save;
  const auto KhongGhi = QMessageBox::Discard;
  const char* const k1 = "\r\nK1      \r\n";              // K1's height empty
  const char* const angle1 = "\r\n1  8 1 2 35 59 32.18\r\n";  // the first angle
  const struct Case {
    const char* name;
    int component, row, col;  // the cell
    Entry entry;
    const char* typed;
    Leave leave;
    End end;
    QMessageBox::StandardButton answer;  // to the save question; None: nothing is asked
    const char* before;                  // the line of the cell in the fixture
    const char* after;                   // the line the file then holds; null: unchanged
  } cases[] = {
      {"main window active, its close box, Ghi", kComponentPoints, 1, 2, Entry::Typed, "12.5",
       Leave::MainWindow, End::CloseMain, Ghi, k1, "\r\nK1         12.5\r\n"},
      {"pasted, main window active, its Tệp > Thoát, Ghi", kComponentPoints, 1, 2, Entry::Pasted,
       "9.7", Leave::MainWindow, End::ExitMain, Ghi, k1, "\r\nK1         9.7\r\n"},
      {"main window active, its close box, Không ghi", kComponentPoints, 1, 2, Entry::Typed,
       "105.3", Leave::MainWindow, End::CloseMain, KhongGhi, k1, nullptr},
      {"another window active, the main window's close box, Ghi", kComponentPoints, 1, 2,
       Entry::Typed, "12.5", Leave::OtherWindow, End::CloseMain, Ghi, k1, "\r\nK1         12.5\r\n"},
      {"Alt > Tệp > Ghi tệp", kComponentPoints, 1, 2, Entry::Typed, "12.5", Leave::Stay,
       End::AltSave, None, k1, "\r\nK1         12.5\r\n"},
      {"pasted, another window active, back, Ctrl+S", kComponentPoints, 1, 2, Entry::Pasted, "8.5",
       Leave::OtherWindow, End::CtrlS, None, k1, "\r\nK1         8.5\r\n"},
      {"main window active, back, Tệp mới, Ghi", kComponentPoints, 1, 2, Entry::Typed, "7.5",
       Leave::MainWindow, End::NewFile, Ghi, k1, "\r\nK1         7.5\r\n"},
      {"wheel over the grid, the editor's close box", kComponentAngles, 1, 6, Entry::Typed, "32.25",
       Leave::Wheel, End::CloseEditor, None, angle1, "\r\n1  8 1 2 35 59 32.25\r\n"},
      {"Tab, the main window's close box, Ghi", kComponentPoints, 1, 2, Entry::Typed, "6.5",
       Leave::Tab, End::CloseMain, Ghi, k1, "\r\nK1         6.5\r\n"},
      {"Shift+Tab, the editor's Alt > Tệp > Ghi tệp", kComponentPoints, 1, 2, Entry::Typed, "5.5",
       Leave::Backtab, End::AltSave, None, k1, "\r\nK1         5.5\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.path() + QStringLiteral("/free%1.txt").arg(++n);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture), path));
    test::Recorder rec;
    auto w = std::make_unique<frmRA2005>(test::RecordingHooks(rec, dir_.path()));
    w->Hooks().saveQuestion = AskSaveChanges;           // the program's real boxes
    w->Hooks().message = DesktopUiHooks().message;
    rec.fileAnswers = {dir_.path() + QStringLiteral("/new%1.dat").arg(n)};  // Tệp mới's name
    frmLuoiMatBang* editor = OpenEditorCell(*w, path, c.component, c.row, c.col);
    ASSERT_NE(editor, nullptr);
    QLineEdit* cell = editor->txtCell;
    const std::string shown = editor->Grid().Cell(c.row, c.col);
    if (c.entry == Entry::Typed) {
      QTest::keyClicks(cell, QString::fromUtf8(c.typed));
    } else {
      QGuiApplication::clipboard()->setText(QString::fromUtf8(c.typed));
      QTest::keyClick(cell, Qt::Key_V, Qt::ControlModifier);
    }
    ASSERT_EQ(cell->text(), QString::fromUtf8(c.typed));

    QWidget other;  // a window of another program
    switch (c.leave) {
      case Leave::Stay: break;
      case Leave::MainWindow:
        ASSERT_TRUE(test::AskManagerToActivate(*w));
        ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == w.get(); }, "the main window active"));
        break;
      case Leave::OtherWindow:
        other.setWindowTitle(QStringLiteral("other"));
        other.resize(300, 200);
        other.show();
        ASSERT_TRUE(test::AskManagerToActivate(other));
        ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == &other; }, "the other window active"));
        break;
      case Leave::Wheel: {
        QScrollBar* bar = editor->MSFGrid->verticalScrollBar();
        TurnWheel(editor->MSFGrid, 3);
        ASSERT_TRUE(test::WaitFor([&] { return bar->value() > 0; }, "the grid scrolled by the wheel"));
        break;
      }
      case Leave::Tab: QTest::keyClick(cell, Qt::Key_Tab); break;
      case Leave::Backtab: QTest::keyClick(cell, Qt::Key_Backtab, Qt::ShiftModifier); break;
    }
    // The cell editor is still open: with the text typed, or, after Tab, on the
    // next cell (Đ1's name; after Shift+Tab, K1's) with the text taken.
    EXPECT_TRUE(cell->isVisible());
    if (c.leave == Leave::Tab || c.leave == Leave::Backtab) {
      const bool tab = c.leave == Leave::Tab;
      EXPECT_EQ(editor->Grid().Cell(c.row, c.col), c.typed);
      EXPECT_EQ(editor->Grid().Row(), tab ? c.row + 1 : c.row);
      EXPECT_EQ(editor->Grid().Col(), 1);
      EXPECT_EQ(cell->text().trimmed(), U(tab ? "Đ1" : "K1"));
    } else {
      EXPECT_EQ(cell->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(editor->Grid().Cell(c.row, c.col), shown);
    }

    test::SaveAnswerer user(c.answer);
    const auto backInEditor = [&] {
      ASSERT_TRUE(test::AskManagerToActivate(*editor));
      ASSERT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == cell; }, "the focus back in the cell editor"));
    };
    const char* asked = nullptr;
    switch (c.end) {
      case End::CloseMain:
        ASSERT_TRUE(test::AskManagerToClose(*w));
        asked = "thoát chương trình";
        break;
      case End::ExitMain:
        ClickMenuItem(w->menuBar(), w->findChild<QMenu*>(QStringLiteral("mnuFile")), w->mnuFileExit);
        asked = "thoát chương trình";
        break;
      case End::CloseEditor:
        ASSERT_TRUE(test::AskManagerToClose(*editor));
        EXPECT_TRUE(test::WaitFor([&] { return !editor->isVisible(); }, "the editor closed"));
        break;
      case End::AltSave: {
        QMenuBar* bar = editor->menuBar();
        auto* file = editor->findChild<QMenu*>(QStringLiteral("mnuFile"));
        QTest::keyClick(cell, Qt::Key_Alt, Qt::AltModifier);
        ASSERT_TRUE(test::WaitFor([&] { return bar->hasFocus(); }, "the menu bar reached by Alt"));
        EXPECT_TRUE(cell->isVisible());
        QTest::keyClick(bar, Qt::Key_Down);
        ASSERT_TRUE(test::WaitFor([&] { return file->isVisible(); }, "the Tệp menu open"));
        for (int i = 0; i < 5 && file->activeAction() != editor->mnuFileSave; ++i)
          QTest::keyClick(file, Qt::Key_Down);
        ASSERT_EQ(file->activeAction(), editor->mnuFileSave);
        QTest::keyClick(file, Qt::Key_Return);
        break;
      }
      case End::CtrlS:
        backInEditor();
        QTest::keyClick(cell, Qt::Key_S, Qt::ControlModifier);
        break;
      case End::NewFile:
        backInEditor();
        QTest::keyClick(cell, Qt::Key_N, Qt::ControlModifier);
        asked = "tạo tệp mới";
        break;
    }
    if (asked) {
      EXPECT_TRUE(test::WaitFor([&] { return !user.texts.isEmpty(); }, "the save question"));
      EXPECT_TRUE(test::WaitForPostedEvents("what the answer posted"));  // nothing more is asked
      EXPECT_EQ(user.texts, QStringList{UnsavedChangesText(U("Lưới mặt bằng"), path, U(asked))});
      EXPECT_EQ(user.over, editor);
      EXPECT_TRUE(user.active);
    } else {
      EXPECT_TRUE(test::WaitForPostedEvents("what leaving the cell posted"));
      EXPECT_TRUE(user.texts.isEmpty()) << user.texts.join(QLatin1Char('\n')).toStdString();
    }
    if (c.end == End::CloseMain || c.end == End::ExitMain)
      EXPECT_TRUE(test::WaitFor([&] { return rec.ends == 1; }, "the program to end"));  // the program ends

    std::string expected = original;
    if (c.after) {
      // A save writes the diagram's scale, which the fixture leaves out.
      const char* const accuracy = "\r\n3 0.5 1 0.5\r\n";
      const size_t scale = expected.find(accuracy);
      ASSERT_NE(scale, std::string::npos);
      expected.replace(scale, std::strlen(accuracy), "\r\n3 0.5 1 0.5 10000\r\n");
      const size_t at = expected.find(c.before);
      ASSERT_NE(at, std::string::npos);
      expected.replace(at, std::strlen(c.before), c.after);
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path.toStdString(), bytes));
    EXPECT_EQ(bytes, expected);
  }
}

// The box of check conditions refuses a TAB typed or pasted (or another control
// character pasted), telling why, and takes nothing of it; line breaks are its
// lines. Ctrl+S then writes the route lines as typed.
TEST_F(CellFocus, TheConditionBoxRefusesATabTypedOrPasted) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const QString path = dir_.path() + QStringLiteral("/free.txt");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIL_PLAN_FIXTURES "/free.txt"), path));
  std::string expected;
  ASSERT_TRUE(ReadFileBytes(path.toStdString(), expected));
  test::Recorder rec;
  frmRA2005 w(test::RecordingHooks(rec, dir_.path()));
  w.Hooks().message = DesktopUiHooks().message;  // the real, modal box
  w.Load();
  InstallPlanEditor(w);
  frmLuoiMatBang* editor = test::OpenEditorActive(w, path.toStdString());
  ASSERT_NE(editor, nullptr);
  editor->SelectComponent(kComponentConditions);
  ReportView* box = editor->txtDKKT;
  ASSERT_TRUE(box->isVisible());
  box->setFocus();
  ASSERT_TRUE(test::WaitFor([&] { return box->hasFocus(); }, "the condition box to have the focus"));

  const QString refusal = U("Quorvil 3.0 for Windows|Điều kiện kiểm tra: không được có dấu TAB hay ký "
                            "tự điều khiển khác.");
  enum How { Type, TabKey, BacktabKey, Paste };
  const struct Step {
    How how;
    const char* text;
    bool refused;
  } steps[] = {{Type, "  1  2  5", false},       {TabKey, nullptr, true},
               {BacktabKey, nullptr, true},      {Paste, "\r\n  5\t  8  1", true},
               {Paste, "\r\n  5\x01  8  1", true}, {Paste, "\r\n  5  8  1\r\n", false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.text ? s.text : s.how == TabKey ? "Tab" : "Shift+Tab"));
    const QString before = box->toPlainText();
    test::BoxReader user;
    switch (s.how) {
      case Type: QTest::keyClicks(box, QString::fromUtf8(s.text)); break;
      case TabKey: QTest::keyClick(box, Qt::Key_Tab); break;
      case BacktabKey: QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier); break;
      case Paste:
        QGuiApplication::clipboard()->setText(QString::fromUtf8(s.text));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    }
    if (s.refused) {
      EXPECT_EQ(user.texts, QStringList{refusal});
      EXPECT_TRUE(user.active);
      EXPECT_EQ(box->toPlainText(), before);
      EXPECT_TRUE(test::WaitFor([&] { return box->hasFocus(); }, "the focus back in the condition box"));
    } else {
      EXPECT_TRUE(user.texts.isEmpty()) << user.texts.join(QLatin1Char('\n')).toStdString();
    }
  }
  QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
  const char* const accuracy = "\r\n3 0.5 1 0.5\r\n";  // a save writes the diagram's scale
  expected.replace(expected.find(accuracy), std::strlen(accuracy), "\r\n3 0.5 1 0.5 10000\r\n");
  expected += "  1  2  5\r\n  5  8  1\r\n";
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path.toStdString(), bytes));
  EXPECT_EQ(bytes, expected);
  editor->close();
}

// What a saved free network holds: the fixture with its diagram's scale, which
// a save writes, and `before` (a line with its line ends) replaced by `after`.
std::string SavedFreeNetwork(std::string original, const char* before, const char* after) {
  const char* const accuracy = "\r\n3 0.5 1 0.5\r\n";
  const size_t scale = original.find(accuracy);
  EXPECT_NE(scale, std::string::npos);
  if (scale == std::string::npos) return original;
  original.replace(scale, std::strlen(accuracy), "\r\n3 0.5 1 0.5 10000\r\n");
  if (!before) return original;
  const size_t at = original.find(before);
  EXPECT_NE(at, std::string::npos) << before;
  if (at != std::string::npos) original.replace(at, std::strlen(before), after);
  return original;
}

// A key that moves the grid, pressed while a cell is typed, takes the text into
// that cell first, as Tab does, and the editor opens where the grid went; the
// next Ctrl+S writes the text into the cell's own line and changes no other. A
// text the cell refuses is told, and the grid does not move.
TEST_F(CellFocus, AKeyThatMovesTheGridTakesTheTextIntoItsOwnCell) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const std::string fixture = QUORVIL_PLAN_FIXTURES "/free.txt";
  std::string original;
  ASSERT_TRUE(ReadFileBytes(fixture, original));
  const char* const k1 = "\r\nK1      \r\n";
  const char* const k4 = "\r\nK4      \r\n";
  const char* const angle1 = "\r\n1  8 1 2 35 59 32.18\r\n";
  const char* const accuracy = "\r\n3 0.5 1 0.5 10000\r\n";
  const struct Case {
    const char* name;
    int component, row, col;
    const char* typed;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* before;  // the line of the cell in the saved file
    const char* after;   // what it holds then; null: the text was refused
  } cases[] = {
      {"PageDown", kComponentPoints, 1, 2, "88.5", Qt::Key_PageDown, Qt::NoModifier, k1,
       "\r\nK1         88.5\r\n"},
      {"PageUp", kComponentPoints, 8, 2, "66.5", Qt::Key_PageUp, Qt::NoModifier, k4,
       "\r\nK4         66.5\r\n"},
      {"Ctrl+Home", kComponentPoints, 1, 2, "77.5", Qt::Key_Home, Qt::ControlModifier, k1,
       "\r\nK1         77.5\r\n"},
      {"Ctrl+End", kComponentPoints, 1, 2, "55.5", Qt::Key_End, Qt::ControlModifier, k1,
       "\r\nK1         55.5\r\n"},
      {"Shift+PageDown", kComponentPoints, 1, 2, "44.5", Qt::Key_PageDown, Qt::ShiftModifier, k1,
       "\r\nK1         44.5\r\n"},
      {"Alt+Down", kComponentPoints, 1, 2, "33.5", Qt::Key_Down, Qt::AltModifier, k1,
       "\r\nK1         33.5\r\n"},
      {"PageDown over angle 1's seconds", kComponentAngles, 1, 6, "32.88", Qt::Key_PageDown,
       Qt::NoModifier, angle1, "\r\n1  8 1 2 35 59 32.88\r\n"},
      {"PageDown over the angle sigma", kComponentAccuracy, 1, 1, "2.5", Qt::Key_PageDown,
       Qt::NoModifier, accuracy, "\r\n2.5 0.5 1 0.5 10000\r\n"},
      {"Ctrl+End, refused", kComponentPoints, 1, 2, "12,5", Qt::Key_End, Qt::ControlModifier, k1,
       nullptr},
      {"PageDown over minutes, refused", kComponentAngles, 1, 5, "-33", Qt::Key_PageDown,
       Qt::NoModifier, angle1, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.path() + QStringLiteral("/keys%1.txt").arg(++n);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture), path));
    test::Recorder rec;
    auto w = std::make_unique<frmRA2005>(test::RecordingHooks(rec, dir_.path()));
    frmLuoiMatBang* editor = OpenEditorCell(*w, path, c.component, c.row, c.col);
    ASSERT_NE(editor, nullptr);
    QLineEdit* cell = editor->txtCell;
    const std::string shown = editor->Grid().Cell(c.row, c.col);
    QTest::keyClicks(cell, QString::fromUtf8(c.typed));

    QTest::keyClick(cell, c.key, c.modifiers);
    ASSERT_TRUE(cell->isVisible());
    const int row = editor->Grid().Row(), col = editor->Grid().Col();
    if (c.after) {
      EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(editor->Grid().Cell(c.row, c.col), c.typed);
      // The editor is open on the cell the grid moved to, with that cell's text.
      EXPECT_EQ(cell->text(), QString::fromStdU32String(Tcvn3ToU32(editor->Grid().Cell(row, col))));
      if (c.key == Qt::Key_Home) {
        EXPECT_EQ(row, 1);
        EXPECT_EQ(col, 1);
        EXPECT_EQ(cell->text().trimmed(), QStringLiteral("K1"));
      } else if (c.component != kComponentAccuracy || c.key != Qt::Key_PageDown) {
        EXPECT_NE(row, c.row);
      }
    } else {
      // Told; the editor stays on its cell with the text, and the grid did not move.
      EXPECT_EQ(rec.messages.size(), 1);
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(col, c.col);
      EXPECT_EQ(cell->text(), QString::fromUtf8(c.typed));
      EXPECT_EQ(editor->Grid().Cell(c.row, c.col), shown);
      ASSERT_TRUE(test::WaitFor([&] { return cell->hasFocus(); }, "the focus back in the cell"));
      QTest::keyClick(cell, Qt::Key_Escape);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path.toStdString(), bytes));
    EXPECT_EQ(bytes, SavedFreeNetwork(original, c.after ? c.before : nullptr, c.after));
    editor->close();
  }
}

// The ways a user leaves a typed cell for another: a click on another row's
// cell or on another cell of the same row, a click on another component in the
// list, a key the table searches its rows for (the focus on the table, as Tab
// leaves it after a press on a job button released off it). Each takes the
// text into its own cell first, as Enter does, and then moves: a click opens
// the cell clicked, a search leaves the table the focus for its next key.
// Ctrl+S then writes the text into its own line and changes no other. A text
// the cell refuses is told in the program's box and nothing moves, the text
// still open; put right, the same click or key takes it and moves.
TEST_F(CellFocus, AClickOrASearchKeyTakesTheTextIntoItsOwnCell) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const std::string fixture = QUORVIL_PLAN_FIXTURES "/free.txt";
  std::string original;
  ASSERT_TRUE(ReadFileBytes(fixture, original));
  enum class Way { Cell, List, SearchKey, SearchAfterJobButton };
  const char* const k1 = "\r\nK1      \r\n";
  const char* const angle1 = "\r\n1  8 1 2 35 59 32.18\r\n";
  const char* const heightRefused = "Cột Độ cao (m): cần một số, dùng dấu chấm \".\" làm dấu thập phân.";
  const struct Case {
    const char* name;
    int component, row, col;  // the cell typed into
    const char* typed;
    Way way;
    int toRow, toCol;       // the cell clicked; where the grid then is, for a key
    const char* refusal;    // the box's text after "Quorvil 3.0 for Windows|"; null: taken
    const char* retyped;    // put right after the refusal
    const char* before;     // the cell's line in the fixture
    const char* after;      // what it holds in the saved file
  } cases[] = {
      {"Đ2's height, another row", kComponentPoints, 1, 2, "88.5", Way::Cell, 3, 2, nullptr, nullptr,
       k1, "\r\nK1         88.5\r\n"},
      {"K1's name, the same row", kComponentPoints, 1, 2, "88.5", Way::Cell, 1, 1, nullptr, nullptr,
       k1, "\r\nK1         88.5\r\n"},
      {"K4's height, below the first page", kComponentPoints, 1, 2, "88.5", Way::Cell, 8, 2, nullptr,
       nullptr, k1, "\r\nK1         88.5\r\n"},
      {"angle 3's minutes", kComponentAngles, 1, 4, "120", Way::Cell, 3, 5, nullptr, nullptr, angle1,
       "\r\n1  8 1 2 120 59 32.18\r\n"},
      {"angle 2's seconds", kComponentAngles, 1, 5, "39", Way::Cell, 2, 6, nullptr, nullptr, angle1,
       "\r\n1  8 1 2 35 39 32.18\r\n"},
      {"angle 1's number", kComponentAngles, 1, 6, "12", Way::Cell, 1, 0, nullptr, nullptr, angle1,
       "\r\n1  8 1 2 35 59 12\r\n"},
      {"Góc đo in the list", kComponentPoints, 1, 2, "88.5", Way::List, 0, 0, nullptr, nullptr, k1,
       "\r\nK1         88.5\r\n"},
      {"K, searched in the names", kComponentPoints, 1, 1, "KA", Way::SearchKey, 4, 1, nullptr,
       nullptr, k1, "\r\nKA      \r\n"},
      {"9 after a job button and Tab", kComponentPoints, 1, 2, "999.9", Way::SearchAfterJobButton, 1,
       2, nullptr, nullptr, k1, "\r\nK1         999.9\r\n"},
      {"Đ2's height, refused", kComponentPoints, 1, 2, "12,5", Way::Cell, 3, 2, heightRefused, "12.5",
       k1, "\r\nK1         12.5\r\n"},
      {"Góc đo in the list, refused", kComponentPoints, 1, 2, "12,5", Way::List, 0, 0, heightRefused,
       "12.5", k1, "\r\nK1         12.5\r\n"},
      {"angle 2's degrees, refused", kComponentAngles, 1, 4, "-0", Way::Cell, 2, 4,
       "Cột Độ: số độ không được âm.", "0", angle1, "\r\n1  8 1 2 0 59 32.18\r\n"},
      {"K, searched, refused", kComponentPoints, 1, 1, "K 1", Way::SearchKey, 4, 1,
       "Cột Tên điểm: tên điểm có nhiều nhất 8 ký tự, không có dấu cách.", "KA", k1,
       "\r\nKA      \r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.path() + QStringLiteral("/leave%1.txt").arg(++n);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture), path));
    test::Recorder rec;
    auto w = std::make_unique<frmRA2005>(test::RecordingHooks(rec, dir_.path()));
    w->Hooks().message = DesktopUiHooks().message;  // the real, modal box
    frmLuoiMatBang* editor = OpenEditorCell(*w, path, c.component, c.row, c.col);
    ASSERT_NE(editor, nullptr);
    QLineEdit* cell = editor->txtCell;
    QTableView* grid = editor->MSFGrid;
    const std::string shown = editor->Grid().Cell(c.row, c.col);
    QTest::keyClicks(cell, QString::fromUtf8(c.typed));
    if (c.way == Way::SearchAfterJobButton) {
      // Pressed, the button takes the focus; released off it, it runs nothing,
      // and the cell stays open. Tab then brings the focus to the table.
      QPushButton* button = editor->cmbKiemTraLoi;
      QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
      QTest::mouseMove(button, button->rect().center() + QPoint(0, 3 * button->height()));
      QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center() + QPoint(0, 3 * button->height()));
      ASSERT_TRUE(cell->isVisible());
      for (int i = 0; i < 40 && QApplication::focusWidget() != grid; ++i) {
        ASSERT_NE(QApplication::focusWidget(), cell);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
      ASSERT_EQ(QApplication::focusWidget(), grid);
      ASSERT_TRUE(cell->isVisible());
    } else if (c.way == Way::SearchKey) {
      grid->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(test::WaitFor([&] { return grid->hasFocus(); }, "the focus on the table"));
    }
    const auto leave = [&] {
      switch (c.way) {
        case Way::Cell: {
          const QModelIndex to = grid->model()->index(c.toRow - editor->Grid().FixedRows(), c.toCol);
          grid->scrollTo(to);
          QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(to).center());
          break;
        }
        case Way::List: {
          QListWidget* list = editor->lstThanhPhan;
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                            list->visualItemRect(list->item(kComponentAngles)).center());
          break;
        }
        case Way::SearchKey: QTest::keyClick(grid, Qt::Key_K, Qt::ShiftModifier, 0); break;
        case Way::SearchAfterJobButton: QTest::keyClick(grid, Qt::Key_9); break;
      }
    };
    if (c.refusal) {
      {
        test::BoxReader user;
        leave();
        EXPECT_TRUE(test::WaitFor([&] { return !user.texts.isEmpty(); }, "the refusal"));
        EXPECT_TRUE(user.active);
        EXPECT_EQ(user.texts, QStringList{U("Quorvil 3.0 for Windows|") + U(c.refusal)});
      }
      EXPECT_TRUE(test::WaitForPostedEvents("what the click or key posted"));
      // Nothing moved: the table, its current cell, the list; the text is open
      // in its cell with the focus, to put right.
      EXPECT_EQ(editor->CurrentComponent(), c.component);
      EXPECT_EQ(editor->lstThanhPhan->currentRow(), c.component);
      EXPECT_EQ(editor->Grid().Row(), c.row);
      EXPECT_EQ(editor->Grid().Col(), c.col);
      EXPECT_EQ(grid->currentIndex(), grid->model()->index(c.row - 1, c.col));
      EXPECT_EQ(editor->Grid().Cell(c.row, c.col), shown);
      EXPECT_TRUE(cell->isVisible());
      EXPECT_EQ(cell->text(), QString::fromUtf8(c.typed));
      EXPECT_TRUE(test::WaitFor([&] { return QApplication::focusWidget() == cell; }, "the focus in the cell"));
      QTest::keyClick(cell, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(cell, QString::fromUtf8(c.retyped));
      if (c.way == Way::SearchKey) grid->setFocus(Qt::TabFocusReason);
      if (c.way == Way::List) {
        // Told, the box gave the window back: the list is clicked again.
        ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == editor; }, "the editor active"));
      }
    }
    test::BoxReader none;
    leave();
    EXPECT_TRUE(test::WaitForPostedEvents("what the click or key posted"));
    EXPECT_TRUE(none.texts.isEmpty()) << none.texts.join(QLatin1Char('\n')).toStdString();
    if (c.way != Way::List) {
      EXPECT_EQ(editor->Grid().Cell(c.row, c.col), c.refusal ? c.retyped : c.typed);
    }
    if (c.way == Way::List) {
      EXPECT_EQ(editor->CurrentComponent(), kComponentAngles);
      EXPECT_FALSE(cell->isVisible());
    } else {
      // The grid went to the cell clicked (a running number: its row's first
      // cell) or found, the editor open on a cell clicked.
      const int toCol = c.toCol < editor->Grid().FixedCols() ? editor->Grid().FixedCols() : c.toCol;
      EXPECT_EQ(editor->Grid().Row(), c.toRow);
      EXPECT_EQ(editor->Grid().Col(), toCol);
      EXPECT_EQ(grid->currentIndex(), grid->model()->index(c.toRow - 1, toCol));
      const bool opens = c.way == Way::Cell && c.toCol == toCol;
      EXPECT_EQ(cell->isVisible(), opens);
      if (opens) {
        EXPECT_EQ(cell->text(), QString::fromStdU32String(Tcvn3ToU32(editor->Grid().Cell(c.toRow, toCol))));
      } else if (c.way != Way::Cell) {
        EXPECT_EQ(QApplication::focusWidget(), grid);
      }
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path.toStdString(), bytes));
    EXPECT_EQ(bytes, SavedFreeNetwork(original, c.before, c.after));
    editor->close();
  }
}

// A point of scroll bar `bar`'s part `part`, as the user clicks it.
QPoint ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = bar->sliderPosition();
  option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  option.upsideDown = bar->invertedAppearance();
  if (bar->orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// A click on a scroll bar of the grid, on its arrow or its trough, or a drag of
// its thumb, keeps the cell editor open with its text, as the wheel does; the
// next Ctrl+S writes it.
TEST_F(CellFocus, TheScrollBarsKeepTheOpenCellAndItsText) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const std::string fixture = QUORVIL_PLAN_FIXTURES "/free.txt";
  std::string original;
  ASSERT_TRUE(ReadFileBytes(fixture, original));
  enum Action { Arrow, Trough, Thumb };
  const struct Case {
    const char* name;
    Qt::Orientation bar;
    Action action;
  } cases[] = {
      {"vertical arrow", Qt::Vertical, Arrow},     {"vertical trough", Qt::Vertical, Trough},
      {"vertical thumb", Qt::Vertical, Thumb},     {"horizontal arrow", Qt::Horizontal, Arrow},
      {"horizontal trough", Qt::Horizontal, Trough}, {"horizontal thumb", Qt::Horizontal, Thumb},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.path() + QStringLiteral("/bars%1.txt").arg(++n);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture), path));
    test::Recorder rec;
    auto w = std::make_unique<frmRA2005>(test::RecordingHooks(rec, dir_.path()));
    frmLuoiMatBang* editor = OpenEditorCell(*w, path, kComponentAngles, 1, 6);  // angle 1's seconds
    ASSERT_NE(editor, nullptr);
    QLineEdit* cell = editor->txtCell;
    QTest::keyClicks(cell, QStringLiteral("32.88"));

    QScrollBar* bar = c.bar == Qt::Vertical ? editor->MSFGrid->verticalScrollBar()
                                            : editor->MSFGrid->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    ASSERT_GT(bar->maximum(), 0);
    switch (c.action) {
      case Arrow:
        QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddLine));
        break;
      case Trough:
        QTest::mouseClick(bar, Qt::LeftButton, {}, ScrollBarPart(bar, QStyle::SC_ScrollBarAddPage));
        break;
      case Thumb: {
        const QPoint from = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
        const QPoint to = from + (c.bar == Qt::Vertical ? QPoint(0, 40) : QPoint(40, 0));
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        QTest::mouseMove(bar, (from + to) / 2);
        QTest::mouseMove(bar, to);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
        break;
      }
    }
    EXPECT_TRUE(test::WaitFor([&] { return bar->value() > 0; }, "the grid scrolled by its bar"));
    EXPECT_TRUE(test::WaitForPostedEvents("what the click posted"));
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(cell->text(), QStringLiteral("32.88"));
    EXPECT_EQ(QApplication::focusWidget(), cell);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path.toStdString(), bytes));
    EXPECT_EQ(bytes, SavedFreeNetwork(original, "\r\n1  8 1 2 35 59 32.18\r\n",
                                      "\r\n1  8 1 2 35 59 32.88\r\n"));
    editor->close();
  }
}

// Alt+F4 on the main window: Alt reaches the program, F4 the window manager,
// which asks the main window to close. The question about the editor's changes
// comes once, whatever the answer; Không ghi then ends the program with the file
// as it was, Ghi saves the change first.
TEST_F(CellFocus, AltF4OnTheMainWindowAsksOnce) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  const std::string fixture = QUORVIL_PLAN_FIXTURES "/free.txt";
  std::string original;
  ASSERT_TRUE(ReadFileBytes(fixture, original));
  const struct Case {
    const char* name;
    QMessageBox::StandardButton answer;
    const char* after;  // K1's line in the file then; null: the file as it was
  } cases[] = {
      {"Không ghi", QMessageBox::Discard, nullptr},
      {"Ghi", QMessageBox::Save, "\r\nK1         12.5\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir_.path() + QStringLiteral("/altf4%1.txt").arg(++n);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(fixture), path));
    test::Recorder rec;
    auto w = std::make_unique<frmRA2005>(test::RecordingHooks(rec, dir_.path()));
    w->Hooks().saveQuestion = AskSaveChanges;  // the program's real box
    frmLuoiMatBang* editor = OpenEditorCell(*w, path, kComponentPoints, 1, 2);  // K1's height
    ASSERT_NE(editor, nullptr);
    QLineEdit* cell = editor->txtCell;
    QTest::keyClicks(cell, QStringLiteral("12.5"));
    QTest::keyClick(cell, Qt::Key_Return);
    ASSERT_EQ(editor->Grid().Cell(1, 2), "12.5");

    ASSERT_TRUE(test::AskManagerToActivate(*w));
    ASSERT_TRUE(test::WaitFor([&] { return QApplication::activeWindow() == w.get(); }, "the main window active"));
    test::SaveAnswerer user(c.answer);
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
    QTest::keyPress(focus, Qt::Key_Alt, Qt::AltModifier);
    ASSERT_TRUE(test::AskManagerToClose(*w));  // F4, taken by the window manager
    EXPECT_TRUE(test::WaitFor([&] { return rec.ends == 1; }, "the program to end"));
    EXPECT_TRUE(test::WaitForPostedEvents("what the answer posted"));
    EXPECT_EQ(user.texts, QStringList{UnsavedChangesText(U("Lưới mặt bằng"), path, U("thoát chương trình"))});
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path.toStdString(), bytes));
    EXPECT_EQ(bytes, c.after ? SavedFreeNetwork(original, "\r\nK1      \r\n", c.after) : original);
  }
}

}  // namespace
}  // namespace qv
