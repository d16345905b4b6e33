/*
 * Runs every SDL scancode through inputKeyName and requires each non-empty name to resolve in a
 * fresh Input, then pins the exact spelling of twelve keys and the empty answer for the unknown
 * scancode.
 */
#include "engine/input/Input.h"
#include "engine/platform/SdlKeyNames.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

namespace sneak {
namespace {

TEST(SdlKeyNamesTest, EveryNamedKeyIsOneTheInputServiceKnows) {
    Input input;
    int named = 0;
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        std::string_view name = inputKeyName(code);
        // A scancode without a name gives an empty view and is passed over, so the count at the
        // end is what fails if almost nothing is named.
        if (name.empty()) continue;
        ++named;
        EXPECT_NE(input.keyCode(name), kNoKey) << "scancode " << code << " named '" << name << "'";
    }
    // Letters, digits, arrows, modifiers, function keys, keypad, punctuation.
    EXPECT_GE(named, 100);
}

TEST(SdlKeyNamesTest, KeysGetTheNamesScenesUse) {
    struct Case {
        SDL_Scancode code;
        const char* name;
    } cases[] = {
        {SDL_SCANCODE_A, "a"},
        {SDL_SCANCODE_Z, "z"},
        {SDL_SCANCODE_1, "1"},
        {SDL_SCANCODE_0, "0"},
        {SDL_SCANCODE_ESCAPE, "escape"},
        {SDL_SCANCODE_SPACE, "space"},
        {SDL_SCANCODE_LSHIFT, "left shift"},
        {SDL_SCANCODE_KP_5, "[5]"},
        {SDL_SCANCODE_KP_ENTER, "enter"},
        {SDL_SCANCODE_RETURN, "return"},
        {SDL_SCANCODE_F11, "f11"},
        {SDL_SCANCODE_UP, "up"},
    };
    for (const Case& c : cases) EXPECT_EQ(inputKeyName(c.code), c.name);
    EXPECT_EQ(inputKeyName(SDL_SCANCODE_UNKNOWN), "");
}

} // namespace
} // namespace sneak
