// What a job says, once its results are saved, of point names it had to cut
// to their 8 characters (UTF-8).
#pragma once

#include <string>

namespace qv::test {

// `count` names cut, the first of them `first`.
inline std::string NamesCutNotice(int count, const std::string& first) {
  return std::to_string(count) +
         " tên điểm dài hơn 8 ký tự được ghi 8 ký tự đầu (cột quá hẹp); đầu tiên: " + first +
         ", ghi " + first.substr(0, 8) + ".";
}

// `count` different names that came out alike, the first two `a` and `b`.
inline std::string NamesAlikeNotice(int count, const std::string& a, const std::string& b) {
  return std::to_string(count) + " tên điểm khác nhau được ghi giống nhau sau khi cắt; đầu tiên: " +
         a + " và " + b + ", cùng ghi " + a.substr(0, 8) + ".";
}

}  // namespace qv::test
