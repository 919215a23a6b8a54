// Validation of one data line and the frame of every syntax-check report.
// Texts are TCVN3 bytes.
#pragma once

#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textfile.h"

namespace qv {

// Upper limits of a data line's values; an absent limit is not tested. A value
// equal to its limit passes, except minutes and seconds: 60 of them are the
// next minute or degree, which the jobs would use without a word, so they must
// stay below their limit. A field with a limit of an angle must not be
// negative either, nor degrees or minutes written "-0" before a field that is
// not 0: the jobs would lose that minus.
struct LineLimits {
  std::optional<double> Limit1{}, Limit2{}, Limit3{}, Limit4{};  // fields 1..4 (point numbers)
  std::optional<double> DegreeLimit{}, MinuteLimit{}, SecondLimit{};
  std::optional<double> PointLimit{};  // every field from the second on (route lines)
};

// `fields` holds the split line from element 1 (element 0 unused); `count` is
// the number of fields. Returns the messages found, each beginning with CR LF
// and " - ", or the empty text for a sound line.
std::string CheckDataLine(int count, const std::vector<std::string>& fields, int minimum,
                          const LineLimits& limits = {});

// Bounds of what a quantity in a data file can be. A value beyond them passes
// the numeric test but makes the jobs print "Inf" or nonsense.
inline constexpr double kCoordinateBound = 1e8;  // m: coordinates of points
inline constexpr double kHeightBound = 1e5;      // m: heights in a horizontal network
inline constexpr double kDistanceBound = 1e7;    // m: measured or planned distances
inline constexpr double kLevelValueBound = 1e7;  // heights and height differences, file units
inline constexpr double kLevelLengthBound = 1e6; // stations or km
inline constexpr double kClosureBound = 1000;    // mm: closure coefficient or m0

// " - Phần tử k: |giá trị| > bound" when field k holds a number whose absolute
// value exceeds `bound`; the empty text otherwise.
std::string CheckBound(const std::vector<std::string>& fields, int count, int k, double bound);

// CR LF followed by `text` (which begins with " - "): one message of a line.
std::string CheckMessage(std::string_view text);

// A whole number that fits 32 bits.
bool IsWhole32(double v);
// " vượt quá giới hạn của số nguyên -2147483648..2147483647": what a check
// says after a value that no 32-bit whole number holds.
std::string WholeRangeText();

// " - Phần tử k phải là số nguyên" when field k holds a number with a fraction:
// the jobs read such a field rounded (a count, a flag, degrees or minutes), so
// a fraction is refused rather than changed; a number beyond 32 bits is told
// that it exceeds the range of a whole number, which the message gives. The
// empty text for a whole 32-bit number, a field that is no number
// (CheckDataLine reports it) or one the line does not hold.
std::string CheckWholeField(const std::vector<std::string>& fields, int count, int k);

// The counts line of a network file: CheckDataLine with `minimum`, then each of
// fields 1..`counts` must be a whole 32-bit number, not negative and no larger
// than the file's line count, so that a damaged header can neither place the
// sections beyond the file nor make anything be sized by it.
std::string CheckCountsLine(int count, const std::vector<std::string>& fields, size_t fileLines,
                            int minimum, int counts);

// The check report: a title, a dash rule, numbered section headings, one
// "Dòng n:" block per wrong line, and the closing rule with the total.
class CheckReport {
 public:
  enum class RuleKind {
    Dashes83,  // 42 "-" separated by blanks
    Pairs78,   // 39 pairs "- ", ending in a blank
  };

  // Writes the title and the rule. With `emptyLineBeforeHeading` every section
  // heading is preceded by an empty line.
  CheckReport(RuleKind rule, bool emptyLineBeforeHeading);

  // Why the file `path` (file-system bytes) could not be read, as
  // ReadRefusalMessage says it ("Không có tệp: " & path where nothing is
  // there), no line end; the check ends with count 1.
  int Unreadable(const std::string& path, const ReadRefusal& why);
  // A section heading.
  void Heading(std::string_view text);
  // A line of its own.
  void Line(std::string_view text);
  // "Dòng " & n & ":" & messages & CR LF; counts one wrong line.
  void Error(long long lineNumber, std::string_view messages);
  // Counts one wrong line whose report lines the caller wrote itself.
  void CountLine() { ++count_; }
  // A wrong counts line: its block ends the report, without rule or total.
  int Stop(long long lineNumber, std::string_view messages);
  // Drops the headings of a clean report, appends the rule and the total line
  // and returns the count.
  int Finish();

  int Count() const { return count_; }
  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }

  static std::string RuleText(RuleKind rule);
  static std::string Title();

 private:
  std::string text_;
  std::string rule_;
  bool emptyLineBeforeHeading_;
  int count_ = 0;
};

// Lines 1 and 2 of a network file, as every network check opens: line 1 is the
// title (kept in `title`), line 2 the counts line, split into `fields` and checked
// with CheckCountsLine. Writes the section headings. Returns false after a wrong
// counts line, which ends the check (the report is stopped with count 1).
bool CheckOpeningLine(CheckReport& report, int64_t n, const std::string& line, size_t fileLines,
                      int minimum, int counts, std::string& title,
                      std::vector<std::string>& fields);

}  // namespace qv
