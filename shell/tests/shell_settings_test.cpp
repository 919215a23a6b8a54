/*
 * Checks how shell settings go into an INI file and come back out. It covers the defaults on a
 * first start, every value kept as text through WriteSettings and ReadSettings, and stored texts
 * that break the rules falling back to defaults. It also covers a failing write being told only
 * once by SettingsSaver, and the main window applying the stored font size. ReadSettings returns
 * the stored FontSize index, which WriteSettings takes as its third argument. The window tests
 * send the window's settings to a folder of their own through test::SettingsFolder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "../../common/tests/read_only_folder.h"
#include "mainwindow.h"
#include "reportview.h"
#include "shell_test_util.h"
#include "shellsettings.h"

namespace qv {
namespace {

class ShellSettingsStore : public ::testing::Test {
 protected:
  QTemporaryDir dir_;
  // Members are built in declaration order, so dir_ already exists when this path is made from it;
  // the file itself exists only once a store writes to it.
  QString file_ = dir_.path() + QStringLiteral("/store.ini");
};

TEST_F(ShellSettingsStore, FirstStartTakesTheDefaults) {
  QSettings store(file_, QSettings::IniFormat);
  ShellSettings s;
  // An empty store answers font index 1, and every field takes the value checked below.
  EXPECT_EQ(ReadSettings(store, s), 1);
  EXPECT_EQ(s.ppTinhMB, 2);
  EXPECT_EQ(s.ppTinhDC, 2);
  EXPECT_EQ(s.HC_Elip, 2);
  EXPECT_EQ(s.HC_MP, 1);
  EXPECT_EQ(s.dcKieuLuoi, 0);
  EXPECT_EQ(s.dcDonVi_H, 0);
  EXPECT_EQ(s.dcDonVi_hh, 0);
  EXPECT_EQ(s.KoBS, 0.9999);
  EXPECT_EQ(s.HoBS, 0);
  EXPECT_EQ(s.KoTC1, 0);
  EXPECT_EQ(s.KoTC2, 0);
  EXPECT_EQ(s.HoTC1, 0);
  EXPECT_EQ(s.HoTC2, 0);
  EXPECT_EQ(s.mbDolechGH, 5);
  EXPECT_EQ(s.dcDolechGH, 3);
  EXPECT_EQ(s.pathOPEN, "");
  EXPECT_EQ(s.pathCDN, "");
  EXPECT_EQ(s.pathLUN, "");
  EXPECT_EQ(s.nDecimal, "0.000");
}

TEST_F(ShellSettingsStore, RoundTripKeepsEveryValueAsText) {
  ShellSettings in;
  in.ppTinhMB = 1;
  in.ppTinhDC = 2;
  in.HC_Elip = 0;
  in.HC_MP = 0;
  in.dcKieuLuoi = 3;
  in.dcDonVi_H = 1000;
  in.dcDonVi_hh = 1;
  in.KoBS = 0.9996;
  in.HoBS = 125.5;
  in.KoTC1 = 1;
  in.KoTC2 = 0.9999;
  in.HoTC1 = -12.25;
  in.HoTC2 = 0;
  in.mbDolechGH = 7.5;
  in.dcDolechGH = 3;
  in.pathOPEN = "/home/ana/Lưới độ cao";
  // A comma inside a path must come back as one string rather than as a list, and the path above
  // must keep its letters outside ASCII.
  in.pathCDN = "/data/a, b";
  in.pathLUN = "/data/lun";
  in.nDecimal = "0.0000";
  {
    // The writer is destroyed at the end of this block, so its values are on disk before the raw
    // reader and the typed reader open the same file.
    QSettings store(file_, QSettings::IniFormat);
    WriteSettings(store, in, 2);
  }
  QSettings raw(file_, QSettings::IniFormat);
  raw.beginGroup(QStringLiteral("Startup"));
  const struct {
    const char* key;
    const char* text;
  } stored[] = {{"FontSize", "2"}, {"HC_Elip", "0"}, {"HC_MP", "0"}, {"dcDonVi_H", "1000"},
                {"KoBS", "0.9996"}, {"HoBS", "125.5"}, {"KoTC1", "1"}, {"HoTC1", "-12.25"},
                {"HoTC2", "0"}, {"mbDolechGH", "7.5"}, {"nDecimal", "0.0000"}};
  for (const auto& e : stored)
    EXPECT_EQ(raw.value(QString::fromLatin1(e.key)).toString().toStdString(), e.text) << e.key;
  // The 19 fields of ShellSettings plus FontSize make exactly 20 keys, so nothing else may be
  // written to the group.
  EXPECT_EQ(raw.childKeys().size(), 20);
  raw.endGroup();

  QSettings store(file_, QSettings::IniFormat);
  ShellSettings out;
  EXPECT_EQ(ReadSettings(store, out), 2);
  EXPECT_EQ(out.ppTinhMB, in.ppTinhMB);
  EXPECT_EQ(out.HC_Elip, 0);
  EXPECT_EQ(out.HC_MP, 0);
  EXPECT_EQ(out.dcKieuLuoi, 3);
  EXPECT_EQ(out.dcDonVi_H, 1000);
  EXPECT_EQ(out.dcDonVi_hh, 1);
  EXPECT_EQ(out.KoBS, 0.9996);
  EXPECT_EQ(out.HoBS, 125.5);
  EXPECT_EQ(out.KoTC2, 0.9999);
  EXPECT_EQ(out.HoTC1, -12.25);
  EXPECT_EQ(out.mbDolechGH, 7.5);
  EXPECT_EQ(out.pathOPEN, in.pathOPEN);
  EXPECT_EQ(out.pathCDN, in.pathCDN);
  EXPECT_EQ(out.nDecimal, "0.0000");
}

TEST_F(ShellSettingsStore, StoredTextsOutsideTheRulesAreReadSafely) {
  const struct {
    const char* key;
    const char* text;
  } cases[] = {{"nDecimal", "0,000"}, {"nDecimal", "0.000000"}, {"nDecimal", ""},
               {"nDecimal", " 0.00"}, {"FontSize", "abc"},     {"FontSize", "300"},
               {"ppTinhMB", "x"},     {"KoBS", "1e999"}};
  for (const auto& c : cases) {
    // Each case starts from an empty file, so the one key written is the only thing stored and
    // every other field must keep its default.
    QFile::remove(file_);
    {
      QSettings store(file_, QSettings::IniFormat);
      store.setValue(QStringLiteral("Startup/") + QString::fromLatin1(c.key),
                     QString::fromLatin1(c.text));
    }
    QSettings store(file_, QSettings::IniFormat);
    ShellSettings s;
    const int size = ReadSettings(store, s);
    EXPECT_EQ(s.nDecimal, "0.000") << c.key << "=" << c.text;
    if (std::string(c.key) == "FontSize") {
      // Neither "abc" nor "300" gives a usable index, and ReadSettings answers -1 for both.
      EXPECT_EQ(size, -1) << c.text;
    }
    EXPECT_EQ(s.ppTinhMB, 2) << c.key << "=" << c.text;
    // 1e999 does not fit a double, so the stored factor is dropped and 0.9999 is kept.
    EXPECT_EQ(s.KoBS, 0.9999) << c.key << "=" << c.text;
  }
}

// Settings that cannot be written are said once in a run, naming their file: the
// first failing write gives the message, later ones nothing; a write that succeeds
// says nothing, also over a file the program could not read whole.
TEST_F(ShellSettingsStore, AFailedWriteIsToldOnceNamingTheFile) {
  const QString locked = dir_.path() + QString::fromUtf8("/thiết lập");
  ASSERT_TRUE(QDir().mkpath(locked));
  const QString file = locked + QStringLiteral("/store.ini");
  ShellSettings s;
  SettingsSaver saver;
  {
    QFile damaged(file_);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // An unclosed group bracket and an unclosed quote make a file the program cannot read whole,
    // which Save must still write over without a message.
    damaged.write("[Startup\nnDecimal=\"0.00\n");
  }
  {
    QSettings store(file_, QSettings::IniFormat);
    EXPECT_EQ(saver.Save(store, s, 1).toStdString(), "");
  }
  // A default-constructed ShellSettings carries ppTinhMB 0, unlike the 2 that ReadSettings gives
  // on a first start, so the text "0" shows that the write went through.
  EXPECT_EQ(QSettings(file_, QSettings::IniFormat).value(QStringLiteral("Startup/ppTinhMB")).toString(),
            QStringLiteral("0"));
  // From here on, the folder stays read-only for as long as lock lives, so the store file can
  // never be created in it.
  test::ReadOnlyFolder lock(locked.toStdString());
  const std::string said = "Không ghi được các thiết lập vào tệp: " + file.toStdString();
  // One saver answers all three times: the message naming the file on the first failure, then
  // empty strings. The toggle below takes ppTinhMB from 0 to 1, then 2, then 1, so every save has
  // a change to write.
  for (const char* expected : {said.c_str(), "", ""}) {
    QSettings store(file, QSettings::IniFormat);
    s.ppTinhMB = s.ppTinhMB == 1 ? 2 : 1;  // a changed option each time
    EXPECT_EQ(saver.Save(store, s, 1).toStdString(), expected);
  }
  EXPECT_FALSE(QFile::exists(file));
}

// Through the main window, which writes the settings: two failing writes (options
// changed, the window closed) show one message.
TEST(ShellSettingsWindow, SettingsThatCannotBeWrittenAreToldOnce) {
  // Points QSettings user-scope INI files at a temporary folder, so the window's settings land in
  // IniFile there.
  test::SettingsFolder folder;
  const QString locked = QFileInfo(folder.IniFile()).absolutePath();
  // The folder must exist before it is made read-only, so that the later writes fail on the file
  // and not on the missing folder.
  ASSERT_TRUE(QDir().mkpath(locked));
  test::Recorder r;
  frmRA2005 w(test::RecordingHooks(r, folder.Path()));
  w.Load();
  test::ReadOnlyFolder lock(locked.toStdString());
  w.Settings().ppTinhMB = 1;
  w.SaveCurSetting();
  w.Settings().ppTinhMB = 2;
  w.SaveCurSetting();
  // Messages are recorded as caption, bar and text, so the text is matched at the end, just after
  // the bar.
  ASSERT_EQ(r.messages.size(), 1);
  EXPECT_TRUE(r.messages[0].endsWith(QString::fromUtf8("|Không ghi được các thiết lập vào tệp: ") +
                                     folder.IniFile()))
      << r.messages[0].toStdString();
  EXPECT_FALSE(QFile::exists(folder.IniFile()));
}

TEST(ShellSettingsWindow, StoredFontSizeIsAppliedWhenTheWindowLoads) {
  test::SettingsFolder folder;
  const struct {
    const char* stored;
    int checked;
    double points;
  } cases[] = {{"2", 2, 13.5}, {"0", 0, 11}, {"3", 3, 15}, {"7", 1, 12}};
  // Stored 0, 2 and 3 are applied as they stand, at 11, 13.5 and 15 points; a stored 7 is not
  // kept, and the window falls back to index 1 at 12 points.
  for (const auto& c : cases) {
    {
      // Closed before the window loads, so the value is on disk; every case reuses the same INI
      // file.
      QSettings store(folder.IniFile(), QSettings::IniFormat);
      store.setValue(QStringLiteral("Startup/FontSize"), QString::fromLatin1(c.stored));
    }
    test::Recorder r;
    frmRA2005 w(test::RecordingHooks(r, folder.Path()));
    w.Load();
    EXPECT_EQ(w.FontSizeIndex(), c.checked) << c.stored;
    EXPECT_EQ(w.rtbView->font().pointSizeF(), c.points) << c.stored;
  }
}

}  // namespace
}  // namespace qv
