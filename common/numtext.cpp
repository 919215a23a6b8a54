/*
 * Parses, checks and formats numbers as text without the process locale. Reading scans a number's
 * extent with ScanNumber and converts it with ValueOf; LeadingValue and IsNumeric build on that,
 * and ReadBoxNumber tests the value against a BoxNumberRule, with BoxNumberRefusal producing the
 * message for a fault. Writing goes through ToDecimal15, whose 15 significant digits FormatNumber
 * rounds to a pattern that ParsePattern splits. GeneralNumber trims those digits to the shortest
 * form. NumberCell reparses the pattern to retry with fewer decimals when a cell is too narrow.
 */
#include "numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tcvn3.h"
#include "textroutines.h"

namespace qv {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The extent of a number at text[i..]: sign, mantissa with at most one ".", exponent
// only when digits follow the "e". `end` is where the number stops; false when the
// mantissa holds no digit.
struct NumberSpan {
  // npos when the number has no sign; ValueOf reads the sign from here and applies it only after
  // conversion.
  size_t signPos = std::string_view::npos;
  size_t mantissaBegin = 0, mantissaEnd = 0;
  size_t exponentBegin = 0, exponentEnd = 0;  // the exponent's sign and digits
  size_t end = 0;
};

// Digits before and after the "." count together, so ".5" and "5." scan but "." alone does not. An
// "e" without digits after its optional sign stays outside the number: "3e+" ends at the "e".
bool ScanNumber(std::string_view text, size_t i, NumberSpan& span) {
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) span.signPos = i++;
  span.mantissaBegin = i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  span.mantissaEnd = i;
  // An empty exponent range (begin == end) means no exponent to ValueOf and OrderOfMagnitude.
  span.exponentBegin = span.exponentEnd = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      span.exponentBegin = i + 1;
      span.exponentEnd = j;
      i = j;
    }
  }
  span.end = i;
  return true;
}

// Decimal order of magnitude of a number whose conversion went out of range: positive
// means it overflowed, otherwise it underflowed.
long long OrderOfMagnitude(std::string_view text, const NumberSpan& span) {
  std::string_view mantissa = text.substr(span.mantissaBegin, span.mantissaEnd - span.mantissaBegin);
  const size_t point = mantissa.find('.');
  const size_t intDigits = point == std::string_view::npos ? mantissa.size() : point;
  long long order = 0;
  bool found = false;
  for (size_t k = 0; k < mantissa.size(); ++k) {
    if (mantissa[k] == '.' || mantissa[k] == '0') continue;
    order = k < intDigits ? static_cast<long long>(intDigits - 1 - k)
                          : -static_cast<long long>(k - intDigits);
    found = true;
    break;
  }
  if (!found) return 0;
  long long exponent = 0;
  bool negExp = false;
  for (size_t k = span.exponentBegin; k < span.exponentEnd; ++k) {
    if (text[k] == '-') negExp = true;
    else if (IsDigit(text[k]) && exponent < 1000000000LL) exponent = exponent * 10 + (text[k] - '0');
  }
  return order + (negExp ? -exponent : exponent);
}

// The text is rebuilt without the sign; the sign is applied at the end so that "-1e400" gives
// -infinity and "-1e-400" gives -0, which InRange checks with signbit.
double ValueOf(std::string_view text, const NumberSpan& span) {
  std::string number;
  number.reserve(span.end - span.mantissaBegin + 2);
  const bool negative = span.signPos != std::string_view::npos && text[span.signPos] == '-';
  number.append(text.substr(span.mantissaBegin, span.mantissaEnd - span.mantissaBegin));
  if (span.exponentEnd > span.exponentBegin) {
    number += 'e';
    std::string_view exponent = text.substr(span.exponentBegin, span.exponentEnd - span.exponentBegin);
    if (exponent[0] == '+') exponent.remove_prefix(1);
    number.append(exponent);
  }
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                      std::chars_format::general);
  // On out_of_range from_chars leaves `value` unset, so the direction is decided from the decimal
  // order instead.
  if (result.ec == std::errc::result_out_of_range)
    value = OrderOfMagnitude(text, span) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  else if (result.ec != std::errc())
    value = 0;
  return negative ? -value : value;
}

// A finite value's 15 significant digits and the power of ten of the first one.
struct Decimal15 {
  std::string digits;  // 15 digits, the first not 0 unless the value is 0
  int exponent = 0;
};

// Scientific form with 14 decimals gives 15 significant digits: 1234.5 becomes
// "1.23450000000000e+03", digits "123450000000000", exponent 3. Callers pass a finite,
// non-negative magnitude.
Decimal15 ToDecimal15(double magnitude) {
  char buf[64];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
  std::string_view s(buf, static_cast<size_t>(result.ptr - buf));  // d.dddddddddddddde[+-]xx
  Decimal15 d;
  const size_t e = s.find('e');
  for (size_t k = 0; k < e; ++k)
    if (IsDigit(s[k])) d.digits += s[k];
  // The exponent's "+" is skipped because from_chars for integers does not accept it.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), d.exponent);
  return d;
}

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Inf" : "Inf";
}

}  // namespace

double LeadingValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  NumberSpan span;
  // Anything after the number is ignored: "12abc" gives 12.
  if (!ScanNumber(text, i, span)) return 0;
  return ValueOf(text, span);
}

bool IsNumeric(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && text[b] == ' ') ++b;
  size_t e = text.size();
  while (e > b && text[e - 1] == ' ') --e;
  NumberSpan span;
  if (!ScanNumber(text, b, span) || span.end != e) return false;
  // A text whose value does not fit a double is no number either.
  return std::isfinite(ValueOf(text, span));
}

// Halves go to the even neighbour: 2.5 stays 2, 3.5 becomes 4, and -2.5 (floor -3, odd) becomes
// -2. The range test follows rounding, so 2147483647.5 rounds to 2147483648 and gives nullopt.
std::optional<int32_t> ToInt32(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  double r = std::floor(v);
  const double fraction = v - r;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

std::optional<int32_t> LeadingWhole(std::string_view text) { return ToInt32(LeadingValue(text)); }

namespace {

constexpr double kInt32Min = -2147483648.0, kInt32Max = 2147483647.0;

// The rule's range, narrowed to 32 bits for a whole number.
BoxNumberRule EffectiveRange(BoxNumberRule rule) {
  if (rule.kind != BoxNumberKind::Whole) return rule;
  if (rule.min <= kInt32Min) rule.min = kInt32Min, rule.minExcluded = false;
  if (rule.max >= kInt32Max) rule.max = kInt32Max, rule.maxExcluded = false;
  return rule;
}

// 0 always passes the minMagnitude test, so only notZero or the range refuses it: with
// minMagnitude 1e-38, 1e-40 is refused and 0 is not.
bool InRange(double v, const BoxNumberRule& r) {
  if (v < r.min || (r.minExcluded && v == r.min)) return false;
  if (v > r.max || (r.maxExcluded && v == r.max)) return false;
  if (r.min == 0 && std::signbit(v)) return false;  // "-0" where nothing below 0 goes
  if (v != 0 && std::fabs(v) < r.minMagnitude) return false;
  return !(r.notZero && v == 0);
}

// "từ 0 đến 256", "lớn hơn 0 và không lớn hơn 1000", "khác 0".
std::string RangeText(const BoxNumberRule& r) {
  const bool low = std::isfinite(r.min), high = std::isfinite(r.max);
  std::string t;
  const auto add = [&t](const std::string& part) { t += (t.empty() ? "" : T(" và ")) + part; };
  if (low && high && !r.minExcluded && !r.maxExcluded) {
    add(T("từ ") + GeneralNumber(r.min) + T(" đến ") + GeneralNumber(r.max));
  } else {
    if (low) add(T(r.minExcluded ? "lớn hơn " : "không nhỏ hơn ") + GeneralNumber(r.min));
    if (high) add(T(r.maxExcluded ? "nhỏ hơn " : "không lớn hơn ") + GeneralNumber(r.max));
  }
  // "khác 0" is added only when no end already keeps 0 out and no minMagnitude clause will speak
  // of 0: with min 0 excluded, "lớn hơn 0" already says it.
  if (r.notZero && r.minMagnitude <= 0 && !(r.min > 0 || (r.min == 0 && r.minExcluded)) &&
      !(r.max < 0 || (r.max == 0 && r.maxExcluded)))
    add(T("khác 0"));
  if (r.minMagnitude > 0) {
    const bool zeroTaken = !r.notZero && r.min <= 0 && !(r.min == 0 && r.minExcluded) && r.max >= 0;
    add(T(zeroTaken ? "bằng 0 hoặc có trị tuyệt đối không nhỏ hơn " : "có trị tuyệt đối không nhỏ hơn ") +
        GeneralNumber(r.minMagnitude));
  }
  return t;
}

}  // namespace

// Checks run in order (blank, number, kind, range, decimals) and the first fault found is
// reported. A rejected value is returned as 0.
BoxNumber ReadBoxNumber(std::string_view text, BoxNumberRule rule) {
  BoxNumber r;
  if (text.find_first_not_of(' ') == std::string_view::npos) {
    if (rule.mayBeEmpty)
      r.empty = true;
    else
      r.fault = BoxNumberFault::NotNumber;
    return r;
  }
  if (!IsNumeric(text)) {
    r.fault = BoxNumberFault::NotNumber;
    return r;
  }
  r.value = LeadingValue(text);
  switch (rule.kind) {
    case BoxNumberKind::Real:
      break;
    case BoxNumberKind::Whole:
      // Only the fraction is checked here: 1e20 passes as whole and then fails the 32-bit range as
      // TooLarge.
      if (r.value != std::trunc(r.value)) r.fault = BoxNumberFault::NotWhole;
      break;
    case BoxNumberKind::DegreesMinutes: {
      // The fraction times 100 is the minutes; a hair below 60 is what 4.6 or
      // 12.6 leave after their binary rounding, and they mean 60 minutes.
      const double magnitude = std::fabs(r.value);
      if ((magnitude - std::trunc(magnitude)) * 100 >= 60 - 1e-9) r.fault = BoxNumberFault::Minutes;
      break;
    }
  }
  // The rule's own range is tried before the 32-bit one, so a value beyond the rule is OutOfRange
  // and only one beyond 32 bits alone is TooLarge.
  if (r.fault == BoxNumberFault::None) {
    if (!InRange(r.value, rule))
      r.fault = BoxNumberFault::OutOfRange;
    else if (!InRange(r.value, EffectiveRange(rule)))
      r.fault = BoxNumberFault::TooLarge;
  }
  // Example decimals 2: 1.005 scales to 100.4999..., far from 100, so TooFine; 0.07 scales to
  // 7.000000000000001, within the relative tolerance, so it passes.
  if (r.fault == BoxNumberFault::None && rule.decimals >= 0) {
    // The value's own decimals, not the text's: "2.50" keeps one. What binary
    // rounding leaves of a decimal that fits is no decimal of its own.
    const double scaled = r.value * std::pow(10.0, rule.decimals);
    if (std::fabs(scaled - std::nearbyint(scaled)) > 1e-9 * std::max(1.0, std::fabs(scaled)))
      r.fault = BoxNumberFault::TooFine;
  }
  if (r.fault != BoxNumberFault::None) r.value = 0;
  return r;
}

std::string BoxNumberRefusal(std::string_view what, BoxNumberFault fault, const BoxNumberRule& rule) {
  std::string m(what);
  const std::string kind = T(rule.kind == BoxNumberKind::Whole ? "cần một số nguyên " : "cần một số ");
  switch (fault) {
    // No fault gives an empty message; NotNumber leaves the switch for the generic message below.
    case BoxNumberFault::None:
      return {};
    case BoxNumberFault::NotWhole:
      return m + T(": cần một số nguyên, không có phần thập phân.");
    case BoxNumberFault::TooLarge:
      return m + T(": số quá lớn, ") + kind + RangeText(EffectiveRange(rule)) + ".";
    case BoxNumberFault::OutOfRange:
      return m + ": " + kind + RangeText(EffectiveRange(rule)) + ".";
    case BoxNumberFault::TooFine:
      return m + T(": cần một số có nhiều nhất ") + std::to_string(std::max(rule.decimals, 0)) +
             T(" chữ số sau dấu chấm \".\".");
    case BoxNumberFault::Minutes:
      return m + T(": cần độ và phút dạng độ.phút, số phút (hai chữ số sau dấu chấm) nhỏ hơn 60.");
    case BoxNumberFault::NotNumber:
      break;
  }
  return m + T(": cần một số, dùng dấu chấm \".\" làm dấu thập phân.");
}

namespace {

// A number pattern: optional literal prefix, '0's (minimum integer digits),
// optional "." and '0's (decimals), literal suffix.
struct Pattern {
  std::string_view prefix, suffix;
  int minInt = 0, decimals = 0;
  bool point = false;
};

// Example "00.00 ": prefix empty, minInt 2, point, decimals 2, suffix " ". Zeros after a non-zero
// literal belong to the suffix: "0.0x0" has decimals 1 and suffix "x0".
Pattern ParsePattern(std::string_view pattern) {
  Pattern p;
  size_t i = 0;
  while (i < pattern.size() && pattern[i] != '0' && pattern[i] != '.') ++i;
  p.prefix = pattern.substr(0, i);
  while (i < pattern.size() && pattern[i] == '0') ++i, ++p.minInt;
  p.point = i < pattern.size() && pattern[i] == '.';
  if (p.point) {
    ++i;
    while (i < pattern.size() && pattern[i] == '0') ++i, ++p.decimals;
  }
  p.suffix = pattern.substr(i);
  return p;
}

}  // namespace

std::string FormatNumber(double v, std::string_view pattern) {
  if (pattern.empty()) return GeneralNumber(v);
  if (!std::isfinite(v)) return NonFiniteText(v);

  const Pattern parsed = ParsePattern(pattern);
  const std::string_view prefix = parsed.prefix, suffix = parsed.suffix;
  const int minInt = parsed.minInt, decimals = parsed.decimals;
  const bool point = parsed.point;

  // Round the 15-digit decimal form half away from zero at the wanted decimals.
  const Decimal15 dec = ToDecimal15(std::fabs(v));
  std::string kept;  // digits, the first at 10^top, the last at 10^-decimals
  int top = dec.exponent;
  const long long keep = static_cast<long long>(dec.exponent) + 1 + decimals;
  // With keep below 0 nothing is kept and the value formats as zero: 0.0004 with "0.00" has keep
  // -1. With keep 0 the first digit can still round up: 0.006 becomes 0.01.
  if (keep >= static_cast<long long>(dec.digits.size())) {
    kept = dec.digits;
  } else if (keep >= 0) {
    kept = dec.digits.substr(0, static_cast<size_t>(keep));
    if (dec.digits[static_cast<size_t>(keep)] >= '5') {
      size_t k = kept.size();
      while (k > 0 && kept[k - 1] == '9') kept[--k] = '0';
      if (k > 0) {
        ++kept[k - 1];
      } else {
        kept.insert(kept.begin(), '1');
        ++top;
      }
    }
  }
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  if (zero) kept.clear();

  std::string out(prefix);
  if (v < 0 && !zero) out += '-';
  // Powers outside the kept digits read as '0', giving the leading zeros minInt asks for and
  // trailing zeros after short digits.
  const auto digitAt = [&](int power) -> char {
    const long long index = static_cast<long long>(top) - power;
    return index >= 0 && index < static_cast<long long>(kept.size()) ? kept[static_cast<size_t>(index)]
                                                                     : '0';
  };
  // With minInt 0, 0.5 formats with ".0" as ".5"; with "0.0" as "0.5".
  const int highest = std::max(kept.empty() ? -1 : top, minInt - 1);
  for (int p = highest; p >= 0; --p) out += digitAt(p);
  if (point) out += '.';
  for (int p = -1; p >= -decimals; --p) out += digitAt(p);
  out.append(suffix);
  return out;
}

std::string NumberCell(int mode, int width, double v, std::string_view pattern, CellFit* fit) {
  if (fit) *fit = CellFit::Whole;
  const size_t room = width > 0 ? static_cast<size_t>(width) : 0;
  std::string text = FormatNumber(v, pattern);
  if (text.size() > room && std::isfinite(v) && !pattern.empty()) {
    // Fewer decimals, each time rounding the value itself (never the text
    // already rounded); the literal characters stay, as they belong to the
    // column's layout.
    const Pattern p = ParsePattern(pattern);
    // Example width 5, 123.456 with "0.000": "123.456" is 7, "123.46" is 6, "123.5" fits and the
    // loop stops.
    for (int d = p.decimals - 1; d >= 0 && text.size() > room; --d) {
      std::string shorter(p.prefix);
      // Without decimals at least one "0" stays, so the pattern never becomes empty, which would
      // switch to GeneralNumber.
      shorter.append(static_cast<size_t>(d == 0 ? std::max(p.minInt, 1) : p.minInt), '0');
      if (d > 0) {
        shorter += '.';
        shorter.append(static_cast<size_t>(d), '0');
      }
      shorter.append(p.suffix);
      text = FormatNumber(v, shorter);
      if (fit && text.size() <= room) *fit = CellFit::FewerDecimals;
    }
  }
  // A text still too wide goes to AlignText as it is; only `fit` records Stars.
  if (text.size() > room && fit) *fit = CellFit::Stars;
  return AlignText(mode, width, text);
}

// Only an exact match is taken: " 0.00" with a blank becomes "0.000".
std::string ValidNDecimal(std::string_view nDecimal) {
  static constexpr std::string_view kFormats[] = {"0.0", "0.00", "0.000", "0.0000", "0.00000"};
  for (std::string_view f : kFormats)
    if (nDecimal == f) return std::string(f);
  return "0.000";
}

std::string GeneralNumber(double v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  if (v == 0) return "0";
  Decimal15 dec = ToDecimal15(std::fabs(v));
  // Never npos, as v is not 0 and the first digit is then not 0.
  const size_t last = dec.digits.find_last_not_of('0');
  dec.digits.resize(last + 1);
  const int n = static_cast<int>(dec.digits.size());

  std::string out = v < 0 ? "-" : "";
  const int e = dec.exponent;
  // Examples: 7.5 gives "7.5"; 1200 gives digits "12" padded to "1200"; 0.00012 (exponent -4)
  // gives "0.00012".
  if (e >= -15 && e < 15) {
    if (e < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-e - 1), '0');
      out += dec.digits;
    } else if (n <= e + 1) {
      out += dec.digits;
      out.append(static_cast<size_t>(e + 1 - n), '0');
    } else {
      out.append(dec.digits, 0, static_cast<size_t>(e + 1));
      out += '.';
      out.append(dec.digits, static_cast<size_t>(e + 1));
    }
    return out;
  }
  // Scientific form: "1E-20", "1.5E+20".
  out += dec.digits[0];
  if (n > 1) {
    out += '.';
    out.append(dec.digits, 1);
  }
  out += e < 0 ? "E-" : "E+";
  const int ae = e < 0 ? -e : e;
  // The exponent has at least two digits: 1e-20 gives "1E-20", 5e-16 "5E-16", 1e300 "1E+300".
  if (ae < 10) out += '0';
  out += std::to_string(ae);
  return out;
}

}  // namespace qv
