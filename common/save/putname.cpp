#include "putname.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "savereason.h"

namespace qv::putname {

Swap SwapNames(int dir, const std::string& from, const std::string& name, const struct stat& leaving,
               const struct stat& arriving) {
  if (::renameat2(dir, from.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0)
    return errno == EINVAL || errno == ENOSYS || errno == EXDEV ? Swap::kNoExchange : Swap::kFailed;
  if (Holds(dir, from, &leaving)) return Swap::kDone;
  SaveStep("exchange-back");
  if (::renameat2(dir, from.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0) return Swap::kStuck;
  return Holds(dir, from, &arriving) ? Swap::kOther : Swap::kStrayed;
}

}  // namespace qv::putname
