/*
 * Maps SDL scancodes to the input service's key names. Letters and digits are found by index in
 * two small arrays, and the remaining keys by a search through a table. Scancodes name physical
 * positions, so the key marked A on a French keyboard reads as "q".
 */
#include "engine/platform/SdlKeyNames.h"

#include <SDL_scancode.h>

#include <array>

namespace sneak {

namespace {

// The name views a string literal, which lives as long as the program, so returned names never
// dangle.
struct Entry {
    SDL_Scancode code;
    std::string_view name;
};

// Order does not matter here, as the lookup scans from the top and takes the first match. Keypad
// keys carry brackets to stay apart from the digit row and punctuation, and the keypad's Enter is
// "enter" while the main one is "return".
constexpr Entry kNamed[] = {
    {SDL_SCANCODE_SPACE, "space"},
    {SDL_SCANCODE_RETURN, "return"},
    {SDL_SCANCODE_ESCAPE, "escape"},
    {SDL_SCANCODE_TAB, "tab"},
    {SDL_SCANCODE_BACKSPACE, "backspace"},
    {SDL_SCANCODE_DELETE, "delete"},
    {SDL_SCANCODE_INSERT, "insert"},
    {SDL_SCANCODE_HOME, "home"},
    {SDL_SCANCODE_END, "end"},
    {SDL_SCANCODE_PAGEUP, "page up"},
    {SDL_SCANCODE_PAGEDOWN, "page down"},
    {SDL_SCANCODE_UP, "up"},
    {SDL_SCANCODE_DOWN, "down"},
    {SDL_SCANCODE_LEFT, "left"},
    {SDL_SCANCODE_RIGHT, "right"},
    {SDL_SCANCODE_LSHIFT, "left shift"},
    {SDL_SCANCODE_RSHIFT, "right shift"},
    {SDL_SCANCODE_LCTRL, "left ctrl"},
    {SDL_SCANCODE_RCTRL, "right ctrl"},
    {SDL_SCANCODE_LALT, "left alt"},
    {SDL_SCANCODE_RALT, "right alt"},
    {SDL_SCANCODE_LGUI, "left cmd"},
    {SDL_SCANCODE_RGUI, "right cmd"},
    {SDL_SCANCODE_CAPSLOCK, "caps lock"},
    {SDL_SCANCODE_F1, "f1"},
    {SDL_SCANCODE_F2, "f2"},
    {SDL_SCANCODE_F3, "f3"},
    {SDL_SCANCODE_F4, "f4"},
    {SDL_SCANCODE_F5, "f5"},
    {SDL_SCANCODE_F6, "f6"},
    {SDL_SCANCODE_F7, "f7"},
    {SDL_SCANCODE_F8, "f8"},
    {SDL_SCANCODE_F9, "f9"},
    {SDL_SCANCODE_F10, "f10"},
    {SDL_SCANCODE_F11, "f11"},
    {SDL_SCANCODE_F12, "f12"},
    {SDL_SCANCODE_F13, "f13"},
    {SDL_SCANCODE_F14, "f14"},
    {SDL_SCANCODE_F15, "f15"},
    {SDL_SCANCODE_KP_0, "[0]"},
    {SDL_SCANCODE_KP_1, "[1]"},
    {SDL_SCANCODE_KP_2, "[2]"},
    {SDL_SCANCODE_KP_3, "[3]"},
    {SDL_SCANCODE_KP_4, "[4]"},
    {SDL_SCANCODE_KP_5, "[5]"},
    {SDL_SCANCODE_KP_6, "[6]"},
    {SDL_SCANCODE_KP_7, "[7]"},
    {SDL_SCANCODE_KP_8, "[8]"},
    {SDL_SCANCODE_KP_9, "[9]"},
    {SDL_SCANCODE_KP_PERIOD, "[.]"},
    {SDL_SCANCODE_KP_DIVIDE, "[/]"},
    {SDL_SCANCODE_KP_MULTIPLY, "[*]"},
    {SDL_SCANCODE_KP_MINUS, "[-]"},
    {SDL_SCANCODE_KP_PLUS, "[+]"},
    {SDL_SCANCODE_KP_ENTER, "enter"},
    {SDL_SCANCODE_MINUS, "-"},
    {SDL_SCANCODE_EQUALS, "="},
    {SDL_SCANCODE_LEFTBRACKET, "["},
    {SDL_SCANCODE_RIGHTBRACKET, "]"},
    {SDL_SCANCODE_SEMICOLON, ";"},
    {SDL_SCANCODE_APOSTROPHE, "'"},
    {SDL_SCANCODE_COMMA, ","},
    {SDL_SCANCODE_PERIOD, "."},
    {SDL_SCANCODE_SLASH, "/"},
    {SDL_SCANCODE_BACKSLASH, "\\"},
    {SDL_SCANCODE_GRAVE, "`"},
    {SDL_SCANCODE_PRINTSCREEN, "print screen"},
    {SDL_SCANCODE_SCROLLLOCK, "scroll lock"},
    {SDL_SCANCODE_PAUSE, "pause"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numlock"},
    {SDL_SCANCODE_APPLICATION, "menu"},
    {SDL_SCANCODE_AC_BACK, "back"},
};

// Must stay in alphabetical order with 26 entries, because the scancode's distance from A is the
// index.
constexpr std::string_view kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                         "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
// SDL orders the digit row 1..9, 0.
constexpr std::string_view kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};

} // namespace

std::string_view inputKeyName(int scancode) {
    // SDL numbers A to Z without gaps, so D, three after A, picks index 3, "d".
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kLetters[scancode - SDL_SCANCODE_A];
    // The 0 key comes last in SDL's row, nine after 1, and so picks index 9, "0".
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return kDigits[scancode - SDL_SCANCODE_1];
    for (const Entry& e : kNamed)
        if (e.code == scancode) return e.name;
    // Callers test for this empty name to ignore the key.
    return {};
}

} // namespace sneak
