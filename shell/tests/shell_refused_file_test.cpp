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
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "../../common/tests/not_data.h"
#include "frmchuyendich.h"
#include "frmluoimatbang.h"
#include "mainwindow.h"
#include "plan_record.h"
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

// The names the jobs refuse, and the one the view cannot lay out, given to every
// reader of a named file in the main window and the network editor: a link a
// teammate put in a folder others may write, leading to the owner's private
// network; a file of more lines than a data file may hold; one line longer than
// the view shows, and one line as large as a data file may be; a file over the
// size bound; a FIFO. Each is refused with the jobs' reason before anything is
// asked, nothing of it is shown, the windows keep their text and their files,
// and a later Ghi writes the editor's own file, never the refused one.
class NamedFile : public RefusedFile {
 protected:
  NamedFile() {
    const std::string own = Path("riêng"), team = Path("nhóm chung");
    EXPECT_EQ(::mkdir(own.c_str(), 0700), 0);
    private_ = own + "/NET.DAT";
    std::ofstream(private_, std::ios::binary) << kPrivate;
    ::chmod(private_.c_str(), 0600);
    EXPECT_EQ(::mkdir(team.c_str(), 0777), 0);
    ::chmod(team.c_str(), 0777);  // past the umask: anyone may put a name here
    link_ = team + "/NET.DAT";
    EXPECT_EQ(::symlink(private_.c_str(), link_.c_str()), 0);
  }
  static constexpr const char* kPrivate = "MẠNG RIÊNG\r\n0 0 0 0 1\r\n1 2 3 4\r\n";
  std::string private_, link_;
};

TEST_F(NamedFile, EveryReaderRefusesWhatTheJobsRefuseBeforeAskingAndShowsNothingOfIt) {
  struct Name {
    std::string path, reason;  // reason: the whole of it, or (for the link) a part
    bool jobs = true;          // refused by the jobs' rules too, not only where the file is shown
  };
  std::vector<Name> names = {
      {link_, "nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: "},
      {Write("NHIEU.DAT", std::string(kMostDataLines + 1, '\n')),
       "tệp có quá nhiều dòng: " + std::to_string(kMostDataLines + 1) + " dòng, tệp dữ liệu không được quá " +
           std::to_string(kMostDataLines) + " dòng"},
      {Write("DAI.DAT", std::string(ReportView::kLongestShownLine + 1, 'a')),
       "dòng 1 dài " + std::to_string(ReportView::kLongestShownLine + 1) +
           " ký tự, cửa sổ chỉ hiện được dòng dài đến " + std::to_string(ReportView::kLongestShownLine) + " ký tự",
       /*jobs=*/false},
      {Write("MOTDONG.DAT", std::string(static_cast<size_t>(kLargestDataFile), 'a')),
       "dòng 1 dài " + std::to_string(kLargestDataFile) + " ký tự, cửa sổ chỉ hiện được dòng dài đến " +
           std::to_string(ReportView::kLongestShownLine) + " ký tự",
       /*jobs=*/false},
  };
  for (test::NotData& odd : test::MakeNotData(Path("LON.DAT"), Path("ONG.DAT"), "", ""))
    names.push_back({odd.path, odd.reason});
  const std::string fifo = Path("ONG.DAT");
  std::map<std::string, timespec> made;  // each name's time as made
  for (const Name& name : names) {
    struct stat st {};
    EXPECT_EQ(::stat(name.path.c_str(), &st), 0) << name.path;
    made[name.path] = st.st_mtim;
  }
  const auto said = [this](const Name& name, const std::string& message) {
    const std::string start = "Không đọc được tệp: " + Shown(name.path) + " (";
    if (name.path == link_) return message.rfind(start, 0) == 0 && message.find(name.reason) != std::string::npos;
    return message == start + name.reason + ")";
  };

  const auto lastMessage = [this] {
    return rec_.messages.isEmpty() ? std::string() : rec_.messages.back().section(QLatin1Char('|'), 1).toStdString();
  };

  // Unsaved work: text typed into the main window's view over a file of its
  // own, text typed into the editor's view over its network.
  const std::string network = Write("LUOI.DAT", "Lưới\r\n");
  w_.CurrentDataFile() = network;
  w_.mnuLuoiMatBang->trigger();
  frmLuoiMatBang* editor = w_.findChild<frmLuoiMatBang*>();
  ASSERT_TRUE(editor);
  editor->SelectTab(1);
  TypeAtEnd(editor->rtbView, " chua ghi");
  std::string editorText;
  ASSERT_TRUE(editor->rtbView->Tcvn3Text(editorText));
  const std::string shown = Write("BAOCAO.TXT", "dòng một\r\n");
  rec_.fileAnswers = {QString::fromStdString(shown)};
  w_.FileOpen();
  TypeAtEnd(w_.rtbView, "chua ghi");
  const std::string view = View();

  const struct Reader {
    const char* name;
    std::function<std::string(const std::string& path)> read;  // the message shown, UTF-8
  } readers[] = {
      {"main window's Open",
       [&](const std::string& path) {
         rec_.fileAnswers = {QString::fromStdString(path)};
         w_.FileOpen();
         return lastMessage();
       }},
      {"main window's view of a job's file",
       [&](const std::string& path) {
         EXPECT_FALSE(w_.LoadViewFile(path));
         return lastMessage();
       }},
      {"editor's Open",
       [&](const std::string& path) {
         rec_.fileAnswers = {QString::fromStdString(path)};
         editor->FileOpen();
         return lastMessage();
       }},
      {"report view",
       [](const std::string& path) {
         ReportView other;
         other.SetTcvn3Text(T("khác"));
         ReadRefusal why;
         EXPECT_FALSE(other.LoadFile(path, &why));
         std::string text;
         EXPECT_TRUE(other.Tcvn3Text(text));
         EXPECT_EQ(text, T("khác"));
         return Tcvn3ToUtf8(ReadRefusalMessage(path, why));
       }},
  };
  for (const Reader& reader : readers) {
    for (const Name& name : names) {
      SCOPED_TRACE(std::string(reader.name) + ": " + name.path);
      rec_.messages.clear();
      rec_.saveQuestions.clear();
      rec_.questions.clear();
      // Were a window to ask about its changes first, Không ghi lets it read.
      rec_.saveAnswers = {SaveAnswer::Discard};
      FifoWatch watch(fifo);
      const std::string message = reader.read(name.path);
      EXPECT_FALSE(watch.Stop()) << "the read waited on the FIFO";
      rec_.saveAnswers.clear();
      EXPECT_TRUE(said(name, message)) << message;
      EXPECT_LE(rec_.messages.size(), 1);
      EXPECT_TRUE(rec_.saveQuestions.isEmpty());
      EXPECT_TRUE(rec_.questions.isEmpty());
      EXPECT_EQ(View(), view);
      EXPECT_TRUE(w_.rtbView->HasChanges());
      EXPECT_EQ(w_.ShownFile(), shown);
      EXPECT_EQ(editor->EditorDataFile(), network);
      std::string text;
      EXPECT_TRUE(editor->rtbView->Tcvn3Text(text));
      EXPECT_EQ(text, editorText);
    }
  }
  // The jobs' reader of a network refuses the same names, the view's own bound
  // aside, and leaves the record as it was; so does the tolerant one.
  for (const Name& name : names) {
    if (!name.jobs) continue;
    SCOPED_TRACE("network record: " + name.path);
    PlanNetworkRecord record;
    record.NetName = "giữ";
    std::string message;
    EXPECT_FALSE(LoadFileQorv_BS(record, name.path, message));
    EXPECT_TRUE(said(name, Tcvn3ToUtf8(message))) << Tcvn3ToUtf8(message);
    EXPECT_FALSE(LoadFileQorv_BS_Auto(record, name.path));
    EXPECT_EQ(record.NetName, "giữ");
  }

  // Ghi writes each window's own file; nothing refused was written or touched.
  rec_.messages.clear();
  editor->mnuFileSave->trigger();
  w_.mnuFileSave->trigger();
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(Read(network), editorText);
  EXPECT_EQ(Read(shown), view);
  EXPECT_EQ(Read(private_), kPrivate);
  for (const Name& name : names) {
    struct stat now {};
    ASSERT_EQ(::stat(name.path.c_str(), &now), 0) << name.path;
    EXPECT_EQ(now.st_mtim.tv_sec, made.at(name.path).tv_sec) << name.path;
    EXPECT_EQ(now.st_mtim.tv_nsec, made.at(name.path).tv_nsec) << name.path;
  }
  editor->close();
}

// A file whose one line is as long as the view shows is shown whole, and saved
// back unchanged.
TEST_F(NamedFile, TheMainViewShowsALineAsLongAsItShows) {
  const std::string line(ReportView::kLongestShownLine, 'a');
  const std::string path = Write("DAI.DAT", line);
  rec_.fileAnswers = {QString::fromStdString(path)};
  w_.FileOpen();
  EXPECT_TRUE(rec_.messages.isEmpty());
  EXPECT_EQ(w_.ShownFile(), path);
  EXPECT_EQ(View(), line);
  w_.mnuFileSave->trigger();
  EXPECT_EQ(Read(path), line);
}

// The file a window shows becomes, after it was read, a teammate's link to the
// owner's private network: neither the main window's Ghi tệp nor the editor's
// takes the private text for the file's newer one; nothing of it is shown.
TEST_F(NamedFile, AShownFileTurnedIntoATeammatesLinkIsNotShownAgain) {
  const std::string team = Path("nhóm chung");
  const std::string shared = team + "/BAOCAO.TXT";
  std::ofstream(shared, std::ios::binary) << "Lưới\r\n";
  const auto turn = [&] {
    ASSERT_EQ(::unlink(shared.c_str()), 0);
    ASSERT_EQ(::symlink(private_.c_str(), shared.c_str()), 0);
  };
  const auto nothingPrivate = [](const std::string& text) {
    EXPECT_EQ(text.find("MẠNG RIÊNG"), std::string::npos) << text;
  };
  // Ghi tệp writes the window's text, and the save refuses the link as a job's would.
  const auto refusedSave = [&] {
    ASSERT_EQ(rec_.messages.size(), 1);
    const std::string said = rec_.messages.front().toStdString();
    EXPECT_NE(said.find("Không ghi được tệp: "), std::string::npos) << said;
    EXPECT_NE(said.find("nằm trong thư mục người khác cũng ghi được"), std::string::npos) << said;
  };

  rec_.fileAnswers = {QString::fromStdString(shared)};
  w_.FileOpen();
  ASSERT_EQ(w_.ShownFile(), shared);
  turn();
  rec_.messages.clear();
  w_.mnuFileSave->trigger();
  nothingPrivate(View());
  EXPECT_EQ(View(), "Lưới\r\n");
  refusedSave();

  ASSERT_EQ(::unlink(shared.c_str()), 0);
  std::ofstream(shared, std::ios::binary) << "Lưới\r\n";
  w_.CurrentDataFile() = shared;
  w_.mnuLuoiMatBang->trigger();
  frmLuoiMatBang* editor = w_.findChild<frmLuoiMatBang*>();
  ASSERT_TRUE(editor);
  editor->SelectTab(1);
  turn();
  rec_.messages.clear();
  editor->mnuFileSave->trigger();
  std::string text;
  EXPECT_TRUE(editor->rtbView->Tcvn3Text(text));
  nothingPrivate(text);
  // The editor keeps its text: the link is no newer text of its file.
  EXPECT_EQ(text, "Lưới\r\n");
  refusedSave();
  nothingPrivate(editor->txtReport->toPlainText().toStdString());
  EXPECT_EQ(Read(private_), kPrivate);
  rec_.saveAnswers = {SaveAnswer::Discard};
  editor->close();
}

// The editor started on a teammate's link (the main window's current file)
// checks and shows nothing of the private network.
TEST_F(NamedFile, TheEditorStartedOnATeammatesLinkShowsNothingOfIt) {
  w_.CurrentDataFile() = link_;
  w_.mnuLuoiMatBang->trigger();
  frmLuoiMatBang* editor = w_.findChild<frmLuoiMatBang*>();
  ASSERT_TRUE(editor);
  std::string text;
  EXPECT_TRUE(editor->rtbView->Tcvn3Text(text));
  EXPECT_EQ(text.find("MẠNG RIÊNG"), std::string::npos);
  const std::string report = editor->txtReport->toPlainText().toStdString();
  EXPECT_NE(report.find("nằm trong thư mục người khác cũng ghi được"), std::string::npos) << report;
  EXPECT_EQ(report.find("MẠNG RIÊNG"), std::string::npos) << report;
  rec_.saveAnswers = {SaveAnswer::Discard};
  editor->close();
}

// An Open reads the file once, before it asks; where the answer Ghi saved the
// window's text to that very file, the window shows what the save wrote, not
// what it read before.
TEST_F(NamedFile, OpeningItsOwnFileAfterSavingItShowsWhatWasSaved) {
  const std::string report = Write("BAOCAO.TXT", "dòng một\r\n");
  const std::string network = Write("LUOI.DAT", "Lưới\r\n");
  w_.CurrentDataFile() = network;
  w_.mnuLuoiMatBang->trigger();
  frmLuoiMatBang* editor = w_.findChild<frmLuoiMatBang*>();
  ASSERT_TRUE(editor);
  const struct Window {
    const char* name;
    std::string file;
    std::function<void()> type, open;
    std::function<std::string()> text;
  } windows[] = {
      {"main window", report, [&] { TypeAtEnd(w_.rtbView, "x"); }, [&] { w_.FileOpen(); }, [&] { return View(); }},
      {"editor", network,
       [&] {
         editor->SelectTab(1);
         TypeAtEnd(editor->rtbView, "x");
       },
       [&] { editor->FileOpen(); },
       [&] {
         std::string text;
         EXPECT_TRUE(editor->rtbView->Tcvn3Text(text));
         return text;
       }},
  };
  for (const Window& window : windows) {
    SCOPED_TRACE(window.name);
    rec_.fileAnswers = {QString::fromStdString(window.file)};
    window.open();
    window.type();
    rec_.fileAnswers = {QString::fromStdString(window.file)};
    rec_.saveAnswers = {SaveAnswer::Save};
    rec_.messages.clear();
    window.open();
    EXPECT_EQ(rec_.saveQuestions.size(), 1);
    rec_.saveQuestions.clear();
    EXPECT_NE(Read(window.file).find('x'), std::string::npos);
    EXPECT_EQ(window.text(), Read(window.file));
  }
  editor->close();
}

}  // namespace
}  // namespace qv
