// Survey-cycle files and the settlement and displacement tables.
#include "deformation.h"

#include <cmath>
#include <utility>

#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// Every table line ends with a CR LF pair, whatever the platform.
const std::string kCrLf = "\r\n";

// True for an empty line and for one made only of blanks and TABs; data files and group files both
// use this test.
bool IsBlankLine(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Callers pass the 1-based line number, i + 1 for a zero-based index into the lines read.
std::string FileLineMessage(const std::string& path, size_t line, const char* why) {
  return T("Tệp ") + PathForMessage(path) + T(", dòng ") + std::to_string(line) + ": " + T(why);
}

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// With the ties-to-even rule in AlignText, a 61-byte line in 80 columns has 19 spare: 9 rounds up
// to 10 blanks before and 9 after.
std::string Centre(int width, std::string_view text) { return AlignText(2, width, text); }

// Numbers are right-aligned; a number wider than its cell prints as that many asterisks.
std::string Cell(double v, const char* pattern, int width) {
  return AlignText(1, width, FormatNumber(v, pattern));
}

// The first cells of every table row: the running number and the name.
std::string RowStart(size_t i, const std::string& name) {
  std::string row(1, '|');
  row += Centre(3, std::to_string(i));
  row += '|';
  row += AlignText(0, 8, name);
  row += '|';
  return row;
}

}  // namespace

// The value is read as degrees and minutes, d.mm: 45.30 gives 45 × 3600 + 30 × 60 = 163800
// seconds, about 0.79412 rad. Both parts truncate toward zero, so a negative value gives the same
// angle negated.
double DirectionFromDegMin(double v) {
  const double whole = std::trunc(v);
  return ((v - whole) * 100 * 60 + whole * 3600) / kRho;
}

// ---------------------------------------------------------------------------
// Point table and cycle files

int32_t DeformationAnalysis::FindPoint(const std::string& name) const {
  for (size_t j = 1; j < CyclePointNames.size(); ++j) {
    if (CyclePointNames[j] == name) return static_cast<int32_t>(j);
  }
  return 0;
}

// A point gets a direction only from the group file's direction lines; any other name gives no
// value.
std::optional<double> DeformationAnalysis::Direction(const std::string& name) const {
  const auto it = DisplacementDirections.find(name);
  if (it == DisplacementDirections.end()) return std::nullopt;
  return it->second;
}

// Returns the new point's index, size − 1. Cycles 1 to k, the one being read included, must
// already exist in `cycles`.
int32_t DeformationAnalysis::AddPoint(const std::string& name,
                                      std::vector<DeformationCycle>& cycles, int32_t k,
                                      bool coordinates) {
  CyclePointNames.push_back(name);
  const size_t size = CyclePointNames.size();
  // The cycles read so far get the new point as missing; later ones are sized
  // when they are read.
  for (int32_t i = 1; i <= k; ++i) {
    DeformationCycle& c = cycles[static_cast<size_t>(i)];
    c.Values.resize(size, kCycleMissing);
    if (coordinates) c.ValuesY.resize(size, 0.0);
  }
  return static_cast<int32_t>(size) - 1;
}

// FindPoint and AddPoint keep one index per name across all cycles, so the same j addresses this
// point in every cycle. The resize only grows cycle k to the whole table before slot j is written.
void DeformationAnalysis::StoreCycleHeight(int32_t k, const std::string& name, double h) {
  int32_t j = FindPoint(name);
  if (j == 0) j = AddPoint(name, HeightCycles, k, false);
  DeformationCycle& c = HeightCycles[static_cast<size_t>(k)];
  c.Values.resize(CyclePointNames.size(), kCycleMissing);  // a slot not read yet
  c.Values[static_cast<size_t>(j)] = h;
}

void DeformationAnalysis::StoreCycleCoordinate(int32_t k, const std::string& name, double x,
                                               double y) {
  int32_t j = FindPoint(name);
  if (j == 0) j = AddPoint(name, CoordinateCycles, k, true);
  DeformationCycle& c = CoordinateCycles[static_cast<size_t>(k)];
  c.Values.resize(CyclePointNames.size(), kCycleMissing);  // a slot not read yet
  c.ValuesY.resize(CyclePointNames.size(), 0.0);
  c.Values[static_cast<size_t>(j)] = x;
  c.ValuesY[static_cast<size_t>(j)] = y;
}

// Cycle k's earlier contents are dropped whether or not the read succeeds.
bool DeformationAnalysis::ReadHeightCycleFile(int32_t k, const std::string& path,
                                              std::string& message) {
  return ReadCycleFile(false, k, path, message);
}

bool DeformationAnalysis::ReadCoordinateCycleFile(int32_t k, const std::string& path,
                                                  std::string& message) {
  return ReadCycleFile(true, k, path, message);
}

// Resets cycle k, checks the three header lines and every point line, then stores the points. A
// file refused partway leaves cycle k empty and the point table unchanged.
bool DeformationAnalysis::ReadCycleFile(bool coordinates, int32_t k, const std::string& path,
                                        std::string& message) {
  // k must index a cycle that is already sized, which ReadThreeCycles ensures with slots 1 to 3.
  DeformationCycle& c = (coordinates ? CoordinateCycles : HeightCycles)[static_cast<size_t>(k)];
  c = DeformationCycle{};
  // Points named in earlier cycles but absent from this file stay kCycleMissing.
  c.Values.assign(CyclePointNames.size(), kCycleMissing);
  if (coordinates) c.ValuesY.assign(CyclePointNames.size(), 0.0);

  std::vector<std::string> lines;
  ReadRefusal why;
  if (!ReadDataFile(path, lines, why)) {
    message = ReadRefusalMessage(path, why);
    return false;
  }
  if (lines.size() < 3) {
    message = T("Tệp ") + PathForMessage(path) +
              T(" không phải là tệp chu kỳ: thiếu dòng tên chu kỳ, số điểm hoặc ngày đo.");
    return false;
  }
  std::vector<std::string> f;
  // Line 1: the cycle's name is the last word the user added after "Chu kỳ:".
  const int n1 = SplitDataLine(lines[0], f);
  // A coordinate cycle's name is the leading number of that word, reprinted by GeneralNumber. A
  // height cycle keeps the word as written.
  c.Name = coordinates ? GeneralNumber(LeadingValue(f[static_cast<size_t>(n1)]))
                       : f[static_cast<size_t>(n1)];
  // Line 3: the date, day / month / year as its last three fields.
  f.assign(1, std::string());
  // With normalising on, slashes and hyphens become blanks and runs of blanks split once. "d/m/y",
  // "d-m-y" and "d m y" therefore all end in the same three fields.
  const int n3 = SplitFields(lines[2], " /-", f, true);
  // Only the year field is checked to be numeric; the day and month go through LeadingValue as
  // they are.
  if (n3 < 3 || !IsNumeric(f[static_cast<size_t>(n3)])) {
    message = FileLineMessage(path, 3, "thiếu ngày đo dạng ngày/tháng/năm.");
    return false;
  }
  const std::string& day = f[static_cast<size_t>(n3 - 2)];
  const std::string& month = f[static_cast<size_t>(n3 - 1)];
  const std::string& year = f[static_cast<size_t>(n3)];
  // The date is shown with slashes, whatever separators the file used.
  c.DateText = day + "/" + month + "/" + year;
  // Time is a count of months, so cycles a year apart differ by 12. Only differences of Time are
  // used, in the velocities.
  c.Time = LeadingValue(day) / 30 + LeadingValue(month) + 12 * LeadingValue(year);

  // Point lines up to the first empty line.
  const int need = coordinates ? 4 : 3;
  // Read all points first, so a bad line leaves the point table as it was.
  std::vector<std::pair<std::string, std::pair<double, double>>> points;
  std::map<std::string, size_t> lineOf;  // the line that names each point
  for (size_t i = 3; i < lines.size(); ++i) {
    const int n = SplitDataLine(lines[i], f);
    // A blank line splits into one empty field, so it ends the points, as does any line of a
    // single word.
    if (n < 2) break;
    if (n < need) {
      message = FileLineMessage(path, i + 1, coordinates ? "thiếu tọa độ X, Y." : "thiếu độ cao.");
      return false;
    }
    const bool numbers = IsNumeric(f[3]) && (!coordinates || IsNumeric(f[4]));
    if (!numbers) {
      message = FileLineMessage(path, i + 1,
                                coordinates ? "tọa độ không phải là số." : "độ cao không phải là số.");
      return false;
    }
    // Points are matched by name: a second line of one name would silently
    // overwrite the first one's values.
    if (const auto [it, added] = lineOf.emplace(f[2], i + 1); !added) {
      message = T("Tệp ") + PathForMessage(path) + T(", dòng ") + std::to_string(i + 1) +
                T(": điểm ") + f[2] + T(" đã có ở dòng ") + std::to_string(it->second) +
                T("; mỗi điểm chỉ được ghi một lần trong tệp chu kỳ.");
      return false;
    }
    // X comes before Y, matching the X-north order of the coordinates.
    points.push_back({f[2], {LeadingValue(f[3]), coordinates ? LeadingValue(f[4]) : 0.0}});
  }
  // Nothing reaches the point table until every line has passed its checks.
  for (const auto& [name, v] : points) {
    if (coordinates) {
      StoreCycleCoordinate(k, name, v.first, v.second);
    } else {
      StoreCycleHeight(k, name, v.first);
    }
  }
  return true;
}

// `a` becomes the index of the current cycle: 2 with base and current, 3 when a previous-cycle
// file sits between them. It is set even when a read then fails.
bool DeformationAnalysis::ReadThreeCycles(bool coordinates, const TableRunFiles& files,
                                          int32_t& a, std::string& message) {
  // Each run rebuilds the point table from its own files only.
  ClearPointTable();
  if (coordinates) {
    SizeCoordinateCycles(3);
  } else {
    SizeHeightCycles(3);
  }
  const auto read = [&](int32_t k, const std::string& path) {
    return ReadCycleFile(coordinates, k, path, message);
  };
  if (!read(1, files.Base)) return false;
  if (!files.Previous.empty()) {
    a = 3;
    // The && stops at the first failing read, so its message is the one returned.
    return read(2, files.Previous) && read(3, files.Current);
  }
  a = 2;
  return read(2, files.Current);
}

// An edited group text is saved first, trimmed of outer blanks, and the file is then read back, so
// the tables always come from the file on disk.
bool LoadGroupFile(const TableRunFiles& files, std::vector<std::string>& lines,
                   std::string& message) {
  SaveFailure why;
  if (files.GroupTextEdited &&
      !WriteFileAtomic(files.Group, TrimBlanks(files.GroupText), &why)) {
    message = T("Không ghi được tệp: ") + PathForMessage(files.Group) + SaveFailureNote(why);
    return false;
  }
  // Written, the caller is still told of a copy of the file's earlier text that
  // an interrupted save left.
  message = why.notice;
  ReadRefusal refused;
  if (!ReadDataFile(files.Group, lines, refused)) {
    message = ReadRefusalMessage(files.Group, refused);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Settlement table

namespace {

// Velocities are taken over an interval of the month count above 0. Dates a
// day apart across a month's end (31/01 and 01/02) count the same months; a
// difference below a millionth of a month is the count's rounding, not time.
bool GivesVelocity(const DeformationCycle& earlier, const DeformationCycle& later) {
  return later.Time - earlier.Time > 1e-6;
}

// The statistics of one column's values: they start from the first value taken.
struct ColumnStatistics {
  // largest and smallest take the first value whatever its sign, so a column of only negative
  // values still gets a true maximum.
  int count = 0;
  double sum = 0, largest = 0, smallest = 0;
  void Take(double v) {
    if (count == 0 || v > largest) largest = v;
    if (count == 0 || v < smallest) smallest = v;
    ++count;
    sum += v;
  }
  // "Lớn nhất" holds the extreme of larger magnitude.
  void LargerMagnitudeFirst() {
    // With values −5.0 and 2.0, largest −5.0 and smallest 2.0 are swapped in, so the fourth
    // statistic, largest − smallest, gives −7.0.
    if (std::fabs(largest) < std::fabs(smallest)) std::swap(largest, smallest);
  }
};

}  // namespace

void DeformationAnalysis::WriteSettlementTableHeader(int32_t a, std::string& text) {
  // For a = 2, 19 columns are two 9-wide height cells and one bar; for a = 3, 29 are three cells
  // and two bars.
  const int hw = a * 10 - 1;  // heights
  // Each comparison takes a 7-wide settlement, a bar and a 6-wide velocity: 14 for a = 2 and 29
  // with the two comparisons of a = 3.
  const int sw = a * 15 - 16;  // settlements
  const std::string lead = "|   |        |";
  std::string l5 = lead + Centre(9, T("Chu kỳ CS")) + "|";
  if (a == 3) l5 += Centre(9, T("C.kỳ i-1")) + "|";
  l5 += Centre(9, T("C.kỳ tính")) + "|";
  for (int k = 1; k < a; ++k) l5 += Centre(7, "S") + "|" + Centre(6, "V/thg") + "|";

  std::vector<std::string> lines;
  lines.push_back(Repeat('=', l5.size()));
  lines.push_back(lead + Centre(hw, T("Độ cao (m)")) + "|" + Centre(sw, T("Độ lún (mm)")) + "|");
  lines.push_back(T("|STT|Tên điểm|") + Repeat('-', static_cast<size_t>(hw)) + "|" +
                  Repeat('-', static_cast<size_t>(sw)) + "|");
  if (a == 3) {
    lines.push_back(lead + Blanks(9) + "|" + Blanks(9) + "|" + Blanks(9) + "|" +
                    T("So với c.kỳ CS") + "|" + T("So với ckỳ i-1") + "|");
  }
  lines.push_back(l5);
  lines.push_back(Repeat('=', l5.size()));
  // The lines are built unpadded and then each is centred in 80 columns, the same as the rows.
  for (const std::string& l : lines) text += Centre(80, l) + kCrLf;
}

std::string DeformationAnalysis::WriteSettlementTable(int32_t a,
                                                      const std::vector<std::string>& names) const {
  const auto& cy = HeightCycles;
  std::string title = T("Mức so sánh giữa chu kỳ: ") + cy[static_cast<size_t>(a)].Name +
                      T(" so với chu kỳ ") + cy[1].Name;
  if (a == 3) title += ", " + cy[2].Name;
  std::string text = kCrLf + Centre(80, title) + kCrLf;
  WriteSettlementTableHeader(a, text);
  // The row width, 14 + 10a + 15(a − 1), equals a × 25 − 1; the list of names may be empty.
  size_t width = static_cast<size_t>(a) * 25 - 1;

  struct Column {
    ColumnStatistics s, v;
  };
  std::vector<Column> cols(static_cast<size_t>(a));
  // The current cycle is compared with each earlier one: base, and for a = 3 also the previous
  // cycle.
  const DeformationCycle& cur = cy[static_cast<size_t>(a)];
  for (size_t i = 0; i < names.size(); ++i) {
    const int32_t j = FindPoint(names[i]);
    std::string row = RowStart(i + 1, names[i]);
    for (int32_t c = 1; c <= a; ++c) {
      const DeformationCycle& cc = cy[static_cast<size_t>(c)];
      row += (cc.Has(j) ? Cell(cc.Value(j), "0.0000", 9) : Blanks(9)) + "|";
    }
    for (int32_t k = 1; k < a; ++k) {
      const DeformationCycle& base = cy[static_cast<size_t>(k)];
      if (!base.Has(j) || !cur.Has(j)) {
        row += Blanks(7) + "|" + Blanks(6) + "|";
        continue;
      }
      // Heights are in metres and settlements in millimetres: 10.0123 − 10.0150 gives −2.7.
      const double s = (cur.Value(j) - base.Value(j)) * 1000;
      Column& col = cols[static_cast<size_t>(k)];
      col.s.Take(s);
      row += Cell(s, "0.0", 7) + "|";
      if (GivesVelocity(base, cur)) {
        // The velocity is in millimetres per month: −2.7 over a 3-month interval gives −0.9.
        const double v = s / (cur.Time - base.Time + 0.00001);
        col.v.Take(v);
        row += Cell(v, "0.0", 6) + "|";
      } else {
        row += Blanks(6) + "|";
      }
    }
    text += Centre(80, row) + kCrLf;
    width = row.size();
  }

  // Column 0 is never filled; the comparisons use columns 1 to a − 1.
  const bool any = cols[1].s.count > 0 || (a == 3 && cols[2].s.count > 0);
  if (any) {
    text += Centre(80, Repeat('-', width)) + kCrLf;
    for (int32_t k = 1; k < a; ++k) {
      cols[static_cast<size_t>(k)].s.LargerMagnitudeFirst();
      cols[static_cast<size_t>(k)].v.LargerMagnitudeFirst();
    }
    const char* labels[] = {"Trung bình:", "Lớn nhất  :", "Nhỏ nhất  :", "Độ lệch   :"};
    for (int r = 0; r < 4; ++r) {
      // The label spans the running number, the name and the height cells: 3 + 1 + 8 + 1 + 10a − 1
      // = 10a + 12.
      std::string row = std::string(1, '|') + Centre(a * 10 + 12, T(labels[r])) + "|";
      // One statistic of a column's values in its cell; an empty cell without values.
      const auto statistic = [r](const ColumnStatistics& c, int cellWidth) {
        if (c.count == 0) return Blanks(cellWidth);
        // The order of the values matches the labels. The spread is taken after
        // LargerMagnitudeFirst, so it keeps the sign of the larger extreme.
        const double values[] = {c.sum / c.count, c.largest, c.smallest, c.largest - c.smallest};
        return Cell(values[r], "0.0", cellWidth);
      };
      for (int32_t k = 1; k < a; ++k) {
        const Column& col = cols[static_cast<size_t>(k)];
        row += statistic(col.s, 7) + "|" + statistic(col.v, 6) + "|";
      }
      text += Centre(80, row) + kCrLf;
      width = row.size();
    }
  }
  // The closing rule is as wide as the last row written, or as the computed width when there are
  // no rows.
  text += Centre(80, Repeat('=', width)) + kCrLf;
  return text;
}

// ---------------------------------------------------------------------------
// Displacement table

void DeformationAnalysis::WriteDisplacementTableHeader(int32_t width, int32_t a,
                                                       std::string& text) {
  // The header lines are 14 + 48(a − 1) wide, centred in `width`.
  const std::string lead = "|   |        |";
  std::string unit = lead;
  // The angle title: o for degrees, an apostrophe for minutes, a double quote for seconds.
  const std::string angle = "  o  '   \"  ";
  for (int32_t k = 1; k < a; ++k) {
    unit += "Qx(mm)|Qy(mm)|Q (mm)|" + angle + "|Qo(mm)|Qt(mm)|";
  }
  std::vector<std::string> lines;
  if (a == 3) {
    const std::string dashes = lead + Repeat('-', 47) + "|" + Repeat('-', 47) + "|";
    // For a = 3 the header is 110 wide, so the title and lines are centred in 112.
    lines = {Repeat('=', 110),
             lead + T("       Chuyển dịch so với chy kỳ cơ sở         |") +
                 T("        Chuyển dịch so với chu kỳ i-1          |"),
             dashes,
             T("|STT|Tên điểm|  Chuyển dịch hướng trục tọa độ  |CD hướng chọn|") +
                 T("  Chuyển dịch hướng trục tọa độ  |CD hướng chọn|"),
             dashes,
             unit,
             Repeat('=', 110)};
  } else {
    lines = {Repeat('=', 62),
             lead + T("  Chuyển dịch hướng trục tọa độ  |CD hướng chọn|"),
             T("|STT|Tên điểm|") + Repeat('-', 47) + "|",
             unit,
             Repeat('=', 62)};
  }
  for (const std::string& l : lines) text += Centre(width, l) + kCrLf;
}

std::string DeformationAnalysis::WriteDisplacementTable(
    int32_t a, const std::vector<std::string>& names) const {
  // W leaves one column each side of the 110- or 62-wide table.
  const int32_t W = a == 3 ? 112 : 70;
  const auto& cy = CoordinateCycles;
  std::string title = T("Chuyển dịch ngang giữa chu kỳ: ") + cy[static_cast<size_t>(a)].Name +
                      T(" so với chu kỳ ") + cy[1].Name;
  if (a == 3) title += ", " + cy[2].Name;
  std::string text = kCrLf + Centre(W, title) + kCrLf;
  WriteDisplacementTableHeader(W, a, text);
  size_t width = a == 3 ? 110 : 62;

  struct Column {
    int count = 0, directed = 0;
    double qx = 0, qy = 0, q = 0, qo = 0, qt = 0;
  };
  std::vector<Column> cols(static_cast<size_t>(a));
  // Each comparison takes 48 bytes: five 6-wide numbers, a 12-wide angle and six bars.
  const std::string noCells = Blanks(6) + "|" + Blanks(6) + "|" + Blanks(6) + "|" + Blanks(12) +
                              "|" + Blanks(6) + "|" + Blanks(6) + "|";
  const DeformationCycle& cur = cy[static_cast<size_t>(a)];
  for (size_t i = 0; i < names.size(); ++i) {
    const int32_t j = FindPoint(names[i]);
    const std::optional<double> d = Direction(names[i]);
    std::string row = RowStart(i + 1, names[i]);
    for (int32_t k = 1; k < a; ++k) {
      const DeformationCycle& base = cy[static_cast<size_t>(k)];
      if (!base.Has(j) || !cur.Has(j)) {
        row += noCells;
        continue;
      }
      // X and Y are in metres and the shifts in millimetres; q is the length of the shift.
      const double qx = (cur.Value(j) - base.Value(j)) * 1000;
      const double qy = (cur.ValueY(j) - base.ValueY(j)) * 1000;
      const double q = std::sqrt(qx * qx + qy * qy);
      // A point that did not move has no direction of displacement.
      const bool moved = q != 0;
      // With X north the azimuth runs clockwise from north: qx 3, qy 4 gives q 5 and alpha of
      // about 0.9273 rad, printed " 53 07 48.37".
      const double alpha = moved ? IntoTurn(AzimuthOf(qy, qx)) : 0;
      row += Cell(qx, "0.0", 6) + "|" + Cell(qy, "0.0", 6) + "|" + Cell(q, "0.0", 6) + "|" +
             (moved ? AngleToDMS2(" ", alpha) : Blanks(12)) + "|";
      Column& col = cols[static_cast<size_t>(k)];
      if (d) {
        // qo is the shift along the chosen direction and qt the shift across it. A shift along the
        // direction gives qo = q and qt = 0.
        const double qo = moved ? std::cos(alpha - *d) * q : 0;
        const double qt = moved ? std::sin(alpha - *d) * q : 0;
        row += Cell(qo, "0.0", 6) + "|" + Cell(qt, "0.0", 6) + "|";
        ++col.directed;
        col.qo += qo;
        col.qt += qt;
      } else {
        // The dashes fill the two direction cells exactly, 6 each.
        row += "------|------|";
      }
      ++col.count;
      col.qx += qx;
      col.qy += qy;
      col.q += q;
    }
    text += Centre(W, row) + kCrLf;
    width = row.size();
  }

  if (cols[1].count > 0 || (a == 3 && cols[2].count > 0)) {
    text += Centre(W, Repeat('-', width)) + kCrLf;
    std::string row = std::string(1, '|') + Centre(12, T("Trung bình:")) + "|";
    for (int32_t k = 1; k < a; ++k) {
      const Column& col = cols[static_cast<size_t>(k)];
      if (col.count == 0) {
        row += noCells;
        continue;
      }
      const double n = col.count;
      // The direction means divide only by the points that have a direction. With none, both sums
      // are 0 and the divisor 1 prints 0.0.
      const double m = col.directed > 0 ? col.directed : 1;
      // No mean azimuth is given; its cell stays blank.
      row += Cell(col.qx / n, "0.0", 6) + "|" + Cell(col.qy / n, "0.0", 6) + "|" +
             Cell(col.q / n, "0.0", 6) + "|" + Blanks(12) + "|" + Cell(col.qo / m, "0.0", 6) +
             "|" + Cell(col.qt / m, "0.0", 6) + "|";
    }
    text += Centre(W, row) + kCrLf;
    width = row.size();
  }
  text += Centre(W, Repeat('=', width)) + kCrLf;
  return text;
}

// ---------------------------------------------------------------------------
// The runs

namespace {

// The names of a group line; false for an empty or blank line.
bool GroupNames(const std::string& line, std::vector<std::string>& names) {
  // Every field of the line is a point name, the first included.
  if (IsBlankLine(line)) return false;
  std::vector<std::string> f;
  const int n = SplitDataLine(line, f);
  names.assign(f.begin() + 1, f.begin() + 1 + n);
  return true;
}

}  // namespace

// Without a base or a current file nothing is read and no message is shown. The view is replaced
// only after every file has been read.
bool DeformationAnalysis::ComputeSettlementParameters(const TableRunFiles& files,
                                                      ReportSink& view, Host& host) {
  if (files.Base.empty() || files.Current.empty()) return false;
  int32_t a = 2;
  std::string message;
  if (!ReadThreeCycles(false, files, a, message)) {
    host.ShowMessage(message);
    return false;
  }
  // The first table lists every point in the order first met, starting from the base cycle.
  const std::vector<std::string> all(CyclePointNames.begin() + 1, CyclePointNames.end());
  const std::string first = WriteSettlementTable(a, all);
  // Cycles whose interval gives no velocity, said in one message once the
  // tables are shown.
  std::string undated;
  const DeformationCycle& cur = HeightCycles[static_cast<size_t>(a)];
  for (int32_t k = 1; k < a; ++k) {
    const DeformationCycle& earlier = HeightCycles[static_cast<size_t>(k)];
    if (GivesVelocity(earlier, cur)) continue;
    if (!undated.empty()) undated += kCrLf;
    undated += T("Chu kỳ ") + earlier.Name + " (" + earlier.DateText + T(") và chu kỳ ") +
               cur.Name + " (" + cur.DateText +
               T("): khoảng thời gian tính theo tháng (ngày/30 + tháng + 12 x năm) không lớn "
                 "hơn 0, tốc độ lún V/thg giữa hai chu kỳ để trống.");
  }
  std::string groups;
  if (!files.Group.empty()) {
    std::vector<std::string> lines;
    if (!LoadGroupFile(files, lines, message)) {
      host.ShowMessage(message);
      return false;
    }
    if (!message.empty()) host.ShowMessage(message);
    std::vector<std::string> names;
    for (const std::string& line : lines) {
      // Every non-blank line of the group file gives its own table, in file order.
      if (GroupNames(line, names)) groups += WriteSettlementTable(a, names);
    }
  }
  view.SetViewText(first);
  if (!groups.empty()) view.AppendViewText(groups);
  // The interval notice comes after the tables are in the view.
  if (!undated.empty()) host.ShowMessage(undated);
  return true;
}

bool DeformationAnalysis::ComputeDisplacementParameters(const TableRunFiles& files,
                                                        ReportSink& view, Host& host) {
  if (files.Base.empty() || files.Current.empty()) return false;
  int32_t a = 2;
  std::string message;
  if (!ReadThreeCycles(true, files, a, message)) {
    host.ShowMessage(message);
    return false;
  }
  // The table of all points shows no direction: they come from the group file.
  DisplacementDirections.clear();
  const std::vector<std::string> all(CyclePointNames.begin() + 1, CyclePointNames.end());
  const std::string first = WriteDisplacementTable(a, all);
  std::string groups;
  if (!files.Group.empty()) {
    std::vector<std::string> lines;
    if (!LoadGroupFile(files, lines, message)) {
      host.ShowMessage(message);
      return false;
    }
    if (!message.empty()) host.ShowMessage(message);
    // Direction lines up to the first empty line, which is consumed.
    std::vector<std::string> directed;
    std::map<std::string, double> directions;
    // After the loop, i indexes the first line of the name groups.
    size_t i = 0;
    std::vector<std::string> f;
    for (; i < lines.size(); ++i) {
      if (IsBlankLine(lines[i])) {
        ++i;
        break;
      }
      // A direction line is the point name and then its direction in d.mm.
      if (SplitDataLine(lines[i], f) < 2) {
        host.ShowMessage(FileLineMessage(files.Group, i + 1, "thiếu hướng chuyển dịch của điểm."));
        return false;
      }
      // Degrees and minutes, d.mm; a decimal comma or a fraction is no direction.
      const BoxNumber direction = ReadBoxNumber(f[2], {BoxNumberKind::DegreesMinutes});
      if (!direction) {
        host.ShowMessage(BoxNumberRefusal(T("Tệp ") + PathForMessage(files.Group) + T(", dòng ") +
                                              std::to_string(i + 1) + T(", hướng chuyển dịch"),
                                          direction.fault));
        return false;
      }
      directed.push_back(f[1]);
      // A name given twice keeps its last direction but appears in the directed table twice.
      directions[f[1]] = DirectionFromDegMin(direction.value);
    }
    // Directions are set only once every direction line has been read.
    DisplacementDirections = std::move(directions);
    // The points with directions form the first group table; each later non-blank line forms
    // another.
    groups += WriteDisplacementTable(a, directed);
    std::vector<std::string> names;
    for (; i < lines.size(); ++i) {
      if (GroupNames(lines[i], names)) groups += WriteDisplacementTable(a, names);
    }
  }
  view.SetViewText(first);
  if (!groups.empty()) view.AppendViewText(groups);
  return true;
}

}  // namespace qv
