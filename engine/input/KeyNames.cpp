/*
 * Holds the fixed table of key and mouse button names and hands it out as a read-only span.
 * Position is meaning here: a name's index is its key code, so inserting or reordering entries
 * renumbers the codes after it.
 */
#include "engine/input/KeyNames.h"

#include <array>

namespace sneak {

namespace {
constexpr std::array<std::string_view, 115> kKeyNames{
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
    "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "return", "escape", "tab", "backspace", "delete", "insert", "home", "end", "page up", "page down",
    "up", "down", "left", "right",
    "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt", "left cmd", "right cmd",
    "caps lock",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12", "f13", "f14", "f15",
    "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]", "[.]", "[/]", "[*]", "[-]", "[+]",
    "enter",
    "-", "=", "[", "]", ";", "'", ",", ".", "/", "\\", "`",
    "print screen", "scroll lock", "pause", "numlock", "menu",
    // A phone's back button.
    "back",
    // The mouse buttons stay last: Input finds them from the end.
    "mouse 0", "mouse 1", "mouse 2", "mouse 3", "mouse 4", "mouse 5", "mouse 6",
};
// Checks the tail of the table at compile time: 115 names less 7 mouse buttons puts "mouse 0" at
// index 108. A name added after the mouse buttons, or a wrong array size, stops the build.
static_assert(kKeyNames[kKeyNames.size() - kMouseButtonCount] == "mouse 0");
} // namespace

std::span<const std::string_view> keyNames() { return kKeyNames; }

} // namespace sneak
