#pragma once
// The autopilot's hands: it plays through the same input the player uses. On a desktop the stick
// and the look swipe become injected virtual axes, on-screen buttons are touched where they are
// drawn, and the door key is pressed on the keyboard. On a phone or tablet, which has only its
// screen, every control is worked by touches where it is drawn: a thumb held on the move stick and
// pushed, a finger dragged across the look pad (or held on the look stick), taps on the push, door
// and task buttons, the run button held.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/VirtualInput.h"

#include <optional>

namespace sneak {
class Engine;
class GameObject;
class Input;
class Transform;
class TouchPad;
class TouchStick;
class UIElement;
} // namespace sneak

namespace sneak::autopilot {

/// What the player should do in the coming frame.
struct Command {
    /// Wanted walking direction on the ground (any length; zero stands still).
    Vec3 move{0.0f};
    /// Hold the run button (it only runs straight ahead, so it is held only while facing `move`).
    bool run = false;
    /// Direction to look in; by default the walking direction.
    std::optional<Vec3> face;
};

class PlayerDriver {
public:
    /// `joystickScheme`: the stored control scheme shows the joystick set, whose look stick feeds the
    /// cross-platform manager; otherwise the swipe pad feeds the touch manager. `degreesPerUnit`:
    /// how far one unit of look input turns the view in a frame with that scheme.
    void attach(Engine& engine, Transform& player, bool joystickScheme, float degreesPerUnit);

    /// Sets the axes for the next frame from `command`, and holds or lets go of the run button.
    void apply(const Command& command, float stamina);
    /// Stands still (and stops turning).
    void stop();
    /// Taps the on-screen button `object` at the middle of where it is drawn: the press lands in the
    /// next frame and lifts in the one after. False when it is hidden or a tap is under way.
    bool tap(GameObject* object);
    /// Holds the key `name` for one frame; on a touch screen the door key "e" is a tap on the
    /// push button instead.
    void pressKey(const char* name);
    /// True when the driver plays by touch alone.
    bool touchOnly() const { return m_touchOnly; }
    /// Lets go of last frame's tap and key (call once at the start of each decision).
    void beginFrame();
    /// Lifts everything held (the run ends).
    void releaseAll();

    /// Signed yaw, degrees, from the player's facing to `direction` (positive turns right).
    float yawTo(Vec3 direction) const;

private:
    void holdRun(bool hold);
    /// Keeps the thumb on the move stick deflected by `axis` (x right, y up), or lifts it.
    void moveThumb(Vec2 axis);
    /// Turns the view by `axis` units this frame through the look pad's drag or the look stick.
    void lookFinger(float axis);
    /// A point of `object`'s drawn rectangle where a press reaches it (not a button over it).
    std::optional<Vec2> pressPoint(GameObject& object, Vec2 preferred) const;
    static Vec3 flat(Vec3 v);

    Engine* m_engine = nullptr;
    Input* m_input = nullptr;
    VirtualInput* m_move = nullptr;
    VirtualInput* m_look = nullptr;
    Transform* m_player = nullptr;
    /// Degrees turned per unit of look axis in one frame (the look control's sensitivity).
    float m_degreesPerUnit = 1.25f;
    Ref<GameObject> m_runButton;
    bool m_touchOnly = false;
    Ref<GameObject> m_moveStick;
    Ref<GameObject> m_lookControl;
    Ref<GameObject> m_pushButton;
    bool m_moveDown = false;
    Vec2 m_moveAt{0.0f};
    bool m_lookDown = false;
    Vec2 m_lookAt{0.0f};
    bool m_runHeld = false;
    bool m_tapDown = false;
    Vec2 m_tapAt{0.0f};
    const char* m_keyDown = nullptr;
};

} // namespace sneak::autopilot
