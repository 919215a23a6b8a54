// Plays the user of the program's save dialog while a command that opens it runs:
// types a name into the dialog and presses Save, answers every question box that
// comes (recording it), and cancels the dialog should it still be open after that.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include "uihooks.h"

namespace qv::test {

class SaveDialogDriver {
 public:
  // The dialog is put in `folder` and given `typed`; `yes` answers the questions.
  SaveDialogDriver(QString folder, QString typed, bool yes)
      : folder_(std::move(folder)), typed_(std::move(typed)), yes_(yes) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
    timer_.start(20);
  }

  // "caption|text|yes button|no button" of each question box, in order; the text
  // as the program built it.
  const QStringList& Questions() const { return questions_; }
  int Dialogs() const { return dialogs_; }

 private:
  void Step() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (box == answered_) return;
      answered_ = box;
      questions_ << box->windowTitle() + QLatin1Char('|') + MessageBoxText(*box) + QLatin1Char('|') +
                        box->button(QMessageBox::Yes)->text() + QLatin1Char('|') +
                        box->button(QMessageBox::No)->text();
      QTimer::singleShot(0, box->button(yes_ ? QMessageBox::Yes : QMessageBox::No), &QAbstractButton::click);
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (dialog == typedIn_) {
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return;
      }
      typedIn_ = dialog;
      ++dialogs_;
      dialog->setDirectory(folder_);
      dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed_);
      // Pressed from the event loop: the question it may open is answered by this
      // timer, which does not fire while its own handler runs.
      QPushButton* save = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
      QTimer::singleShot(0, save, &QPushButton::click);
    }
  }

  QString folder_, typed_;
  bool yes_;
  QTimer timer_;
  QStringList questions_;
  int dialogs_ = 0;
  // Held by guarded pointers: a later box or dialog may take a deleted one's address.
  QPointer<QMessageBox> answered_;
  QPointer<QFileDialog> typedIn_;
};

}  // namespace qv::test
