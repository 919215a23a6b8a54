// What the coordinate transformations share in the window code: the .TC result
// of the current data file, the report handed to the main window, and the
// wiring of the transformation menu.
#pragma once

#include <QRect>
#include <QSize>
#include <optional>
#include <string>
#include <vector>

#include "shellservices.h"

namespace qv {

class frmRA2005;

// Places the controls of a dialog designed in twips (15 to the pixel). Where
// the program's fonts need more room than the design gave a text, the whole
// dialog is scaled up as one, so that its proportions stay and no text is cut.
class TwipsPlacement {
 public:
  // A control at its designed place; `fitWidth`: its text must fit the width.
  // A control whose text needs more height grows about its designed middle.
  void Add(QWidget* control, QRect twips, bool fitWidth = true);
  // A label sized to its text at its designed top-left corner, whose text may
  // take `roomTw` twips before it meets the control beside it.
  void AddLabel(QWidget* label, int leftTw, int topTw, int roomTw);
  // Places everything and fixes the dialog's client area; returns the scale.
  double Apply(QWidget* dialog, QSize clientTw);

 private:
  struct Item {
    QWidget* control;
    QRect twips;
    bool fitWidth;
    bool label;
  };
  std::vector<Item> items_;
};

// As a transformation starts: the .TC path of the main window's current data
// file, its folder found and held in `files`, and the data file's lines read
// through it into `data` (see ReachResult). A name that gives none (no "." in
// the file name, or the data file is itself that .TC), a report that could not
// be written there, or a data file that cannot be read, is refused with a
// message, and nothing is returned.
std::optional<std::string> TransformResultPath(ShellServices& shell, PendingFiles& files,
                                               std::vector<std::string>& data);

// The report (TCVN3) becomes the main window's text with its headings
// formatted, is saved as `resultPath` through `files`, where TransformResultPath
// found it, and named in panel 1 (a report that could not be written stays
// unsaved, see SaveResult); then the notice of values that did not fit their
// cells, when there is one, is shown.
void ShowAndSaveTransformReport(ShellServices& shell, const std::string& report,
                                const std::string& resultPath, PendingFiles& files,
                                const std::string& notice);

// Wires "Tính chuyển tọa độ": the zone and plane dialogs (modeless, owned by
// the main window; a second click brings the open one forward) and the spatial
// transformation.
void InstallTransformDialogs(frmRA2005& window);

}  // namespace qv
