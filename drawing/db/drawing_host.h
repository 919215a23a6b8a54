// What the drawing database needs of the drawing window and the desktop: status
// text, the screen's fonts, the printer's page and the end of the program. The
// drawing window implements it; tests use a recording fake. Texts are TCVN3 bytes.
#pragma once

#include <optional>
#include <string>

#include "host.h"

namespace qv::draw {

// The page of the printer that plot settings start from, in printer pixels.
struct PrinterPage {
  std::string deviceName;
  int printableWidth = 0;   // pixels
  int printableHeight = 0;  // pixels
  double twipsPerPixelX = 15;
  double twipsPerPixelY = 15;
};

// A number taken from a box of the option palette: `refused` when the box holds a
// text that is not one number (the user has been told), otherwise the number, none
// when there is no box to read or it holds no number that can be used.
struct PaletteNumber {
  PaletteNumber(std::optional<double> v = std::nullopt) : value(v) {}  // NOLINT: a plain reading
  static PaletteNumber Refused() {
    PaletteNumber n;
    n.refused = true;
    return n;
  }
  std::optional<double> value;
  bool refused = false;
};

class DrawingHost : public Host {
 public:
  // Panel "Command" (panel 2) of the drawing window's status bar.
  virtual void SetStatusText(const std::string& text) = 0;
  // True when the screen can show the face: a face the program names that the
  // system lacks counts as present when the font mapping gives it an installed face.
  virtual bool ScreenHasFont(const std::string& face) = 0;
  virtual bool PrinterHasFont(const std::string& face) = 0;
  // The current printer's page; none when no printer can be used. Printing to a PDF
  // file always counts as an installed printer.
  virtual std::optional<PrinterPage> CurrentPrinter() = 0;
  // Ends the program at once (a missing resource the drawing cannot do without).
  virtual void EndProgram() = 0;
  // Seconds since midnight, at least hundredths (the elapsed-time status text).
  virtual double SecondsSinceMidnight() = 0;

  // ---- Display services. The defaults do nothing, for hosts without a window. ----
  // The system beep.
  virtual void Beep() {}
  // Shows (true) or ends (false) the hourglass over the drawing picture; answers
  // whether it was shown before, so a caller can put it back.
  virtual bool SetHourglass(bool on) {
    (void)on;
    return false;
  }
  // The ZoomPrevious toolbar button: enabled after a zoom, shown unpressed when
  // there is no view to return to.
  virtual void EnableZoomPrevious() {}
  virtual void ReleaseZoomPrevious() {}
  // The zoom factor typed in the option palette's first box; none when it holds no
  // number.
  virtual std::optional<double> PaletteZoomFactor() { return std::nullopt; }
  // The same as "Plus" and "Minus" take it, by the rule of every number box: a box
  // whose text is not one number is refused, and nothing is zoomed. A host whose box
  // never refuses answers PaletteZoomFactor().
  virtual PaletteNumber TakePaletteZoomFactor() { return PaletteZoomFactor(); }
};

// Does nothing; the printer is a PDF page of A4 size at 96 dots per inch. Used when
// a drawing has no window (tests, benchmarks, headless tools).
class NullDrawingHost : public DrawingHost {
 public:
  void ShowMessage(const std::string&, const std::string& = {}) override {}
  void SetProgress(int) override {}
  void SetIterationPanel(const std::string&) override {}
  void SetStatusText(const std::string&) override {}
  bool ScreenHasFont(const std::string&) override { return true; }
  bool PrinterHasFont(const std::string&) override { return true; }
  std::optional<PrinterPage> CurrentPrinter() override {
    return PrinterPage{"PDF", 794, 1123, 15, 15};
  }
  void EndProgram() override {}
  double SecondsSinceMidnight() override { return 0; }
};

}  // namespace qv::draw
