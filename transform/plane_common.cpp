/*
 * Helpers shared by the transformation jobs. They read point-file fields and counts, build
 * fixed-width text, and frame reports through CentredReport, which collects CR LF lines. They also
 * handle failures through the host and compute the unit-weight error. ReadCount16 and
 * CountNotWhole split a count line the same way, so both see the same first field; the checks call
 * CountNotWhole to refuse what ReadCount16 would silently round.
 */
#include "plane_common.h"

#include <algorithm>
#include <cmath>

#include "apptitle.h"
#include "jobinput.h"
#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

std::string_view FieldAt(const std::vector<std::string>& fields, int count, int k) {
  // Fields count from 1, so fields[0] is never returned. A k past the count or the vector gives an
  // empty view, which FieldNumber reads as 0.
  if (k < 1 || k > count || static_cast<size_t>(k) >= fields.size()) return {};
  return fields[static_cast<size_t>(k)];
}

double FieldNumber(const std::vector<std::string>& fields, int count, int k) {
  return LeadingValue(FieldAt(fields, count, k));
}

int SplitAtBlanks(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  return SplitFields(line, " ", fields);
}

std::optional<int16_t> ReadCount16(std::string_view line) {
  std::vector<std::string> fields;
  const int count = SplitAtBlanks(line, fields);
  const std::optional<int32_t> v = ToInt32(FieldNumber(fields, count, 1));
  // For example, 40000 converts to int32 but is refused here as outside 16 bits.
  if (!v || *v < INT16_MIN || *v > INT16_MAX) return std::nullopt;
  return static_cast<int16_t>(*v);
}

bool CountNotWhole(std::string_view line) {
  std::vector<std::string> fields;
  const int count = SplitAtBlanks(line, fields);
  // Count lines are split at blanks only: a TAB beside the count is no part of it.
  std::string_view field = FieldAt(fields, count, 1);
  while (!field.empty() && field.front() == '\t') field.remove_prefix(1);
  while (!field.empty() && field.back() == '\t') field.remove_suffix(1);
  if (field.empty()) return false;
  const double v = LeadingValue(field);
  // An infinite value is left to ReadCount16, which reports it as out of range.
  if (!std::isfinite(v)) return false;
  // "3abc" has the leading value 3 but is not numeric, so it is refused; "3.5" is numeric but not
  // whole.
  return !IsNumeric(field) || v != std::floor(v);
}

std::string CountFractionMessage() { return T(", phần tử 1: phải là số nguyên!"); }

std::string FixedPointName(std::string_view name) {
  // "ABCDEFGHIJ" becomes "ABCDEFGH"; "P7" is padded with 6 blanks.
  std::string fixed(name.substr(0, 8));
  fixed.resize(8, ' ');
  return fixed;
}

std::string Repeat(char c, int count) {
  // A count of zero or below gives an empty text instead of a huge size_t length.
  return count > 0 ? std::string(static_cast<size_t>(count), c) : std::string();
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text.append(part);
  return text;
}

void CentredReport::Centred(std::string_view text) { Raw(AlignText(2, width_, text)); }

void CentredReport::Raw(std::string_view text) {
  text_.append(text);
  // Every line ends in CR LF, including the marker's TAB line and the empty lines, which bypass
  // centring.
  text_.append("\r\n");
}

namespace {
// 1 + 7 + 1 + 12 + 1 + 20 + 1 = 43: the three cells and their four bars.
constexpr int kParameterTableWidth = 43;
}  // namespace

void ParameterTableHead(CentredReport& rep) {
  rep.Marker();
  rep.Centred(T("Bảng 2 - Kết quả các tham số tính chuyển"));
  rep.Centred(Repeat('-', 40));
  rep.Centred(Repeat('=', kParameterTableWidth));
  rep.Centred(Join(
      {"|", CellC(7, "STT"), "|", CellC(12, T("Tham số")), "|", CellC(20, T("Giá trị")), "|"}));
  rep.Centred(Repeat('=', kParameterTableWidth));
}

void ParameterTableFoot(CentredReport& rep, double sigma) {
  rep.Centred(Repeat('=', kParameterTableWidth));
  rep.Centred(T("Sai số trung phương trọng số đơn vị: ") + FormatNumber(sigma, "0.0000"));
}

void ReportClosing(CentredReport& rep) {
  rep.Centred(T("Ngày . . . tháng . . . năm . . ."));
  rep.Centred(T("*** Tính theo chương trình ") + std::string(AppTitle) + " ***");
  rep.Centred(Repeat('-', 54));
}

std::string CoordinateWhat(std::string_view axis, bool newSystem, std::string_view point,
                           int table) {
  std::string what = T("tọa độ ") + std::string(axis) +
                     (newSystem ? T(" trong hệ mới của ") : T(" trong hệ cũ của "));
  const std::string_view name = TrimBlanks(point);
  // A name that is empty after trimming refers to the centroid.
  what += name.empty() ? T("trọng tâm") : T("điểm ") + std::string(name);
  return what + T(", bảng ") + std::to_string(table);
}

TransformJobResult FailTransform(Host& host, std::string message) {
  host.ShowMessage(message);
  TransformJobResult r;
  r.Message = std::move(message);
  return r;
}

TransformJobResult RunOnDataFile(const std::string& dataFile, Host& host, JobClock& clock,
                                 const TransformLinesJob& job) {
  // Read before the file, so the job's elapsed time includes reading it.
  const double start = clock.MonotonicSeconds();
  std::vector<std::string> lines;
  if (ReadRefusal why; !ReadDataFile(dataFile, lines, why))
    return FailTransform(host, ReadRefusalMessage(dataFile, why));
  return job(lines, start);
}

double UnitWeightError(double pvv, int perPoint, const std::vector<double>& weights, int n,
                       int u) {
  int64_t observations = 0;
  // Points of weight 0 or below add nothing. For example, with perPoint 2, four points one of them
  // weight 0, and u = 4: r = 6, and the result is sqrt(pvv / 2).
  for (int k = 1; k <= n && static_cast<size_t>(k) < weights.size(); ++k)
    if (weights[static_cast<size_t>(k)] > 0) observations += perPoint;
  // Stops a division by zero, or the root of a negative number, when r does not exceed u.
  if (observations <= u) return 0;
  return std::sqrt(std::max(pvv, 0.0) / static_cast<double>(observations - u));
}

std::string NegativeWeightMessage() { return T(": trọng số không được âm!"); }

std::string UndeterminedParametersMessage() {
  return T(
      "Các điểm trùng không xác định được các tham số tính chuyển (các điểm trùng nhau, "
      "thẳng hàng hoặc trọng số bằng 0). Không tính chuyển được.");
}

std::string DataFileChangedMessage() {
  return T(
      "Tệp số liệu không còn đúng như khi kiểm tra lỗi: hãy kiểm tra lại tệp trước khi tính "
      "chuyển.");
}

std::string NotFiniteResultMessage(std::string_view what) {
  return T("Kết quả tính không phải là số hữu hạn (tràn số): ") + std::string(what) +
         T(". Không tính chuyển được; hãy kiểm tra lại số liệu.");
}

}  // namespace qv
