#pragma once
// The engine's own input: keys, mouse, touches, named axes and buttons.
//
// Fed by the platform layer from real events, or by tests directly; what is fed between two
// frames takes effect at the next frame's beginFrame, in the order it was fed. A key, button or
// finger changes at most once per direction per frame: a press and release fed within one frame
// show as "went down" (and held) in that frame and "went up" in the next, so even a quick tap is
// seen held for one frame.
//
// Screen positions are pixels from the window's top-left corner, +y down, as the window system
// reports them (for Camera::screenPointToRay use (x, screenHeight - y)). Motion axes count up as
// positive: "Mouse Y" is positive when the mouse moves up.

#include "engine/core/EngineService.h"
#include "engine/core/Math.h"
#include "engine/input/KeyNames.h"
#include "engine/input/NameMap.h"
#include "engine/ui/PointerSource.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// A key's index in keyNames(); obtain once with Input::keyCode.
using KeyCode = int;
inline constexpr KeyCode kNoKey = -1;
/// A named axis or button, obtained once with Input::axisId / Input::buttonId.
using InputAxisId = int;
using InputButtonId = int;
inline constexpr int kNoInput = -1;

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger in the current frame.
struct Touch {
    PointerId fingerId = 0;
    /// [Units: screen px, top left, +y down]
    Vec2 position{0.0f};
    /// Motion since the previous frame; zero in the frame it began. [Units: screen px]
    Vec2 delta{0.0f};
    Vec2 startPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class AxisSource {
    /// Smoothed from two key pairs.
    Keys,
    /// Horizontal mouse motion of the frame × sensitivity.
    MouseX,
    /// Vertical mouse motion of the frame × sensitivity, up positive.
    MouseY,
};

/// A named axis of the engine.
struct InputAxisSettings {
    std::string name;
    AxisSource source = AxisSource::Keys;
    /// Key names (keyNames()); "" for none.
    std::string negativeKey;
    std::string positiveKey;
    std::string altNegativeKey;
    std::string altPositiveKey;
    /// Keys: speed towards ±1 while held. Mouse: value per pixel of motion. In 1/s or 1/px, above 0.
    float sensitivity = 3.0f;
    /// Keys: speed back towards 0 when no key (or both directions) is held. In 1/s, at least 0.
    float gravity = 3.0f;
    /// Keys: pressing against the current direction drops the value to 0 first.
    bool snap = true;
};

/// A named button of the engine: held while either key is.
struct InputButtonSettings {
    std::string name;
    std::string key;
    std::string altKey;
};

/// The input service. Added first, so that its beginFrame takes in the frame's events before any
/// other service or behaviour reads them. Look-ups by name are hash look-ups; keep the id from
/// keyCode / axisId / buttonId for the cheapest reads.
///
/// Standard axes: "Horizontal" (left/right arrows, a/d), "Vertical" (down/up arrows, s/w), both
/// smoothed at sensitivity 3 and gravity 3 per second with snap; "Mouse X" and "Mouse Y", the
/// mouse motion of the frame × 0.1 per pixel. Standard button: "Jump" (space).
class Input : public EngineService, public PointerSource {
public:
    Input();

    // --- feed: platform layer and tests --------------------------------------------------------
    /// A key by name (keyNames()); unknown names are ignored with a warning, once per name.
    void keyDown(std::string_view name);
    void keyUp(std::string_view name);
    /// Relative mouse motion. [Units: px, +y down]
    void mouseMove(float dx, float dy);
    /// Mouse button 0 left, 1 right, 2 middle, up to 6.
    void mouseButton(int button, bool down);
    /// Where the mouse pointer is. [Units: screen px, top left]
    void mousePosition(Vec2 position);
    /// A finger touches, moves, lifts. Finger ids are the platform's, unique while down.
    void touchBegin(PointerId finger, Vec2 position);
    void touchMove(PointerId finger, Vec2 position);
    void touchEnd(PointerId finger, Vec2 position);
    /// Everything held comes up (the window lost focus).
    void releaseAll();

    // --- keys ----------------------------------------------------------------------------------
    /// The code of a key name, or kNoKey.
    KeyCode keyCode(std::string_view name) const;
    /// Held in this frame. An unknown name reads false and is logged as an error once.
    bool getKey(std::string_view name) const { return getKey(resolveKey(name)); }
    /// Went down / up in this frame.
    bool getKeyDown(std::string_view name) const { return getKeyDown(resolveKey(name)); }
    bool getKeyUp(std::string_view name) const { return getKeyUp(resolveKey(name)); }
    bool getKey(KeyCode key) const { return valid(key) && m_held[static_cast<size_t>(key)]; }
    bool getKeyDown(KeyCode key) const { return valid(key) && m_wentDown[static_cast<size_t>(key)]; }
    bool getKeyUp(KeyCode key) const { return valid(key) && m_wentUp[static_cast<size_t>(key)]; }
    /// Takes this frame's press of `key` from everyone who reads it later in the frame (a
    /// full-screen ad answers Escape itself). The key still reads held.
    void consumeKeyDown(KeyCode key) {
        if (valid(key)) m_wentDown[static_cast<size_t>(key)] = 0;
    }

    // --- mouse ---------------------------------------------------------------------------------
    bool getMouseButton(int button) const { return getKey(mouseKey(button)); }
    bool getMouseButtonDown(int button) const { return getKeyDown(mouseKey(button)); }
    /// [Units: screen px, top left]
    Vec2 mousePosition() const { return m_mousePosition; }
    /// Relative motion of this frame. [Units: px, +y down]
    Vec2 mouseDelta() const { return m_mouseDelta; }
    /// Where the mouse was when the button last went down.
    Vec2 mousePressPosition(int button) const;
    /// The game holds the mouse for looking (a desktop first-person view): the window build hides
    /// the cursor and reports only motion, and the mouse is no pointer for the UI meanwhile (a
    /// click then lands on no widget under an invisible cursor).
    void setMouseCaptured(bool captured) { m_mouseCaptured = captured; }
    bool mouseCaptured() const { return m_mouseCaptured; }

    // --- named axes and buttons ----------------------------------------------------------------
    /// Adds an axis, or replaces the one of that name. Unknown key names are logged and left out.
    void defineAxis(const InputAxisSettings& settings);
    void defineButton(const InputButtonSettings& settings);
    InputAxisId axisId(std::string_view name) const;
    InputButtonId buttonId(std::string_view name) const;
    bool hasAxis(std::string_view name) const { return axisId(name) != kNoInput; }
    /// Smoothed value, -1..1 for key axes. An unknown name reads 0 and is logged as an error once.
    float getAxis(std::string_view name) const { return getAxis(resolveAxis(name)); }
    /// Unsmoothed: -1, 0 or 1 for key axes; the same as getAxis for mouse axes.
    float getAxisRaw(std::string_view name) const { return getAxisRaw(resolveAxis(name)); }
    float getAxis(InputAxisId id) const;
    float getAxisRaw(InputAxisId id) const;
    bool getButton(std::string_view name) const { return getButton(resolveButton(name)); }
    bool getButtonDown(std::string_view name) const { return getButtonDown(resolveButton(name)); }
    bool getButtonUp(std::string_view name) const { return getButtonUp(resolveButton(name)); }
    bool getButton(InputButtonId id) const;
    bool getButtonDown(InputButtonId id) const;
    bool getButtonUp(InputButtonId id) const;

    // --- touches -------------------------------------------------------------------------------
    /// Fingers down or lifted in this frame, in the order they touched.
    std::span<const Touch> touches() const { return m_touches; }
    int touchCount() const { return static_cast<int>(m_touches.size()); }

    // --- pointers for the UI -------------------------------------------------------------------
    std::span<const PointerState> pointers() const override { return m_pointers; }
    void claimPointer(PointerId id) override;
    /// The mouse position once a real mouse has reported one (touches never do); none while the
    /// mouse is held for looking, when its hidden cursor points at nothing.
    bool hoverPosition(Vec2& out) const override {
        out = m_mousePosition;
        return m_mouseSeen && !m_mouseCaptured;
    }
    /// The UI took this pointer's press (it landed on a widget); false once it is released.
    bool isPointerClaimed(PointerId id) const;

    /// Takes in the events fed since the last frame, then updates the axes by `unscaledDt`.
    void beginFrame(float unscaledDt) override;

private:
    enum class EventKind { KeyDown, KeyUp, MousePosition, TouchBegin, TouchMove, TouchEnd };
    struct Event {
        EventKind kind;
        KeyCode key = kNoKey;
        PointerId finger = 0;
        Vec2 position{0.0f};
    };
    struct Axis {
        InputAxisSettings settings;
        std::array<KeyCode, 4> keys{kNoKey, kNoKey, kNoKey, kNoKey};
        float value = 0.0f;
        float raw = 0.0f;
    };
    struct Button {
        InputButtonSettings settings;
        KeyCode key = kNoKey;
        KeyCode altKey = kNoKey;
    };
    struct TouchFlags {
        bool claimed = false;
    };

    bool valid(KeyCode key) const { return key >= 0 && static_cast<size_t>(key) < m_held.size(); }
    KeyCode mouseKey(int button) const;
    KeyCode resolveKey(std::string_view name) const;
    InputAxisId resolveAxis(std::string_view name) const;
    InputButtonId resolveButton(std::string_view name) const;
    KeyCode keyForSetting(const std::string& name, const std::string& owner);
    void queueKey(std::string_view name, bool down);
    /// Applies one event; false when it has to wait for the next frame.
    bool apply(const Event& e, bool& mouseWaits);
    int touchIndex(PointerId finger) const;
    void updateAxes(float dt);
    /// True the first time `name` is added to `set`.
    static bool firstTime(NameSet& set, std::string_view name);
    void buildPointers(Vec2 mouseBefore);

    NameMap<KeyCode> m_keyCodes;
    std::vector<uint8_t> m_held;
    std::vector<uint8_t> m_wentDown;
    std::vector<uint8_t> m_wentUp;
    /// Changed in this frame: later events for it wait for the next frame.
    std::vector<uint8_t> m_keyChanged;
    std::array<Vec2, kMouseButtonCount> m_mousePress{};

    std::vector<Event> m_queue;
    std::vector<Event> m_work;
    Vec2 m_mousePosition{0.0f};
    bool m_mouseSeen = false;
    Vec2 m_pendingMouseDelta{0.0f};
    Vec2 m_mouseDelta{0.0f};
    bool m_mouseClaimed = false;
    bool m_mouseCaptured = false;
    /// The UI last saw the mouse pointer held (a release is owed when capture begins).
    bool m_mousePointerHeld = false;

    std::vector<Axis> m_axes;
    NameMap<InputAxisId> m_axisIds;
    std::vector<Button> m_buttons;
    NameMap<InputButtonId> m_buttonIds;

    std::vector<Touch> m_touches;
    std::vector<TouchFlags> m_touchFlags;
    std::vector<PointerState> m_pointers;

    /// Unknown names already logged, so a bad name in a per-frame read logs once.
    mutable NameSet m_unknownKeys;
    mutable NameSet m_unknownAxes;
    mutable NameSet m_unknownButtons;
    NameSet m_unknownFedKeys;
};

} // namespace sneak
