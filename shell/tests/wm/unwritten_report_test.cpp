// A report that could not be written, in the real main window under a window
// manager (openbox on Xvfb): the program's own message says so, and File > New
// brings the program's own question before the report goes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <string>

#include "reportview.h"
#include "tcvn3.h"
#include "transformdialogs.h"
#include "uihooks.h"
#include "../../../common/tests/read_only_folder.h"
#include "../shell_test_util.h"
#include "wm_editor.h"
#include "wm_main.h"

namespace qv {
namespace {

using test::kSpatialPoints;

class UnwrittenReport : public test::MainWindowTest {
 protected:
  UnwrittenReport() {
    // The desktop's own boxes, answered below as the user answers them.
    const UiHooks desktop = DesktopUiHooks();
    w_.Hooks().message = desktop.message;
    w_.Hooks().saveQuestion = desktop.saveQuestion;
  }
  // Once the next message box or question is up: keeps its text and presses `button`.
  void AnswerNextBox(QMessageBox::StandardButton button) {
    boxText_.clear();
    auto* timer = new QTimer(&w_);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [this, timer, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      timer->stop();
      timer->deleteLater();
      boxText_ = MessageBoxText(*box);
      box->button(button)->click();
    });
    timer->start();
  }
  std::string View() {
    std::string text;
    EXPECT_TRUE(w_.ViewText(text));
    return text;
  }
  // File > New, once the main window is the active window again.
  void FileNew() {
    ASSERT_TRUE(test::WaitFor([this] { return QApplication::activeWindow() == &w_; },
                              "the main window to be the active window again"));
    w_.mnuFileNew->trigger();
  }

  QString boxText_;
};

TEST_F(UnwrittenReport, NewAsksBeforeDroppingAReportThatCouldNotBeWritten) {
  if (!g_skip.empty()) GTEST_SKIP() << "window manager test skipped: " << g_skip;
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("khoa")));
  const QString data = dir_.path() + QStringLiteral("/khoa/diem.txt");
  const QString tc = dir_.path() + QStringLiteral("/khoa/DIEM.TC");
  {
    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kSpatialPoints);
  }
  w_.Load();
  InstallTransformDialogs(w_);
  ASSERT_TRUE(test::ShowMaximizedActive(w_));
  rec_.fileAnswers = {data};
  w_.mnuFileOpen->trigger();
  ASSERT_EQ(w_.CurrentDataFile(), data.toStdString());

  const test::ReadOnlyFolder locked((dir_.path() + QStringLiteral("/khoa")).toStdString());
  AnswerNextBox(QMessageBox::Ok);
  w_.mnuTinhChuyenToaDoGiuaCacHeQuyChieu->trigger();
  // The box wraps a long line where a blank was.
  const auto unwrapped = [](QString s) { return s.remove(QLatin1Char('\n')).remove(QLatin1Char(' ')); };
  EXPECT_EQ(unwrapped(boxText_),
            unwrapped(QString::fromUtf8("Không ghi được tệp: ") + tc + QString::fromUtf8(" (không có quyền ghi)")));
  const std::string report = View();
  EXPECT_NE(report.find(T("Kết quả tính chuyển tọa độ không gian")), std::string::npos);
  EXPECT_EQ(w_.ShownFile(), tc.toStdString());

  // Hủy keeps the report; Không ghi lets New drop it.
  AnswerNextBox(QMessageBox::Cancel);
  FileNew();
  EXPECT_EQ(boxText_, QString::fromUtf8("Văn bản có thay đổi chưa ghi vào tệp ") + tc +
                          QString::fromUtf8(".\nGhi lại trước khi tạo tệp mới?"));
  EXPECT_EQ(View(), report);
  EXPECT_EQ(w_.ShownFile(), tc.toStdString());

  AnswerNextBox(QMessageBox::Discard);
  FileNew();
  EXPECT_FALSE(boxText_.isEmpty());
  EXPECT_EQ(View(), "");
  EXPECT_EQ(w_.ShownFile(), "");
  EXPECT_FALSE(QFile::exists(tc));
}

}  // namespace
}  // namespace qv
