#pragma once
// SDL's physical keys under the input service's key names ("a", "left shift", "[5]", "escape").

#include <string_view>

namespace sneak {

/// The input service's name of an SDL scancode, or "" for a key the game has no name for.
std::string_view inputKeyName(int scancode);

} // namespace sneak
