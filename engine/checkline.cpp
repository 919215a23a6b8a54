#include "checkline.h"

#include <cmath>
#include <cstdint>

#include "numtext.h"
#include "resultpath.h"
#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// The value of field i, 0 for a field the line does not hold.
double FieldValue(const std::vector<std::string>& fields, int i) {
  // Element 0 is unused. Field 0 and fields past the end read as 0, so a missing field passes
  // every upper limit.
  if (i < 1 || static_cast<size_t>(i) >= fields.size()) return 0;
  return LeadingValue(fields[static_cast<size_t>(i)]);
}

// Field i is a number written with a minus sign ("-0" too).
bool HasMinusSign(const std::vector<std::string>& fields, int i) {
  if (i < 1 || static_cast<size_t>(i) >= fields.size()) return false;
  const std::string& field = fields[static_cast<size_t>(i)];
  const size_t at = field.find_first_not_of(" \t");
  // Leading blanks and tabs are skipped, and IsNumeric must also hold. For example, "  -0" is
  // true, while "-x" is false.
  return at != std::string::npos && field[at] == '-' && IsNumeric(field);
}

}  // namespace

std::string CheckMessage(std::string_view text) {
  std::string m(kCrLf);
  m += text;
  return m;
}

// Fields that are not numeric pass here, because CheckDataLine reports them. A value equal to the
// bound passes. For example, with bound 1e8, "-2e8" has absolute value 2e8 and gives a message.
std::string CheckBound(const std::vector<std::string>& fields, int count, int k, double bound) {
  if (k < 1 || k > count || static_cast<size_t>(k) >= fields.size()) return {};
  const std::string& field = fields[static_cast<size_t>(k)];
  if (!IsNumeric(field) || std::fabs(LeadingValue(field)) <= bound) return {};
  return CheckMessage(T(" - Phần tử ") + std::to_string(k) + T(": |giá trị| > ") +
                      GeneralNumber(bound));
}

std::string WholeRangeText() {
  return T(" vượt quá giới hạn của số nguyên ") + std::to_string(INT32_MIN) + ".." +
         std::to_string(INT32_MAX);
}

// isfinite rejects NaN and infinities before the floor test. ToInt32 then rejects whole values out
// of range, such as 2147483648.
bool IsWhole32(double v) { return std::isfinite(v) && v == std::floor(v) && ToInt32(v).has_value(); }

std::string CheckWholeField(const std::vector<std::string>& fields, int count, int k) {
  if (k < 1 || k > count || static_cast<size_t>(k) >= fields.size()) return {};
  const std::string& field = fields[static_cast<size_t>(k)];
  if (!IsNumeric(field)) return {};
  const double v = LeadingValue(field);
  if (IsWhole32(v)) return {};
  const std::string prefix = T(" - Phần tử ") + std::to_string(k);
  // The range test comes first. So 3e9 gets the range text, while 2.5 gets the whole-number
  // message.
  if (!ToInt32(v)) return CheckMessage(prefix + " = " + GeneralNumber(v) + WholeRangeText());
  return CheckMessage(prefix + T(" phải là số nguyên"));
}

std::string CheckDataLine(int count, const std::vector<std::string>& fields, int minimum,
                          const LineLimits& limits) {
  std::string out;
  // Only fields the caller actually holds are looked at.
  const int held = fields.empty() ? 0 : static_cast<int>(fields.size()) - 1;
  const int last = count < held ? count : held;

  // A short line is still checked for non-numeric fields and point limits before the return below.
  if (count < minimum) out += CheckMessage(T(" - Nhập thiếu số"));

  for (int i = 1; i <= last; ++i) {
    if (!IsNumeric(fields[static_cast<size_t>(i)])) {
      out += CheckMessage(T(" - Phần tử ") + std::to_string(i) + T(" phải là số"));
    }
  }

  if (limits.PointLimit) {
    // Starts at field 2, so field 1 is never tested against the point total.
    for (int i = 2; i <= last; ++i) {
      const double v = FieldValue(fields, i);
      if (v > *limits.PointLimit) {
        out += CheckMessage(T(" - Sai số hiệu điểm, phần tử ") + std::to_string(i) + " = " +
                            GeneralNumber(v) + T(" > tổng số điểm"));
      }
    }
  }

  // The remaining tests are skipped for a short line, since its missing fields would read as 0.
  if (count < minimum) return out;

  const std::optional<double>* pointLimits[4] = {&limits.Limit1, &limits.Limit2, &limits.Limit3,
                                                 &limits.Limit4};
  for (int k = 1; k <= 4; ++k) {
    const std::optional<double>& limit = *pointLimits[k - 1];
    if (!limit) continue;
    const double v = FieldValue(fields, k);
    if (v > *limit) {
      out += CheckMessage(T(" - Sai số hiệu điểm (") + GeneralNumber(v) + T(" > tổng số điểm)"));
    }
  }

  // With Limit4 set, four point numbers take fields 1 to 4, so degrees, minutes and seconds are
  // fields 5, 6 and 7. Otherwise they are fields 4, 5 and 6.
  const int degreeField = limits.Limit4 ? 5 : 4;
  if (limits.DegreeLimit && FieldValue(fields, degreeField) > *limits.DegreeLimit) {
    out += CheckMessage(T(" - Sai góc (độ > 360)"));
  }
  if (limits.MinuteLimit && FieldValue(fields, degreeField + 1) >= *limits.MinuteLimit) {
    out += CheckMessage(T(" - Sai góc (phút >= ") + GeneralNumber(*limits.MinuteLimit) + ")");
  }
  if (limits.SecondLimit && FieldValue(fields, degreeField + 2) >= *limits.SecondLimit) {
    out += CheckMessage(T(" - Sai góc (giây >= ") + GeneralNumber(*limits.SecondLimit) + ")");
  }
  // Each field of an angle counts up from 0: the jobs add the three with their
  // own signs, so a minus on one of them changes the angle's value. A minus on
  // degrees or minutes written as 0 is lost in that sum ("-0 47 00.92" would be
  // used as +0 47 00.92), so it is below 0 too unless all that follows is 0.
  const auto belowZero = [&](int i) {
    // For "-0 47 00.92", degrees read 0 with a minus sign and the minutes are 47, so this is true.
    // For "-0 0 0", every following field is 0, so it is false.
    const double v = FieldValue(fields, i);
    if (v < 0) return true;
    if (v != 0 || !HasMinusSign(fields, i)) return false;
    for (int j = i + 1; j <= degreeField + 2; ++j)
      if (FieldValue(fields, j) != 0) return true;
    return false;
  };
  if (limits.DegreeLimit && belowZero(degreeField)) {
    out += CheckMessage(T(" - Sai góc (độ < 0)"));
  }
  if (limits.MinuteLimit && belowZero(degreeField + 1)) {
    out += CheckMessage(T(" - Sai góc (phút < 0)"));
  }
  // Seconds are tested by value alone. No field follows them, so a "-0" there loses nothing.
  if (limits.SecondLimit && FieldValue(fields, degreeField + 2) < 0) {
    out += CheckMessage(T(" - Sai góc (giây < 0)"));
  }

  // The point numbers in fields 2 and 3 (and 4 with Limit4) are compared pairwise only when both
  // Limit2 and Limit3 are given. Each equal pair gives its own message.
  if (limits.Limit2 && limits.Limit3) {
    const double f2 = FieldValue(fields, 2);
    const double f3 = FieldValue(fields, 3);
    if (limits.Limit4) {
      const double f4 = FieldValue(fields, 4);
      if (f2 == f4) {
        out += CheckMessage(T(" - Sai số hiệu điểm (trái trùng phải):") + GeneralNumber(f2));
      }
      if (f2 == f3) {
        out += CheckMessage(T(" - Sai số hiệu điểm (trái trùng giữa):") + GeneralNumber(f2));
      }
      if (f3 == f4) {
        out += CheckMessage(T(" - Sai số hiệu điểm (giữa trùng phải):") + GeneralNumber(f3));
      }
    } else if (f2 == f3) {
      out += CheckMessage(T(" - Sai số hiệu điểm (trái trùng phải):") + GeneralNumber(f2));
    }
  }
  return out;
}

std::string CheckCountsLine(int count, const std::vector<std::string>& fields, size_t fileLines,
                            int minimum, int counts) {
  // Called with no limits, so only the count and numeric tests apply.
  std::string msgs = CheckDataLine(count, fields, minimum);
  if (count < minimum) return msgs;
  // CheckWholeField is tried first, so each field gets at most one message. With fileLines 50:
  // "2.5" is refused as a fraction, "-3" as below 0 and "60" as beyond the file.
  for (int i = 1; i <= counts && i <= count; ++i) {
    const std::string& field = fields[static_cast<size_t>(i)];
    if (!IsNumeric(field)) continue;
    const double v = LeadingValue(field);
    const std::string prefix = T(" - Phần tử ") + std::to_string(i);
    if (std::string fraction = CheckWholeField(fields, count, i); !fraction.empty()) {
      msgs += fraction;
    } else if (v < 0) {
      msgs += CheckMessage(prefix + " = " + GeneralNumber(v) + " < 0");
    } else if (v > static_cast<double>(fileLines)) {
      msgs += CheckMessage(prefix + " = " + GeneralNumber(v) + T(" > số dòng của tệp"));
    }
  }
  return msgs;
}

std::string CheckReport::Title() { return T("Kết quả kiểm tra lỗi cú pháp"); }

// Pairs78 yields 78 characters ending in a blank. The other kind yields 42 dashes and 41 blanks,
// 83 characters in all.
std::string CheckReport::RuleText(RuleKind rule) {
  std::string r;
  if (rule == RuleKind::Pairs78) {
    for (int i = 0; i < 39; ++i) r += "- ";
  } else {
    for (int i = 0; i < 42; ++i) {
      if (i > 0) r += ' ';
      r += '-';
    }
  }
  return r;
}

CheckReport::CheckReport(RuleKind rule, bool emptyLineBeforeHeading)
    : rule_(RuleText(rule)), emptyLineBeforeHeading_(emptyLineBeforeHeading) {
  text_ = Title();
  text_ += kCrLf;
  text_ += rule_;
  text_ += kCrLf;
}

// The count becomes 1 whatever was counted before.
int CheckReport::Unreadable(const std::string& path, const ReadRefusal& why) {
  text_ += ReadRefusalMessage(path, why);
  count_ = 1;
  return count_;
}

void CheckReport::Heading(std::string_view text) {
  if (emptyLineBeforeHeading_) text_ += kCrLf;
  Line(text);
}

void CheckReport::Line(std::string_view text) {
  text_ += text;
  text_ += kCrLf;
}

// Each message already begins with CR LF. So "Dòng n:" stands alone, with one message per line
// below it.
void CheckReport::Error(long long lineNumber, std::string_view messages) {
  text_ += T("Dòng ");
  text_ += std::to_string(lineNumber);
  text_ += ':';
  text_ += messages;
  text_ += kCrLf;
  ++count_;
}

int CheckReport::Stop(long long lineNumber, std::string_view messages) {
  Error(lineNumber, messages);
  count_ = 1;
  return count_;
}

int CheckReport::Finish() {
  // A clean report is cut back to its title, dropping the first rule and all headings. It then
  // ends with the rule and a total of 0.
  if (count_ == 0) {
    text_ = Title();
    text_ += kCrLf;
  }
  text_ += rule_;
  text_ += kCrLf;
  text_ += T("Tổng số dòng lỗi cú pháp: ");
  text_ += std::to_string(count_);
  text_ += kCrLf;
  return count_;
}

bool CheckOpeningLine(CheckReport& report, int64_t n, const std::string& line, size_t fileLines,
                      int minimum, int counts, std::string& title,
                      std::vector<std::string>& fields) {
  // Any n other than 1 is treated as the counts line.
  if (n == 1) {
    report.Heading(T("1. Nhập tên lưới"));
    title = line;
    return true;
  }
  report.Heading(T("2. Nhập tham số lưới"));
  const int count = SplitDataLine(line, fields);
  const std::string msgs = CheckCountsLine(count, fields, fileLines, minimum, counts);
  // `fields` keeps the split counts line for the caller.
  if (msgs.empty()) return true;
  report.Stop(n, msgs);
  return false;
}

}  // namespace qv
