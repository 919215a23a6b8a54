// What an error the system gives while reading or writing a file means, in
// the user's words: shared by every reader's and every save's message, so that
// none of them speaks of an error by its number where the disks people use
// give it (a USB stick formatted FAT or exFAT, a network folder).
#pragma once

#include <string>

namespace qv {

// TCVN3: the reason behind the system's error number `error` ("ổ đĩa không
// hỗ trợ thao tác này", "ổ đĩa hết chỗ trống", ...); a number only for an
// error no disk is known to give. Who may read or write is the caller's to
// say: EACCES and EPERM name no right here.
std::string DiskErrorText(int error);

}  // namespace qv
