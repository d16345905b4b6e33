/*
 * Hands made-up SDL events to EventPump and checks the calls that reach its InputSink. Mouse
 * positions arrive in window units and finger positions as fractions of the window, and both must
 * come out in drawable pixels. Most tests compare the lines kept by RecordingSink; the last puts
 * InputFeed in its place and reads the result from Input after beginFrame. The pump gets null for
 * its first argument and its sizes from setSizes, so no real window is needed.
 */
#include "engine/core/AppServices.h"
#include "engine/input/Input.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/InputFeed.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sneak {
namespace {

// Writes each call as one line, in order of arrival. Comparing the whole list therefore also
// catches calls that are extra, missing or out of order.
class RecordingSink : public InputSink {
public:
    std::vector<std::string> calls;
    void key(int scancode, bool down, bool repeat) override {
        calls.push_back("key " + std::to_string(scancode) + (down ? " down" : " up") + (repeat ? " repeat" : ""));
    }
    void mouseMove(Vec2 p, Vec2 d) override { calls.push_back("move " + str(p) + " by " + str(d)); }
    void mouseButton(int b, bool down, Vec2 p) override {
        calls.push_back("button " + std::to_string(b) + (down ? " down " : " up ") + str(p));
    }
    void finger(int64_t id, FingerPhase phase, Vec2 p) override {
        // The phase's numeric value is the index, so this order must match the order of
        // FingerPhase.
        const char* names[] = {"down", "move", "up"};
        calls.push_back("finger " + std::to_string(id) + " " + names[static_cast<int>(phase)] + " " + str(p));
    }
    void focusLost() override { calls.push_back("focus lost"); }

private:
    // The casts drop fractions, so 200.9 would print as 200: the expected lines check whole pixels
    // only.
    static std::string str(Vec2 v) {
        return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y));
    }
};

// A window of 640 × 360 units on a screen of twice the pixel density.
class EventPumpTest : public ::testing::Test {
protected:
    // The pump is given app and the address of sink; both are declared before it, so they are
    // built first and destroyed last. The sizes give a scale of 1280 / 640 = 2 on both axes.
    EventPumpTest() : pump(nullptr, app, &sink) { pump.setSizes({640, 360}, {1280, 720}); }
    HeadlessAppServices app;
    RecordingSink sink;
    EventPump pump;
};

// A zero `which` stands for an ordinary mouse; the touch test passes SDL_TOUCH_MOUSEID instead.
SDL_Event motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event button(Uint32 type, Uint8 b, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = b;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Here x and y run from 0 to 1 across the window, unlike the whole window units of the mouse
// events.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

TEST_F(EventPumpTest, TheWindowsCloseButtonAsksTheAppToQuit) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    pump.handle(e);
    EXPECT_TRUE(app.quitRequested());
}

TEST_F(EventPumpTest, MousePositionsAndMotionBecomeDrawablePixelsFromTheTopLeft) {
    // Position and motion are both doubled: 100,50 becomes 200,100 and 3,-2 becomes 6,-4.
    pump.handle(motion(100, 50, 3, -2));
    pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    pump.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 10, 20));
    // The extra side button must give no call, so the list below has three entries for four
    // events. Left and right come out as 0 and 1, not as SDL's own numbers.
    pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 20));
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"move 200,100 by 6,-4", "button 0 down 20,40", "button 1 up 20,40"}));
}

TEST_F(EventPumpTest, SdlsMouseCopiesOfTouchesAreDropped) {
    // SDL can send a touch a second time as mouse events marked with this id. Passing them on
    // would make one tap count as both a finger and a click.
    pump.handle(motion(100, 50, 1, 1, SDL_TOUCH_MOUSEID));
    pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(sink.calls.empty());
}

TEST_F(EventPumpTest, SeveralFingersKeepTheirIdsAndLandInPixels) {
    // Fractions are scaled by the drawable size, not the window size: 0.25 × 1280 = 320 and 0.5 ×
    // 720 = 360.
    pump.handle(fingerEvent(SDL_FINGERDOWN, 7, 0.25f, 0.5f));
    pump.handle(fingerEvent(SDL_FINGERDOWN, 9, 0.75f, 0.25f));
    pump.handle(fingerEvent(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    pump.handle(fingerEvent(SDL_FINGERUP, 9, 0.75f, 0.25f));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"finger 7 down 320,360", "finger 9 down 960,180",
                                                    "finger 7 move 640,360", "finger 9 up 960,180"}));
}

TEST_F(EventPumpTest, KeysCarryTheirScancodeAndRepeatsAreMarked) {
    pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 1));
    pump.handle(keyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    std::string esc = std::to_string(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"key " + esc + " down", "key " + esc + " down repeat", "key " + esc + " up"}));
}

TEST_F(EventPumpTest, LosingFocusReleasesEverything) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pump.handle(e);
    // The pump passes on a single call and no key-up events; letting go of held keys is up to the
    // receiver, as the end of the next test shows.
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"focus lost"}));
}

TEST(InputFeedTest, EventsReachTheInputServiceUnderItsKeyNames) {
    Input input;
    InputFeed feed(input);
    HeadlessAppServices app;
    EventPump pump(nullptr, app, &feed);
    // Equal sizes make the scale 1, so the mouse position below comes through unchanged.
    pump.setSizes({1280, 720}, {1280, 720});
    pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
    pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
    pump.handle(motion(300, 200, 5, 0));
    pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 300, 200));
    pump.handle(fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    // The queries below describe the frame that beginFrame starts, so the events have to be
    // handled before it.
    input.beginFrame(1.0f / 60.0f);
    EXPECT_TRUE(input.getKeyDown("escape"));
    EXPECT_TRUE(input.getKey("w"));
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), Vec2(300, 200));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].fingerId, 3);
    EXPECT_EQ(input.touches()[0].position, Vec2(640, 360));

    // The keyboard's auto-repeat is not a new press.
    pump.handle(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, 1));
    // A new frame ends the "just pressed" state. W is still held, as no key-up came, and the
    // repeat must not bring the press back.
    input.beginFrame(1.0f / 60.0f);
    EXPECT_FALSE(input.getKeyDown("w"));
    EXPECT_TRUE(input.getKey("w"));

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pump.handle(focus);
    input.beginFrame(1.0f / 60.0f);
    // No key-up for W was ever sent, so losing focus alone must have released it.
    EXPECT_FALSE(input.getKey("w"));
}

} // namespace
} // namespace sneak
