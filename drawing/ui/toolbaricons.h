// The pictures of the drawing window's toolbar buttons, drawn at run time: small
// figures of what each button starts.
#pragma once

#include <QIcon>

#include <string_view>

namespace qv {

// The picture of the button with that key; an empty icon for an unknown key.
QIcon ToolbarIcon(std::string_view key);

}  // namespace qv
