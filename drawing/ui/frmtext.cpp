#include "frmtext.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include <QSignalBlocker>
#include <QTimer>

#include "commands.h"
#include "dialog_text.h"
#include "drawing.h"
#include "uihooks.h"
#include "uiparts.h"

namespace qv::draw {

namespace {
constexpr int kInnerWidth = 240;
}

FrmText::FrmText(Drawing& d, CommandCore& core, QWidget* owner)
    : QWidget(owner, Qt::Tool), core_(core) {
  setObjectName(QStringLiteral("FrmText"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(U("Hộp ghi văn bản"));
  setFont(CommandDialogFont());

  txtText = new QLineEdit(this);
  txtText->setObjectName(QStringLiteral("txtText"));
  txtText->setText(Shown(d.Params.TypedText));
  // The whole text, untrimmed, on every change: the Text command reads it at its click.
  // A change bringing a character TCVN3 has no byte for is refused, naming it: the
  // box goes back to the text last taken, which the command would draw.
  connect(txtText, &QLineEdit::textChanged, this, [this, &d](const QString& text) {
    std::string tcvn3;
    char32_t bad = 0;
    if (TypedBytes(text, tcvn3, &bad)) {
      d.Params.TypedText = tcvn3;
      return;
    }
    {
      const QSignalBlocker quiet(txtText);
      txtText->setText(Shown(d.Params.TypedText));
    }
    QTimer::singleShot(0, this, [this, bad] {
      NewMessageBox(this, windowTitle(), NoTcvn3Byte(bad))->exec();
      txtText->setFocus();
    });
  });
  setFixedSize(kInnerWidth, txtText->sizeHint().height());

  // Half-way down the drawing area, its right edge near the area's right edge.
  const QPoint origin =
      QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().topLeft()
                                       : QPoint();
  move(origin + QPoint(d.Display.ScreenWidth - kInnerWidth, d.Display.ScreenHeight / 2));
}

void FrmText::paintEvent(QPaintEvent* event) {
  txtText->setFocus();
  QWidget::paintEvent(event);
}

void FrmText::resizeEvent(QResizeEvent* event) {
  txtText->setGeometry(rect());
  QWidget::resizeEvent(event);
}

void FrmText::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    escaped_ = true;
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The window system's close (the close box, Alt+F4) comes as a spontaneous event;
// the palette's own closing of the box does not, and leaves the command running.
void FrmText::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  if (event->spontaneous() || escaped_) core_.EndTextCommand();
}

FrmText* ShowTextBox(Drawing& d, CommandCore& core, QWidget* owner) {
  CloseTextBox(owner);
  auto* box = new FrmText(d, core, owner);
  box->show();
  return box;
}

void CloseTextBox(QWidget* owner) {
  const QList<FrmText*> open =
      owner ? owner->findChildren<FrmText*>(QString(), Qt::FindDirectChildrenOnly)
            : QList<FrmText*>();
  for (FrmText* box : open) {
    box->close();  // deletes itself
  }
  if (!owner) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<FrmText*>(w)) box->close();
  }
}

}  // namespace qv::draw
