/*
 * Shows the About box: a fixed-size dialog with a title strip across its top and a subtitle drawn
 * below it on a gradient. A timer fires every 100 ms and calls Tick. Tick prints the current
 * marquee text into the strip's image and then rotates the text one character to the left, so the
 * title scrolls. Whenever activation passes to another window of the same program, changeEvent
 * calls Dock, which moves the box to its screen's top-right corner.
 */
#include "aboutbox.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "apptitle.h"
#include "uihooks.h"

namespace qv {

namespace {

// Sizes are given in twips and turned into pixels at 15 twips per pixel; the division truncates.
constexpr int kTwipsPerPixel = 15;
// Px(5745) is 383 and Px(705) is 47, so the strip is 383 by 47 pixels.
constexpr int Px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

// The title strip keeps its picture in an image of its own, so that a repaint
// shows the last tick's drawing.
class TitleStrip : public QWidget {
 public:
  explicit TitleStrip(QWidget* parent) : QWidget(parent) {
    setFixedSize(Px(5745), Px(705));
    font_ = MapFontFace(QStringLiteral("Elephant"), 15);
    font_.setItalic(true);
  }

  void Print(const QString& text) {
    // The image is reallocated only when its size differs from the widget's. Because the strip has
    // a fixed size, this happens only on the first call.
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(palette().color(QPalette::Base));
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(QColor(192, 0, 0));
    // The text's top stands at a third of the strip's height.
    const int y = height() / 3 + QFontMetrics(font_).ascent();
    p.drawText(20, y, text);
    p.end();
    // update() schedules paintEvent, which copies the image to the screen. Until the first Print,
    // paintEvent fills the strip with the Base colour.
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (image_.isNull()) p.fillRect(rect(), palette().color(QPalette::Base));
    else p.drawImage(0, 0, image_);
  }

 private:
  QFont font_;
  QImage image_;
};

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Quorvil"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
  // Px(6210) by Px(3450) gives a box of 414 by 230 pixels.
  setFixedSize(Px(6210), Px(3450));
  Picture4_ = new TitleStrip(this);
  Picture4_->setObjectName(QStringLiteral("Picture4"));
  Picture4_->move(Px(240), Px(120));
  // The 17 trailing spaces make the gap between the end of the title and its next start as the
  // text rotates.
  MarqueeText_ = QString::fromLatin1(AppTitle.data(), static_cast<qsizetype>(AppTitle.size())) +
                 QString(17, QLatin1Char(' '));
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName(QStringLiteral("Timer1"));
  Timer1_->setInterval(100);
  connect(Timer1_, &QTimer::timeout, this, &frmAbout::Tick);
  Timer1_->start();
}

void frmAbout::Tick() {
  Picture4_->Print(MarqueeText_);
  // Rotation moves the first character to the end, so "AB " becomes "B A". The empty check keeps
  // front() from being called on an empty string.
  if (!MarqueeText_.isEmpty()) MarqueeText_ = MarqueeText_.mid(1) + MarqueeText_.front();
}

void frmAbout::Dock() {
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // x is the screen's right edge minus the box width, and y is the screen's top.
  move(screen->geometry().x() + screen->geometry().width() - width(), screen->geometry().y());
}

void frmAbout::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Losing activation to another window of the program (not to another program).
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() &&
      QApplication::activeWindow() != nullptr)
    Dock();
}

void frmAbout::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(250, 246, 232));
  g.setColorAt(1, QColor(214, 196, 160));
  p.fillRect(rect(), g);
  p.setPen(QColor(70, 50, 30));
  QFont f = MapFontFace(QStringLiteral("RO Zidu Ruvuv"), 10);
  p.setFont(f);
  // The text's top is at 8 + 47 + 16 = 71 pixels, 16 pixels under the strip. Its sides keep the
  // strip's 16-pixel inset.
  const QRect text(Px(240), Px(120) + Px(705) + 16, width() - 2 * Px(240), height());
  p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
             QString::fromUtf8(AppSubtitleUtf8.data(),
                               static_cast<qsizetype>(AppSubtitleUtf8.size())) +
                 QStringLiteral("\n\n") +
                 QString::fromUtf8("Bình sai và thiết kế lưới độ cao, lưới mặt bằng;\n"
                                   "tính chuyển tọa độ; phân tích biến dạng."));
}

}  // namespace qv
