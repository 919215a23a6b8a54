// The frame every engine report shares: result-file naming, centred and block
// lines, heading markers, numbered tables and the footer with the run times.
// A report is built in memory as TCVN3 bytes, every line ending in CR LF, and
// saved in one piece when the job has finished it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "resultpath.h"
#include "textroutines.h"

namespace qv {

inline constexpr int kReportWidth = 80;

// ---------------------------------------------------------------------------
// Job clock: the printed times are wall-clock, the elapsed time is measured on
// a monotonic clock so that a job across midnight still shows its true length.

class JobClock {
 public:
  virtual ~JobClock() = default;
  virtual std::string WallTimeText() = 0;  // "hh:mm:ss"
  virtual double MonotonicSeconds() = 0;
  // Today's date, "dd/mm/yyyy" (the date line of the result lists).
  virtual std::string DateText();
};

class SystemJobClock : public JobClock {
 public:
  std::string WallTimeText() override;
  double MonotonicSeconds() override;
};

// A clock whose readings the caller sets: reports made with it compare byte
// for byte.
class FixedJobClock : public JobClock {
 public:
  std::string Time = "00:00:00";
  double Seconds = 0;
  std::string Date = "01/01/2000";
  std::string WallTimeText() override { return Time; }
  double MonotonicSeconds() override { return Seconds; }
  std::string DateText() override { return Date; }
};

JobClock& DefaultJobClock();

// The start of a job, taken before it opens its input file.
class JobStart {
 public:
  explicit JobStart(JobClock& clock = DefaultJobClock());
  const std::string& TimeText() const { return timeText_; }
  double ElapsedSeconds() const { return clock_->MonotonicSeconds() - start_; }
  JobClock& Clock() const { return *clock_; }

 private:
  JobClock* clock_;
  std::string timeText_;
  double start_;
};

// ---------------------------------------------------------------------------
// Fields of fixed width

// Puts the values of a job's results into their fixed fields and remembers the
// first value that does not fit. AlignText turns such a value into stars; a
// job that meets one refuses its results instead of saving a report that
// hides the value (a coordinate typed with a digit too many, say).
class FieldCheck {
 public:
  // `text` (a formatted value) aligned in `width` by `mode` as AlignText does.
  // `what()` names the value in TCVN3 ("tọa độ X của điểm D7"); it is asked
  // only for the first value that does not fit.
  template <class What>
  std::string operator()(int mode, int width, std::string_view text, What&& what) {
    Check(width, text, what);
    return AlignText(mode, width, text);
  }
  // The same test for a text that its field is given elsewhere.
  template <class What>
  void Check(int width, std::string_view text, What&& what) {
    if (width >= 0 && text.size() > static_cast<size_t>(width) && message_.empty()) {
      Misfit(width, text, what());
    }
  }
  // Empty while every value fitted; otherwise the message (TCVN3) that names
  // the first value that did not, its text and its field's width.
  const std::string& Message() const { return message_; }
  bool Fits() const { return message_.empty(); }

 private:
  void Misfit(int width, std::string_view text, const std::string& what);
  std::string message_;
};

// ---------------------------------------------------------------------------
// Report writer

class ReportWriter {
 public:
  // A text padded to exactly 80 characters, centred (80 "*" when longer).
  void Centred(std::string_view text);
  // A line as it stands.
  void Line(std::string_view text);
  void Empty();
  // A line holding one TAB: the next line is a heading.
  void Marker();
  // Left-aligned in `width`, then centred: the lines of one block share one
  // left edge.
  void Block(int width, std::string_view text);
  // A centred rule of `length` characters `c`.
  void Rule(char c, int length);
  // A block line holding a rule of `width` characters `c`.
  void BlockRule(char c, int width);
  // Marker, the text centred, a centred "=" underline of `underline` characters.
  void Heading(std::string_view text, int underline);
  // Marker, the report's title, the network title, an "=" rule as long as the
  // report's title.
  void TitleBlock(std::string_view title, std::string_view networkTitle);
  // Raises the table counter and writes the heading "Bảng " & k & suffix; the
  // suffix begins with ": ".
  void TableHeading(std::string_view suffix, int underline);
  int TableCount() const { return tables_; }

  // Closing "=" rule, `emptyLines` empty lines, the date and signature lines,
  // the program line and the start and end times. Returns the elapsed seconds.
  double Footer(int closingRule, int emptyLines, const JobStart& start);

  // The fields of this report's values (and of the result lists written with it).
  FieldCheck& Fields() { return fields_; }

  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }
  // Saves the report whole, replacing an earlier file only when complete.
  bool Save(const std::string& path) const;

 private:
  std::string text_;
  int tables_ = 0;
  FieldCheck fields_;
};

}  // namespace qv
