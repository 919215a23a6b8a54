// Scrivona: turns the report the main program put on the clipboard into a
// word-processor document next to it, then ends.
#include <QApplication>

#include "scrivona_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qv::wordconv::frmScrivona window(qv::wordconv::DesktopScrivonaHooks());
  window.Start();
  return 0;
}
