// Draws the main window with a Vietnamese report, the About box, the splash
// window and the job dialogs into PNG files, without a display:
// quorvil_screenshot <folder>.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextCursor>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <functional>
#include <string>

#include "aboutbox.h"
#include "frmchuyendich.h"
#include "frmluoidocao.h"
#include "frmtctdcunghe.h"
#include "frmtctdphang.h"
#include "frmtkluoimatbang.h"
#include "jobdialog.h"
#include "mainwindow.h"
#include "reportview.h"
#include "startup.h"
#include "tool_window.h"
#include "tcvn3.h"
#include "transformdialogs.h"
#include "uihooks.h"
#include "uiparts.h"

namespace {

// The lines in TCVN3, each ended by CR LF.
template <size_t N>
std::string Tcvn3Lines(const char* const (&lines)[N]) {
  // Each line gets its CR LF after conversion, the last line included, so three lines give three
  // CR LF pairs and an empty array gives an empty string.
  std::string text;
  for (const char* l : lines) {
    text += qv::T(l);
    text += "\r\n";
  }
  return text;
}

// Writes `bytes` to `path`, whole.
bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  // False when the file cannot be opened or fewer bytes are written than given; an empty string
  // still opens and empties the file and counts as written, since 0 equals 0.
  return file.open(QIODevice::WriteOnly) &&
         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
             static_cast<qint64>(bytes.size());
}

// The lines are in view order, and main relies on that order when it puts the cursor into block
// 11, which is counted from the top of this text.
std::string SampleReport() {
  const char* lines[] = {
      "\t",
      "                 KẾT QUẢ BÌNH SAI LƯỚI ĐỘ CAO",
      "                    Lưới độ cao thử nghiệm",
      "                 ==============================",
      "",
      "  Phương pháp bình sai: Phụ thuộc",
      "  Kiểu lưới: Hình học; đơn vị độ cao: m; chênh cao: mm",
      "\t",
      "               Bảng 1: Số liệu chênh cao đo",
      "               ============================",
      "   STT   Điểm đầu  Điểm cuối    h đo (m)   Số trạm",
      "    1    GH1       M1            1.234       12",
      "    2    M1        M2            0.456        8",
      "    3    M2        GH2           0.815       15",
      "\t",
      "               Bảng 2: Độ cao sau bình sai",
      "               ==========================",
      "   STT   Tên điểm     H (m)     mH (mm)",
      "    1    M1         11.2352      1.8",
      "    2    M2         11.6913      2.1",
      "",
      "  Sai số trung phương trọng số đơn vị: mo = 2.35 mm",
      "  Ngày ... tháng ... năm ...   Người tính: Nguyễn Văn Ước",
  };
  return Tcvn3Lines(lines);
}

// A levelling network file with one wrong line, so that the check report has
// something to say.
std::string SampleLevelFile() {
  // The wrong line is the last one: it has x where every other measurement line has a number.
  const char* lines[] = {
      "Lưới độ cao cầu Rạch Miễu", "5 2 2 20", "3 10.000", "4 12.500", "M1", "M2", "GH3", "GH4",
      "1 3 1 0.512 1.2", "2 1 2 0.731 0.8", "3 2 4 1.254 1.1", "4 3 2 1.245 1.5",
      "5 1 4 x 1.0",
  };
  return Tcvn3Lines(lines);
}

// Common points of two plane systems and one point to carry.
const char* const kPlanePoints =
    "6\r\n"
    "1 GPS01 2344471.498 578952.548  2338142.274 600277.846\r\n"
    "2 GPS02 2345452.803 578717.309  2339125.612 600051.179\r\n"
    "3 GPS03 2345107.646 579597.067  2338772.769 600927.906\r\n"
    "4 DC-04 2343673.997 580022.307  2337335.438 601340.641  2\r\n"
    "5 DC-05 2343612.487 579800.937  2337275.859 601118.734\r\n"
    "6 DC-06 2343709.566 578772.139  2337381.923 600090.797\r\n"
    "1\r\n"
    "1 M1 2344321.456 579654.321\r\n";

// A dialog drawn over the main window where it stands, with a plain title bar
// in place of the window manager's (the offscreen platform draws none).
QPixmap OverMainWindow(QWidget& main, QWidget* dialog) {
  QPixmap picture = main.grab();
  const QPixmap inner = dialog->grab();
  const int bar = 24;
  QPoint at = dialog->geometry().topLeft() - main.geometry().topLeft();
  // The dialog's place is taken from the two geometries, and its y is raised to at least bar + 1
  // so the drawn bar and frame fit inside the picture: a dialog at y = 10 is drawn at y = 25, and
  // its frame then starts at row 0.
  at.setY(std::max(at.y(), bar + 1));
  QPainter p(&picture);
  // The frame is one pixel larger on every side and takes in the bar above the dialog; it is
  // filled first, so the bar and the dialog's picture cover all of it but its one-pixel edge.
  const QRect frame(at.x() - 1, at.y() - bar - 1, inner.width() + 2, inner.height() + bar + 2);
  p.fillRect(frame, QColor(60, 60, 60));
  p.fillRect(QRect(at.x(), at.y() - bar, inner.width(), bar), QColor(45, 85, 140));
  p.setPen(Qt::white);
  QFont title = dialog->font();
  title.setBold(true);
  p.setFont(title);
  // The title stops 30 pixels short of the right edge, leaving room for the close mark drawn in
  // the last 22 pixels of the bar.
  p.drawText(QRect(at.x() + 8, at.y() - bar, inner.width() - 30, bar),
             Qt::AlignVCenter | Qt::AlignLeft, dialog->windowTitle());
  p.drawText(QRect(at.x() + inner.width() - 22, at.y() - bar, 18, bar), Qt::AlignCenter,
             QStringLiteral("\u00d7"));
  p.drawPixmap(at, inner);
  return picture;
}

// Triggers the menu, runs the event loop once so the action's dialog is made and shown, then finds
// the first child of type W under the main window; a dialog made with another parent is not found.
template <class W>
W* OpenDialog(qv::frmRA2005& w, QAction* menu) {
  menu->trigger();
  QApplication::processEvents();
  return w.findChild<W*>();
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is chosen only when the caller has not named one, and before
  // QApplication reads the variable.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Numbers are read and written with a dot whatever the user's locale; this comes after
  // QApplication, which sets the locale from the environment.
  std::setlocale(LC_NUMERIC, "C");
  // Pictures go to the first argument, or to screenshots in the working folder; mkpath makes any
  // missing parent folders too.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  qv::tool::LoadedWindow window;
  qv::frmRA2005& w = window.w;
  w.resize(1000, 620);
  w.show();
  // The report, its tables and the status panels are filled before the grab, so the first picture
  // shows them all.
  w.SetViewText(SampleReport());
  w.InHoaCacBang();
  w.SetCurrentFilePanel("/home/ana/Luoi/Du an cau Rach Mieu/LUOI DO CAO.DC");
  w.SetElapsedPanel(0.42);
  w.SetIterationPanel("3");
  QTextCursor c = w.rtbView->textCursor();
  // The cursor is put ten characters into block 11 of the view's document, so the picture shows it
  // inside the report and not at its start.
  c.setPosition(w.rtbView->document()->findBlockByNumber(11).position() + 10);
  w.rtbView->setTextCursor(c);
  QApplication::processEvents();
  // ok starts from this save and is and-ed with each later step, so one failure makes the exit
  // status 1 while the remaining pictures are still made.
  bool ok = w.grab().save(out + QStringLiteral("/main-window.png"));

  qv::frmAbout* about = w.ShowAboutModeless();
  // Tick is called three times before the grab, so the picture shows the box after three of its
  // steps.
  for (int i = 0; i < 3; ++i) about->Tick();
  QApplication::processEvents();
  ok = about->grab().save(out + QStringLiteral("/about.png")) && ok;

  // The progress bar is shown at 50 for one picture and hidden again before the dialogs.
  w.ShowProgress(true);
  w.SetProgress(50);
  QApplication::processEvents();
  ok = w.grab().save(out + QStringLiteral("/main-window-progress.png")) && ok;
  w.ShowProgress(false);

  // The job dialogs, each after its check of a file with an error.
  QTemporaryDir data;
  const QString level = data.path() + QStringLiteral("/cao do.txt");
  ok = WriteBytes(level, SampleLevelFile()) && ok;
  // The current data file is pointed at the levelling file just written, so each Check finds the
  // wrong line in it to report.
  w.CurrentDataFile() = level.toStdString();
  qv::InstallJobDialogs(w);
  auto* adjust = OpenDialog<qv::frmLuoiDoCao>(w, w.mnuLuoiDoCao);
  adjust->Check();
  QApplication::processEvents();
  ok = OverMainWindow(w, adjust).save(out + QStringLiteral("/frmLuoiDoCao.png")) && ok;
  // The second optPPT option is chosen and only the dialog is grabbed, without the main window
  // around it.
  adjust->optPPT[1]->setChecked(true);
  QApplication::processEvents();
  ok = adjust->grab().save(out + QStringLiteral("/frmLuoiDoCao-free.png")) && ok;
  auto* design = OpenDialog<qv::frmTKLuoiDoCao>(w, w.mnuThietKeLuoiDoCao);
  design->Check();
  QApplication::processEvents();
  ok = OverMainWindow(w, design).save(out + QStringLiteral("/frmTKLuoiDoCao.png")) && ok;
  auto* plan = OpenDialog<qv::frmTKLuoiMatBang>(w, w.mnuThietKeLuoiMatBang);
  plan->Check();
  QApplication::processEvents();
  ok = OverMainWindow(w, plan).save(out + QStringLiteral("/frmTKLuoiMatBang.png")) && ok;
  plan->close();

  // A message box and the number-format box: their captions whole.
  {
    const auto box = qv::NewMessageBox(&w, QStringLiteral("Quorvil 3.0 for Windows"),
                                       qv::U("Tệp chưa được ghi."));
    box->show();
    QApplication::processEvents();
    ok = OverMainWindow(w, box.get()).save(out + QStringLiteral("/message-box.png")) && ok;
    box->close();
    // Long texts: a path of 200 characters on the first of three lines, and the
    // question about unsaved edits at the end of the program naming a long path,
    // as the desktop's boxes show them.
    QString path = qv::U("/home/ana/Tài liệu/du-an/thu-muc-con-cua-cong-trinh-cau-vuot-song");
    while (path.size() < 193) path += QStringLiteral("/khu-") + QString::number(path.size());
    path = path.left(193);
    if (!path.back().isLetterOrNumber()) path.back() = QLatin1Char('A');  // no empty folder name
    path += QStringLiteral("/S1.HHH");
    const qv::UiHooks desktop = qv::DesktopUiHooks();
    const QString caption = QStringLiteral("Quorvil 3.0 for Windows");
    // Each box is grabbed and answered from the event loop while it waits.
    const char* file = nullptr;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // look searches for the modal box, trying again every 10 ms up to tries times; with 100 tries
    // the box has about a second to appear. It reads file and answer only when the box is found,
    // so both are set before each timer is armed.
    std::function<void(int)> look = [&](int tries) {
      auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!shown) {
        if (tries > 0) QTimer::singleShot(10, [&look, tries] { look(tries - 1); });
        return;
      }
      ok = OverMainWindow(w, shown).save(out + QString::fromLatin1(file)) && ok;
      shown->button(answer)->click();
    };
    file = "/message-box-long.png";
    answer = QMessageBox::Ok;
    // The single shot fires inside the event loop that message runs while it waits, which is where
    // look finds the box.
    QTimer::singleShot(0, [&look] { look(100); });
    desktop.message(&w, caption,
                    qv::U("Tệp ") + path +
                        qv::U(", dòng 4: thiếu tọa độ X, Y.\r\nDòng 5: thiếu tọa độ X, Y.\r\n"
                              "Hãy sửa tệp rồi kiểm tra lại."));
    file = "/exit-question-long.png";
    answer = QMessageBox::Cancel;
    QTimer::singleShot(0, [&look] { look(100); });
    // Answered Cancel, the question at the end of the program is pictured without anything being
    // closed.
    desktop.saveQuestion(&w, caption,
                         qv::UnsavedChangesText(qv::U("Lưới mặt bằng"), path,
                                                qv::U("thoát chương trình")));
    // Tệp > Mở tệp refused at once, saying why: on a pipe, and on a link a
    // teammate put in a shared folder to the user's private network.
    const auto openRefused = [&](const QString& name, const char* png) {
      // The hooks are kept whole and put back after FileOpen, so the replaced openFileName and
      // message serve this one opening only.
      const qv::UiHooks kept = w.Hooks();
      w.Hooks().openFileName = [name](QWidget*, const QString&, const QString&) { return name; };
      // The desktop's message is used so the refusal appears as a QMessageBox that look can find
      // and picture.
      w.Hooks().message = desktop.message;
      file = png;
      answer = QMessageBox::Ok;
      QTimer::singleShot(0, [&look] { look(100); });
      w.FileOpen();
      w.Hooks() = kept;
    };
    const QString pipe = data.path() + QStringLiteral("/LUOI.DAT");
    // mkfifo makes a named pipe at a .DAT path; a failure only clears ok, and the opening is still
    // tried.
    ok = ::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0 && ok;
    openRefused(pipe, "/open-refused-fifo.png");
    const QString own = data.path() + qv::U("/riêng"), team = data.path() + qv::U("/nhóm chung");
    // A private folder with a file, a shared folder opened to everyone by mode 0777, and a
    // symbolic link in the shared folder to the private file; the chain stops at the first step
    // that fails.
    ok = QDir().mkdir(own) && WriteBytes(own + QStringLiteral("/NET.DAT"), qv::T("Lưới riêng\r\n")) &&
         QDir().mkdir(team) && ::chmod(QFile::encodeName(team).constData(), 0777) == 0 &&
         QFile::link(own + QStringLiteral("/NET.DAT"), team + QStringLiteral("/NET.DAT")) && ok;
    openRefused(team + QStringLiteral("/NET.DAT"), "/open-refused-link.png");
    const auto input = qv::NewInputBox(&w, qv::U("Cài đặt số lẽ thập phân:"), QStringLiteral(" "),
                                       QStringLiteral("0.000"));
    input->show();
    QApplication::processEvents();
    ok = OverMainWindow(w, input.get()).save(out + QStringLiteral("/number-format.png")) && ok;
    input->close();
  }

  // The transformation dialogs over the main window.
  w.Hooks().message = [](QWidget*, const QString&, const QString&) {};
  // With the message hook set to do nothing just before, no box from the transformation dialogs
  // waits for an answer during the grabs.
  qv::InstallTransformDialogs(w);
  const QString plane = data.path() + QStringLiteral("/diem chung.txt");
  ok = WriteBytes(plane, kPlanePoints) && ok;
  w.CurrentDataFile() = plane.toStdString();
  // The sample report is set again, so the transformation pictures show it behind the dialogs.
  w.SetViewText(SampleReport());
  w.InHoaCacBang();
  auto* zone = OpenDialog<qv::frmTCTDCungHe>(w, w.mnuTinhChuyenToaDoCungHeQuyChieu);
  ok = OverMainWindow(w, zone).save(out + QStringLiteral("/frmTCTDCungHe.png")) && ok;
  zone->cmbQChieu->setCurrentIndex(qv::frmTCTDCungHe::kHN1972);
  zone->optPPT[1]->setChecked(true);
  QApplication::processEvents();
  ok = OverMainWindow(w, zone).save(out + QStringLiteral("/frmTCTDCungHe-hn1972.png")) && ok;
  zone->close();
  auto* planeDialog = OpenDialog<qv::frmTCTDPhang>(w, w.mnuTinhChuyenToaDoHeToaDoPhang);
  // Transform runs once with chkTL checked and once more after the fourth optPPNan option, each
  // result pictured over the main window.
  planeDialog->chkTL->setChecked(true);
  planeDialog->Transform();
  QApplication::processEvents();
  ok = OverMainWindow(w, planeDialog).save(out + QStringLiteral("/frmTCTDPhang-helmert.png")) && ok;
  planeDialog->optPPNan[3]->click();
  planeDialog->Transform();
  QApplication::processEvents();
  ok = OverMainWindow(w, planeDialog).save(out + QStringLiteral("/frmTCTDPhang-affine3.png")) && ok;

  // The deformation dialog: its tables in the main window, then each tab.
  const QString base = data.path() + QStringLiteral("/LUN CK1.HHH");
  const QString current = data.path() + QStringLiteral("/LUN CK2.HHH");
  // Two cycles of the same three points, each point a little lower in the second: M1 goes from
  // 10.0000 to 9.9970, 0.0030 lower.
  ok = WriteBytes(base, Tcvn3Lines({"Chu kỳ:    1", "Số điểm:  3", "Ngày đo:   01/05/2009",
                                    "   1    M1             10.0000", "   2    M2             12.5000",
                                    "   3    M3             11.2000"})) && ok;
  ok = WriteBytes(current, Tcvn3Lines({"Chu kỳ:    2", "Số điểm:  3", "Ngày đo:   01/06/2009",
                                       "   1    M1              9.9970", "   2    M2             12.4985",
                                       "   3    M3             11.1990"})) && ok;
  qv::InstallDeformationDialog(w);
  auto* deformation = OpenDialog<qv::frmChuyenDich>(w, w.mnuTinhToanBienDangDoLun);
  // txtFile[0] and txtFile[2] take the two cycles and txtFile[3] the output path; the typed points
  // go in txtReport[0].
  deformation->txtFile[0]->setText(base);
  deformation->txtFile[2]->setText(current);
  deformation->txtFile[3]->setText(data.path() + QStringLiteral("/hang muc.txt"));
  deformation->txtReport[0]->setPlainText(QStringLiteral("M1 M2\nM3"));
  deformation->txtReport[0]->document()->setModified(true);  // as typed
  deformation->Accept();
  QApplication::processEvents();
  ok = OverMainWindow(w, deformation).save(out + QStringLiteral("/frmChuyenDich-lun.png")) && ok;
  // The dialog is moved to the main window's right side, 10 pixels in, so the second picture shows
  // the tables it covered in the first.
  deformation->move(w.geometry().right() - deformation->width() - 10, deformation->y());
  ok = OverMainWindow(w, deformation).save(out + QStringLiteral("/frmChuyenDich-bang-lun.png")) && ok;
  // The horizontal displacement menu is triggered with the dialog still open, and the same
  // deformation pointer is grabbed after it.
  w.mnuTinhToanBienDangChuyenDichNgang->trigger();
  QApplication::processEvents();
  ok = deformation->grab().save(out + QStringLiteral("/frmChuyenDich-chuyendich.png")) && ok;
  deformation->SelectTab(2);
  deformation->txtFile[4]->setText(data.path() + QStringLiteral("/bieu do.txt"));
  // This text is not marked modified, unlike the settlement text above, so it is only shown for
  // the picture.
  deformation->txtReport[1]->setPlainText(
      qv::U("Tỷ lệ đứng: 200\nTỷ lệ ngang: 1000\n2\nCDN CK1.OXY\nCDN CK2.OXY\nHạng mục A: M1 M2 M3"));
  QApplication::processEvents();
  ok = deformation->grab().save(out + QStringLiteral("/frmChuyenDich-bieudo.png")) && ok;
  // Closing would ask about the configuration typed for the picture.
  delete deformation;

  // The splash window is made and grabbed last, on its own and not over the main window.
  qv::frmSplash splash;
  splash.show();
  QApplication::processEvents();
  ok = splash.grab().save(out + QStringLiteral("/splash.png")) && ok;
  // Every temporary file and folder goes with data when main returns; the exit status is 0 only
  // when every step and save succeeded.
  return ok ? 0 : 1;
}
