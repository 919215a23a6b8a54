/*
 * Puts a file under a name in one folder in one of two ways, checking file identity with Holds
 * before and after each. SwapNames exchanges the two names in one step and swaps them back if the
 * result is wrong. PutByRename renames without replacing, or over a name seen to hold the expected
 * file. It then moves any other file found there to a fresh name.
 */
#include "putname.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include "savereason.h"

namespace qv::putname {

Swap SwapNames(int dir, const std::string& from, const std::string& name, const struct stat& leaving,
               const struct stat& arriving, const char* step) {
  if (!Holds(dir, from, &arriving)) return Swap::kNotThere;
  SaveStep(step);
  // EINVAL, ENOSYS and EXDEV mean no exchange could be made at all, so kNoExchange lets the caller
  // fall back to PutByRename.
  if (::renameat2(dir, from.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0)
    return errno == EINVAL || errno == ENOSYS || errno == EXDEV ? Swap::kNoExchange : Swap::kFailed;
  if (Holds(dir, from, &leaving) && Holds(dir, name, &arriving)) return Swap::kDone;
  SaveStep("exchange-back");
  if (::renameat2(dir, from.c_str(), dir, name.c_str(), RENAME_EXCHANGE) != 0) return Swap::kStuck;
  // The names were swapped back: kOther when `from` again holds the arriving file, kStrayed when
  // some other file ended up there.
  return Holds(dir, from, &arriving) ? Swap::kOther : Swap::kStrayed;
}

Moved PutByRename(int dir, const std::string& from, const std::string& name, const struct stat* leaving,
                  const struct stat& arriving, const char* step, const newtext::Namer& others, std::string& kept) {
  kept.clear();
  if (!Holds(dir, from, &arriving)) return Moved::kNotThere;
  SaveStep(step);
  bool renamed = false;
  if (!leaving) {
    renamed = ::renameat2(dir, from.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0;
    if (!renamed && errno == EEXIST) return Moved::kTaken;
    // EINVAL means no RENAME_NOREPLACE here, so it goes on to the checked plain rename below.
    if (!renamed && errno != EINVAL) return Moved::kFailed;
  }
  if (!renamed) {
    if (!Holds(dir, name, leaving)) return errno == EBUSY || errno == ENOENT ? Moved::kTaken : Moved::kFailed;
    SaveStep("rename-over");
    if (::renameat(dir, from.c_str(), dir, name.c_str()) != 0) return Moved::kFailed;
  }
  if (Holds(dir, name, &arriving)) return Moved::kDone;
  SaveStep("free-name");
  // When the other file cannot be moved off, `kept` is `name` itself, so the caller still reports
  // where it is.
  if (!newtext::MoveAside(dir, name, others, kept)) kept = name;
  return Moved::kOther;
}

}  // namespace qv::putname
