// Numbers as text, independent of the process locale: "." is the decimal point.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Value of the number at the start of the text (leading blanks and TABs skipped,
// optional sign, digits, ".", exponent); 0 when the text does not start with one.
// A value beyond the range of a double gives an infinity of its sign.
double LeadingValue(std::string_view text);
// Strict test: optional sign, digits with at most one ".", optional exponent;
// surrounding blanks allowed, nothing else. A value beyond the range of a double
// ("1e400") is no number.
bool IsNumeric(std::string_view text);
// Whole number nearest to v, halves to even; nullopt when v is not finite or does
// not fit 32 bits.
std::optional<int32_t> ToInt32(double v);
// LeadingValue rounded as ToInt32: 0 when the text starts with no number, nullopt when
// the value does not fit 32 bits.
std::optional<int32_t> LeadingWhole(std::string_view text);

// What a number box of a dialog, or a cell of the editor, takes: one number as
// IsNumeric reads it, nothing before or after it.
enum class BoxNumberKind {
  Real,            // any number
  Whole,           // a number without a fraction, within 32 bits
  DegreesMinutes,  // degrees and minutes as d.mm: the two decimals after the "."
                   // are minutes (45.3 is 45 degrees 30 minutes), fewer than 60
};
struct BoxNumberRule {
  BoxNumberKind kind = BoxNumberKind::Real;
  bool mayBeEmpty = false;  // a blank text has a meaning of its own
  // The values the box's value can have and be stored as: min .. max, an end
  // itself left out when its flag says so. With min 0 kept, "-0" counts as below
  // it: a minus sign is what the user meant. A whole number is within 32 bits
  // whatever the range says.
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool minExcluded = false, maxExcluded = false;
  bool notZero = false;  // 0 is refused (a scale, a factor)
  // A value other than 0 whose magnitude is below this is refused: what a 32-bit
  // float would keep as 0 or with few digits (0: no such bound).
  double minMagnitude = 0;
  int decimals = -1;     // the decimals the value keeps; a finer value is refused (-1: any)
};
// Why a text was refused.
enum class BoxNumberFault {
  None,
  NotNumber,   // not one number (a blank text where the box needs one, too)
  NotWhole,    // a number with a fraction where a whole one is needed
  TooLarge,    // a whole number beyond 32 bits
  Minutes,     // minutes of 60 or more
  OutOfRange,  // outside the rule's range, or 0 where the rule refuses it
  TooFine,     // more decimals than the rule keeps
};
struct BoxNumber {
  BoxNumberFault fault = BoxNumberFault::None;
  bool empty = false;  // the text was blank and the rule lets it be (value 0)
  double value = 0;
  explicit operator bool() const { return fault == BoxNumberFault::None; }
};
// Reads a box's text by `rule`. Blanks are spaces only, as IsNumeric takes them.
BoxNumber ReadBoxNumber(std::string_view text, BoxNumberRule rule = {});
// The message of a refusal (TCVN3): `what` (TCVN3, the box or column it names)
// followed by what the box needs, saying that "." is the decimal point, and for
// a value out of range the range `rule` gives (a whole number's within 32 bits).
std::string BoxNumberRefusal(std::string_view what, BoxNumberFault fault,
                             const BoxNumberRule& rule = {});

// Formats v with a pattern of "0" digits, an optional "." and trailing literal
// characters: "0", "00", "0.0" .. "0.00000", "00.00", "0.0 ", "00 ", "0  ".
// The value's 15-significant-digit decimal form is rounded half away from zero;
// a result that rounds to zero carries no minus sign. NaN gives "NaN", infinities
// "Inf" and "-Inf"; an empty pattern gives GeneralNumber(v).
std::string FormatNumber(double v, std::string_view pattern);
// How a number went into its cell.
enum class CellFit {
  Whole,          // as the pattern formats it
  FewerDecimals,  // rounded to fewer decimals than the pattern's, so that it fits
  Stars,          // too wide even without decimals: a row of "*"
};
// v formatted with `pattern` and aligned in `width` by `mode` as AlignText does.
// A text too wide for the cell keeps as many decimals as fit (at least none),
// the value rounded to them half away from zero; only when even the whole
// number does not fit is the cell a row of "*". The pattern's literal
// characters ("0.0 ", "00 ") count in the width and are always kept. The cell
// is always `width` characters wide.
std::string NumberCell(int mode, int width, double v, std::string_view pattern,
                       CellFit* fit = nullptr);
// The number format of coordinates, heights and lengths: one of "0.0" .. "0.00000",
// anything else becomes "0.000".
std::string ValidNDecimal(std::string_view nDecimal);
// Shortest text with at most 15 significant digits, no trailing zeros: plain decimals
// while the first significant digit stands at 10^-15 .. 10^14 ("0.0000001", "12",
// "7.5"), otherwise a power of ten ("1E-20", "1.5E+20").
std::string GeneralNumber(double v);

}  // namespace qv
