#include "diskerror.h"

#include <cerrno>

#include "tcvn3.h"

namespace qv {

std::string DiskErrorText(int error) {
  switch (error) {
    // A call the disk's file system does not have: FAT and exFAT keep no
    // owner or mode a file can be given, network folders take no rename
    // flags, many take no hard links or extended attributes.
    case ENOSYS:
    case EOPNOTSUPP:
      return T("ổ đĩa không hỗ trợ thao tác này");
    case EINVAL:
      return T("ổ đĩa không chấp nhận thao tác này");
    case EACCES:
    case EPERM:
      return T("không được phép");
    case EXDEV:
      return T("tệp và thư mục của thao tác nằm trên hai ổ đĩa khác nhau");
    case ENOSPC:
      return T("ổ đĩa hết chỗ trống");
    case EDQUOT:
      return T("hết phần chỗ trống dành cho người dùng này trên ổ đĩa");
    case EROFS:
      return T("ổ đĩa chỉ đọc");
    case EIO:
      return T("ổ đĩa báo lỗi đọc ghi");
    case ENAMETOOLONG:
      return T("tên tệp quá dài");
    case EMLINK:
      return T("tệp hay thư mục đã có quá nhiều tên");
    case EFBIG:
      return T("tệp quá lớn đối với ổ đĩa");
    case ENOMEM:
      return T("không đủ bộ nhớ");
    case EBUSY:
    case ETXTBSY:
      return T("tệp đang được dùng");
    case EAGAIN:
      return T("hệ thống tạm thời không làm được, hãy thử lại");
    case ENOENT:
      return T("không có tệp");
    case ENOTDIR:
      return T("không có thư mục chứa tệp");
    case EISDIR:
      return T("là một thư mục, không phải tệp");
    case ELOOP:
      return T("quá nhiều liên kết nối tiếp nhau");
    case ESTALE:
      return T("ổ mạng không còn nhận ra tệp hay thư mục này");
    case ENOTCONN:
    case ECONNABORTED:
    case ECONNRESET:
    case ETIMEDOUT:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN:
      return T("mất kết nối tới ổ mạng");
    case ENXIO:
    case ENODEV:
      return T("ổ đĩa không còn gắn vào máy");
    default:
      return T("lỗi hệ thống số ") + std::to_string(error);
  }
}

}  // namespace qv
