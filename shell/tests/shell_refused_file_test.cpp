// Names that cannot be a window's data: a file of tens of gigabytes (sparse), a
// FIFO, a folder and a device, given to each window's Open. Each is refused at
// once, saying what the name is, and every window keeps its text, unsaved
// changes and all; the Open never waits on the FIFO. A file that another program
// grew past what can be read is still newer than the window's text at Ghi tệp.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "../../common/tests/not_data.h"
#include "frmchuyendich.h"
#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "reportview.h"
#include "resultpath.h"
#include "savejob.h"
#include "shell_test_util.h"
#include "tcvn3.h"
#include "textfile.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_SANITIZED 1
#endif

namespace qv {
namespace {

// The process's address space held to what it uses now and 1 GiB more while it
// lives, as on a machine that has no room for the file: a reader that took the
// whole file would fail at once. The sanitizers reserve far more address space
// than that, so they run without the limit.
class AddressSpaceLimit {
 public:
  AddressSpaceLimit() {
#ifndef QV_TEST_SANITIZED
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    statm >> pages;
    ::getrlimit(RLIMIT_AS, &before_);
    rlimit lower = before_;
    lower.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
    if (before_.rlim_cur == RLIM_INFINITY || lower.rlim_cur < before_.rlim_cur) set_ = ::setrlimit(RLIMIT_AS, &lower) == 0;
#endif
  }
  ~AddressSpaceLimit() {
    if (set_) ::setrlimit(RLIMIT_AS, &before_);
  }

 private:
  rlimit before_{};
  bool set_ = false;
};

// Bounds the wait of a reader that opens the FIFO `path` in a way that waits for
// a writer: after a few seconds it opens the FIFO for writing and closes it, so
// that the reader gets an empty file and the test goes on, and says so.
class FifoWatch {
 public:
  explicit FifoWatch(std::string path)
      : path_(std::move(path)), thread_([this] {
          std::unique_lock<std::mutex> lock(m_);
          if (cv_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; })) return;
          waited_ = true;
          while (!done_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            cv_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; });
          }
        }) {}
  ~FifoWatch() { Stop(); }
  // Whether some reader was still waiting on the FIFO after the bound.
  bool Stop() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
    return waited_;
  }

 private:
  std::string path_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::atomic<bool> waited_{false};
  std::thread thread_;
};

class RefusedFile : public test::MenuWindowTest {
 protected:
  RefusedFile() {
    InstallPlanEditor(w_);
    InstallDeformationDialog(w_);
  }
  // A name in the test's folder as the messages show it.
  std::string Shown(const std::string& path) const { return Tcvn3ToUtf8(PathForMessage(path)); }
  static void TypeAtEnd(QPlainTextEdit* box, const char* utf8) {
    QTextCursor c = box->textCursor();
    c.movePosition(QTextCursor::End);
    box->setTextCursor(c);
    QTest::keyClicks(box, QString::fromUtf8(utf8));
  }
};

TEST_F(RefusedFile, EveryWindowsOpenRefusesANameThatCannotBeDataAtOnceAndKeepsItsText) {
  const std::string big = Path("LON.DAT"), fifo = Path("ONG.DAT"), folder = Path("THUMUC.DAT"),
                    device = Path("ZERO.DAT");
  const std::vector<test::NotData> names = test::MakeNotData(big, fifo, folder, device);
  ASSERT_EQ(names.size(), 4u);


  // Unsaved work in every window: text typed into the main window's view over
  // a file of its own, a network typed into the editor, a group typed into the
  // deformation dialog's box.
  const std::string network = Write("LUOI.DAT", "");
  w_.CurrentDataFile() = network;
  w_.mnuLuoiMatBang->trigger();
  frmLuoiMatBang* editor = w_.findChild<frmLuoiMatBang*>();
  ASSERT_TRUE(editor);
  editor->SelectTab(1);
  TypeAtEnd(editor->rtbView, "Luoi chua ghi");
  std::string editorText;
  ASSERT_TRUE(editor->rtbView->Tcvn3Text(editorText));
  frmChuyenDich* deformation = Open<frmChuyenDich>(w_.mnuTinhToanBienDangDoLun);
  ASSERT_TRUE(deformation);
  TypeAtEnd(deformation->txtReport[0], "A B");
  const QString group = deformation->txtReport[0]->toPlainText();
  const QString groupFile = deformation->txtFile[3]->text();
  const std::string shown = Write("BAOCAO.TXT", "dòng một\r\n");
  rec_.fileAnswers = {QString::fromStdString(shown)};
  w_.FileOpen();
  TypeAtEnd(w_.rtbView, "chua ghi");
  const std::string view = View();
  ASSERT_NE(view.find("chua ghi"), std::string::npos);

  const struct Window {
    const char* name;
    QString caption;
    std::function<void()> open;
  } windows[] = {
      {"main window", QStringLiteral("Quorvil 3.0 for Windows"), [&] { w_.FileOpen(); }},
      {"editor", QStringLiteral("Quorvil 3.0 for Windows"), [&] { editor->FileOpen(); }},
      {"deformation group file", QStringLiteral("Quorvil 3.0 for Windows"), [&] { deformation->Browse(3); }},
      {"deformation configuration file", QStringLiteral("Quorvil 3.0 for Windows"),
       [&] { deformation->Browse(4); }},
  };
  for (const Window& window : windows) {
    for (const test::NotData& name : names) {
      SCOPED_TRACE(std::string(window.name) + ": " + name.path);
      rec_.messages.clear();
      rec_.questions.clear();
      rec_.saveQuestions.clear();
      rec_.fileAnswers = {QString::fromStdString(name.path)};
      // Were the window to ask about its changes first, Không ghi lets it read.
      rec_.saveAnswers = {SaveAnswer::Discard};
      bool waited = false;
      {
        const AddressSpaceLimit limit;
        FifoWatch watch(fifo);
        window.open();
        waited = watch.Stop();
      }
      rec_.saveAnswers.clear();
      EXPECT_FALSE(waited) << "the Open waited on the FIFO";
      EXPECT_EQ(rec_.messages, QStringList{window.caption + QLatin1Char('|') +
                                           QString::fromStdString("Không đọc được tệp: " + Shown(name.path) +
                                                                  " (" + name.reason + ")")});
      // Refused before anything is asked or changed.
      EXPECT_TRUE(rec_.questions.isEmpty());
      EXPECT_TRUE(rec_.saveQuestions.isEmpty());
      EXPECT_EQ(View(), view);
      EXPECT_TRUE(w_.rtbView->HasChanges());
      EXPECT_EQ(w_.ShownFile(), shown);
      EXPECT_EQ(editor->EditorDataFile(), network);
      EXPECT_TRUE(editor->TextViewShown());
      std::string text;
      EXPECT_TRUE(editor->rtbView->Tcvn3Text(text));
      EXPECT_EQ(text, editorText);
      EXPECT_EQ(deformation->txtReport[0]->toPlainText(), group);
      EXPECT_EQ(deformation->txtFile[3]->text(), groupFile);
    }
  }
  // The main window's view is still its file's: its changes are saved there
  // without a question.
  rec_.questions.clear();
  w_.mnuFileSave->trigger();
  EXPECT_TRUE(rec_.questions.isEmpty());
  EXPECT_EQ(Read(shown), view);
  rec_.saveAnswers = {SaveAnswer::Discard, SaveAnswer::Discard, SaveAnswer::Discard};
  CloseAndDelete(deformation);
  editor->close();
}

// Another program grows the file a window shows past what a data file may be
// while the window holds changes: Ghi tệp asks, as for any newer file, and Không
// leaves the grown file as it is; Có writes the window's text.
TEST_F(RefusedFile, AFileGrownPastTheBoundIsNewerAtGhiTep) {
  const std::string path = Write("BAOCAO.TXT", "dòng một\r\n");
  const auto grow = [&path] {
    std::ofstream(path, std::ios::binary | std::ios::app) << "thêm";
    ASSERT_EQ(::truncate(path.c_str(), kLargestDataFile + 1), 0);
  };
  const auto question = [&path](const char* what) {
    return QStringLiteral("Quorvil 3.0 for Windows|Tệp ") + QString::fromStdString(path) +
           QString::fromUtf8(" đã được ghi lại ở nơi khác (một cửa sổ khác hay một chương trình khác) sau khi "
                             "cửa sổ này đọc hay ghi nó lần cuối.\nGhi ") +
           QString::fromUtf8(what) + QString::fromUtf8(" của cửa sổ này đè lên tệp? Nội dung mới của tệp sẽ mất.");
  };
  struct stat st {};
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer ? "Có" : "Không");
    ASSERT_TRUE(WriteFileAtomic(path, "dòng một\r\n"));

    // The main window's view.
    rec_.fileAnswers = {QString::fromStdString(path)};
    w_.FileOpen();
    TypeAtEnd(w_.rtbView, "x");
    const std::string mine = View();
    grow();
    rec_.questions.clear();
    rec_.questionAnswers = {answer};
    w_.mnuFileSave->trigger();
    EXPECT_EQ(rec_.questions, QStringList{question("văn bản")});
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (answer) {
      EXPECT_EQ(Read(path), mine);
    } else {
      EXPECT_EQ(st.st_size, kLargestDataFile + 1);
      EXPECT_EQ(View(), mine);
      EXPECT_TRUE(w_.rtbView->HasChanges());
    }
    w_.SetViewText({});
    w_.ClearCurrentFilePanel();

    // The network editor's text view.
    ASSERT_TRUE(WriteFileAtomic(path, "dòng một\r\n"));
    w_.CurrentDataFile() = path;
    w_.mnuLuoiMatBang->trigger();
    frmLuoiMatBang* editor = w_.findChild<frmLuoiMatBang*>();
    ASSERT_TRUE(editor);
    editor->SelectTab(1);
    ASSERT_TRUE(editor->TextViewShown());
    TypeAtEnd(editor->rtbView, "y");
    std::string typed;
    ASSERT_TRUE(editor->rtbView->Tcvn3Text(typed));
    grow();
    rec_.questions.clear();
    rec_.questionAnswers = {answer};
    editor->mnuFileSave->trigger();
    EXPECT_EQ(rec_.questions, QStringList{question("lưới mặt bằng")});
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (answer) {
      EXPECT_EQ(Read(path), typed);
    } else {
      EXPECT_EQ(st.st_size, kLargestDataFile + 1);
    }
    rec_.saveAnswers = {SaveAnswer::Discard};
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace qv
