#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QProgressBar>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "../../../common/save/tests/interrupted_save.h"
#include "../../../common/tests/not_data.h"
#include "resultpath.h"
#include "scrivona_window.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "../../../desktop/tests/stand_in_programs.h"
#include "../../../desktop/tests/wait_for.h"

namespace qv::wordconv {
namespace {

struct Recorded {
  QString clipboard;
  int clears = 0;
  QStringList messages;  // "caption|text"
  QStringList opened;
  bool opens = true;  // whether the desktop starts a program for the document
};

ScrivonaHooks RecordingHooks(Recorded& r) {
  ScrivonaHooks h;
  h.readClipboard = [&r] { return r.clipboard; };
  h.clearClipboard = [&r] {
    ++r.clears;
    r.clipboard.clear();
  };
  h.message = [&r](const QString& caption, const QString& text) { r.messages << caption + '|' + text; };
  h.openDocument = [&r](const QString& path) {
    r.opened << path;
    return r.opens;
  };
  h.yield = [] {};
  return h;
}

TEST(Scrivona, StartTakesTheRequestFromTheClipboard) {
  QTemporaryDir dir;
  const QString report = dir.path() + QStringLiteral("/Net1.DC");  // not there
  QFile text(dir.path() + QStringLiteral("/Net1.txt"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.close();
  // A path as the label and the messages name it.
  const auto shown = [](const QString& path) {
    return QString::fromStdString(Tcvn3ToUtf8(PathForMessage(path.toStdString())));
  };
  struct Case {
    QString clipboard, caption, label, message;
    ConvertOutcome outcome;
  } cases[] = {
      {QStringLiteral("Quorvil 3.0 for Windows/") + report, QStringLiteral("Quorvil 3.0 for Windows - Scrivona"),
       QStringLiteral("Chuyển tệp \"") + shown(report) + QStringLiteral("\" sang Word!"),
       QStringLiteral("Quorvil 3.0 for Windows|Tệp \"") + shown(report) + QStringLiteral("\" không tồn tại!"),
       ConvertOutcome::MissingFile},
      {QStringLiteral("Quorvil 3.0 for Windows/") + dir.path() + QStringLiteral("/Net1.txt"),
       QStringLiteral("Quorvil 3.0 for Windows - Scrivona"),
       QStringLiteral("Chuyển tệp \"") + shown(dir.path() + QStringLiteral("/Net1.txt")) +
           QStringLiteral("\" sang Word!"),
       QStringLiteral("Quorvil 3.0 for Windows|File \"") + shown(dir.path() + QStringLiteral("/Net1.txt")) +
           QStringLiteral("\" not support!"),
       ConvertOutcome::Unsupported},
      // Nothing after the "/": an empty pair of quotes.
      {QStringLiteral("T/"), QStringLiteral("T - Scrivona"), QStringLiteral("Chuyển tệp \"\" sang Word!"),
       QStringLiteral("T|Tệp \"\" không tồn tại!"), ConvertOutcome::MissingFile},
  };
  for (const Case& c : cases) {
    Recorded r;
    r.clipboard = c.clipboard;
    frmScrivona w(RecordingHooks(r));
    EXPECT_EQ(w.Start(), c.outcome);
    EXPECT_EQ(w.windowTitle(), c.caption);
    EXPECT_EQ(w.Label1->text(), c.label);
    EXPECT_EQ(r.clears, 1);
    EXPECT_EQ(r.messages, QStringList{c.message});
    EXPECT_TRUE(r.opened.isEmpty());
    EXPECT_EQ(w.ProgressBar1->minimum(), 1);
    EXPECT_EQ(w.ProgressBar1->maximum(), 10000);
    EXPECT_EQ(w.Timer1->interval(), 1000);
    EXPECT_TRUE(w.Timer1->isActive());
  }
}

// A report name that is there but cannot be a report is said to be what it is,
// never waited on (a FIFO) and never read whole (40 GB, sparse), nor a report
// of too many lines; a link a teammate put in the team's folder (anyone may
// write it) is refused for the link, whether it leads to the user's private
// report or to none, before the name's kind is looked at. Nothing is written.
TEST(Scrivona, ANameThatCannotBeAReportIsSaidToBeWhatItIs) {
  QTemporaryDir dir;
  const std::string big = dir.filePath(QStringLiteral("LON.DC")).toStdString(),
                    fifo = dir.filePath(QStringLiteral("ONG.DC")).toStdString(),
                    folder = dir.filePath(QStringLiteral("THUMUC.DC")).toStdString();
  std::vector<test::NotData> cases = test::MakeNotData(big, fifo, folder, "");
  ASSERT_EQ(cases.size(), 3u);
  const auto shown = [](const std::string& path) { return Tcvn3ToUtf8(PathForMessage(path)); };
  const QString priv = dir.filePath(QStringLiteral("riêng")), team = dir.filePath(QStringLiteral("nhóm"));
  ASSERT_TRUE(QDir().mkdir(priv));
  ASSERT_TRUE(QDir().mkdir(team));
  ASSERT_TRUE(QFile::setPermissions(priv, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_EQ(::chmod(QFile::encodeName(team).constData(), 0777), 0);
  for (const char* name : {"NET.DC", "GHICHU.TXT"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIL_ENGINE_FIXTURES "/level/constrained_dc.golden"),
                            priv + QLatin1Char('/') + QLatin1String(name)));
  for (const char* name : {"NET.DC", "KHONG.DC", "GHICHU.TXT"}) {
    const std::string target = (priv + QLatin1Char('/') + QLatin1String(name)).toStdString();
    const std::string link = (team + QLatin1Char('/') + QLatin1String(name)).toStdString();
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(link)));
    cases.push_back({link, "liên kết " + shown(link) +
                               " nằm trong thư mục người khác cũng ghi được; liên kết này dẫn tới: " + shown(target)});
  }
  const std::string many = dir.filePath(QStringLiteral("NHIEU.DC")).toStdString();
  std::ofstream(many, std::ios::binary) << std::string(kMostDataLines + 1, '\n');
  cases.push_back({many, "tệp có quá nhiều dòng: " + std::to_string(kMostDataLines + 1) +
                             " dòng, tệp dữ liệu không được quá " + std::to_string(kMostDataLines) + " dòng"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Recorded r;
    r.clipboard = QStringLiteral("T/") + QString::fromStdString(c.path);
    frmScrivona w(RecordingHooks(r));
    EXPECT_EQ(w.Start(), ConvertOutcome::Failed);
    EXPECT_EQ(r.messages, QStringList{QString::fromStdString("T|Không đọc được tệp: " +
                                                             Tcvn3ToUtf8(PathForMessage(c.path)) + " (" +
                                                             c.reason + ")")});
    EXPECT_TRUE(r.opened.isEmpty());
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3);
  EXPECT_EQ(QDir(team).entryList(QDir::Files | QDir::System).size(), 3);
  EXPECT_EQ(QDir(priv).entryList(QDir::Files | QDir::System).size(), 2);
}

TEST(Scrivona, TicksCycleTheBarAndShowTheSeconds) {
  Recorded r;
  r.clipboard = QStringLiteral("T/nowhere.dc");
  frmScrivona w(RecordingHooks(r));
  w.Start();
  const QString saved = w.Label1->text() + QStringLiteral("   ");
  for (int tick = 1; tick <= 11; ++tick) {
    w.Tick();
    EXPECT_EQ(w.ProgressBar1->value(), tick <= 10 ? tick * 1000 : 1000) << tick;
  }
  EXPECT_TRUE(w.Label1->text().startsWith(saved));
  bool number = false;
  w.Label1->text().mid(saved.size()).toInt(&number);
  EXPECT_TRUE(number) << w.Label1->text().toStdString();
}

TEST(Scrivona, TheWindowCannotBeClosed) {
  Recorded r;
  frmScrivona w(RecordingHooks(r));
  w.show();
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  // The bar sits on the bottom edge across the whole width.
  w.resize(500, 90);
  EXPECT_EQ(w.ProgressBar1->geometry().bottom(), w.height() - 1);
  EXPECT_EQ(w.ProgressBar1->width(), 500);
}

// A save of the document that was interrupted left it part new, part earlier,
// and a copy of its earlier text: the window names the copy when the report is
// converted again, and the document is opened as always.
TEST(Scrivona, ACopyOfTheDocumentAnInterruptedSaveLeftIsNamed) {
  QTemporaryDir dir;
  const QString report = dir.filePath(QStringLiteral("NET.DC"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIL_ENGINE_FIXTURES "/level/constrained_dc.golden"), report));
  const std::string document = DocumentPath(report.toStdString(), ReportKind::Levelling);
  Recorded first;
  first.clipboard = QStringLiteral("T/") + report;
  ASSERT_EQ(frmScrivona(RecordingHooks(first)).Start(), ConvertOutcome::Saved);
  ASSERT_TRUE(first.messages.isEmpty());

  ASSERT_NO_FATAL_FAILURE(test::InterruptSave(document, "cut\r\n"));
  const std::string left = EarlierCopiesNotice(document);
  ASSERT_FALSE(left.empty());
  Recorded r;
  r.clipboard = QStringLiteral("T/") + report;
  frmScrivona w(RecordingHooks(r));
  EXPECT_EQ(w.Start(), ConvertOutcome::Saved);
  EXPECT_EQ(r.messages, QStringList{QStringLiteral("T|") + QString::fromStdString(Tcvn3ToUtf8(left))});
  EXPECT_EQ(r.opened, QStringList{QString::fromStdString(document)});
}

// A document written on a desktop that starts no program for it: the window
// names the document and its folder before the converter ends; one the desktop
// opens is not spoken of. So it is through the desktop's own call where xdg-open
// is installed but has no program for the document.
TEST(Scrivona, ADocumentTheDesktopDoesNotOpenIsNamedWithItsFolder) {
  QTemporaryDir dir;
  const QString report = dir.filePath(QStringLiteral("Lưới 1/NET.DC"));
  ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("Lưới 1"))));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVIL_ENGINE_FIXTURES "/level/constrained_dc.golden"), report));
  const QString document =
      QString::fromStdString(DocumentPath(report.toStdString(), ReportKind::Levelling));
  const QStringList notOpened{QStringLiteral("T|Không mở được tài liệu \"NET.DOC\" trong thư mục \"") +
                              dir.filePath(QStringLiteral("Lưới 1")) +
                              QStringLiteral("\": máy không có chương trình mở loại tệp này.")};
  for (const bool opens : {false, true}) {
    Recorded r;
    r.opens = opens;
    r.clipboard = QStringLiteral("T/") + report;
    EXPECT_EQ(frmScrivona(RecordingHooks(r)).Start(), ConvertOutcome::Saved);
    EXPECT_EQ(r.opened, QStringList{document});
    EXPECT_EQ(r.messages, opens ? QStringList() : notOpened) << "opens: " << opens;
  }

  test::StandInPrograms programs;
  for (const bool opens : {false, true}) {
    programs.Put(QStringLiteral("xdg-open"), opens ? "exit 0\n" : "exit 3\n");
    Recorded r;
    r.clipboard = QStringLiteral("T/") + report;
    ScrivonaHooks hooks = RecordingHooks(r);
    hooks.openDocument = DesktopScrivonaHooks().openDocument;
    EXPECT_EQ(frmScrivona(hooks).Start(), ConvertOutcome::Saved);
    EXPECT_EQ(r.messages, opens ? QStringList() : notOpened) << "xdg-open opens: " << opens;
  }
}

// The converter's messages name the report's path: its box shows every line of
// them whole, however long the path.
TEST(Scrivona, MessagesShowLongPathsWhole) {
  QString path = QStringLiteral("/home/ana/du-an");
  while (path.size() < 200) path += QStringLiteral("/thu-muc-") + QString::number(path.size());
  const QString text = QString::fromUtf8("Tệp \"") + path + QString::fromUtf8("/NET1.BS\" không tồn tại!");
  QStringList lines;
  bool fits = false;
  QObject looking;  // the look is dropped should the message end without a box
  QTimer::singleShot(0, &looking, [&] {
    QMessageBox* box = nullptr;
    EXPECT_TRUE(qv::test::WaitFor(
        [&box] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) != nullptr; },
        "the message box to be shown"));
    if (!box) return;
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    lines = label->text().split(QLatin1Char('\n'));
    fits = label->contentsRect().height() >=
           label->fontMetrics().height() + (lines.size() - 1) * label->fontMetrics().lineSpacing();
    for (const QString& line : lines)
      fits = fits && label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width();
    box->button(QMessageBox::Ok)->click();
  });
  DesktopScrivonaHooks().message(QStringLiteral("Quorvil 3.0 for Windows"), text);
  EXPECT_GT(lines.size(), 1);
  EXPECT_TRUE(fits);
  EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')), QString(text).remove(QLatin1Char(' ')));
}

}  // namespace
}  // namespace qv::wordconv
