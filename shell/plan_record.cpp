#include "plan_record.h"


#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// A line split at runs of blanks and TABs; fields 1..count, missing fields empty.
class Fields {
 public:
  explicit Fields(const std::string& line) {
    f_.assign(1, std::string());
    count_ = SplitFields(line, " \t", f_, true);
  }
  int Count() const { return count_; }
  const std::string& operator[](int i) const {
    static const std::string empty;
    return i >= 1 && i <= count_ ? f_[static_cast<size_t>(i)] : empty;
  }

 private:
  std::vector<std::string> f_;
  int count_ = 0;
};

double Real(const std::string& t) { return LeadingValue(t); }

// The first field from `first` on whose number does not fit a double (1e400),
// or the empty text. Such a value would be saved as "Inf" and read back as 0:
// the reader refuses the file instead.
std::string Overflowing(const std::string& line, int first) {
  const Fields f(line);
  for (int i = first; i <= f.Count(); ++i) {
    if (!std::isfinite(LeadingValue(f[i]))) return f[i];
  }
  return {};
}

std::string OverflowMessage(size_t index, const std::string& field) {
  return T("Dòng ") + std::to_string(index + 1) + T(": số ") + field +
         T(" vượt quá giới hạn của số thực.");
}
// A field read as a whole number; one that does not fit 32 bits reads 0 (the
// syntax check reports it).
int32_t Whole(const std::string& t) { return LeadingWhole(t).value_or(0); }

// A datum flag as the jobs read it: only a value of exactly 0 keeps the point
// out of the datum, so a flag such as 0.4 must not round to 0 here.
int32_t DatumFlag(const std::string& t) {
  const double v = LeadingValue(t);
  if (v == 0) return 0;
  const int32_t w = ToInt32(v).value_or(1);
  return w == 0 ? 1 : w;
}

std::string MinutesText(int32_t value, const std::string& read) {
  const std::string t = WholeText(value, read);
  return t == read ? t + " " : FormatNumber(value, "00 ");
}

// One row of each table from its split line; the plain and the lenient loader
// differ only in how they find where a table ends.
KnownPointRow ReadKnown(const Fields& f) {
  KnownPointRow k;
  k.Number = Whole(f[1]);
  k.X = Real(f[2]);
  k.Y = Real(f[3]);
  k.Read = {f[1], f[2], f[3]};
  k.DatumFlag = f.Count() > 3 ? DatumFlag(f[4]) : 1;
  return k;
}

PointNameRow ReadPointName(const Fields& f) {
  PointNameRow p;
  p.Name = Name8(f[1]);
  if (f.Count() > 1) {
    p.Height = Real(f[2]);
    p.HeightRead = f[2];
  }
  return p;
}

AngleRow ReadAngle(const Fields& f) {
  AngleRow a;
  a.Left = Whole(f[2]);
  a.Station = Whole(f[3]);
  a.Right = Whole(f[4]);
  a.Deg = Whole(f[5]);
  a.Min = Whole(f[6]);
  a.Sec = Real(f[7]);
  a.Sigma = f.Count() > 7 ? Real(f[8]) : 0;
  a.Read = {f[2], f[3], f[4], f[5], f[6], f[7], f.Count() > 7 ? f[8] : std::string()};
  return a;
}

DistanceRow ReadDistance(const Fields& f) {
  DistanceRow d;
  d.From = Whole(f[2]);
  d.To = Whole(f[3]);
  d.Length = Real(f[4]);
  d.Sigma = f.Count() > 4 ? Real(f[5]) : 0;
  d.Read = {f[2], f[3], f[4], f.Count() > 4 ? f[5] : std::string()};
  return d;
}

AzimuthRow ReadAzimuth(const Fields& f) {
  AzimuthRow z;
  z.From = Whole(f[2]);
  z.To = Whole(f[3]);
  z.Deg = Whole(f[4]);
  z.Min = Whole(f[5]);
  z.Sec = Real(f[6]);
  z.Sigma = f.Count() > 6 ? Real(f[7]) : 0;
  z.Read = {f[2], f[3], f[4], f[5], f[6], f.Count() > 6 ? f[7] : std::string()};
  return z;
}

}  // namespace

std::string Name8(std::string_view name) {
  std::string n(name.substr(0, std::min<size_t>(name.size(), 8)));
  n.resize(8, ' ');
  return n;
}

std::string WholeText(int32_t value, const std::string& read) {
  // Only a text whose value is the whole number itself: one with a fraction
  // would be read back rounded.
  if (!read.empty() && IsNumeric(read) && LeadingValue(read) == value) return read;
  return std::to_string(value);
}

std::string RealText(double value, const std::string& read, std::string_view format) {
  if (!read.empty() && IsNumeric(read) && LeadingValue(read) == value) return read;
  return FormatNumber(value, format);
}

std::string PlanRecordText(const PlanNetworkRecord& rec, const std::string& nDecimal) {
  const std::string fmt = ValidNDecimal(nDecimal);
  const auto& a = rec.AccuracyRead;
  // The counts follow the rows, so the file always holds what its counts say.
  const auto count = [](size_t n) { return std::to_string(n); };
  const int64_t newPoints = static_cast<int64_t>(rec.Points.size()) -
                            static_cast<int64_t>(rec.Known.size());
  std::string out;
  out.reserve(64 * (rec.Points.size() + rec.Angles.size() + rec.Distances.size() + 8));
  const auto line = [&out](const std::string& l) {
    out += l;
    out += "\r\n";
  };
  line(rec.NetName);
  line(count(rec.Angles.size()) + " " + count(rec.Distances.size()) + " " +
       count(rec.Azimuths.size()) + " " + std::to_string(newPoints) + " " + count(rec.Known.size()));
  line(RealText(rec.SigmaAngle, a[0], "") + " " + RealText(rec.DistA, a[1], "") + " " +
       RealText(rec.DistB, a[2], "") + " " + RealText(rec.GridSpacing, a[3], "") + " " +
       WholeText(rec.DiagramScale, a[4]));
  for (const KnownPointRow& k : rec.Known) {
    std::string l = WholeText(k.Number, k.Read[0]) + " " + RealText(k.X, k.Read[1], fmt) + " " +
                    RealText(k.Y, k.Read[2], fmt);
    if (k.DatumFlag == 0) l += "   0";
    line(l);
  }
  for (const PointNameRow& p : rec.Points) {
    std::string l = Name8(p.Name);
    // A height below 0 is a height too (a point below the datum): only 0 is none.
    if (p.Height != 0) l.append("   ").append(RealText(p.Height, p.HeightRead, "0.0"));
    line(l);
  }
  int64_t i = 0;
  for (const AngleRow& r : rec.Angles) {
    std::string l = FormatNumber(static_cast<double>(++i), "0  ") + WholeText(r.Left, r.Read[0]) +
                    " " + WholeText(r.Station, r.Read[1]) + " " + WholeText(r.Right, r.Read[2]) +
                    " " + WholeText(r.Deg, r.Read[3]) + " " + MinutesText(r.Min, r.Read[4]) +
                    RealText(r.Sec, r.Read[5], "00.00");
    if (r.Sigma > 0) l.append(1, ' ').append(RealText(r.Sigma, r.Read[6], ""));
    line(l);
  }
  i = 0;
  for (const DistanceRow& r : rec.Distances) {
    std::string l = FormatNumber(static_cast<double>(++i), "0  ") + WholeText(r.From, r.Read[0]) +
                    " " + WholeText(r.To, r.Read[1]) + " " + RealText(r.Length, r.Read[2], fmt);
    if (r.Sigma > 0) l.append(1, ' ').append(RealText(r.Sigma, r.Read[3], ""));
    line(l);
  }
  i = 0;
  for (const AzimuthRow& r : rec.Azimuths) {
    std::string l = FormatNumber(static_cast<double>(++i), "0  ") + WholeText(r.From, r.Read[0]) +
                    " " + WholeText(r.To, r.Read[1]) + " " + WholeText(r.Deg, r.Read[2]) + " " +
                    MinutesText(r.Min, r.Read[3]) + RealText(r.Sec, r.Read[4], "00.00");
    if (r.Sigma > 0) l.append(1, ' ').append(RealText(r.Sigma, r.Read[5], ""));
    line(l);
  }
  for (const std::string& r : rec.RouteLines) line(r);
  return out;
}

std::string UnwritableRecord(const PlanNetworkRecord& rec) {
  const auto lineBreak = [](const std::string& t) { return t.find_first_of("\r\n") != std::string::npos; };
  const auto control = [](unsigned char b) { return b < 0x20 || b == 0x7F; };
  if (lineBreak(rec.NetName)) return T("Tên lưới có dấu xuống dòng.");
  for (size_t i = 0; i < rec.Points.size(); ++i) {
    const PointNameRow& p = rec.Points[i];
    // The name as its line holds it: one word after any leading blanks, or
    // nothing at all for a point with no name and no height.
    const std::string name = Name8(p.Name);
    const size_t begin = name.find_first_not_of(' ');
    const std::string number = std::to_string(i + 1);
    if (begin == std::string::npos) {
      if (p.Height != 0) return T("Điểm số ") + number + T(" có độ cao nhưng chưa có tên.");
      continue;
    }
    const size_t end = name.find_last_not_of(' ') + 1;
    for (size_t k = begin; k < end; ++k) {
      const auto b = static_cast<unsigned char>(name[k]);
      if (b == ' ' || control(b))
        return T("Tên điểm số ") + number + T(" có dấu cách, dấu TAB hay ký tự điều khiển.");
    }
  }
  for (size_t i = 0; i < rec.RouteLines.size(); ++i)
    if (lineBreak(rec.RouteLines[i]))
      return T("Dòng điều kiện kiểm tra ") + std::to_string(i + 1) + T(" có dấu xuống dòng.");
  return {};
}

bool SaveFileQorv_BS(const PlanNetworkRecord& rec, const std::string& file,
                     const std::string& nDecimal, std::string& message) {
  message.clear();
  if (std::string why = UnwritableRecord(rec); !why.empty()) {
    message = why + "\n" + T("Không ghi được tệp: ") + PathForMessage(file);
    return false;
  }
  SaveFailure why;
  if (file.empty() || !WriteFileAtomic(file, PlanRecordText(rec, nDecimal), &why)) {
    message = T("Không ghi được tệp: ") + PathForMessage(file) + SaveFailureNote(why);
    return false;
  }
  // Told with the success: a copy of the earlier text an interrupted save left.
  message = why.notice;
  return true;
}

bool LoadFileQorv_BS(PlanNetworkRecord& rec, const std::string& file, std::string& message) {
  message.clear();
  std::vector<std::string> lines;
  ReadRefusal why;
  if (file.empty()) {
    message = T("Không đọc được tệp: ");
    return false;
  }
  if (!ReadDataFile(file, lines, why)) {
    message = ReadRefusalMessage(file, why);
    return false;
  }
  return PlanRecordFromLines(rec, lines, message);
}

bool PlanRecordFromLines(PlanNetworkRecord& rec, const std::vector<std::string>& lines, std::string& message) {
  message.clear();
  const auto fail = [&message](const std::string& why) {
    message = why;
    return false;
  };
  if (lines.size() < 3)
    return fail(T("Tệp chỉ có ") + std::to_string(lines.size()) +
                T(" dòng: thiếu dòng tham số lưới hoặc dòng độ chính xác."));

  PlanNetworkRecord r = rec;  // the diagram scale survives a line 3 without it
  r.NetName = lines[0];
  if (std::string big = Overflowing(lines[1], 1); !big.empty())
    return fail(OverflowMessage(1, big));

  // The counts size every table: each must be a whole number of at least 0,
  // and together they must not place a section beyond the end of the file.
  const Fields counts(lines[1]);
  std::optional<int32_t> c[5];
  for (int k = 0; k < 5; ++k) c[k] = LeadingWhole(counts[k + 1]);
  const std::optional<int32_t> points = ToInt32(Real(counts[4]) + c[4].value_or(0));
  bool usable = counts.Count() >= 5 && points && *points >= 0;
  for (const auto& v : c) usable = usable && v && *v >= 0;
  if (usable) usable = *points >= *c[4];
  if (!usable) return fail(T("Dòng 2: các số lượng của lưới không dùng được."));
  r.NumAngles = *c[0];
  r.NumDistances = *c[1];
  r.NumAzimuths = *c[2];
  r.NumKnown = *c[4];
  r.NumPoints = *points;
  const int64_t needed = 3 + int64_t{r.NumKnown} + r.NumPoints + r.NumAngles + r.NumDistances +
                         r.NumAzimuths;
  if (static_cast<int64_t>(lines.size()) < needed)
    return fail(T("Tệp chỉ có ") + std::to_string(lines.size()) + T(" dòng, ít hơn ") +
                std::to_string(needed) + T(" dòng mà dòng 2 khai báo."));

  // Every number the record holds, names excepted and check routes kept as text.
  for (size_t i = 2; i < static_cast<size_t>(needed); ++i) {
    const bool nameLine = i >= 3 + static_cast<size_t>(r.NumKnown) &&
                          i < 3 + static_cast<size_t>(r.NumKnown) + static_cast<size_t>(r.NumPoints);
    if (std::string big = Overflowing(lines[i], nameLine ? 2 : 1); !big.empty())
      return fail(OverflowMessage(i, big));
  }

  const Fields acc(lines[2]);
  r.SigmaAngle = Real(acc[1]);
  r.DistA = Real(acc[2]);
  r.DistB = Real(acc[3]);
  r.GridSpacing = Real(acc[4]);
  for (int k = 0; k < 4; ++k) r.AccuracyRead[static_cast<size_t>(k)] = acc[k + 1];
  if (acc.Count() > 4) {
    r.DiagramScale = Whole(acc[5]);
    r.AccuracyRead[4] = acc[5];
  }
  if (r.DiagramScale == 0) r.DiagramScale = 10000;

  size_t at = 3;
  r.Known.assign(static_cast<size_t>(r.NumKnown), KnownPointRow());
  for (KnownPointRow& k : r.Known) k = ReadKnown(Fields(lines[at++]));
  r.Points.assign(static_cast<size_t>(r.NumPoints), PointNameRow());
  for (PointNameRow& p : r.Points) p = ReadPointName(Fields(lines[at++]));
  r.Angles.assign(static_cast<size_t>(r.NumAngles), AngleRow());
  for (AngleRow& a : r.Angles) a = ReadAngle(Fields(lines[at++]));
  r.Distances.assign(static_cast<size_t>(r.NumDistances), DistanceRow());
  for (DistanceRow& d : r.Distances) d = ReadDistance(Fields(lines[at++]));
  r.Azimuths.assign(static_cast<size_t>(r.NumAzimuths), AzimuthRow());
  for (AzimuthRow& z : r.Azimuths) z = ReadAzimuth(Fields(lines[at++]));
  r.RouteLines.clear();
  for (; at < lines.size(); ++at)
    if (lines[at].size() >= 3) r.RouteLines.push_back(lines[at]);
  r.NumRouteLines = static_cast<int32_t>(r.RouteLines.size());
  rec = std::move(r);
  return true;
}

bool LoadFileQorv_BS_Auto(PlanNetworkRecord& rec, const std::string& file) {
  std::vector<std::string> lines;
  ReadRefusal why;
  if (file.empty() || !ReadDataFile(file, lines, why)) return false;
  PlanNetworkRecord r;
  const auto failed = [&rec] {
    rec.Clear();
    return false;
  };
  if (lines.size() < 3) return failed();
  r.NetName = lines[0];
  if (!Overflowing(lines[2], 1).empty()) return failed();
  const Fields acc(lines[2]);
  if (acc.Count() < 4) return failed();
  const auto number = [](const std::string& t) { return IsNumeric(t) ? LeadingValue(t) : 0.0; };
  r.SigmaAngle = number(acc[1]);
  r.DistA = number(acc[2]);
  r.DistB = number(acc[3]);
  r.GridSpacing = number(acc[4]);
  r.DiagramScale = acc.Count() > 4 ? ToInt32(number(acc[5])).value_or(0) : 0;
  if (r.DiagramScale <= 0) r.DiagramScale = 10000;

  constexpr int kMaxSectionLines = 99999;
  size_t at = 3;
  bool overflow = false;
  // Reads lines of the section while `belongs` holds; false when the file ends
  // inside the section.
  const auto section = [&](auto belongs, auto take) {
    for (int n = 0; n < kMaxSectionLines; ++n) {
      if (at >= lines.size()) return false;
      const Fields f(lines[at]);
      if (!belongs(f.Count())) return true;
      if (!Overflowing(lines[at], 2).empty()) {
        overflow = true;
        return false;
      }
      take(f);
      ++at;
    }
    return true;
  };
  const bool points =
      section([](int n) { return n >= 3; },
              [&](const Fields& f) { r.Known.push_back(ReadKnown(f)); }) &&
      section([](int n) { return n <= 3; },
              [&](const Fields& f) { r.Points.push_back(ReadPointName(f)); });
  if (!points) return failed();
  section([](int n) { return n >= 7; }, [&](const Fields& f) { r.Angles.push_back(ReadAngle(f)); });
  section([](int n) { return n == 4 || n == 5; },
          [&](const Fields& f) { r.Distances.push_back(ReadDistance(f)); });
  section([](int n) { return n >= 6; },
          [&](const Fields& f) { r.Azimuths.push_back(ReadAzimuth(f)); });
  if (overflow) return failed();
  for (; at < lines.size(); ++at)
    if (lines[at].size() > 2) r.RouteLines.push_back(lines[at]);

  r.NumKnown = static_cast<int32_t>(r.Known.size());
  r.NumPoints = static_cast<int32_t>(r.Points.size());
  r.NumAngles = static_cast<int32_t>(r.Angles.size());
  r.NumDistances = static_cast<int32_t>(r.Distances.size());
  r.NumAzimuths = static_cast<int32_t>(r.Azimuths.size());
  r.NumRouteLines = static_cast<int32_t>(r.RouteLines.size());
  rec = std::move(r);
  return true;
}

}  // namespace qv
