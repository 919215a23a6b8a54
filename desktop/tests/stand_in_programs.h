// Stand-ins for the desktop's programs (xdg-open, xdg-mime) in a test: shell
// scripts in a folder of the test's own, which is the only folder on PATH while
// the object lives. A script finds its folder as "${0%/*}"; commands outside the
// shell itself are not found.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

class StandInPrograms {
 public:
  StandInPrograms() : hadPath_(qEnvironmentVariableIsSet("PATH")), path_(qgetenv("PATH")) {
    EXPECT_TRUE(dir_.isValid());
    qputenv("PATH", QFile::encodeName(dir_.path()));
  }
  ~StandInPrograms() {
    if (hadPath_)
      qputenv("PATH", path_);
    else
      qunsetenv("PATH");
  }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  // The program `name` runs the shell script `body`; an empty body removes it.
  void Put(const QString& name, const QByteArray& body) {
    QFile f(dir_.filePath(name));
    if (body.isEmpty()) {
      f.remove();
      return;
    }
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    f.write("#!/bin/sh\n" + body);
    f.close();
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
  bool hadPath_;
  QByteArray path_;
};

}  // namespace qv::test
