#include "level_check.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "checkline.h"
#include "jobinput.h"
#include "numtext.h"
#include "tcvn3.h"
#include "textfile.h"
#include "textroutines.h"

namespace qv {

namespace {

enum class LevelFile { Network, Design };


std::string Num(double v) { return GeneralNumber(v); }

// A point number besides the check that it is at most the number of points
// (made with the other limits of the line, which reports one above it): it
// must be a whole number of at least 1.
std::string CheckPointField(const std::string& field, double limit) {
  // A non-numeric field gets no message from this check.
  if (!IsNumeric(field)) return {};
  const double v = LeadingValue(field);
  if (v < 1) return CheckMessage(T(" - Sai số hiệu điểm (") + Num(v) + " < 1)");
  if (!(v > limit) && !IsWhole32(v)) {
    return CheckMessage(T(" - Sai số hiệu điểm (") + Num(v) + T(" không phải số nguyên)"));
  }
  return {};
}

// The same test for piece i of a route line, naming the piece in the message.
std::string CheckRoutePiece(const std::string& piece, int i, double limit) {
  if (!IsNumeric(piece)) return {};
  const double v = LeadingValue(piece);
  const std::string prefix =
      T(" - Sai số hiệu điểm, phần tử ") + std::to_string(i) + " = " + Num(v);
  if (v < 1) return CheckMessage(prefix + " < 1");
  if (!(v > limit) && !IsWhole32(v)) return CheckMessage(prefix + T(" không phải số nguyên"));
  return {};
}

std::string RightTrimBlanks(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && s[end - 1] == ' ') --end;
  return s.substr(0, end);
}

int CheckLevelFile(LevelFile kind, EngineState& state, const std::string& path,
                   std::string& report) {
  const bool network = kind == LevelFile::Network;
  CheckReport rep(network ? CheckReport::RuleKind::Pairs78 : CheckReport::RuleKind::Dashes83,
                  !network);

  std::vector<std::string> lines;
  // An unreadable file yields one report entry and a count of 1.
  if (ReadRefusal why; !ReadDataFile(path, lines, why)) {
    rep.Unreadable(path, why);
    report = rep.Take();
    return 1;
  }

  const std::string diffName = network ? T("chênh cao đo") : T("chênh cao thiết kế");
  const std::string sectionNames[6] = {T("tên lưới"), T("tham số lưới"), T("độ cao gốc"),
                                       T("tên điểm"), diffName, ""};

  // Section boundaries, as first line numbers; known only after line 2.
  int64_t known = 0, points = 0, diffs = 0;
  int64_t firstName = 0, firstDiff = 0, firstRoute = 0;
  std::set<double> knownSeen;
  std::vector<std::string> f;

  const int64_t fileLines = static_cast<int64_t>(lines.size());
  for (int64_t n = 1; n <= fileLines; ++n) {
    const std::string& line = lines[static_cast<size_t>(n - 1)];
    if (n <= 2) {
      if (!CheckOpeningLine(rep, n, line, lines.size(), 4, 3, state.NetworkTitle, f)) {
        report = rep.Take();
        return 1;
      }
      if (n == 1) continue;
      // K (or m0) in millimetres scales every tolerance or error the job prints:
      // beyond the bound it prints "Inf", at 0 or below the figures are void.
      std::string msgs = CheckBound(f, static_cast<int>(f.size()) - 1, 4, kClosureBound);
      if (!(LeadingValue(f[4]) > 0)) {
        msgs += CheckMessage(network ? T(" - Phần tử 4: Hệ số sai số khép giới hạn <= 0")
                                     : T(" - Phần tử 4: Sai số trọng số đơn vị <= 0"));
      }
      if (!msgs.empty()) {
        rep.Stop(n, msgs);
        report = rep.Take();
        return 1;
      }
      // Whole 32-bit values, checked above.
      state.NumHeightDiffs = *ToInt32(LeadingValue(f[1]));
      state.NumNewPoints = *ToInt32(LeadingValue(f[2]));
      state.NumKnownPoints = *ToInt32(LeadingValue(f[3]));
      state.PriorSigma = LeadingValue(f[4]);
      diffs = state.NumHeightDiffs;
      known = state.NumKnownPoints;
      // Point count summed in 64 bits; the section boundaries derive from it.
      points = static_cast<int64_t>(state.NumNewPoints) + known;
      firstName = known + 3;
      firstDiff = points + known + 3;
      firstRoute = points + known + diffs + 3;
      continue;
    }
    const double limitN = static_cast<double>(points);
    if (n < firstName) {
      if (n == 3) rep.Heading(T("3. Nhập độ cao gốc"));
      const int count = SplitDataLine(line, f);
      LineLimits lim;
      lim.Limit1 = limitN;
      std::string msgs = CheckDataLine(count, f, 2, lim);
      msgs += CheckBound(f, count, 2, kLevelValueBound);
      if (count >= 2) {
        const std::string pointMsg = CheckPointField(f[1], limitN);
        msgs += pointMsg;
        const double v = LeadingValue(f[1]);
        // Duplicates are tested only for a point field that passed its checks and lies within
        // 1..N, so a bad number is reported once.
        if (pointMsg.empty() && IsNumeric(f[1]) && v <= limitN && !knownSeen.insert(v).second) {
          msgs += CheckMessage(T(" - Điểm gốc trùng: ") + Num(v));
        }
        // The datum flag: 0 or another whole number.
        if (network) msgs += CheckWholeField(f, count, 3);
      }
      if (!msgs.empty()) rep.Error(n, msgs);
    } else if (n < firstDiff) {
      if (n == firstName) rep.Heading(T("4. Nhập tên điểm"));
    } else if (n < firstRoute) {
      if (n == firstDiff) {
        rep.Heading(network ? T("5. Nhập chênh cao đo") : T("5. Nhập chênh cao thiết kế"));
      }
      const int count = SplitDataLine(line, f);
      // A network line has its measured difference in field 4 and its length in field 5; a design
      // line has its length in field 4.
      const int minimum = network ? 5 : 4;
      LineLimits lim;
      lim.Limit2 = limitN;
      lim.Limit3 = limitN;
      std::string msgs = CheckDataLine(count, f, minimum, lim);
      if (count >= minimum) {
        msgs += CheckPointField(f[2], limitN);
        msgs += CheckPointField(f[3], limitN);
        if (network) msgs += CheckBound(f, count, 4, kLevelValueBound);
        msgs += CheckBound(f, count, minimum, kLevelLengthBound);
        // The length message ends the line's block.
        if (!(LeadingValue(f[static_cast<size_t>(minimum)]) > 0)) {
          msgs += CheckMessage(T(" - Phần tử ") + std::to_string(minimum) +
                               T(": Chiều dài (số trạm đo) <= 0"));
        }
      }
      if (!msgs.empty()) rep.Error(n, msgs);
    } else {
      if (!network) break;  // a design reads nothing after its lines
      if (n == firstRoute) {
        rep.Heading(T("6. Nhập điều kiện kiểm tra"));
        rep.Line(T("   (1 phần tử = 3 ký tự)"));
      }
      // Route lines are cut into 3-character pieces after trailing blanks go, so a blank tail adds
      // no empty pieces.
      const int count = SplitFixedWidth(RightTrimBlanks(line), 3, f);
      LineLimits lim;
      lim.PointLimit = limitN;
      std::string msgs = CheckDataLine(count, f, 1, lim);
      // Every piece from the second on is checked as a point number within 1..N.
      for (int i = 2; i <= count; ++i) msgs += CheckRoutePiece(f[static_cast<size_t>(i)], i, limitN);
      if (!msgs.empty()) rep.Error(n, msgs);
    }
  }

  // A file that ends before its counted sections are complete.
  const int64_t needed = fileLines >= 2 ? firstRoute - 1 : 2;
  if (fileLines < needed) {
    const int64_t missingLine = fileLines + 1;
    int section;
    int64_t sectionEnd;  // last line of the section the file ends in
    if (missingLine == 1) {
      section = 0, sectionEnd = 1;
    } else if (missingLine == 2) {
      section = 1, sectionEnd = 2;
    } else if (missingLine < firstName) {
      section = 2, sectionEnd = firstName - 1;
    } else if (missingLine < firstDiff) {
      section = 3, sectionEnd = firstDiff - 1;
    } else {
      section = 4, sectionEnd = firstRoute - 1;
    }
    rep.Error(missingLine,
              CheckMessage(T(" - Tệp kết thúc trước khi nhập đủ ") + sectionNames[section] +
                           T(" (thiếu ") + std::to_string(sectionEnd - fileLines) + T(" dòng)")));
  }

  const int errors = rep.Finish();
  report = rep.Take();
  return errors;
}

}  // namespace

int CheckLevelNetworkFile(EngineState& state, const std::string& path, std::string& report) {
  return CheckLevelFile(LevelFile::Network, state, path, report);
}

int CheckLevelDesignFile(EngineState& state, const std::string& path, std::string& report) {
  return CheckLevelFile(LevelFile::Design, state, path, report);
}

}  // namespace qv
