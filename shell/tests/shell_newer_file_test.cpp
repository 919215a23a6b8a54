// A file that another window or another program wrote after a window read it
// (the main window's view, the network editor, the deformation dialog's text box):
// the window never writes its older text over it unasked. With no change of
// its own it shows the file again, at a save or when it is activated; with
// changes a save asks first, and Không writes nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

#include <fstream>
#include <string>

#include "../../common/save/tests/interrupted_save.h"
#include "frmchuyendich.h"
#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "plangridview.h"
#include "reportview.h"
#include "shell_test_util.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "uiparts.h"
#include "../../desktop/tests/wait_for.h"

namespace qv {
namespace {

class NewerFile : public test::MenuWindowTest {
 protected:
  void SetUp() override {
    InstallPlanEditor(w_);
    w_.show();
    ASSERT_TRUE(ReadFileBytes(QUORVIL_PLAN_FIXTURES "/free.txt", network_));
    path_ = Path("w.dat");
  }
  void TearDown() override {
    if (editor_ && editor_->isVisible()) editor_->close();
  }

  // The editor from the main window's menu on w.dat, as the user opens it.
  frmLuoiMatBang* OpenEditor() {
    w_.CurrentDataFile() = path_;
    w_.mnuLuoiMatBang->trigger();
    editor_ = w_.findChild<frmLuoiMatBang*>();
    return editor_;
  }
  // w.dat in the main window, by its Mở tệp.
  void OpenInMainWindow() {
    rec_.fileAnswers = {QString::fromStdString(path_)};
    w_.FileOpen();
    ASSERT_EQ(View(), Read(path_));
  }
  // Typed at the start or the end of the main window's view.
  void TypeIntoView(const char* text, bool atStart) {
    QTextCursor c = w_.rtbView->textCursor();
    c.movePosition(atStart ? QTextCursor::Start : QTextCursor::End);
    w_.rtbView->setTextCursor(c);
    QTest::keyClicks(w_.rtbView, QString::fromUtf8(text));
  }
  // Another program writes w.dat: the network under a name of its own, written
  // in place, as an editor of plain text does.
  void AnotherProgramWrites() {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << "Y" << network_;
  }
  // The height `h` typed into K1's cell and the cell left with Down.
  static void TypeHeight(frmLuoiMatBang* e, const char* h) {
    e->SelectComponent(kComponentPoints);
    e->MSFGrid->setCurrentIndex(e->MSFGrid->model()->index(1 - e->Grid().FixedRows(), 2));
    e->GridView()->OpenEditor();
    QTest::keyClicks(e->txtCell, QString::fromUtf8(h));
    QTest::keyClick(e->txtCell, Qt::Key_Down);
  }
  // The window becomes the active one (a dialog's owner counts as active while
  // the dialog is).
  static void Activate(QWidget* w) {
    w->activateWindow();
    ASSERT_TRUE(test::WaitFor([w] { return QApplication::activeWindow() == w; }, "the window active"));
  }
  static std::string EditorText(frmLuoiMatBang* e) {
    std::string text;
    EXPECT_TRUE(e->rtbView->Tcvn3Text(text));
    return text;
  }
  static std::string FirstLine(const std::string& bytes) { return bytes.substr(0, bytes.find('\r')); }
  QString Question(const char* what) const {
    return U("Quorvil 3.0 for Windows|Tệp ") + QString::fromStdString(path_) +
           U(" đã được ghi lại ở nơi khác (một cửa sổ khác hay một chương trình khác) sau khi "
             "cửa sổ này đọc hay ghi nó lần cuối.\nGhi ") +
           U(what) + U(" của cửa sổ này đè lên tệp? Nội dung mới của tệp sẽ mất.");
  }

  std::string network_, path_;
  frmLuoiMatBang* editor_ = nullptr;
};

const std::string kHeight = "\r\nK1         6.5\r\n";

// The editor saves K1's height 6.5 (or another program writes w.dat) while the
// main window shows w.dat.
TEST_F(NewerFile, TheMainWindowNeverWritesItsOlderTextOverTheFile) {
  enum Writer { Editor, Program };
  enum How { Save, Activated };
  const struct Case {
    const char* name;
    Writer writer;
    bool typed;  // the main window's view holds a change of its own
    How how;
    bool answer;  // to the question
  } cases[] = {
      {"editor saved, Ghi tệp", Editor, false, Save, false},
      {"editor saved, activated", Editor, false, Activated, false},
      {"another program wrote, Ghi tệp", Program, false, Save, false},
      {"another program wrote, activated", Program, false, Activated, false},
      {"editor saved, typed text, Ghi tệp, Không", Editor, true, Save, false},
      {"another program wrote, typed text, Ghi tệp, Có", Program, true, Save, true},
      {"editor saved, typed text, activated", Editor, true, Activated, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileAtomic(path_, network_));
    frmLuoiMatBang* e = OpenEditor();
    ASSERT_TRUE(e);
    OpenInMainWindow();
    if (c.typed) TypeIntoView("x", false);
    const std::string mine = View();
    if (c.writer == Editor) {
      TypeHeight(e, "6.5");
      e->mnuFileSave->trigger();
      ASSERT_NE(Read(path_).find(kHeight), std::string::npos) << Read(path_);
    } else {
      AnotherProgramWrites();
    }
    const std::string newer = Read(path_);
    rec_.questions.clear();
    rec_.questionAnswers = {c.answer};
    if (c.how == Save) {
      w_.mnuFileSave->trigger();
    } else {
      Activate(e);
      Activate(&w_);
    }
    if (!c.typed) {
      // The view shows the newer file, which stays as written.
      EXPECT_TRUE(rec_.questions.isEmpty()) << rec_.questions.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(Read(path_), newer);
      EXPECT_EQ(View(), newer);
      // From there its own changes are saved without a question.
      TypeIntoView("y", false);
      w_.mnuFileSave->trigger();
      EXPECT_TRUE(rec_.questions.isEmpty()) << rec_.questions.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(Read(path_), newer + "y");
    } else if (c.how == Activated) {
      EXPECT_TRUE(rec_.questions.isEmpty());
      EXPECT_EQ(View(), mine);
      EXPECT_EQ(Read(path_), newer);
    } else {
      EXPECT_EQ(rec_.questions, QStringList{Question("văn bản")});
      EXPECT_EQ(View(), mine);
      EXPECT_EQ(Read(path_), c.answer ? mine : newer);
    }
    w_.SetViewText({});
    w_.ClearCurrentFilePanel();
    rec_.questionAnswers = {false, true};
    e->close();
    EXPECT_FALSE(e->isVisible());
  }
}

// The main window saves w.dat under another name of the network (or another
// program writes it) while the editor shows w.dat, in its grid or as text.
TEST_F(NewerFile, TheEditorNeverWritesItsOlderNetworkOverTheFile) {
  enum Writer { MainWindow, Program };
  enum How { Save, Activated, Closed };
  const struct Case {
    const char* name;
    Writer writer;
    bool textView;  // "Theo thứ tự"
    bool typed;     // the editor holds a change of its own
    How how;
    bool answer;    // to the question about the newer file
  } cases[] = {
      {"main window saved, Ghi tệp", MainWindow, false, false, Save, false},
      {"main window saved, activated", MainWindow, false, false, Activated, false},
      {"another program wrote, Ghi tệp", Program, false, false, Save, false},
      {"main window saved, Theo thứ tự, Ghi tệp", MainWindow, true, false, Save, false},
      {"another program wrote, Theo thứ tự, activated", Program, true, false, Activated, false},
      {"main window saved, typed height, Ghi tệp, Không", MainWindow, false, true, Save, false},
      {"another program wrote, typed height, Ghi tệp, Có", Program, false, true, Save, true},
      {"main window saved, typed height, activated", MainWindow, false, true, Activated, false},
      {"main window saved, typed height, closing, Không", MainWindow, false, true, Closed, false},
      {"another program wrote, typed text, Ghi tệp, Không", Program, true, true, Save, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileAtomic(path_, network_));
    frmLuoiMatBang* e = OpenEditor();
    ASSERT_TRUE(e);
    if (c.textView) e->SelectTab(1);
    ASSERT_EQ(e->TextViewShown(), c.textView);
    if (c.typed) {
      if (c.textView) {
        QTest::keyClicks(e->rtbView, QStringLiteral("Z"));
      } else {
        TypeHeight(e, "6.5");
      }
    }
    const std::string mine = c.textView ? EditorText(e) : std::string();
    if (c.writer == MainWindow) {
      OpenInMainWindow();
      TypeIntoView("X", true);
      w_.mnuFileSave->trigger();
    } else {
      AnotherProgramWrites();
    }
    const std::string newer = Read(path_);
    ASSERT_NE(newer, network_);
    rec_.questions.clear();
    rec_.questionAnswers = {c.answer, false};
    switch (c.how) {
      case Save: e->mnuFileSave->trigger(); break;
      case Activated:
        Activate(&w_);
        Activate(e);
        break;
      case Closed: e->close(); break;
    }
    if (!c.typed) {
      // The editor shows the newer file, which stays as written.
      EXPECT_TRUE(rec_.questions.isEmpty()) << rec_.questions.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(Read(path_), newer);
      EXPECT_EQ(e->TextViewShown(), c.textView);
      if (c.textView) {
        EXPECT_EQ(EditorText(e), newer);
        QTest::keyClicks(e->rtbView, QStringLiteral("Z"));
        e->mnuFileSave->trigger();
        EXPECT_EQ(Read(path_), EditorText(e));
      } else {
        e->SelectComponent(kComponentName);
        EXPECT_EQ(e->Grid().Cell(0, 0), FirstLine(newer));
        // From there its own changes are saved without a question.
        TypeHeight(e, "6.5");
        e->mnuFileSave->trigger();
        EXPECT_EQ(FirstLine(Read(path_)), FirstLine(newer));
        EXPECT_NE(Read(path_).find(kHeight), std::string::npos) << Read(path_);
      }
      EXPECT_TRUE(rec_.questions.isEmpty()) << rec_.questions.join(QLatin1Char('\n')).toStdString();
    } else if (c.how == Activated) {
      EXPECT_TRUE(rec_.questions.isEmpty());
      EXPECT_EQ(Read(path_), newer);
      EXPECT_EQ(e->Grid().Cell(1, 2), "6.5");
    } else {
      QStringList asked{Question("lưới mặt bằng")};
      if (c.how == Closed)
        asked << U("Quorvil 3.0 for Windows|Tệp chưa được ghi. Vẫn đóng cửa sổ và bỏ các thay đổi?");
      EXPECT_EQ(rec_.questions, asked);
      EXPECT_TRUE(e->isVisible());
      if (c.textView) {
        EXPECT_EQ(EditorText(e), mine);
        EXPECT_EQ(Read(path_), newer);
      } else {
        EXPECT_EQ(e->Grid().Cell(1, 2), "6.5");
        const std::string now = Read(path_);
        EXPECT_EQ(now.find(kHeight) != std::string::npos, c.answer) << now;
        EXPECT_EQ(now == newer, !c.answer);
      }
    }
    w_.SetViewText({});
    w_.ClearCurrentFilePanel();
    rec_.questionAnswers = {false, true};
    e->close();
    EXPECT_FALSE(e->isVisible());
  }
}

// The deformation dialog's group box holds nhom.txt, which another program then
// writes. Unchanged, the box shows the file again when the dialog is activated;
// changed, it is written over the newer file (by a run, or by Ghi when the dialog
// closes) only after the question.
TEST_F(NewerFile, TheDeformationDialogNeverWritesItsOlderTextOverTheFile) {
  InstallDeformationDialog(w_);
  const std::string base = Write("ck1.HHH", "Chu k\xfa:    1\r\nS\xe8 \xae"
                                            "i\xd3m:  2\r\nNg\xb5y \xae\xe3:   01/05/2009\r\n"
                                            "1 A 10.0000\r\n2 B 20.0000\r\n");
  const std::string current = Write("ck2.HHH", "Chu k\xfa:    2\r\nS\xe8 \xae"
                                               "i\xd3m:  2\r\nNg\xb5y \xae\xe3:   01/06/2009\r\n"
                                               "1 A 10.0010\r\n2 B 19.9980\r\n");
  enum How { Activated, Run, Closed };
  const struct Case {
    const char* name;
    bool typed;  // the box holds a change of its own
    How how;
    bool answer;  // to the question about the newer file
  } cases[] = {
      {"unchanged, activated", false, Activated, false},
      {"unchanged, run", false, Run, false},
      {"typed, run, Không", true, Run, false},
      {"typed, run, Có", true, Run, true},
      {"typed, closing, Ghi, Không", true, Closed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string group = Write("nhom.txt", "B\r\n");
    w_.mnuTinhToanBienDangDoLun->trigger();
    auto* d = w_.findChild<frmChuyenDich*>();
    ASSERT_TRUE(d);
    rec_.fileAnswers = {QString::fromStdString(base), QString::fromStdString(current),
                        QString::fromStdString(group)};
    d->Browse(0);
    d->Browse(2);
    d->Browse(3);
    ASSERT_EQ(d->txtReport[0]->toPlainText(), QStringLiteral("B"));
    if (c.typed) QTest::keyClicks(d->txtReport[0], QStringLiteral("A"));
    const QString mine = d->txtReport[0]->toPlainText();
    {
      std::ofstream out(group, std::ios::binary | std::ios::trunc);
      out << "A\r\nB\r\n";
    }
    rec_.questions.clear();
    rec_.questionAnswers = {c.answer};
    rec_.saveAnswers = {SaveAnswer::Save};
    switch (c.how) {
      case Activated:
        Activate(&w_);
        Activate(d);
        break;
      case Run: d->Accept(); break;
      case Closed: d->close(); break;
    }
    if (!c.typed) {
      EXPECT_TRUE(rec_.questions.isEmpty());
      EXPECT_EQ(Read(group), "A\r\nB\r\n");
      if (c.how == Activated) EXPECT_EQ(d->txtReport[0]->toPlainText(), QStringLiteral("A\nB"));
    } else {
      EXPECT_EQ(rec_.questions, QStringList{U("Quorvil 3.0 for Windows|Tệp ") +
                                            QString::fromStdString(group) +
                                            U(" đã được ghi lại ở nơi khác (một cửa sổ khác hay một "
                                              "chương trình khác) sau khi cửa sổ này đọc hay ghi nó "
                                              "lần cuối.\nGhi khung văn bản của cửa sổ này đè lên "
                                              "tệp? Nội dung mới của tệp sẽ mất.")});
      EXPECT_EQ(Read(group), c.answer ? mine.toStdString() : "A\r\nB\r\n");
      EXPECT_EQ(d->txtReport[0]->toPlainText(), mine);
      EXPECT_TRUE(d->isVisible());
    }
    rec_.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
    CloseAndDelete(d);
  }
}

// Another program's save of w.dat was killed halfway: the file is part new,
// part earlier, and a copy of its earlier text stays. A window that shows the
// file again, or opens on it, names the copy; one with a change of its own
// names it in its question before it writes over the file.
TEST_F(NewerFile, AWindowShowingTheFileAgainNamesACopyAKilledSaveLeft) {
  InstallDeformationDialog(w_);
  enum Window { MainWindow, Grid, Text, Deformation };
  const struct Case {
    const char* name;
    Window window;
    bool opened;  // the window opens on the file after the save, else it shows it again
    bool typed = false;  // the main window's view holds a change of its own: Ghi tệp asks
  } cases[] = {
      {"main window, typed text, Ghi tệp", MainWindow, false, true},
      {"main window, activated", MainWindow, false},
      {"editor's grid, activated", Grid, false},
      {"editor's text, activated", Text, false},
      {"deformation dialog's box, activated", Deformation, false},
      {"editor opened on the file", Grid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileAtomic(path_, network_));
    QWidget* shown = &w_;
    frmLuoiMatBang* e = nullptr;
    frmChuyenDich* d = nullptr;
    if (c.window == MainWindow) OpenInMainWindow();
    if (c.typed) TypeIntoView("x", false);
    if ((c.window == Grid || c.window == Text) && !c.opened) {
      shown = e = OpenEditor();
      if (c.window == Text) e->SelectTab(1);
    }
    if (c.window == Deformation) {
      w_.mnuTinhToanBienDangDoLun->trigger();
      shown = d = w_.findChild<frmChuyenDich*>();
      rec_.fileAnswers = {QString::fromStdString(path_)};
      d->Browse(3);
    }
    ASSERT_NO_FATAL_FAILURE(test::InterruptSave(path_, "Y"));
    const std::string left = EarlierCopiesNotice(path_);
    ASSERT_FALSE(left.empty());
    const QString named = QString::fromStdU32String(Tcvn3ToU32(left));
    rec_.messages.clear();
    rec_.questions.clear();
    if (c.typed) {
      rec_.questionAnswers = {false};
      w_.mnuFileSave->trigger();
      EXPECT_EQ(rec_.questions, QStringList{Question("văn bản") + QStringLiteral("\n\n") + named});
      EXPECT_TRUE(rec_.messages.isEmpty());
    } else {
      if (c.opened) {
        e = OpenEditor();
      } else {
        QWidget other;
        other.show();
        Activate(&other);
        Activate(shown);
      }
      QStringList texts;
      for (const QString& m : rec_.messages) texts << m.section(QLatin1Char('|'), 1);
      EXPECT_EQ(texts, QStringList{named});
      if (c.window == MainWindow) EXPECT_EQ(View(), Read(path_));
      if (c.window == Text) EXPECT_EQ(EditorText(e), Read(path_));
    }

    w_.SetViewText({});
    w_.ClearCurrentFilePanel();
    rec_.questionAnswers = {false, true};
    rec_.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard};
    if (e) e->close();
    if (d) CloseAndDelete(d);
  }
}

}  // namespace
}  // namespace qv
