/*
 * Loads and stores the shell's settings in a per-user INI store through QSettings, every value
 * kept as text under the "Startup" group. ReadSettings first gives some mirrors their first-start
 * values, then reads each key and falls back to the value passed with it when the key is missing
 * or not numeric. WriteSettings writes the same keys back and syncs the file at once.
 * SettingsSaver wraps WriteSettings so that a store that cannot be written is reported only once
 * per run.
 */
#include "shellsettings.h"

#include <QSettings>
#include <QString>

#include "numtext.h"

namespace qv {

namespace {

constexpr const char* kOrganisation = "Quorvil 3.0";
constexpr const char* kApplication = "Quorvil 3.0";
constexpr const char* kGroup = "Startup";

std::string ReadText(QSettings& store, const char* key, const std::string& fallback) {
  const QVariant v = store.value(QString::fromLatin1(key));
  // Only a key absent from the store gives the fallback; a stored empty string is returned as it
  // was read.
  if (!v.isValid()) return fallback;
  return v.toString().toStdString();
}

// A value the program did not write (not a number) keeps the mirror's value.
void ReadInt(QSettings& store, const char* key, int32_t& mirror, int32_t fallback) {
  // The fallback goes in as text, so a missing key parses back to it: with "ppTinhMB" absent the
  // text is "2" and the mirror becomes 2. Text that ToInt32 rejects also leaves the fallback.
  const std::string text = ReadText(store, key, std::to_string(fallback));
  mirror = fallback;
  if (!IsNumeric(text)) return;
  if (const auto v = ToInt32(LeadingValue(text))) mirror = *v;
}

void ReadReal(QSettings& store, const char* key, double& mirror, double fallback) {
  const std::string text = ReadText(store, key, GeneralNumber(fallback));
  // Numeric text is taken through LeadingValue; anything else gives the fallback.
  mirror = IsNumeric(text) ? LeadingValue(text) : fallback;
}

void WriteText(QSettings& store, const char* key, const std::string& text) {
  store.setValue(QString::fromLatin1(key), QString::fromStdString(text));
}

}  // namespace

std::unique_ptr<QSettings> OpenSettingsStore() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QString::fromLatin1(kOrganisation),
                                     QString::fromLatin1(kApplication));
}

int ReadSettings(QSettings& store, ShellSettings& s) {
  // Mirrors whose first-start value is not zero.
  s.HC_MP = 1;
  s.KoBS = 0.9999;
  s.HoBS = 0;
  s.HC_Elip = 2;

  store.beginGroup(QString::fromLatin1(kGroup));
  int fontSize = -1;
  // A missing key reads as "1", a valid size, so it returns 1. Only a non-numeric value, or one
  // outside 0..255 such as "300", returns -1.
  const std::string sizeText = ReadText(store, "FontSize", "1");
  if (IsNumeric(sizeText)) {
    const auto v = ToInt32(LeadingValue(sizeText));
    if (v && *v >= 0 && *v <= 255) fontSize = *v;
  }
  ReadInt(store, "ppTinhMB", s.ppTinhMB, 2);
  ReadInt(store, "ppTinhDC", s.ppTinhDC, 2);
  ReadInt(store, "HC_Elip", s.HC_Elip, s.HC_Elip);
  ReadInt(store, "HC_MP", s.HC_MP, s.HC_MP);
  ReadInt(store, "dcKieuLuoi", s.dcKieuLuoi, s.dcKieuLuoi);
  ReadInt(store, "dcDonVi_H", s.dcDonVi_H, s.dcDonVi_H);
  ReadInt(store, "dcDonVi_hh", s.dcDonVi_hh, s.dcDonVi_hh);
  ReadReal(store, "KoBS", s.KoBS, s.KoBS);
  ReadReal(store, "HoBS", s.HoBS, s.HoBS);
  ReadReal(store, "KoTC1", s.KoTC1, s.KoTC1);
  ReadReal(store, "KoTC2", s.KoTC2, s.KoTC2);
  ReadReal(store, "HoTC1", s.HoTC1, s.HoTC1);
  ReadReal(store, "HoTC2", s.HoTC2, s.HoTC2);
  ReadReal(store, "mbDolechGH", s.mbDolechGH, 5);
  ReadReal(store, "dcDolechGH", s.dcDolechGH, 3);
  s.pathOPEN = ReadText(store, "pathOPEN", s.pathOPEN);
  s.pathCDN = ReadText(store, "pathCDN", s.pathCDN);
  s.pathLUN = ReadText(store, "pathLUN", s.pathLUN);
  // The fallback "0.000" passes through ValidNDecimal just as stored text does.
  s.nDecimal = ValidNDecimal(ReadText(store, "nDecimal", "0.000"));
  store.endGroup();
  return fontSize;
}

bool WriteSettings(QSettings& store, const ShellSettings& s, int fontSize) {
  store.beginGroup(QString::fromLatin1(kGroup));
  // A negative size skips the key, so the stored size stays as it was.
  if (fontSize >= 0) WriteText(store, "FontSize", std::to_string(fontSize));
  WriteText(store, "ppTinhMB", std::to_string(s.ppTinhMB));
  WriteText(store, "ppTinhDC", std::to_string(s.ppTinhDC));
  WriteText(store, "HC_Elip", std::to_string(s.HC_Elip));
  WriteText(store, "HC_MP", std::to_string(s.HC_MP));
  WriteText(store, "dcKieuLuoi", std::to_string(s.dcKieuLuoi));
  WriteText(store, "dcDonVi_H", std::to_string(s.dcDonVi_H));
  WriteText(store, "dcDonVi_hh", std::to_string(s.dcDonVi_hh));
  WriteText(store, "KoBS", GeneralNumber(s.KoBS));
  WriteText(store, "HoBS", GeneralNumber(s.HoBS));
  WriteText(store, "KoTC1", GeneralNumber(s.KoTC1));
  WriteText(store, "KoTC2", GeneralNumber(s.KoTC2));
  WriteText(store, "HoTC1", GeneralNumber(s.HoTC1));
  WriteText(store, "HoTC2", GeneralNumber(s.HoTC2));
  WriteText(store, "mbDolechGH", GeneralNumber(s.mbDolechGH));
  WriteText(store, "dcDolechGH", GeneralNumber(s.dcDolechGH));
  WriteText(store, "pathOPEN", s.pathOPEN);
  WriteText(store, "pathCDN", s.pathCDN);
  WriteText(store, "pathLUN", s.pathLUN);
  WriteText(store, "nDecimal", s.nDecimal);
  store.endGroup();
  // sync flushes to the file now, so status() below reports the outcome of this write.
  store.sync();
  // Only a failed write: a file that was read with a format error is still written.
  return store.status() != QSettings::AccessError;
}

QString SettingsSaver::Save(QSettings& store, const ShellSettings& s, int fontSize) {
  // told_ turns true only at the first failure, so every later failure returns an empty string, as
  // a success does.
  if (WriteSettings(store, s, fontSize) || told_) return {};
  told_ = true;
  return QString::fromUtf8("Không ghi được các thiết lập vào tệp: ") + store.fileName();
}

}  // namespace qv
