// Recording stand-ins for the desktop's dialogs and services.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <optional>
#include <string>

#include "mainwindow.h"
#include "uihooks.h"

namespace qv::test {

// A levelling network of two known points and one new point between them.
inline const char* const kLevelNetwork =
    "Lưới thử\r\n"
    "2 1 2 20\r\n"
    "1 10.000\r\n"
    "3 12.000\r\n"
    "A\r\n"
    "P\r\n"
    "B\r\n"
    "1 1 2 1.000 1\r\n"
    "2 2 3 1.006 1\r\n";

// A spatial transformation file: three common points and one point to transform.
inline const char* const kSpatialPoints =
    "3\r\n"
    "1 A -1621904.818 5732390.895 2316968.423 -1622180.861 5732338.521 2316892.145\r\n"
    "2 B -1632613.586 5730476.346 2305195.309 -1632889.584 5730423.888 2305118.926\r\n"
    "3 C -1636373.179 5742385.781 2307737.539 -1636649.375 5742333.339 2307661.246\r\n"
    "1\r\n"
    "1 P -1615432.100 5728765.432 2301234.567\r\n";

struct Recorder {
  std::deque<QString> fileAnswers;  // answers of the file dialogs, in order
  QStringList fileDialogDirs;       // start folders the dialogs were given
  QStringList messages;             // "caption|text"
  QStringList questions;            // "caption|text"
  std::deque<bool> questionAnswers; // answers of the Yes/No boxes, in order (No when none is left)
  QStringList saveQuestions;        // "caption|text"
  std::deque<SaveAnswer> saveAnswers;  // in order (Cancel when none is left)
  QStringList started;              // programs started
  QStringList opened;               // URLs opened
  bool opens = true;                // whether the desktop starts a program for them
  std::optional<QString> inputAnswer;
  int printDialogs = 0;
  bool lastPrintHadSelection = false;
  QString pdfFile;                  // where an accepted print dialog prints
  int ends = 0;
};

inline UiHooks RecordingHooks(Recorder& r, const QString& programFolder) {
  UiHooks h;
  const auto answer = [&r](QWidget*, const QString& dir, const QString&) {
    r.fileDialogDirs << dir;
    if (r.fileAnswers.empty()) return QString();
    QString a = r.fileAnswers.front();
    r.fileAnswers.pop_front();
    return a;
  };
  h.openFileName = answer;
  // A name given without an extension gets the suffix, as the real dialog adds it.
  h.saveFileName = [answer](QWidget* parent, const QString& dir, const QString& filter,
                            const QString& suffix) {
    return NameWithSuffix(answer(parent, dir, filter), suffix);
  };
  h.newFileName = answer;
  h.printDialog = [&r](QWidget*, QPrinter& printer, bool selection) {
    ++r.printDialogs;
    r.lastPrintHadSelection = selection;
    if (r.pdfFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(r.pdfFile);
    return true;
  };
  h.message = [&r](QWidget*, const QString& caption, const QString& text) {
    r.messages << caption + QLatin1Char('|') + text;
  };
  h.question = [&r](QWidget*, const QString& caption, const QString& text) {
    r.questions << caption + QLatin1Char('|') + text;
    if (r.questionAnswers.empty()) return false;
    const bool a = r.questionAnswers.front();
    r.questionAnswers.pop_front();
    return a;
  };
  h.saveQuestion = [&r](QWidget*, const QString& caption, const QString& text) {
    r.saveQuestions << caption + QLatin1Char('|') + text;
    if (r.saveAnswers.empty()) return SaveAnswer::Cancel;
    const SaveAnswer a = r.saveAnswers.front();
    r.saveAnswers.pop_front();
    return a;
  };
  h.inputText = [&r](QWidget*, const QString&, const QString&, const QString&) {
    return r.inputAnswer;
  };
  h.startDetached = [&r](const QString& program) {
    r.started << program;
    return true;
  };
  h.openUrl = [&r](const QUrl& url) {
    r.opened << url.toString();
    return r.opens;
  };
  h.startupWait = [](int) {};
  h.endProgram = [&r] { ++r.ends; };
  h.programFolder = programFolder;
  return h;
}

// Settings of the window under test go to a folder of the test's own.
class SettingsFolder {
 public:
  SettingsFolder() {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
  }
  QString IniFile() const { return dir_.path() + QStringLiteral("/Quorvil 3.0/Quorvil 3.0.ini"); }
  QString Path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// A main window with recording hooks; its settings and the test's files in
// folders of the test's own.
class MainWindowTest : public ::testing::Test {
 protected:
  SettingsFolder settings_;
  QTemporaryDir dir_;
  Recorder rec_;
  frmRA2005 w_{RecordingHooks(rec_, dir_.path())};
};

// The main window loaded, with helpers for the windows its menus open and the
// files they read and write.
class MenuWindowTest : public MainWindowTest {
 protected:
  MenuWindowTest() { w_.Load(); }
  ~MenuWindowTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::string Path(const char* name) const {
    return (dir_.path() + QLatin1Char('/') + QString::fromUtf8(name)).toStdString();
  }
  std::string Write(const char* name, const std::string& bytes) {
    QFile f(QString::fromStdString(Path(name)));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
  }
  std::string View() {
    std::string text;
    EXPECT_TRUE(w_.ViewText(text));
    return text;
  }
  // The one window of type W that `menu` opens.
  template <class W>
  W* Open(QAction* menu) {
    menu->trigger();
    const QList<W*> open = w_.findChildren<W*>();
    EXPECT_EQ(open.size(), 1);
    return open.isEmpty() ? nullptr : open.front();
  }
  static void CloseAndDelete(QWidget* dialog) {
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

}  // namespace qv::test
