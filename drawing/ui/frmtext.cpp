#include "frmtext.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "dialog_text.h"
#include "drawing.h"

namespace qv::draw {

namespace {
constexpr int kInnerWidth = 240;
}

FrmText::FrmText(Drawing& d, QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName(QStringLiteral("FrmText"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(U("Hộp ghi văn bản"));
  setFont(CommandDialogFont());

  txtText = new QLineEdit(this);
  txtText->setObjectName(QStringLiteral("txtText"));
  txtText->setText(Shown(d.CurrentText.Text));
  // The whole text, untrimmed, on every change: the Text command reads it at its click.
  connect(txtText, &QLineEdit::textChanged, this,
          [&d](const QString& text) { d.CurrentText.Text = Typed(text); });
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

FrmText* ShowTextBox(Drawing& d, QWidget* owner) {
  CloseTextBox(owner);
  auto* box = new FrmText(d, owner);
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
