#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <sys/stat.h>

#include <string>

#include "mainwindow.h"
#include "reportview.h"
#include "shell_test_util.h"
#include "tcvn3.h"
#include "../../desktop/tests/wait_for.h"

namespace qv {
namespace {

std::string ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray b = f.readAll();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

void WriteAll(const QString& path, const std::string& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class ShellView : public test::MainWindowTest {
 protected:
  QString Path(const char* name) const { return dir_.path() + QLatin1Char('/') + QLatin1String(name); }
};

// Every byte value, lone CR and LF bytes among them, CR LF line ends, a heading
// marker, and a last line without a line end.
std::string EveryByteReport() {
  std::string text = qv::T("\tBÁO CÁO\r\nKết quả bình sai lưới độ cao\r\n\t\r\nbảng 1: độ cao\r\n");
  for (int b = 0; b < 256; ++b) text += static_cast<char>(b);
  text += "\r\n\r\nư ươ \x0D\x0D\x0A\x0A end";
  return text;
}

TEST_F(ShellView, UnchangedFileSavesByteIdentical) {
  const std::string bytes = EveryByteReport();
  WriteAll(Path("in.DC"), bytes);
  ASSERT_TRUE(w_.LoadViewFile(Path("in.DC").toStdString()));
  w_.InHoaCacBang();
  EXPECT_EQ(w_.rtbView->document()->findBlockByNumber(1).text(),
            QString::fromUtf8("Kết quả bình sai lưới độ cao"));
  ASSERT_TRUE(w_.SaveQuorvilFile(Path("out.DC").toStdString()));
  EXPECT_EQ(ReadAll(Path("out.DC")), bytes);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
}

// The view shows a file's bytes for editing: a byte-order mark at its start is
// shown (as the letters its bytes are) and saved back, never dropped unseen;
// the readers of the jobs read it as nothing.
TEST_F(ShellView, AByteOrderMarkIsShownAndSavedBack) {
  const std::string bytes = "\xEF\xBB\xBF" + qv::T("Lưới độ cao\r\n2 1 2 20\r\n");
  WriteAll(Path("in.txt"), bytes);
  ASSERT_TRUE(w_.LoadViewFile(Path("in.txt").toStdString()));
  EXPECT_EQ(w_.rtbView->document()->findBlockByNumber(0).text(),
            QString::fromStdString(qv::Tcvn3ToUtf8("\xEF\xBB\xBF" + qv::T("Lưới độ cao"))));
  ASSERT_TRUE(w_.SaveQuorvilFile(Path("out.txt").toStdString()));
  EXPECT_EQ(ReadAll(Path("out.txt")), bytes);
}

TEST_F(ShellView, LfOnlyFileShowsItsLinesAndSavesUnchanged) {
  const std::string bytes = qv::T("Lưới độ cao\n2 1 2 20\n\tx\ry\n");
  WriteAll(Path("lf.txt"), bytes);
  ASSERT_TRUE(w_.LoadViewFile(Path("lf.txt").toStdString()));
  EXPECT_EQ(w_.rtbView->document()->blockCount(), 4);
  EXPECT_EQ(w_.rtbView->document()->findBlockByNumber(1).text(), QString::fromUtf8("2 1 2 20"));
  ASSERT_TRUE(w_.SaveQuorvilFile(Path("lf-out.txt").toStdString()));
  EXPECT_EQ(ReadAll(Path("lf-out.txt")), bytes);
  // A report replacing it is written with CR LF again.
  w_.SetViewText(qv::T("a\r\nb"));
  ASSERT_TRUE(w_.SaveQuorvilFile(Path("crlf.txt").toStdString()));
  EXPECT_EQ(ReadAll(Path("crlf.txt")), "a\r\nb");
}

TEST_F(ShellView, TypedTextIsComposedAndUnknownCharactersStopTheSave) {
  w_.SetViewText(qv::T("Điểm\r\n"));
  QTextCursor c(w_.rtbView->document());
  c.movePosition(QTextCursor::End);
  // "ừ" typed as u, horn, grave: composed to the one TCVN3 byte.
  c.insertText(QString::fromUtf8("u\u031B\u0300"));
  std::string out;
  ASSERT_TRUE(w_.ViewText(out));
  EXPECT_EQ(out, qv::T("Điểm\r\nừ"));

  c.insertText(QString::fromUtf8(" €"));
  WriteAll(Path("keep.txt"), "old");
  EXPECT_FALSE(w_.SaveQuorvilFile(Path("keep.txt").toStdString()));
  EXPECT_EQ(ReadAll(Path("keep.txt")), "old");
  ASSERT_EQ(rec_.messages.size(), 1);
  EXPECT_TRUE(rec_.messages[0].contains(QStringLiteral("U+20AC"))) << rec_.messages[0].toStdString();
  EXPECT_EQ(w_.rtbView->textCursor().blockNumber(), 1);
  EXPECT_EQ(w_.rtbView->textCursor().positionInBlock(), 4);  // u, horn, grave, blank, €
}

// A transformation's report is saved whatever the length of its name, and a
// folder in its place is refused without a trace.
TEST_F(ShellView, SavesTheLongestNamesAndRefusesAFolder) {
  w_.SetViewText(qv::T("a\r\nb"));
  const QString longest = dir_.path() + QLatin1Char('/') + QString(252, QLatin1Char('N')) +
                          QStringLiteral(".TC");
  ASSERT_TRUE(w_.SaveQuorvilFile(longest.toStdString()));
  EXPECT_EQ(ReadAll(longest), "a\r\nb");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("FOLDER.TC")));
  EXPECT_FALSE(w_.SaveQuorvilFile(Path("FOLDER.TC").toStdString()));
  EXPECT_EQ(rec_.messages.size(), 1);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

TEST_F(ShellView, HeadingsAreTheLinesAfterLinesEndingInTab) {
  const struct {
    const char* line;
    bool heading;
  } lines[] = {
      {"\t", false},                 // marker
      {"bảng 1: tọa độ", true},      // heading
      {"body", false},
      {"text\t", false},             // marker that holds text
      {"heading ending in tab\t", true},
      {"not a heading", false},      // a heading marks nothing
      {"\t", false},
      {"\t", true},                  // a marker line can itself be the heading
      {"plain", false},
      {"\t", false},
      {"last line", false},          // no line end after it: stays plain
  };
  std::string text;
  for (const auto& l : lines) {
    if (!text.empty()) text += "\r\n";
    text += qv::T(l.line);
  }
  w_.SetViewText(text);
  w_.InHoaCacBang();
  w_.InHoaCacBang();  // a second pass changes nothing
  for (int i = 0; i < static_cast<int>(std::size(lines)); ++i)
    EXPECT_EQ(w_.rtbView->IsHeadingLine(i), lines[i].heading) << "line " << i + 1;

  // Headings show in capitals; the text keeps its letters.
  const QTextBlock heading = w_.rtbView->document()->findBlockByNumber(1);
  const QTextCharFormat f = heading.begin().fragment().charFormat();
  EXPECT_EQ(f.fontCapitalization(), QFont::AllUppercase);
  EXPECT_EQ(heading.text().toUpper(),
            QString::fromStdU32String(Tcvn3ToU32(qv::T("bảng 1: tọa độ"), true)));
  std::string out;
  ASSERT_TRUE(w_.ViewText(out));
  EXPECT_EQ(out, text);
}

TEST_F(ShellView, CaretPanelsCountLinesAndColumns) {
  std::string text = "ab\r\ncdef\r\n";
  text += std::string(700, 'x');
  w_.SetViewText(text);
  const struct {
    int block, inBlock, line, column;
  } cases[] = {
      {0, 0, 1, 1},  {0, 2, 1, 3}, {1, 0, 2, 1}, {1, 3, 2, 4},
      {2, 598, 3, 599},                // CR LF just inside the 600 characters
      {2, 599, 3, 2 + 2 + 4 + 2 + 599 + 1},  // beyond them: offset from the start
  };
  for (const auto& c : cases) {
    QTextCursor cur(w_.rtbView->document()->findBlockByNumber(c.block));
    cur.setPosition(cur.position() + c.inBlock);
    w_.rtbView->setTextCursor(cur);
    EXPECT_EQ(w_.Panels[2]->text(), QString::fromUtf8("Dòng: ") + QString::number(c.line));
    EXPECT_EQ(w_.Panels[3]->text(), QString::fromUtf8("Cột: ") + QString::number(c.column))
        << c.block << ":" << c.inBlock;
  }
}

TEST_F(ShellView, LargeReportLoadsFormatsAndSavesUnchanged) {
  // Timing lives in the benchmarks; here the large report must come back whole.
  std::string text;
  for (int i = 0; i < 30000; ++i) {
    if (i % 50 == 0) text += "\t\r\n";
    text += qv::T("  Điểm ") + std::to_string(i) + qv::T("   1234.567   5678.901   ư ơ đ ộ\r\n");
  }
  WriteAll(Path("big.KL"), text);
  ASSERT_TRUE(w_.LoadViewFile(Path("big.KL").toStdString()));
  w_.InHoaCacBang();
  w_.SetFontSizeIndex(3);
  ASSERT_TRUE(w_.SaveQuorvilFile(Path("big2.KL").toStdString()));
  EXPECT_TRUE(w_.rtbView->IsHeadingLine(1));
  EXPECT_EQ(ReadAll(Path("big2.KL")), text);
}

// Ctrl+S on a file opened through a symbolic link writes the file the link
// names, keeps it private to its owner and leaves the link a link.
TEST_F(ShellView, CtrlSThroughALinkWritesTheLinkedFile) {
  w_.Load();
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("data")));
  const QString target = Path("data/NET.DAT"), link = Path("net.dat");
  WriteAll(target, qv::T("Lưới độ cao\r\n4 2 2 20\r\n"));
  ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(QFile::link(target, link));
  rec_.fileAnswers = {link};
  w_.mnuFileOpen->trigger();
  w_.show();
  QApplication::setActiveWindow(&w_);
  ASSERT_TRUE(test::WaitFor([this] { return QApplication::activeWindow() == &w_; },
                            "the main window to be the active window"));

  QTest::keyClicks(w_.rtbView, QStringLiteral("do "));
  std::string typed;
  ASSERT_TRUE(w_.ViewText(typed));
  ASSERT_NE(typed, ReadAll(target));
  QTest::keyClick(w_.rtbView, Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(rec_.messages.isEmpty()) << rec_.messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(w_.rtbView->HasChanges());
  EXPECT_EQ(ReadAll(target), typed);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  struct stat st {};
  ASSERT_EQ(::stat(target.toLocal8Bit().constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
}  // namespace qv
