/*
 * Scales dialogs designed in twips, reaches and saves the .TC result of a transformation, and
 * wires the transformation menu. TwipsPlacement records controls as they are added and lays them
 * all out in Apply with one scale. TransformResultPath is called before a job and
 * ShowAndSaveTransformReport after it, and the same PendingFiles passes from the first to the
 * second.
 */
#include "transformdialogs.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "frmtctdcunghe.h"
#include "frmtctdphang.h"
#include "jobdialog.h"
#include "jobrunner.h"
#include "mainwindow.h"
#include "spatial_transform.h"
#include "uiparts.h"

namespace qv {

namespace {

constexpr double kTwipsPerPixel = 15;
// However large the fonts, a dialog grows at most to this many times its design.
constexpr double kMaxScale = 2;

// Rounds to the nearest pixel: 315 twips at scale 1 give 21, and at 1.2 give 25 (from 25.2).
int Px(int twips, double scale) {
  return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}

}  // namespace

void TwipsPlacement::Add(QWidget* control, QRect twips, bool fitWidth) {
  items_.push_back({control, twips, fitWidth, false});
}

void TwipsPlacement::AddLabel(QWidget* label, int leftTw, int topTw, int roomTw) {
  items_.push_back({label, QRect(leftTw, topTw, roomTw, 0), true, true});
}

double TwipsPlacement::Apply(QWidget* dialog, QSize clientTw) {
  double scale = 1;
  // The scale is the largest ratio of a fitWidth control's hinted width to its designed width,
  // never below 1: an 84-pixel (1260-twip) option whose text needs 105 pixels gives 1.25.
  for (const Item& it : items_) {
    if (!it.fitWidth || it.twips.width() <= 0) continue;
    const double designed = it.twips.width() / kTwipsPerPixel;
    scale = std::max(scale, it.control->sizeHint().width() / designed);
  }
  // Capped at kMaxScale, so a control that would need more than that gets no more.
  scale = std::min(scale, kMaxScale);
  for (const Item& it : items_) {
    const QSize hint = it.control->sizeHint();
    const int left = Px(it.twips.left(), scale), top = Px(it.twips.top(), scale);
    // A label takes its hinted size at the scaled corner; the 0 height stored by AddLabel is never
    // used.
    if (it.label) {
      it.control->setGeometry(left, top, hint.width(), hint.height());
      continue;
    }
    const int width = Px(it.twips.width(), scale);
    const int height = Px(it.twips.height(), scale);
    // A fitWidth control whose hint is taller grows and moves up by half the growth: a 225-twip
    // height is 15 pixels, so a 21-pixel hint moves it up 3.
    const int grown = it.fitWidth ? std::max(height, hint.height()) : height;
    it.control->setGeometry(left, top - (grown - height) / 2, width, grown);
  }
  // Never so narrow that the title bar cuts the caption.
  dialog->setFixedSize(std::max(Px(clientTw.width(), scale), CaptionWidth(dialog)),
                       Px(clientTw.height(), scale));
  return scale;
}

std::optional<std::string> TransformResultPath(ShellServices& shell, PendingFiles& files,
                                               std::vector<std::string>& data) {
  // The result's extension is "TC"; ReachResult decides the path and refuses with a message.
  return shell.ReachResult("TC", files, data);
}

void ShowAndSaveTransformReport(ShellServices& shell, const std::string& report,
                                const std::string& resultPath, PendingFiles& files,
                                const std::string& notice) {
  shell.SetViewText(report);
  // Run after the text is set, since it formats the headings of that text.
  shell.InHoaCacBang();
  // A report that could not be written has said so and stays unsaved; panel 1
  // still names the .TC, so that File > Save writes there and never over the
  // data file.
  shell.SaveResult(resultPath, &files);
  if (!notice.empty()) shell.ShowMessage(notice);
}

void InstallTransformDialogs(frmRA2005& w) {
  ShellServices& shell = w;
  w.SetJobHandler(frmRA2005::Job::CungHeQuyChieu,
                  [&shell, slot = QPointer<frmTCTDCungHe>()]() mutable {
                    ShowOrRaise(slot, [&shell] { return new frmTCTDCungHe(shell); });
                  });
  w.SetJobHandler(frmRA2005::Job::HeToaDoPhang,
                  [&shell, slot = QPointer<frmTCTDPhang>()]() mutable {
                    ShowOrRaise(slot, [&shell] { return new frmTCTDPhang(shell); });
                  });
  // The first function checks the current data file; the second runs the seven-parameter job and
  // returns its seconds, or nullopt when the job fails, with the iterations, report and notice
  // passed out through the references.
  w.SetSpatialTransform(
      [&shell] { return CheckSpatialTransformFile(shell.CurrentDataFile(), shell); },
      [&shell](const std::vector<std::string>& data, int32_t& iterations, std::string& report,
               std::string& notice) -> std::optional<double> {
        CopySettingsToEngine(shell.Settings(), shell.Engine().Options);
        TransformJobResult r = TransformSpatial7ParamLines(data, shell.Engine(), shell.Lib(), shell);
        if (!r.Ok) return std::nullopt;
        iterations = r.Iterations;
        report = std::move(r.Report);
        notice = std::move(r.Notice);
        return r.Seconds;
      });
}

}  // namespace qv
