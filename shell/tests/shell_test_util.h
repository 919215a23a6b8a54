// Recording stand-ins for the desktop's dialogs and services.
#pragma once

#include <QDir>
#include <QPrinter>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <deque>
#include <optional>
#include <string>

#include "uihooks.h"

namespace qv::test {

struct Recorder {
  std::deque<QString> fileAnswers;  // answers of the file dialogs, in order
  QStringList fileDialogDirs;       // start folders the dialogs were given
  QStringList messages;             // "caption|text"
  QStringList questions;            // "caption|text"
  std::deque<bool> questionAnswers; // answers of the Yes/No boxes, in order (No when none is left)
  QStringList started;              // programs started
  QStringList opened;               // URLs opened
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
  h.saveFileName = answer;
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
  h.inputText = [&r](QWidget*, const QString&, const QString&, const QString&) {
    return r.inputAnswer;
  };
  h.startDetached = [&r](const QString& program) {
    r.started << program;
    return true;
  };
  h.openUrl = [&r](const QUrl& url) {
    r.opened << url.toString();
    return true;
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

}  // namespace qv::test
