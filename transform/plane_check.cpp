/*
 * Checks a plane-transformation point file for syntax errors and writes the check report.
 * CheckPlaneTransformFile reads the file; if the read is refused, it returns 1 with a report
 * holding the refusal message. Otherwise it passes the lines to CheckPlaneTransformLines, which
 * reads them strictly in order: the common-point count, its point lines, the count of points to
 * transform, their point lines, then the method's minimum. A bad first count, or a file that ends
 * inside a point block, stops the check at once. On success the report is rebuilt from the start
 * with both counts.
 */
#include "plane_check.h"

#include <cmath>
#include <optional>

#include "checkline.h"
#include "jobinput.h"
#include "numtext.h"
#include "plane_common.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

namespace {

const std::string kCrLf = "\r\n";

std::string Title() { return T("Kết quả kiểm tra lỗi cú pháp"); }

// 47 "-" with one blank between each two.
std::string DottedRule() {
  // One "-" followed by 46 " -" pairs, which gives 47 dashes in 93 characters.
  std::string rule = "-";
  for (int i = 1; i < 47; ++i) rule += " -";
  return rule;
}

// Has no colon: callers append either ": ..." or ", phần tử F".
std::string LineLabel(size_t line) { return T("Dòng ") + std::to_string(line); }

// The count right-aligned in 3 characters, as in the CellR cells.
std::string CountText(int32_t count) { return AlignText(1, 3, std::to_string(count)); }

const char* MinimumMessage(int32_t minimum) {
  switch (minimum) {
    case kPlaneHelmert:
      return "Phương pháp Helmert cần tối thiểu 2 điểm trùng!";
    case kPlaneAffine1:
      return "Phương pháp Affine 1 cần tối thiểu 3 điểm trùng!";
    case kPlaneAffine2:
      return "Phương pháp Affine 2 cần tối thiểu 6 điểm trùng!";
    case kPlaneAffine3:
      return "Phương pháp Affine 3 cần tối thiểu 10 điểm trùng!";
    default:
      // Any other code returns null, and the minimum test is then skipped.
      return nullptr;
  }
}

}  // namespace

int32_t CheckPlaneTransformFile(std::string& report, int32_t minimum, const std::string& dataFile) {
  std::vector<std::string> lines;
  if (ReadRefusal why; !ReadDataFile(dataFile, lines, why)) {
    report = Title() + kCrLf + DottedRule() + kCrLf + ReadRefusalMessage(dataFile, why);
    return 1;
  }
  return CheckPlaneTransformLines(report, minimum, lines);
}

int32_t CheckPlaneTransformLines(std::string& report, int32_t minimum,
                                 const std::vector<std::string>& lines) {
  report = Title() + kCrLf + DottedRule() + kCrLf;
  int32_t errors = 0;
  size_t L = 0;  // lines read so far
  std::vector<std::string> fields;

  // Starts at 0 rather than empty, so an empty file reads as a count of 0 and gets the "= 0"
  // message, not the range message.
  std::optional<int16_t> n16 = 0;
  if (!lines.empty()) {
    L = 1;
    n16 = ReadCount16(lines[0]);
  }
  // Tested before the range: "3.5" is refused here even though ReadCount16 would round it to 4.
  // Every later line position depends on this count, so the check stops.
  if (!lines.empty() && CountNotWhole(lines[0])) {
    report += LineLabel(1) + CountFractionMessage() + kCrLf;
    return 1;
  }
  if (!n16) {
    report += T("Dòng 1: số điểm trùng vượt quá giới hạn -32768..32767 !") + kCrLf;
    return 1;
  }
  const int32_t n = *n16;
  if (n == 0) {
    report += T("Dòng 1: số điểm trùng = 0 !") + kCrLf;
    return 1;
  }

  // A block of point lines; false when the file ends before its last line.
  // `weightField` is the field of a weight, which cannot be negative (0: none).
  auto points = [&](int32_t count, int minFields, int weightField, const std::string& missing) {
    // A count of 0 or below reads no lines. A line with too few fields is reported, and its fields
    // are still checked; each bad field adds one to errors.
    for (int32_t k = 1; k <= count; ++k) {
      // L + 1 names the first missing line: with n = 3 and only 3 lines in the file, the report
      // says "Dòng 4".
      if (L >= lines.size()) {
        report += LineLabel(L + 1) + missing + kCrLf;
        ++errors;
        return false;
      }
      // L advances here, so LineLabel(L) below names the line just split.
      const int found = SplitDataLine(lines[L++], fields);
      if (found < minFields) {
        report += LineLabel(L) + T(": nhập thiếu số !") + kCrLf;
        ++errors;
      }
      // Fields 1 and 2 (number and name) are not checked.
      for (int f = 3; f <= found; ++f) {
        const std::string_view field = FieldAt(fields, found, f);
        if (!IsNumeric(field)) {
          report += LineLabel(L) + T(", phần tử ") + std::to_string(f) + T(": phải là số!") + kCrLf;
          ++errors;
        } else if (std::fabs(LeadingValue(field)) > kCoordinateBound) {
          // A coordinate beyond any point on the Earth's surface.
          report += LineLabel(L) + T(", phần tử ") + std::to_string(f) + T(": |giá trị| > ") +
                    GeneralNumber(kCoordinateBound) + "!" + kCrLf;
          ++errors;
        } else if (f == weightField && LeadingValue(field) < 0) {
          report += LineLabel(L) + T(", phần tử ") + std::to_string(f) + NegativeWeightMessage() +
                    kCrLf;
          ++errors;
        }
      }
    }
    return true;
  };

  // Common points need 6 fields, with the weight in field 7. If the file ends early, the remaining
  // checks and the summary are skipped.
  if (!points(n, 6, 7, T(": nhập thiếu điểm trùng!"))) return errors;

  // The count of points to transform: its line, or the line that should hold it.
  std::optional<int16_t> m16 = 0;
  // If the file ended after the common points, the missing count is reported on the line after
  // them, and m16 stays 0 so the "= 0" message is given.
  size_t countLine = L + 1;
  bool mNotWhole = false;
  if (L < lines.size()) {
    m16 = ReadCount16(lines[L]);
    mNotWhole = CountNotWhole(lines[L++]);
    countLine = L;
  }
  int32_t m = 0;
  if (mNotWhole) {
    // Reported; its lines are still checked as the count's leading number,
    // rounded, reads them.
    m = m16.value_or(0);
    report += LineLabel(countLine) + CountFractionMessage() + kCrLf;
    ++errors;
  } else if (!m16) {
    report += LineLabel(countLine) +
              T(": số điểm cần tính chuyển vượt quá giới hạn -32768..32767 !") + kCrLf;
    ++errors;
  } else {
    m = *m16;
    if (m == 0) {
      report += LineLabel(countLine) + T(": số điểm cần tính chuyển = 0 !") + kCrLf;
      ++errors;
    }
  }
  // Points to transform need 4 fields (no name x y) and carry no weight.
  if (!points(m, 4, 0, T(": nhập thiếu điểm cần tính chuyển!"))) return errors;

  const char* minimumMessage = MinimumMessage(minimum);
  // For example, Affine 2 with n = 5 adds one error.
  if (minimumMessage && n < minimum) {
    report += T("Số điểm song trùng :         ") + CountText(n) + kCrLf + T(minimumMessage) + kCrLf;
    ++errors;
  }

  if (errors > 0) {
    report += DottedRule() + kCrLf + T("Tổng số dòng lỗi cú pháp: ") + std::to_string(errors);
    return errors;
  }
  // The success report replaces everything built so far.
  report = Title() + kCrLf + DottedRule() + kCrLf + T("Số điểm song trùng :         ") +
           CountText(n) + kCrLf + T("Số điểm cần tính chuyển:") + CountText(m) + kCrLf +
           DottedRule() + kCrLf + T("Tổng số dòng lỗi cú pháp: ") + "0";
  return 0;
}

}  // namespace qv
