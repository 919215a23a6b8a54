// The frame every engine report shares: result-file naming, centred and block
// lines, heading markers, numbered tables and the footer with the run times.
// A report is built in memory as TCVN3 bytes, every line ending in CR LF, and
// saved in one piece when the job has finished it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numtext.h"
#include "resultpath.h"
#include "savejob.h"
#include "textfile.h"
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

// Puts the values of a job's results into their fixed fields. A number too wide
// for its field keeps the decimals that fit, and only one too wide even
// without decimals becomes stars (NumberCell); the job still saves its results.
// The recorder counts such cells and names the first of each kind, so that the
// job can tell the user once, after its results are saved.
class FieldRecorder {
 public:
  // v formatted with `pattern` into `width` aligned by `mode`. `what()` names
  // the value in TCVN3 ("tọa độ X của điểm D7"); it is asked only for the
  // first cell shortened and the first starred.
  template <class What>
  std::string operator()(int mode, int width, double v, std::string_view pattern, What&& what) {
    CellFit fit = CellFit::Whole;
    std::string cell = NumberCell(mode, width, v, pattern, &fit);
    if (fit != CellFit::Whole && Wanted(fit)) Note(fit, FormatNumber(v, pattern), cell, what());
    return cell;
  }
  // A text made elsewhere (two numbers in one field, say): aligned as
  // AlignText does, and counted when it becomes stars.
  template <class What>
  std::string Text(int mode, int width, std::string_view text, What&& what) {
    std::string cell = AlignText(mode, width, text);
    if (width >= 0 && text.size() > static_cast<size_t>(width) && Wanted(CellFit::Stars)) {
      Note(CellFit::Stars, std::string(text), cell, what());
    }
    return cell;
  }
  // A point name left-aligned in a name column `width` characters wide. A longer
  // name keeps its first `width` characters, as the point tables of the
  // adjustments hold names, rather than becoming stars; it is counted and the
  // first one named, so that the notice says so. Two different names that come
  // out alike (two cut names, or a cut name and one of exactly `width`
  // characters) can no longer be told apart in the report: the notice names them.
  std::string Name(int width, std::string_view name);
  int Shortened() const { return shortened_; }
  int Starred() const { return starred_; }
  int NamesCut() const { return namesCut_; }
  // Empty when every value fitted; otherwise what the user is told (TCVN3):
  // how many cells were shortened or starred, and the first of each with its
  // value at full decimals and what was written; then how many names were cut,
  // and the first of them whole and as written; then, when cut names came out
  // alike, how many names share what they were written as, and the first two
  // whole with what both were written as.
  std::string Message() const;

 private:
  struct First {
    std::string what, value, written;
  };
  // Counts the cell; true when it is the first of its kind and must be named.
  bool Wanted(CellFit fit) {
    return fit == CellFit::Stars ? starred_++ == 0 : shortened_++ == 0;
  }
  void Note(CellFit fit, const std::string& value, const std::string& cell, std::string what);
  int shortened_ = 0, starred_ = 0, namesCut_ = 0;
  First firstShortened_, firstStarred_, firstCut_;
  // Each name as written in full columns (cut, or exactly as wide as its column),
  // with the different names written so, in the order met.
  std::map<std::string, std::vector<std::string>> written_;
  struct Clash {
    std::string first, second, written;
  };
  std::optional<Clash> firstClash_;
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
  FieldRecorder& Fields() { return fields_; }

  const std::string& Text() const { return text_; }
  std::string Take() { return std::move(text_); }
  // Saves the report whole, replacing an earlier file only when complete.
  // `why` tells why a save was refused and, whatever the outcome, carries the
  // notice the caller must show (copies of the file's earlier text that
  // interrupted saves left).
  bool Save(const std::string& path, SaveFailure& why) const;

 private:
  std::string text_;
  int tables_ = 0;
  FieldRecorder fields_;
};

}  // namespace qv
