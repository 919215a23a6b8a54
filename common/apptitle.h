// The program's title, shown in the window captions, on every report's program
// line and in the hand-off to the converter.
#pragma once

#include <string>
#include <string_view>

#include "tcvn3.h"

namespace qv {

// ASCII only, so the text is the same in TCVN3 and in UTF-8.
inline constexpr std::string_view AppTitle = "Quorvil 3.0 for Windows";
inline constexpr std::string_view AppSubtitleUtf8 =
    "Phần mềm bình sai lưới trắc địa - Update 7/2009";

// The subtitle as TCVN3 bytes.
inline std::string AppSubtitle() { return T(AppSubtitleUtf8); }

}  // namespace qv
