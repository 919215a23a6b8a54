// The option palette: a small floating window beside the drawing that shows the
// parameter rows of the running command, filled from the drawing's values, and
// gives the commands back what the user typed there.
//
// Texts are TCVN3 bytes in the interface and Unicode on the screen.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "commands.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qv {
class frmVPORT;
}

namespace qv::draw {

class Drawing;

// The palette's boxes read back. A "strict number" must be the whole text and is
// none otherwise, so that a command never acts on what is no number.
namespace palette_read {
std::optional<double> StrictNumber(std::string_view text);
// Degrees, strict, to radians.
std::optional<double> RotationRadians(std::string_view degrees);
// A strict number as a 32-bit float; none unless it is above 0 (a zoom by 0 or by
// a negative factor is refused, the previous factor stays).
std::optional<float> ZoomFactor(std::string_view text);
// v as a 32-bit float when it is one above 0.
std::optional<float> PositiveFactor(double v);
// A 32-bit float in its shortest plain form with at most 7 significant digits.
std::string SingleText(float v);
}  // namespace palette_read

class frmSubPallet : public QWidget, public OptionPalette {
  Q_OBJECT

 public:
  // Sizes of the form's controls in twips (15 twips to the pixel here).
  static constexpr int kTwipsPerPixel = 15;
  static constexpr int kBoxHeight = 315, kBoxWidth = 1200, kBoxLeft = 1275, kLabelLeft = 150;
  static constexpr int kFormWidth = 2670, kFormHeight = 3675;

  // The palette of the drawing `d` and the command state of `core`; `owner` is the
  // drawing window, which it stays above.
  frmSubPallet(Drawing& d, CommandCore& core, QWidget* owner = nullptr);
  ~frmSubPallet() override;

  // ---- OptionPalette ----
  void Show(const std::string& caption) override;
  void ShowSelect() override;
  std::optional<std::string> BoxText(int index) override;
  // By the rule of every number box: a refused text is told through the drawing's
  // host, naming the row, and its box gets the focus back.
  std::optional<double> TakeNumber(int index, const char* nameUtf8, BoxNumberRule rule) override;
  std::string StyleText() override;
  std::string JustifyText() override;

  // ---- What the commands read back ----
  // Rotate, Scale and Offset: strict numbers, none while a box holds no number.
  std::optional<double> RotationRadians();
  std::optional<std::pair<double, double>> ScaleFactors();
  std::optional<double> OffsetDistance();
  // Zoom "Plus" and "Minus"; none for no positive number.
  std::optional<double> ZoomFactor();
  // The same taken as the zoom takes it: a text that is not one number is refused
  // (told, the box given back); none for a number that is not positive.
  PaletteNumber TakeZoomFactor();

  // Writes box `index` (the rubber band puts the current radius into box 0).
  void SetBoxText(int index, const std::string& tcvn3) override;
  // The palette as it stands kept, and shown again as kept: hidden or shown, its
  // caption, its rows and what its boxes and lists hold; the text window too, open
  // again on the text it writes.
  void KeepShown() override;
  void ShowKept() override;

  // Opens the text entry window, owned by this palette, for the Text command. The
  // windows the palette owns are closed each time the rows are filled again.
  void SetTextWindowOpener(std::function<void(QWidget* owner)> open) { openTextWindow_ = std::move(open); }

  // The form's height in twips as the last ShowSelect fitted it.
  int HeightTwips() const { return heightTwips_; }
  // Tops of box i and label i in twips (the row layout).
  double BoxTopTwips(int i) const { return boxTop_[static_cast<size_t>(i)]; }
  // The width (pixels) the window's title needs to show `caption` whole, with its
  // close button.
  static int CaptionWidth(const QString& caption);

  QLabel* Label(int i) const { return lbl_[static_cast<size_t>(i)]; }
  QLineEdit* Box(int i) const { return txt_[static_cast<size_t>(i)]; }
  QComboBox* StyleList() const { return cmbStyle_; }
  QComboBox* JustifyList() const { return cmbJustify_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Layout();
  void ShowTitled(const QString& caption);
  void Row(int i, const char* captionUtf8, const std::string& value);
  void FitHeight();
  void CloseOwnedWindows();
  // The form as wide as its rows and its caption need; its right edge stays where it
  // was and the whole form stays on the screen.
  void FitWidth();
  void KeepOnScreen();

  Drawing& d_;
  CommandCore& core_;
  std::array<QLabel*, 8> lbl_{};
  std::array<QLineEdit*, 8> txt_{};
  QComboBox* cmbStyle_ = nullptr;
  QComboBox* cmbJustify_ = nullptr;
  std::array<double, 8> boxTop_{};
  int heightTwips_ = kFormHeight;
  // Left edge of the boxes (pixels): right of the widest row caption.
  int boxLeft_ = 0;
  bool placed_ = false;
  std::function<void(QWidget*)> openTextWindow_;
  struct Kept {
    bool shown = false;
    QString caption;
    std::array<QString, 8> labels, boxes;
    std::array<bool, 8> labelShown{}, boxShown{};
    bool lists = false;
    QString style, justify;
    bool textWindow = false;
  };
  std::optional<Kept> kept_;
};

// Gives the drawing window its palette: owned by the window and above it, shown by
// the starters; the zoom factor the display reads and the Text command's entry
// window come from it.
frmSubPallet* AttachOptionPalette(frmVPORT& window);

}  // namespace qv::draw
