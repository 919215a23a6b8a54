// The main window's text view is the only editor of the levelling, design and
// transformation files: no command replaces what the user typed there without
// the question Ghi / Không ghi / Hủy, and none asks when nothing would be lost.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frmchuyendich.h"
#include "frmluoidocao.h"
#include "frmluoimatbang.h"
#include "frmtctdcunghe.h"
#include "frmtctdphang.h"
#include "frmtkluoimatbang.h"
#include "jobdialog.h"
#include "mainwindow.h"
#include "plangridview.h"
#include "reportview.h"
#include "shell_test_util.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "transformdialogs.h"
#include "../../common/save/tests/interrupted_save.h"
#include "../../common/tests/read_only_folder.h"
#include "../../desktop/tests/wait_for.h"

namespace qv {
namespace {

using test::kSpatialPoints;

// A levelling network whose last height difference was mistyped as "1.0x6".
const char* const kMistyped =
    "Lưới thử\r\n2 1 2 20\r\n1 10.000\r\n3 12.000\r\nA\r\nP\r\nB\r\n"
    "1 1 2 1.000 1\r\n2 2 3 1.0x6 1\r\n";
const char* const kCorrected =
    "Lưới thử\r\n2 1 2 20\r\n1 10.000\r\n3 12.000\r\nA\r\nP\r\nB\r\n"
    "1 1 2 1.000 1\r\n2 2 3 1.006 1\r\n";

const char* const kZonePoints = "105 0 0\r\n107 45 0\r\n1 P1 2300000 550000\r\n";
const char* const kPlanePoints =
    "3\r\n"
    "1 A 2344471.498 578952.548 2338142.274 600277.846\r\n"
    "2 B 2345452.803 578717.309 2339125.612 600051.179\r\n"
    "3 C 2345107.646 579597.067 2338772.769 600927.906\r\n"
    "1\r\n"
    "1 M 2344321.456 579654.321\r\n";
// The transformation commands as the user starts them: the menu item, then the
// dialog's button.
void PlaneCheck(frmRA2005& w) {
  w.mnuTinhChuyenToaDoHeToaDoPhang->trigger();
  w.findChild<frmTCTDPhang*>()->cmbChkErr->click();
}
void PlaneTransform(frmRA2005& w) {
  w.mnuTinhChuyenToaDoHeToaDoPhang->trigger();
  w.findChild<frmTCTDPhang*>()->cmbOK->click();
}
void ZoneTransform(frmRA2005& w) {
  w.mnuTinhChuyenToaDoCungHeQuyChieu->trigger();
  w.findChild<frmTCTDCungHe*>()->cmbOK->click();
}

void SpatialTransform(frmRA2005& w) { w.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger(); }

// `text` with its first `find` replaced by `with`.
std::string Replaced(std::string text, const std::string& find, const std::string& with) {
  return text.replace(text.find(find), find.size(), with);
}

class UnsavedView : public test::MenuWindowTest {
 protected:
  UnsavedView() {
    InstallJobDialogs(w_);
    InstallTransformDialogs(w_);
    InstallPlanEditor(w_);
    w_.show();
  }

  // Types `typed` over the first `find` of the view's text, as a user would:
  // the caret put there, the text selected and the keys pressed.
  void Type(const char* find, const char* typed) {
    const QString text = w_.rtbView->toPlainText();
    const qsizetype at = text.indexOf(QString::fromUtf8(find));
    ASSERT_GE(at, 0) << find;
    QTextCursor c = w_.rtbView->textCursor();
    c.setPosition(static_cast<int>(at));
    c.setPosition(static_cast<int>(at + QString::fromUtf8(find).size()), QTextCursor::KeepAnchor);
    w_.rtbView->setTextCursor(c);
    QTest::keyClicks(w_.rtbView, QString::fromUtf8(typed));
  }
  // Opens `name` (written with `bytes`) through File > Open.
  std::string OpenFile(const char* name, const char* utf8) {
    const std::string path = Write(name, T(utf8));
    rec_.fileAnswers = {QString::fromStdString(path)};
    w_.FileOpen();
    return path;
  }
  void Answer(std::optional<SaveAnswer> a) {
    rec_.saveQuestions.clear();
    rec_.saveAnswers.clear();
    if (a) rec_.saveAnswers = {*a};
  }
  // The one question asked, without its caption; empty when none was.
  QString Asked() const {
    EXPECT_LE(rec_.saveQuestions.size(), 1);
    return rec_.saveQuestions.isEmpty() ? QString() : rec_.saveQuestions[0].section(QLatin1Char('|'), 1);
  }
  // A transformation's data file in a folder of its own, opened and then locked:
  // its report cannot be written there.
  struct LockedTransformation {
    std::string data, tc;
    std::unique_ptr<test::ReadOnlyFolder> locked;
  };
  LockedTransformation OpenLocked(const char* data) {
    QDir(dir_.path()).mkdir(QStringLiteral("khoa"));
    LockedTransformation t;
    t.data = OpenFile("khoa/bien doi.txt", data);
    t.tc = Path("khoa/BIEN DOI.TC");
    QFile::remove(QString::fromStdString(t.tc));
    t.locked = std::make_unique<test::ReadOnlyFolder>(Path("khoa"));
    return t;
  }
  // The message texts, without their caption.
  QStringList Messages() const {
    QStringList texts;
    for (const QString& m : rec_.messages) texts << m.section(QLatin1Char('|'), 1);
    return texts;
  }
  static QString Question(const std::string& file, const char* before) {
    return QString::fromUtf8("Văn bản có thay đổi chưa ghi vào tệp") +
           (file.empty() ? QString() : QLatin1Char(' ') + QString::fromStdString(file)) +
           QString::fromUtf8(".\nGhi lại trước khi ") + QString::fromUtf8(before) + QLatin1Char('?');
  }
};

// The mistyped levelling file of a user: corrected in the view, then checked or
// adjusted with each answer. Ghi saves, so the check and the job read what the
// user sees; Không ghi goes on as before (the old file read, the view reloaded);
// Hủy runs nothing and keeps the correction.
TEST_F(UnsavedView, LevellingCheckAndJobAskAndEachAnswerDoesItsPart) {
  const struct Case {
    const char* name;
    bool adjust;  // "&Bình sai", else "Kiểm tra &lỗi"
    std::optional<SaveAnswer> answer;  // none: the view unchanged
    JobOutcome outcome;
    const char* file;  // the data file afterwards
    const char* view;  // the view afterwards; nullptr: the report
  } cases[] = {
      {"check, Ghi", false, SaveAnswer::Save, JobOutcome::Checked, kCorrected, kCorrected},
      {"check, Không ghi", false, SaveAnswer::Discard, JobOutcome::CheckFailed, kMistyped, kMistyped},
      {"check, Hủy", false, SaveAnswer::Cancel, JobOutcome::Kept, kMistyped, kCorrected},
      {"adjust, Ghi", true, SaveAnswer::Save, JobOutcome::Done, kCorrected, nullptr},
      {"adjust, Không ghi", true, SaveAnswer::Discard, JobOutcome::CheckFailed, kMistyped, kMistyped},
      {"adjust, Hủy", true, SaveAnswer::Cancel, JobOutcome::Kept, kMistyped, kCorrected},
      {"adjust, unchanged", true, std::nullopt, JobOutcome::CheckFailed, kMistyped, kMistyped},
  };
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  ASSERT_TRUE(d);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w_.SetViewText({});
    QFile::remove(QString::fromStdString(Path("NET.DC")));
    d->txtReport->clear();
    const std::string data = OpenFile("net.txt", kMistyped);
    if (c.answer) Type("1.0x6", "1.006");
    Answer(c.answer);
    const JobOutcome outcome = c.adjust ? d->Adjust() : d->Check();
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(Asked(), c.answer ? Question(data, "thay nội dung cửa sổ") : QString());
    EXPECT_EQ(Read(data), T(c.file));
    EXPECT_EQ(d->txtReport->toPlainText().isEmpty(), outcome == JobOutcome::Kept);
    if (c.view) {
      EXPECT_EQ(View(), T(c.view));
      EXPECT_EQ(w_.rtbView->HasChanges(), outcome == JobOutcome::Kept);
      EXPECT_EQ(Read(Path("NET.DC")), "<missing>");
    } else {
      // The job ran on the corrected file: its report is shown and names P.
      EXPECT_EQ(w_.ShownFile(), Path("NET.DC"));
      EXPECT_EQ(View(), Read(Path("NET.DC")));
      EXPECT_FALSE(w_.rtbView->HasChanges());
    }
  }
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
}

// Text typed after New has no file: Ghi asks for a name, and the job then runs
// on the file just written; a name not given stops the job.
TEST_F(UnsavedView, GhiWithoutAFileAsksForANameAndTheJobReadsIt) {
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  ASSERT_TRUE(d);
  w_.FileNew();
  // Typed key by key; the title in plain letters, as the keys give them.
  const std::string typed = "Luoi thu" + std::string(kCorrected).substr(std::string(kCorrected).find("\r\n"));
  QTest::keyClicks(w_.rtbView, QString::fromStdString(typed).replace(QStringLiteral("\r\n"), QStringLiteral("\r")));
  ASSERT_EQ(View(), typed);

  Answer(SaveAnswer::Save);  // and no name
  EXPECT_EQ(d->Adjust(), JobOutcome::Kept);
  EXPECT_EQ(Asked(), Question({}, "thay nội dung cửa sổ"));
  EXPECT_TRUE(w_.rtbView->HasChanges());

  Answer(SaveAnswer::Save);
  rec_.fileAnswers = {QString::fromStdString(Path("moi.txt"))};
  EXPECT_EQ(d->Adjust(), JobOutcome::Done);
  EXPECT_EQ(Read(Path("moi.txt")), typed);
  EXPECT_EQ(w_.CurrentDataFile(), Path("moi.txt"));
  EXPECT_EQ(w_.ShownFile(), Path("MOI.DC"));
}

// New, Open and quitting over changed text, with each answer; over unchanged
// text none of them asks.
TEST_F(UnsavedView, NewOpenAndQuittingAsk) {
  enum Command { kNew, kOpen, kQuit };
  const struct Case {
    Command command;
    std::optional<SaveAnswer> answer;
  } cases[] = {
      {kNew, SaveAnswer::Save},  {kNew, SaveAnswer::Discard},  {kNew, SaveAnswer::Cancel},  {kNew, {}},
      {kOpen, SaveAnswer::Save}, {kOpen, SaveAnswer::Discard}, {kOpen, SaveAnswer::Cancel}, {kOpen, {}},
      {kQuit, SaveAnswer::Save}, {kQuit, SaveAnswer::Discard}, {kQuit, SaveAnswer::Cancel}, {kQuit, {}},
  };
  const std::string other = Write("khac.txt", T("khác\r\n"));
  for (const Case& c : cases) {
    const char* before = c.command == kNew ? "tạo tệp mới" : c.command == kOpen ? "mở tệp khác" : "thoát chương trình";
    SCOPED_TRACE(std::string(before) + (c.answer ? "" : ", unchanged"));
    w_.show();
    w_.SetViewText({});
    const std::string data = OpenFile("a.txt", kMistyped);
    if (c.answer) {
      Type("1.0x6", "1.006");
    } else {
      // Formats are no change of the text.
      w_.mnuFileFontSize[3]->trigger();
      w_.InHoaCacBang();
    }
    Answer(c.answer);
    const int ends = rec_.ends;
    switch (c.command) {
      case kNew: w_.mnuFileNew->trigger(); break;
      case kOpen:
        rec_.fileAnswers = {QString::fromStdString(other)};
        w_.mnuFileOpen->trigger();
        break;
      case kQuit: w_.mnuFileExit->trigger(); break;
    }
    EXPECT_EQ(Asked(), c.answer ? Question(data, before) : QString());
    const bool kept = c.answer == SaveAnswer::Cancel;
    EXPECT_EQ(Read(data), T(c.answer == SaveAnswer::Save ? kCorrected : kMistyped));
    if (kept) {
      EXPECT_EQ(View(), T(kCorrected));
      EXPECT_EQ(w_.CurrentDataFile(), data);
      EXPECT_TRUE(w_.rtbView->HasChanges());
    } else if (c.command == kNew) {
      EXPECT_EQ(View(), "");
    } else if (c.command == kOpen) {
      EXPECT_EQ(View(), T("khác\r\n"));
    }
    EXPECT_EQ(rec_.ends - ends, c.command == kQuit && !kept ? 1 : 0);
    EXPECT_EQ(w_.isVisible(), !(c.command == kQuit && !kept));
  }
}

// Không ghi lets one command drop the text; it does not make the text safe to drop
// later. A command that then replaces nothing (a clean check, an Open whose file
// cannot be read, a deformation run that stops at a missing file) leaves the text
// changed, and the next command that would drop it (quitting, New, Open) asks again,
// each answer doing its part. Once the text was saved or replaced, nothing asks.
TEST_F(UnsavedView, KhongGhiForACommandThatReplacedNothingStillLeavesTheTextChanged) {
  enum First { kCleanCheck, kUnreadableOpen, kDeformationRun };
  enum Next { kQuit, kNew, kOpen };
  const struct Case {
    First first;
    Next next;
    SaveAnswer answer;  // to the question of `next`
  } cases[] = {
      {kCleanCheck, kQuit, SaveAnswer::Save},         {kCleanCheck, kNew, SaveAnswer::Discard},
      {kCleanCheck, kOpen, SaveAnswer::Cancel},       {kUnreadableOpen, kQuit, SaveAnswer::Discard},
      {kUnreadableOpen, kNew, SaveAnswer::Cancel},    {kUnreadableOpen, kOpen, SaveAnswer::Save},
      {kDeformationRun, kQuit, SaveAnswer::Cancel},   {kDeformationRun, kNew, SaveAnswer::Save},
      {kDeformationRun, kOpen, SaveAnswer::Discard},
  };
  InstallDeformationDialog(w_);
  auto* levelling = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  ASSERT_TRUE(levelling);
  const std::string other = Write("khac.txt", T("khác\r\n"));
  const std::string typed = T(kCorrected).replace(0, T("Lưới thử").size(), "Luoi thu moi");
  const char* const firstNames[] = {"clean check", "unreadable open", "deformation run"};
  const char* const nextNames[] = {"thoát chương trình", "tạo tệp mới", "mở tệp khác"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(firstNames[c.first]) + ", then " + nextNames[c.next] + " answered " +
                 std::to_string(static_cast<int>(c.answer)));
    w_.show();
    w_.SetViewText({});
    rec_.messages.clear();
    const std::string data = OpenFile("a.txt", kCorrected);
    Type("Lưới thử", "Luoi thu moi");
    ASSERT_EQ(View(), typed);

    // The first command: asked, answered Không ghi, and it replaces nothing.
    Answer(SaveAnswer::Discard);
    std::string shown = data;  // the file the view names afterwards
    switch (c.first) {
      case kCleanCheck:
        levelling->Command1->click();
        EXPECT_TRUE(rec_.messages.isEmpty());
        break;
      case kUnreadableOpen:
        rec_.fileAnswers = {QString::fromStdString(Path("mat.txt"))};  // gone before it is read
        w_.mnuFileOpen->trigger();
        EXPECT_EQ(rec_.messages.size(), 1);
        break;
      case kDeformationRun: {
        w_.mnuTinhToanBienDangDoLun->trigger();
        auto* d = w_.findChild<frmChuyenDich*>();
        ASSERT_TRUE(d);
        d->txtFile[0]->setText(QString::fromStdString(Path("ck0.HHH")));
        d->txtFile[2]->setText(QString::fromStdString(Path("ck2.HHH")));
        d->cmbOK->click();
        EXPECT_EQ(rec_.messages.size(), 1);
        CloseAndDelete(d);
        shown.clear();  // the deformation menus clear the shown file
        break;
      }
    }
    EXPECT_EQ(Asked(), Question(shown, c.first == kUnreadableOpen ? "mở tệp khác" : "thay nội dung cửa sổ"));
    EXPECT_EQ(View(), typed);
    EXPECT_TRUE(w_.rtbView->HasChanges());

    // The next command that would drop the text asks again.
    Answer(c.answer);
    const std::string saveAs = Path("luu.txt");
    QFile::remove(QString::fromStdString(saveAs));
    rec_.fileAnswers.clear();
    if (c.answer == SaveAnswer::Save && shown.empty()) rec_.fileAnswers.push_back(QString::fromStdString(saveAs));
    if (c.next == kOpen) rec_.fileAnswers.push_front(QString::fromStdString(other));
    const int ends = rec_.ends;
    switch (c.next) {
      case kQuit: w_.mnuFileExit->trigger(); break;
      case kNew: w_.mnuFileNew->trigger(); break;
      case kOpen: w_.mnuFileOpen->trigger(); break;
    }
    EXPECT_EQ(Asked(), Question(shown, nextNames[c.next]));
    const bool kept = c.answer == SaveAnswer::Cancel;
    EXPECT_EQ(Read(data), T(c.answer == SaveAnswer::Save && !shown.empty() ? typed.c_str() : kCorrected));
    EXPECT_EQ(Read(saveAs), c.answer == SaveAnswer::Save && shown.empty() ? typed : "<missing>");
    EXPECT_EQ(rec_.ends - ends, c.next == kQuit && !kept ? 1 : 0);
    if (kept) {
      EXPECT_EQ(View(), typed);
      EXPECT_TRUE(w_.isVisible());
    } else if (c.next == kNew) {
      EXPECT_EQ(View(), "");
    } else if (c.next == kOpen) {
      EXPECT_EQ(View(), T("khác\r\n"));
    }

    // Saved or replaced: nothing is left to ask about. Kept: still asked.
    if (c.next == kQuit && c.answer == SaveAnswer::Discard) continue;  // the program has ended
    w_.show();
    Answer(SaveAnswer::Cancel);
    w_.mnuFileNew->trigger();
    EXPECT_EQ(Asked(), kept ? Question(shown, "tạo tệp mới") : QString());
  }
}

// A transformation's report that could not be written is unsaved, as typed text
// is: New asks about it. Ghi, with the folder still locked, writes nothing and
// keeps it; Không ghi drops it; Hủy keeps it. Once the folder can be written,
// Ctrl+S writes the report to the .TC that panel 1 names, and nothing asks after.
TEST_F(UnsavedView, AReportThatCouldNotBeWrittenIsUnsavedUntilWritten) {
  const struct Command {
    const char* name;
    const char* data;
    void (*run)(frmRA2005&);
  } commands[] = {
      {"spatial", kSpatialPoints, SpatialTransform},
      {"zone", kZonePoints, ZoneTransform},
      {"plane", kPlanePoints, PlaneTransform},
  };
  const std::pair<SaveAnswer, const char*> answers[] = {
      {SaveAnswer::Save, "Ghi"}, {SaveAnswer::Discard, "Không ghi"}, {SaveAnswer::Cancel, "Hủy"}};
  for (const Command& c : commands) {
    for (const auto& [answer, said] : answers) {
      SCOPED_TRACE(std::string(c.name) + ", New answered " + said);
      w_.SetViewText({});
      rec_.messages.clear();
      LockedTransformation t = OpenLocked(c.data);
      const QString notWritten = QString::fromUtf8("Không ghi được tệp: ") + QString::fromStdString(t.tc) +
                                 QString::fromUtf8(" (không có quyền ghi)");
      Answer(std::nullopt);
      c.run(w_);
      QApplication::processEvents();
      EXPECT_EQ(Asked(), QString());  // the data file as opened is no change
      EXPECT_EQ(Messages(), QStringList(notWritten)) << Messages().join('\n').toStdString();
      const std::string report = View();
      EXPECT_NE(report, T(c.data));
      EXPECT_TRUE(w_.rtbView->IsHeadingLine(1));  // the report's title
      EXPECT_EQ(w_.ShownFile(), t.tc);
      EXPECT_TRUE(w_.rtbView->HasChanges());

      Answer(answer);
      w_.mnuFileNew->trigger();
      EXPECT_EQ(Asked(), Question(t.tc, "tạo tệp mới"));
      // Ghi tried the locked folder again, and said so again.
      EXPECT_EQ(Messages(), QStringList(answer == SaveAnswer::Save ? 2 : 1, notWritten));
      EXPECT_EQ(Read(t.tc), "<missing>");
      t.locked.reset();
      if (answer == SaveAnswer::Discard) {
        EXPECT_EQ(View(), "");
        EXPECT_FALSE(w_.rtbView->HasChanges());
        continue;
      }
      EXPECT_EQ(View(), report);
      EXPECT_EQ(w_.ShownFile(), t.tc);
      EXPECT_EQ(w_.CurrentDataFile(), t.data);

      rec_.messages.clear();
      // Ctrl+S in the main window, the user back in it from the dialog.
      w_.activateWindow();
      ASSERT_TRUE(test::WaitFor([this] { return QApplication::activeWindow() == &w_; },
                                "the main window to be the active window again"));
      QTest::keyClick(w_.rtbView, Qt::Key_S, Qt::ControlModifier);
      EXPECT_EQ(Read(t.tc), report);
      EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
      Answer(SaveAnswer::Cancel);
      w_.mnuFileNew->trigger();
      EXPECT_EQ(Asked(), QString());
      EXPECT_EQ(View(), "");
    }
  }
  for (QDialog* open : w_.findChildren<QDialog*>()) open->close();
}

// Every other command that would replace the report not written asks about it
// first, and Hủy keeps it: Open, quitting, and the next transformation.
TEST_F(UnsavedView, EveryCommandThatWouldReplaceAReportNotWrittenAsks) {
  const std::string other = Write("khac.txt", T("khác\r\n"));
  const struct Case {
    const char* before;
    std::function<void(frmRA2005&)> run;
  } cases[] = {
      {"mở tệp khác", [](frmRA2005& w) { w.mnuFileOpen->trigger(); }},
      {"thoát chương trình", [](frmRA2005& w) { w.mnuFileExit->trigger(); }},
      {"thay nội dung cửa sổ", SpatialTransform},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    w_.SetViewText({});
    LockedTransformation t = OpenLocked(kSpatialPoints);
    SpatialTransform(w_);
    const std::string report = View();
    ASSERT_EQ(w_.ShownFile(), t.tc);
    rec_.messages.clear();
    rec_.fileAnswers = {QString::fromStdString(other)};
    Answer(SaveAnswer::Cancel);
    c.run(w_);
    EXPECT_EQ(Asked(), Question(t.tc, c.before));
    EXPECT_EQ(View(), report);
    EXPECT_EQ(w_.ShownFile(), t.tc);
    EXPECT_TRUE(w_.isVisible());
    EXPECT_EQ(rec_.ends, 0);
    EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
  }
}

// The transformations' checks too ask once: Không ghi before the command starts
// also lets the file with errors replace the text for correction.
TEST_F(UnsavedView, TransformationsWithErrorsAskOnceBeforeShowingTheirFile) {
  const struct Case {
    const char* name;
    std::string data;  // the file on disk, with an error
    std::function<void(frmRA2005&)> run;
  } cases[] = {
      {"plane check", Replaced(kPlanePoints, "2345452.803", "2345452.8x3"), PlaneCheck},
      {"plane transformation", Replaced(kPlanePoints, "2345452.803", "2345452.8x3"), PlaneTransform},
      {"zone transformation", Replaced(kZonePoints, "2300000", "23000x0"), ZoneTransform},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w_.SetViewText({});
    const std::string data = OpenFile("bien doi.txt", c.data.c_str());
    QTest::keyClicks(w_.rtbView, QStringLiteral("sua "));
    Answer(SaveAnswer::Discard);
    c.run(w_);
    QApplication::processEvents();
    EXPECT_EQ(Asked(), Question(data, "thay nội dung cửa sổ"));
    EXPECT_EQ(View(), c.data);
    EXPECT_FALSE(w_.rtbView->HasChanges());
    EXPECT_EQ(w_.ShownFile(), data);
    for (QDialog* open : w_.findChildren<QDialog*>()) open->close();
  }
}

// Every other command that puts something else into the view asks first, and
// Hủy leaves the text and writes nothing; one that would load nothing (a clean
// check) asks nothing, however the view was changed.
TEST_F(UnsavedView, EveryCommandThatReplacesTheTextAsks) {
  const struct Case {
    const char* name;
    const char* data;  // the current data file's text
    std::function<void(frmRA2005&)> run;
    bool asks;
  } cases[] = {
      {"levelling check of a clean file", kCorrected,
       [](frmRA2005& w) { w.findChild<frmLuoiDoCao*>()->Command1->click(); }, false},
      {"levelling check of a file with errors", kMistyped,
       [](frmRA2005& w) { w.findChild<frmLuoiDoCao*>()->Command1->click(); }, true},
      {"levelling design", kCorrected, [](frmRA2005& w) {
         w.mnuThietKeLuoiDoCao->trigger();
         w.findChild<frmTKLuoiDoCao*>()->cmdOK->click();
       }, true},
      {"zone transformation", kZonePoints, ZoneTransform, true},
      {"plane check of a clean file", kPlanePoints, PlaneCheck, false},
      {"plane transformation", kPlanePoints, PlaneTransform, true},
      {"spatial transformation", kSpatialPoints,
       [](frmRA2005& w) { w.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger(); }, true},
      {"horizontal network editor", kCorrected, [](frmRA2005& w) { w.mnuLuoiMatBang->trigger(); }, true},
  };
  Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view shows a report the user is editing, not the data file.
    const std::string data = Write("du lieu.txt", T(c.data));
    w_.CurrentDataFile() = data;
    const std::string report = Write("BAO CAO.DC", T("\t\r\nBáo cáo\r\n"));
    ASSERT_TRUE(w_.LoadViewFile(report));
    w_.SetCurrentFilePanel(report);
    Type("Báo cáo", "Bao cao moi");
    Answer(SaveAnswer::Cancel);
    c.run(w_);
    QApplication::processEvents();
    EXPECT_EQ(Asked(), c.asks ? Question(report, "thay nội dung cửa sổ") : QString());
    EXPECT_EQ(View(), "\t\r\nBao cao moi\r\n");
    EXPECT_EQ(w_.ShownFile(), report);
    EXPECT_EQ(Read(report), T("\t\r\nBáo cáo\r\n"));
    EXPECT_EQ(Read(Path("DU LIEU.DC")), "<missing>");
    EXPECT_EQ(Read(Path("DU LIEU.TC")), "<missing>");
    EXPECT_FALSE(w_.findChild<frmLuoiMatBang*>() && w_.findChild<frmLuoiMatBang*>()->isVisible());
    for (QDialog* open : w_.findChildren<QDialog*>())
      if (!qobject_cast<frmLuoiDoCao*>(open)) open->close();
  }
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join('\n').toStdString();
}

// The network editor's jobs show their reports in the main window: a report the
// user changed there is asked about first. Hủy runs nothing; Ghi writes it and the
// job's own report follows.
TEST_F(UnsavedView, TheEditorsJobsAskAboutAChangedReport) {
  std::string network;
  ASSERT_TRUE(ReadFileBytes(QUORVIL_SHELL_FIXTURES "/plan_network.dat", network));
  w_.CurrentDataFile() = Write("net.dat", network);
  w_.mnuLuoiMatBang->trigger();
  auto* e = w_.findChild<frmLuoiMatBang*>();
  ASSERT_TRUE(e);
  ASSERT_EQ(e->Preliminary(), JobOutcome::Done);
  const std::string kl = Path("NET.KL"), report = Read(kl);
  ASSERT_EQ(w_.ShownFile(), kl);
  QTest::keyClicks(w_.rtbView, QStringLiteral("x"));

  Answer(SaveAnswer::Cancel);
  EXPECT_EQ(e->Adjust(), JobOutcome::Kept);
  EXPECT_EQ(Asked(), Question(kl, "thay nội dung cửa sổ"));
  EXPECT_EQ(View(), "x" + report);
  EXPECT_EQ(Read(Path("NET.BS")), "<missing>");

  Answer(SaveAnswer::Save);
  EXPECT_EQ(e->Adjust(), JobOutcome::Done);
  EXPECT_EQ(Read(kl), "x" + report);
  EXPECT_EQ(w_.ShownFile(), Path("NET.BS"));
  EXPECT_EQ(View(), Read(Path("NET.BS")));
  e->close();
}

// The editor asks about its own edits when the program ends, before the main
// window asks about its text. Should the main window then stay (Hủy), the editor
// is not ending: closing it later saves its edits as it always does.
TEST_F(UnsavedView, AnEndCancelledByTheMainWindowLeavesTheEditorItsClosingSave) {
  std::string network;
  ASSERT_TRUE(ReadFileBytes(QUORVIL_SHELL_FIXTURES "/plan_network.dat", network));
  const std::string path = Write("net.dat", network);
  w_.CurrentDataFile() = path;
  w_.mnuLuoiMatBang->trigger();
  auto* e = w_.findChild<frmLuoiMatBang*>();
  ASSERT_TRUE(e && e->isVisible());
  w_.SetViewText(T("ghi chú\r\n"));
  QTest::keyClicks(w_.rtbView, QStringLiteral("x"));
  e->SelectComponent(kComponentName);
  e->GridView()->OpenEditor();
  e->txtCell->setText(QStringLiteral("Ten moi"));
  QTest::keyClick(e->txtCell, Qt::Key_Down);

  rec_.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Cancel};  // the editor's, the view's
  w_.close();
  QApplication::processEvents();
  ASSERT_EQ(rec_.saveQuestions.size(), 2);
  EXPECT_TRUE(rec_.saveQuestions[0].contains(QString::fromUtf8("Lưới mặt bằng có thay đổi")));
  EXPECT_TRUE(rec_.saveQuestions[1].contains(QString::fromUtf8("Văn bản có thay đổi")));
  EXPECT_TRUE(w_.isVisible());
  EXPECT_EQ(rec_.ends, 0);

  e->GridView()->OpenEditor();
  e->txtCell->setText(QStringLiteral("Ten sau"));
  QTest::keyClick(e->txtCell, Qt::Key_Down);
  e->close();
  EXPECT_NE(Read(path).find("Ten sau"), std::string::npos);
}

// A save of the shown file killed while it rewrote the file in place leaves a
// copy of the earlier text; opening the file names that copy, and so does the
// next save, which keeps it for the user.
TEST_F(UnsavedView, ACopyAnInterruptedSaveLeftIsNamedAtOpenAndSave) {
  const std::string path = Write("luoi.txt", T(kCorrected));
  ASSERT_NO_FATAL_FAILURE(test::InterruptSave(path, "cut\r\n"));
  const std::string left = EarlierCopiesNotice(path);
  ASSERT_FALSE(left.empty());
  const QStringList named{QString::fromStdU32String(Tcvn3ToU32(left))};

  rec_.messages.clear();
  rec_.fileAnswers = {QString::fromStdString(path)};
  w_.FileOpen();
  EXPECT_EQ(Messages(), named);
  rec_.messages.clear();
  ASSERT_TRUE(w_.FileSave());
  EXPECT_EQ(Messages(), named);
  EXPECT_EQ(EarlierCopiesNotice(path), left);
}

// A levelling file that fails its check comes up in the view for correction, as
// File > Open shows it: a copy of its earlier text that an interrupted save left
// is named there too.
TEST_F(UnsavedView, AFileShownForCorrectionNamesACopyAnInterruptedSaveLeft) {
  auto* d = Open<frmLuoiDoCao>(w_.mnuLuoiDoCao);
  ASSERT_TRUE(d);
  const std::string data = OpenFile("net.txt", kMistyped);
  ASSERT_NO_FATAL_FAILURE(test::InterruptSave(data, T("Lưới")));
  const std::string left = EarlierCopiesNotice(data);
  ASSERT_FALSE(left.empty());
  rec_.messages.clear();
  EXPECT_EQ(d->Check(), JobOutcome::CheckFailed);
  EXPECT_EQ(View(), T(kMistyped));
  EXPECT_EQ(Messages(), QStringList{QString::fromStdU32String(Tcvn3ToU32(left))});
}

}  // namespace
}  // namespace qv
