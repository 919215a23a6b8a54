#include "textroutines.h"

#include <cmath>
#include <string>

#include "numtext.h"

namespace qv {

namespace {

void StoreFields(const std::vector<std::string_view>& pieces, std::vector<std::string>& fields) {
  fields.resize(pieces.size() + 1);  // element 0 keeps what it held
  for (size_t k = 0; k < pieces.size(); ++k) fields[k + 1].assign(pieces[k]);
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  size_t e = s.size();
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

std::string_view TrimTrailingBlanks(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return s.substr(0, e);
}

int SplitFields(std::string_view text, std::string_view delimiters, std::vector<std::string>& fields,
                bool normalise) {
  std::string normalised;
  std::string_view delimiter = delimiters;
  if (normalise && delimiters.size() >= 2) {
    // Every further delimiter character becomes the first one, which alone separates.
    const char first = delimiters[0];
    normalised.assign(text);
    for (char& c : normalised) {
      if (c != first && delimiters.find(c, 1) != std::string_view::npos) c = first;
    }
    text = normalised;
    delimiter = delimiters.substr(0, 1);
  }

  std::vector<std::string_view> pieces;
  std::string_view rest = text;
  for (;;) {
    rest = TrimBlanks(rest);
    const size_t pos = delimiter.empty() ? std::string_view::npos : rest.find(delimiter);
    if (pos == std::string_view::npos) {
      pieces.push_back(rest);
      break;
    }
    pieces.push_back(rest.substr(0, pos));
    rest.remove_prefix(pos + delimiter.size());
  }
  StoreFields(pieces, fields);
  return static_cast<int>(pieces.size());
}

int SplitDataLine(std::string_view line, std::vector<std::string>& fields) {
  fields.assign(1, std::string());
  return SplitFields(line, " \t", fields, true);
}

int SplitFixedWidth(std::string_view text, int width, std::vector<std::string>& fields) {
  const size_t w = width < 1 ? 1 : static_cast<size_t>(width);
  std::vector<std::string_view> pieces;
  std::string_view rest = text;
  for (;;) {
    if (rest.size() <= w) {
      pieces.push_back(TrimBlanks(rest));
      break;
    }
    pieces.push_back(TrimBlanks(rest.substr(0, w)));
    rest.remove_prefix(w);
  }
  StoreFields(pieces, fields);
  return static_cast<int>(pieces.size());
}

std::string Blanks(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

std::string AlignText(int mode, int width, std::string_view text) {
  if (width < 1) return {};
  const size_t w = static_cast<size_t>(width);
  if (text.size() > w) return std::string(w, '*');
  const size_t room = w - text.size();
  size_t before = 0;
  if (mode == 1) {
    before = room;
  } else if (mode == 2) {
    // Half the room, a half going to the even neighbour: 47 / 2 gives 24, 45 / 2 gives 22.
    before = room / 2;
    if (room % 2 == 1 && before % 2 == 1) ++before;
  }
  std::string out;
  out.reserve(w);
  out.append(before, ' ');
  out.append(text);
  out.append(room - before, ' ');
  return out;
}

int CountOccurrences(std::string_view text, std::string_view part) {
  if (part.empty()) return 0;
  int count = 0;
  for (size_t pos = text.find(part); pos != std::string_view::npos; pos = text.find(part, pos + 1))
    ++count;
  return count;
}

double RealMod(double x, double y) { return x - y * std::trunc(x / y); }

double IntoTurn(double a) {
  double r = RealMod(a + kTwoPi, kTwoPi);
  // Below one turn back the remainder keeps its sign; a remainder a hair below
  // 0 comes up to 2π itself when rounded, which is 0 again.
  if (r < 0) r += kTwoPi;
  if (r >= kTwoPi || r < 0) r = 0;
  return r;
}

double AzimuthOf(double dY, double dX) {
  if (dX == 0) return dY > 0 ? kHalfPi : -kHalfPi;
  if (dY == 0) return dX > 0 ? 0.0 : kPi;
  const double t = std::atan(dY / dX);
  return dX > 0 ? t : t + kPi;
}

namespace {

// Degrees, minutes and seconds of an angle. The seconds are rounded to the format's
// decimals first: seconds that round to 60 carry into the minutes, minutes that reach
// 60 into the degrees, and a full turn is 0 (the angle is reduced to less than one),
// so that 0 59 59.996 prints as 1 00 00.00, never with 60 seconds. A negative angle is
// written as its magnitude with "-" just before the degree digits; the text grows by
// one character only when the degrees fill all three columns.
std::string AngleToDMS(std::string_view separator, double a, std::string_view secondsFormat,
                       size_t keep) {
  const double reduced = a > 0 ? RealMod(a + kTwoPi, kTwoPi) : RealMod(a - kTwoPi, kTwoPi);
  const bool negative = reduced < 0;
  const double d = std::fabs(reduced) * kRho / 3600;
  double D = std::trunc(d + 0.0000000001);
  double M = std::trunc((d - D) * 60 + 0.0000000001);
  const double S = ((d - D) * 60 - M) * 60;

  std::string seconds = FormatNumber(S, secondsFormat);
  if (LeadingValue(seconds) >= 60) {
    seconds = FormatNumber(0, secondsFormat);
    if (++M == 60) {
      M = 0;
      if (++D == 360) D = 0;
    }
  }
  const std::string degrees = FormatNumber(D, "0");
  const std::string minutes = FormatNumber(M, "00");
  std::string tail;
  tail.append(separator).append(minutes).append(separator).append(seconds);

  const bool showSign = negative && (degrees.find_first_not_of('0') != std::string::npos ||
                                     minutes.find_first_not_of('0') != std::string::npos ||
                                     seconds.find_first_of("123456789") != std::string::npos);
  std::string t = "   ";
  if (showSign) {
    t += '-';
    if (degrees.size() + 1 > 3) keep += degrees.size() + 1 - 3;
  }
  t += degrees;
  t += tail;
  return t.size() > keep ? t.substr(t.size() - keep) : t;
}

}  // namespace

std::string AngleToDMS5(std::string_view separator, double a) {
  return AngleToDMS(separator, a, "00.00000", 2 * separator.size() + 13);
}

std::string AngleToDMS2(std::string_view separator, double a) {
  return AngleToDMS(separator, a, "00.00", 2 * separator.size() + 10);
}

double RightPerpendicularPoint(double d, double X1, double Y1, double X2, double Y2, double& X,
                               double& Y) {
  if (X1 != X2 || Y1 != Y2) {
    const double alpha = IntoTurn(AzimuthOf(Y2 - Y1, X2 - X1)) + kPi / 2;
    X = X2 + d * std::cos(alpha);
    Y = Y2 + d * std::sin(alpha);
  } else {
    X = X2;
    Y = Y2;
  }
  return 0;
}

double LeftPerpendicularPoint(double d, double X1, double Y1, double X2, double Y2, double& X,
                              double& Y) {
  if (X1 != X2 || Y1 != Y2) {
    const double alpha = IntoTurn(AzimuthOf(Y2 - Y1, X2 - X1)) - kPi / 2;
    X = X2 + d * std::cos(alpha);
    Y = Y2 + d * std::sin(alpha);
  } else {
    X = X2;
    Y = Y2;
  }
  return 0;
}

}  // namespace qv
