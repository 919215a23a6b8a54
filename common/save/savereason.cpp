/*
 * Turns a failed save into what the user is told. FailureOf maps a system error number to a
 * reason, and SaveReasonText puts that reason into words, sometimes using the error number or the
 * failure's extra fields. SaveFailureNote wraps that text in brackets and adds the notice lines,
 * which AddLines gathers without repeats. Holds is the single status look a step takes at a name
 * before acting on it, and it signals a changed name with EBUSY, which FailureOf reports as kBusy.
 */
#include "savereason.h"

#include <fcntl.h>

#include <cerrno>
#include <utility>

#include "diskerror.h"
#include "tcvn3.h"
#include "textfile.h"

namespace qv {

// Null outside tests, so SaveStep does nothing there.
void (*gSaveStepForTest)(const char* step) = nullptr;

bool Holds(int dir, const std::string& name, const struct stat* file, struct stat* now) {
  struct stat held {};
  // With AT_SYMLINK_NOFOLLOW a link standing at the name is judged as the link itself, so it never
  // counts as the file it leads to.
  if (::fstatat(dir, name.c_str(), &held, AT_SYMLINK_NOFOLLOW) != 0) {
    if (now) *now = {};
    // An empty name holds only when no file was expected; any other failed look keeps the errno
    // fstatat set, ENOENT included when a file was expected.
    return !file && errno == ENOENT;
  }
  if (now) *now = held;
  if (file && SameFile(held, *file)) return true;
  // Another file, or a file where none was expected, both come out as EBUSY.
  errno = EBUSY;
  return false;
}

void AddLines(std::string& text, const std::string& lines) {
  for (const std::string& line : SplitLines(lines)) {
    // Wrapping both sides in newlines matches whole lines only: "a" is not found in "ab\nc",
    // because "\na\n" is not in "\nab\nc\n". Lines repeated within `lines` are also added once,
    // since `text` grows as the loop runs.
    if (line.empty() || ("\n" + text + "\n").find("\n" + line + "\n") != std::string::npos) continue;
    if (!text.empty()) text += "\n";
    text += line;
  }
}

namespace {

// TCVN3: who gets which rights from the permission bits `bits` ("nhóm của
// tệp quyền ghi, người khác quyền đọc và ghi").
std::string WidenedText(mode_t bits) {
  static const char* const kWho[] = {"chủ tệp", "nhóm của tệp", "người khác"};
  std::string text;
  for (int who = 0; who < 3; ++who) {
    // For bits 0066, the owner (shift 6) gets 0 and is skipped, while the group (shift 3) and
    // others (shift 0) each get 6, that is read and write.
    const unsigned rights = (bits >> (6 - 3 * who)) & 7;
    if (rights == 0) continue;
    std::string what;
    for (const auto& [bit, word] : {std::pair{4u, "đọc"}, {2u, "ghi"}, {1u, "chạy"}}) {
      if (!(rights & bit)) continue;
      // A comma is used while a lower right still follows, otherwise "và": 7 gives "đọc, ghi và
      // chạy" and 6 gives "đọc và ghi".
      if (!what.empty()) what += (rights & (bit - 1)) ? ", " : " và ";
      what += word;
    }
    if (!text.empty()) text += ", ";
    text += std::string(kWho[who]) + " quyền " + what;
  }
  return T(text);
}

}  // namespace

// Each mapping leaves the notice empty; errors not listed become kSystem, which is worded from the
// error number itself.
SaveFailure FailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return {SaveReason::kNoPermission, error, {}};
    case EROFS:
      return {SaveReason::kReadOnly, error, {}};
    case ENOSPC:
    case EDQUOT:
      return {SaveReason::kNoSpace, error, {}};
    case EISDIR:
    case ELOOP:
      return {SaveReason::kNotRegularFile, error, {}};
    case ENOENT:
    case ENOTDIR:
      return {SaveReason::kNoFolder, error, {}};
    case ENAMETOOLONG:
      return {SaveReason::kNameTooLong, error, {}};
    // What the save says where another program changed its file meanwhile.
    case EBUSY:
    case EWOULDBLOCK:
      return {SaveReason::kBusy, error, {}};
    default:
      return {SaveReason::kSystem, error, {}};
  }
}

std::string SaveReasonText(const SaveFailure& failure) {
  switch (failure.reason) {
    case SaveReason::kNone:
      return {};
    case SaveReason::kNoPermission:
      return T("không có quyền ghi");
    case SaveReason::kReadOnly:
      // Only EROFS gets the disk's wording; any other error number under kReadOnly gets the file's
      // wording.
      return failure.error == EROFS ? T("ổ đĩa chỉ đọc") : T("tệp chỉ đọc");
    case SaveReason::kNoSpace:
      return failure.error == EDQUOT ? DiskErrorText(EDQUOT) : T("ổ đĩa hết chỗ trống");
    case SaveReason::kNotRegularFile:
      return T("tên này không dẫn tới một tệp thông thường");
    case SaveReason::kNoFolder:
      return T("không có thư mục chứa tệp");
    case SaveReason::kBusy:
      // A lock or a lease refuses with EWOULDBLOCK; EBUSY is what a save says
      // where it found another file under one of its names.
      if (failure.error == EBUSY)
        return T("một chương trình khác đã đặt tệp khác vào tên tệp hay tên tạm của lần ghi trong lúc ghi");
      return T("tệp đang bị một lần chạy khác hay một chương trình khác khoá");
    case SaveReason::kFolderBusy:
      return T("thư mục chứa tệp đang bị một lần chạy khác hay một chương trình khác khoá");
    case SaveReason::kForeignLink:
      // The link and its target are each left out when empty, so a link whose text could not be
      // read gets no "leads to" part.
      return T("liên kết ") + (failure.tried.empty() ? "" : failure.tried + " ") +
             T("nằm trong thư mục người khác cũng ghi được") +
             (failure.leadsTo.empty() ? "" : T("; liên kết này dẫn tới: ") + failure.leadsTo);
    case SaveReason::kNameTooLong:
      return T("tên tệp quá dài");
    case SaveReason::kNoCopy:
      return T("không nơi nào nhận bản sao nội dung trước đó của tệp, đã thử: ") + failure.tried;
    case SaveReason::kNoRead:
      if (failure.error == EFBIG) return T("tệp quá lớn để đọc vào bộ nhớ và giữ bản sao nội dung trước đó");
      return T("không có quyền đọc tệp để giữ bản sao nội dung trước đó");
    case SaveReason::kForeignFile:
      return T("tệp của người dùng khác trong thư mục ai cũng ghi được");
    case SaveReason::kIsInput:
      return T("tệp kết quả chính là tệp dữ liệu của lần chạy này");
    case SaveReason::kSameResult:
      return T("tệp kết quả này cũng là một tệp kết quả khác của lần chạy");
    case SaveReason::kNoRandom:
      return T("hệ thống không cho số ngẫu nhiên để đặt tên tệp tạm");
    case SaveReason::kNamesTaken:
      return T("mọi tên đã thử cho tệp tạm hay bản sao đều đã có tệp khác");
    case SaveReason::kAccessNotKept:
      return T("ổ đĩa không giữ được quyền truy cập của tệp: tệp ghi lên ổ này sẽ cho ") +
             WidenedText(failure.widened) + T(", mà tệp trước đó không cho");
    case SaveReason::kSystem:
      break;
  }
  // kSystem, and any reason no case returns for, is told by the system error's own text.
  return DiskErrorText(failure.error);
}

std::string SaveFailureNote(const SaveFailure& failure) {
  if (failure.reason == SaveReason::kNone) return {};
  // The leading blank lets the note follow the file's name directly, as in " (tên tệp quá dài)".
  std::string note = " (" + SaveReasonText(failure) + ")";
  if (!failure.notice.empty()) note += "\n" + failure.notice;
  return note;
}

}  // namespace qv
