#pragma once
// The names of keys and mouse buttons, as scene settings and the platform layer write them.

#include <span>
#include <string_view>

namespace sneak {

/// Every key name the input service knows, all lower case:
///   letters "a".."z", digits "0".."9", "space", "return", "escape", "tab", "backspace",
///   "delete", "insert", "home", "end", "page up", "page down", arrows "up" "down" "left" "right",
///   "left shift" "right shift" "left ctrl" "right ctrl" "left alt" "right alt" "left cmd"
///   "right cmd", "caps lock", "f1".."f15", keypad "[0]".."[9]" "[.]" "[/]" "[*]" "[-]" "[+]"
///   "enter" (keypad enter), punctuation "-" "=" "[" "]" ";" "'" "," "." "/" "\\" "`",
///   "print screen", "scroll lock", "pause", "numlock", "menu", "back" (a phone's back button), and the mouse buttons
///   "mouse 0" (left) .. "mouse 6".
/// A key's code is its index in this list.
std::span<const std::string_view> keyNames();

/// Number of mouse buttons tracked; their codes are the last ones of keyNames().
inline constexpr int kMouseButtonCount = 7;

} // namespace sneak
