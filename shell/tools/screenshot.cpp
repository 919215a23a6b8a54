// Draws the main window with a Vietnamese report, the About box and the splash
// window into PNG files, without a display: quorvil_screenshot <folder>.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextCursor>

#include <clocale>
#include <string>

#include "aboutbox.h"
#include "mainwindow.h"
#include "reportview.h"
#include "startup.h"
#include "tcvn3.h"

namespace {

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
  std::string text;
  for (const char* l : lines) {
    text += qv::T(l);
    text += "\r\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);

  qv::UiHooks hooks = qv::DesktopUiHooks();
  hooks.endProgram = [] {};
  qv::UiFonts fonts;
  fonts.SetSystemUiFonts(QStringLiteral("RO Zidu Ruvuv"));
  qv::frmRA2005 w(hooks);
  w.SetUiFonts(&fonts);
  w.Load();
  w.resize(1000, 620);
  w.show();
  w.SetViewText(SampleReport());
  w.InHoaCacBang();
  w.SetCurrentFilePanel("/home/ana/Luoi/Du an cau Rach Mieu/LUOI DO CAO.DC");
  w.SetElapsedPanel(0.42);
  w.SetIterationPanel("3");
  QTextCursor c = w.rtbView->textCursor();
  c.setPosition(w.rtbView->document()->findBlockByNumber(11).position() + 10);
  w.rtbView->setTextCursor(c);
  QApplication::processEvents();
  bool ok = w.grab().save(out + QStringLiteral("/main-window.png"));

  qv::frmAbout* about = w.ShowAboutModeless();
  for (int i = 0; i < 3; ++i) about->Tick();
  QApplication::processEvents();
  ok = about->grab().save(out + QStringLiteral("/about.png")) && ok;

  w.ShowProgress(true);
  w.SetProgress(50);
  QApplication::processEvents();
  ok = w.grab().save(out + QStringLiteral("/main-window-progress.png")) && ok;
  w.ShowProgress(false);

  qv::frmSplash splash;
  splash.show();
  QApplication::processEvents();
  ok = splash.grab().save(out + QStringLiteral("/splash.png")) && ok;
  return ok ? 0 : 1;
}
