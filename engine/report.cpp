/*
 * Implements the shared report frame: the system clock readings, the job start, the field
 * recorder's counts and notice, and the report writer's line builders. Every writer method appends
 * to one in-memory text through Line or Centred, so each line ends in CR LF. Heading and
 * TitleBlock put a TAB marker line before their text, and TableHeading numbers tables from 1 in
 * call order. The field recorder keeps only the first shortened, starred and cut value it meets
 * and builds one notice from them. Save hands the whole text to WriteFileAtomic once the job has
 * finished it.
 */
#include "report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "apptitle.h"
#include "tcvn3.h"
#include "savejob.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

// The line end of every report line, including the empty ones.
constexpr std::string_view kCrLf = "\r\n";

}  // namespace

std::string SystemJobClock::WallTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the caller's own tm, so the wall time shown is local time.
  localtime_r(&now, &tm);
  char buf[16];
  // 16 bytes hold "hh:mm:ss" and its terminator; 9:05:03 prints as "09:05:03".
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string JobClock::DateText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900 in the dd/mm/yyyy text.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

double SystemJobClock::MonotonicSeconds() {
  using namespace std::chrono;
  // The steady clock's epoch is arbitrary, so only differences of these readings mean anything;
  // ElapsedSeconds subtracts the reading taken at the start.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

JobClock& DefaultJobClock() {
  // One clock, built on the first call and shared by every caller after it.
  static SystemJobClock clock;
  return clock;
}

// The start time text and the monotonic reading are taken together, so the printed start and the
// elapsed time refer to the same moment.
JobStart::JobStart(JobClock& clock)
    : clock_(&clock), timeText_(clock.WallTimeText()), start_(clock.MonotonicSeconds()) {}

void FieldRecorder::Note(CellFit fit, const std::string& value, const std::string& cell,
                         std::string what) {
  // Wanted has already counted the cell; Note only stores its details. Stars go to firstStarred_,
  // any other fit to firstShortened_.
  First& first = fit == CellFit::Stars ? firstStarred_ : firstShortened_;
  first.what = std::move(what);
  first.value = std::string(TrimBlanks(value));
  first.written = std::string(TrimBlanks(cell));
}

std::string FieldRecorder::Name(int width, std::string_view name) {
  // A negative width or a shorter name is aligned and not recorded. A name exactly `width` long is
  // not cut, yet falls through so that it can clash with a cut name: at width 6, "MOC100" and the
  // cut "MOC1001" are both written "MOC100".
  if (width < 0 || name.size() < static_cast<size_t>(width)) return AlignText(3, width, name);
  const std::string_view cut = name.substr(0, static_cast<size_t>(width));
  // Every cut is counted, but only the first is stored, with the width as text in `what`.
  if (name.size() > cut.size() && namesCut_++ == 0)
    firstCut_ = {std::to_string(width), std::string(name), std::string(cut)};
  // The same point named again (in another table) is no clash.
  std::vector<std::string>& names = written_[std::string(cut)];
  // A name already listed under this written form is skipped, so the same point in several tables
  // is no clash; the second distinct name makes the first clash.
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    names.emplace_back(name);
    if (names.size() == 2 && !firstClash_) firstClash_ = Clash{names[0], names[1], std::string(cut)};
  }
  return std::string(cut);
}

std::string FieldRecorder::Message() const {
  std::string text;
  // The parts follow in fixed order (shortened, starred, cut names, clashes), joined by single
  // spaces.
  if (shortened_ > 0) {
    text = std::to_string(shortened_) +
           T(" giá trị được ghi với ít chữ số thập phân hơn (ô quá hẹp); đầu tiên: ") +
           firstShortened_.what + " = " + firstShortened_.value + T(", ghi ") +
           firstShortened_.written + ".";
  }
  if (starred_ > 0) {
    if (!text.empty()) text += ' ';
    text += std::to_string(starred_) +
            T(" giá trị không vừa ô kể cả khi bỏ hết chữ số thập phân, ghi thành dấu *; "
              "đầu tiên: ") +
            firstStarred_.what + " = " + firstStarred_.value + ". " +
            T("Hãy kiểm tra lại số liệu.");
  }
  if (namesCut_ > 0) {
    if (!text.empty()) text += ' ';
    text += std::to_string(namesCut_) + T(" tên điểm dài hơn ") + firstCut_.what +
            T(" ký tự được ghi ") + firstCut_.what + T(" ký tự đầu (cột quá hẹp); đầu tiên: ") +
            firstCut_.value + T(", ghi ") + firstCut_.written + ".";
  }
  if (firstClash_) {
    // Counts every name in every group of two or more, not just the first clash: groups {A, B} and
    // {C, D, E} give 5.
    size_t alike = 0;
    for (const auto& [cut, names] : written_)
      if (names.size() > 1) alike += names.size();
    if (!text.empty()) text += ' ';
    text += std::to_string(alike) +
            T(" tên điểm khác nhau được ghi giống nhau sau khi cắt; đầu tiên: ") +
            firstClash_->first + T(" và ") + firstClash_->second + T(", cùng ghi ") +
            firstClash_->written + ".";
  }
  return text;
}

void ReportWriter::Line(std::string_view text) {
  text_ += text;
  text_ += kCrLf;
}

// Mode 2 of AlignText centres the text in kReportWidth columns.
void ReportWriter::Centred(std::string_view text) { Line(AlignText(2, kReportWidth, text)); }

void ReportWriter::Empty() { text_ += kCrLf; }

void ReportWriter::Marker() { Line("\t"); }

// Aligned left within `width` first, then centred, so lines of the same width start in the same
// column.
void ReportWriter::Block(int width, std::string_view text) { Centred(AlignText(0, width, text)); }

void ReportWriter::Rule(char c, int length) {
  // A length of 0 or below gives an empty centred line.
  Centred(std::string(static_cast<size_t>(length > 0 ? length : 0), c));
}

void ReportWriter::BlockRule(char c, int width) {
  Block(width, std::string(static_cast<size_t>(width > 0 ? width : 0), c));
}

void ReportWriter::Heading(std::string_view text, int underline) {
  Marker();
  Centred(text);
  Rule('=', underline);
}

void ReportWriter::TitleBlock(std::string_view title, std::string_view networkTitle) {
  Marker();
  Centred(title);
  Centred(networkTitle);
  Rule('=', static_cast<int>(title.size()));
}

void ReportWriter::TableHeading(std::string_view suffix, int underline) {
  // The counter rises before the heading is written, so the first table is "Bảng 1".
  ++tables_;
  std::string heading = T("Bảng ") + std::to_string(tables_);
  heading += suffix;
  Heading(heading, underline);
}

double ReportWriter::Footer(int closingRule, int emptyLines, const JobStart& start) {
  Rule('=', closingRule);
  for (int i = 0; i < emptyLines; ++i) Empty();
  Centred(T("Ngày . . . tháng . . . năm . . ."));
  Centred(T("1. Người thực hiện đo đạc   :"));
  for (int i = 0; i < 3; ++i) Empty();
  Centred(T("2. Người thực hiện tính toán:"));
  for (int i = 0; i < 3; ++i) Empty();
  std::string program = T("*** Tính theo chương trình ");
  program += AppTitle;
  program += " ***";
  Centred(program);
  Rule('-', 54);
  // Read after the signature and program lines, just before the end time is written.
  const double elapsed = start.ElapsedSeconds();
  Centred(T("Thời gian bắt đầu tính : ") + start.TimeText());
  Centred(T("Thời gian kết thúc tính: ") + start.Clock().WallTimeText());
  return elapsed;
}

bool ReportWriter::Save(const std::string& path, SaveFailure& why) const {
  return WriteFileAtomic(path, text_, &why);
}

}  // namespace qv
