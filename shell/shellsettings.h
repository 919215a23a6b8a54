// The twenty user settings kept between runs: organisation and application
// "Quorvil 3.0", group "Startup", one text value per key. While the program
// runs each setting but the font size lives in a mirror of the same name.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QSettings;

namespace qv {

struct ShellSettings {
  int32_t ppTinhMB = 0;    // adjustment method of horizontal networks: 1 free, 2 constrained
  int32_t ppTinhDC = 0;    // the same for levelling networks
  int32_t HC_Elip = 0;     // distance reduction for the ellipsoid height: 0, 1, 2
  int32_t HC_MP = 0;       // reduction to the projection plane: 0 off, 1 on
  int32_t dcKieuLuoi = 0;  // levelling network kind 1..3, 0 while never chosen
  int32_t dcDonVi_H = 0;   // divisor of given heights: 1 or 1000, 0 while never chosen
  int32_t dcDonVi_hh = 0;  // divisor of height differences: 1 or 1000, 0 while never chosen
  double KoBS = 0;         // scale factor of the horizontal network's reference system
  double HoBS = 0;         // projection-surface height of the horizontal network, metres
  double KoTC1 = 0, KoTC2 = 0;  // scale factors of zones 1 and 2 of the zone transformation
  double HoTC1 = 0, HoTC2 = 0;  // projection-surface heights of those zones, metres
  double mbDolechGH = 0;   // deviation limit of datum points, horizontal networks, mm
  double dcDolechGH = 0;   // deviation limit of datum points, levelling networks, mm
  std::string pathOPEN;    // folder of the last data file opened or saved under a new name
  std::string pathCDN;     // last folder of horizontal-displacement cycle files
  std::string pathLUN;     // last folder of settlement cycle files
  std::string nDecimal;    // number format "0.0" .. "0.00000"
};

// The per-user store (INI file in the user's configuration folder).
std::unique_ptr<QSettings> OpenSettingsStore();

// Reads every key into the mirrors, a missing key taking its first-start value.
// Returns the stored font-size index as read (0..255); -1 when it is no number
// or out of that range (the view then keeps its initial size).
int ReadSettings(QSettings& store, ShellSettings& s);

// Writes all keys in their fixed order; `fontSize` < 0 (no size item checked)
// leaves the FontSize key as it is. False when the store's file could not be
// written.
bool WriteSettings(QSettings& store, const ShellSettings& s, int fontSize);

// Writes the settings (WriteSettings) for one run of the program and tells the user
// once when they could not be kept: options changed in a run whose settings file
// cannot be written are otherwise lost without a word at the next start.
class SettingsSaver {
 public:
  // The message to show: that the settings could not be saved, naming the store's
  // file, at the first write that fails; empty for a write that succeeds and for
  // every later failure.
  QString Save(QSettings& store, const ShellSettings& s, int fontSize);

 private:
  bool told_ = false;
};

}  // namespace qv
