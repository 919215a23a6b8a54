// A document is told as opened only when the desktop's launcher opened it, and the
// launcher is never waited for beyond its answer: where it runs the program it
// started, the call returns while that program still runs.
#include "open_document.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "stand_in_programs.h"
#include "wait_for.h"

namespace qv {
namespace {

// A guide in the stand-ins' folder, named with blanks, quotes and Vietnamese
// letters: a path handed through a shell would break on them.
class OpenDocument : public ::testing::Test {
 protected:
  void SetUp() override {
    document = programs.FilePath(QString::fromUtf8("Hướng dẫn 'a' \"b\"; $x.html"));
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
  }
  test::StandInPrograms programs;
  QString document;
};

// xdg-mime answering the file's type and, when `program` is not empty, that
// program as the default for it.
QByteArray Mime(const QByteArray& program) {
  return "case \"$2\" in filetype) echo 'text/html; charset=utf-8';; default) echo '" + program + "';; esac\n";
}

TEST_F(OpenDocument, TheLaunchersExitStatusSaysWhetherItOpenedTheFile) {
  const struct {
    const char* exit;
    QByteArray mime;  // the xdg-mime stand-in, none when empty
    bool opened;
  } cases[] = {
      {"0", "", true},
      {"3", "", false},  // no method available for the file
      {"4", "", false},  // the program it found failed
      {"2", "", false},
      {"3", Mime(""), false},  // xdg-mime names no program for the type
      {"3", "exit 1\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("exit ") + c.exit + ", xdg-mime: " + c.mime.toStdString());
    programs.Put(QStringLiteral("xdg-open"), QByteArray("exit ") + c.exit + '\n');
    programs.Put(QStringLiteral("xdg-mime"), c.mime);
    EXPECT_EQ(OpenWithDesktop(document), c.opened);
  }
}

// The launcher writes what it was given and then runs "the program": it waits
// for a line on a pipe that the test writes once the call has returned. Where
// xdg-mime names a program it is started on its own; where none is named it is
// given a short time to answer, and still running after it, it counts as opened.
TEST_F(OpenDocument, ALauncherRunningTheProgramItStartedIsNotWaitedFor) {
  const QByteArray fifo = QFile::encodeName(programs.FilePath(QStringLiteral("program")));
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  programs.Put(QStringLiteral("xdg-open"),
               "here=\"${0%/*}\"\n"
               "printf '%s\\n' \"$#\" \"$1\" > \"$here/arguments\"\n"
               ": > \"$here/started\"\n"
               "read line < \"$here/program\"\n"
               ": > \"$here/ended\"\n");
  const auto exists = [this](const char* name) { return QFile::exists(programs.FilePath(QString::fromLatin1(name))); };
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "xdg-mime names a program" : "no xdg-mime");
    programs.Put(QStringLiteral("xdg-mime"), named ? Mime("viewer.desktop") : QByteArray());
    for (const char* name : {"arguments", "started", "ended"}) QFile::remove(programs.FilePath(QString::fromLatin1(name)));
    EXPECT_TRUE(OpenWithDesktop(document, 300));
    ASSERT_TRUE(test::WaitFor([&] { return exists("started"); }, "the launcher to start"));
    EXPECT_FALSE(exists("ended"));
    QFile arguments(programs.FilePath(QStringLiteral("arguments")));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(arguments.readAll(), "1\n" + QFile::encodeName(document) + '\n');
    // The program ends.
    int fd = -1;
    ASSERT_TRUE(test::WaitFor([&] { return (fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK)) >= 0; },
                              "the program to read its pipe"));
    EXPECT_EQ(::write(fd, "\n", 1), 1);
    ::close(fd);
    ASSERT_TRUE(test::WaitFor([&] { return exists("ended"); }, "the launcher to end"));
  }
}

}  // namespace
}  // namespace qv
