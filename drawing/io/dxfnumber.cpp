#include "dxfnumber.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace qv::draw {

void AppendDxfReal(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-Inf" : "Inf";
    return;
  }
  if (v == 0) {
    out += '0';
    return;
  }
  // The shortest text that reads back as v is, when it has at most 15 significant
  // digits, also v rounded to 15 digits (the 15-digit steps are wider than the gap
  // between normal doubles); otherwise v is rounded to 15 digits.
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  // buf: d.ddde[+-]xx
  char digits[24];
  int n = 0;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  if (n > 15 || std::fabs(v) < 1e-300) {  // subnormals are coarser than 15 digits
    res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    n = 0;
    for (p = buf; p < res.ptr && *p != 'e'; ++p)
      if (*p != '.') digits[n++] = *p;
  }
  int e = 0;
  std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, e);
  // The largest doubles round up past the largest double: cut them to the 15 digits
  // below, so that the text reads back as a finite number.
  if (e == 308 && n == 15 && std::string_view(digits, 15) > "179769313486231")
    std::memcpy(digits, "179769313486231", 15);
  while (n > 1 && digits[n - 1] == '0') --n;

  if (v < 0) out += '-';
  if (e >= -15 && e < 15) {
    if (e < 0) {
      out += "0.";
      out.append(static_cast<size_t>(-e - 1), '0');
      out.append(digits, static_cast<size_t>(n));
    } else if (n <= e + 1) {
      out.append(digits, static_cast<size_t>(n));
      out.append(static_cast<size_t>(e + 1 - n), '0');
    } else {
      out.append(digits, static_cast<size_t>(e + 1));
      out += '.';
      out.append(digits + e + 1, static_cast<size_t>(n - e - 1));
    }
    return;
  }
  out += digits[0];
  if (n > 1) {
    out += '.';
    out.append(digits + 1, static_cast<size_t>(n - 1));
  }
  out += 'E';
  out += e < 0 ? '-' : '+';
  char ebuf[8];
  const auto er = std::to_chars(ebuf, ebuf + sizeof ebuf, e < 0 ? -e : e);
  if (er.ptr - ebuf < 2) out += '0';
  out.append(ebuf, er.ptr);
}

void AppendDxfNumberLine(std::string& out, double v) {
  if (!(v < 0)) out += ' ';
  AppendDxfReal(out, v == 0 ? 0.0 : v);
  out += ' ';
}

}  // namespace qv::draw
