/*
 * Turns a Command into input, once per frame, either as injected axes or, when touch-only, as held
 * fingers. apply() brings the wanted directions into the player's own frame, limits the turn and
 * hands the result to the axes or to moveThumb() and lookFinger(); both paths end in holdRun().
 * Each finger keeps a down flag and its last position between calls, so a press, its moves and its
 * lift are spread over several frames. attach() has to come first, and beginFrame() has to run
 * before a frame's tap() or pressKey(), since a tap or key still down blocks the next one.
 */
#include "app/autopilot/PlayerDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/Input.h"
#include "engine/core/AppServices.h"
#include "engine/input/TouchInputManager.h"
#include "engine/input/TouchPad.h"
#include "engine/input/TouchStick.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace sneak::autopilot {

namespace {
// Finger ids of the autopilot's two thumbs; far from anything a platform hands out.
constexpr PointerId kRunFinger = 900001;
// Each control has its own finger id, so a tap can land while the run button, move stick and look
// control stay held.
constexpr PointerId kTapFinger = 900002;
constexpr PointerId kMoveFinger = 900003;
constexpr PointerId kLookFinger = 900004;
/// The view turns at most this much in one frame. [Units: degrees]
constexpr float kMaxTurnPerFrame = 9.0f;
/// Running only straight ahead: the run button is held while the wanted way lies within this. [Units: degrees]
constexpr float kRunCone = 10.0f;
/// Stamina kept in hand so that the run never stalls half way. [Units: points]
constexpr float kRunReserve = 15.0f;

/// The screen rectangle of an object's UI elements, if it is drawn.
const Rect* drawnRect(GameObject& object) {
    if (!object.activeInHierarchy()) return nullptr;
    // The first UIElement that belongs to a UI system decides. The pointer returned leads into
    // that element, so callers use it at once and don't store it.
    for (const auto& c : object.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->uiSystem()) return &e->screenRect();
    return nullptr;
}

Vec2 middle(const Rect& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
} // namespace

// Dropping the height keeps a view tilted up or down, or a sloping way, from changing headings and
// lengths on the ground.
Vec3 PlayerDriver::flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

void PlayerDriver::attach(Engine& engine, Transform& player, bool joystickScheme, float degreesPerUnit) {
    m_engine = &engine;
    m_input = engine.service<Input>();
    m_move = engine.service<CrossPlatformInputManager>();
    // Both managers are reached through VirtualInput, so apply() sets the look axes the same way
    // for either scheme.
    m_look = joystickScheme ? static_cast<VirtualInput*>(engine.service<CrossPlatformInputManager>())
                            : static_cast<VirtualInput*>(engine.service<TouchInputManager>());
    m_player = &player;
    // apply() divides by this value, so zero or a negative one is replaced by 1.
    m_degreesPerUnit = degreesPerUnit > 0.0f ? degreesPerUnit : 1.0f;
    m_runButton = engine.activeScene().find("RunButton", true);
    // A phone has no keyboard: everything goes through its screen.
    m_touchOnly = engine.app().isMobile();
    m_moveDown = m_lookDown = false;
    GameObject* set = engine.activeScene().find(joystickScheme ? "MobileJoystick1" : "DualTouchControls", true);
    // Only direct children of the set are searched. A missing set or child leaves the reference
    // empty, and the touch methods then treat that control as not drawn.
    auto inSet = [set](const char* name) -> GameObject* {
        if (!set) return nullptr;
        for (Transform* child : set->transform().children())
            if (child->gameObject().name() == name) return &child->gameObject();
        return nullptr;
    };
    m_moveStick.reset(inSet("MoveStick"));
    m_lookControl.reset(inSet(joystickScheme ? "LookStick" : "LookPad"));
    m_pushButton.reset(inSet("PushDoorButton"));
}

// A point counts only if the UI reports this very object as its press target, so a spot covered by
// another element is passed over. With none of the points free it returns nothing, and
// lookFinger() tries again on its next call.
std::optional<Vec2> PlayerDriver::pressPoint(GameObject& object, Vec2 preferred) const {
    const Rect* r = drawnRect(object);
    UISystem* ui = m_engine ? m_engine->service<UISystem>() : nullptr;
    if (!r || !ui) return std::nullopt;
    // The preferred point, then others across the rectangle, top rows first.
    if (r->contains(preferred) && ui->pressTargetAt(preferred) == &object) return preferred;
    for (float fy : {0.3f, 0.5f, 0.15f, 0.7f})
        for (float fx : {0.5f, 0.3f, 0.7f, 0.15f, 0.85f}) {
            Vec2 p{r->x + r->width * fx, r->y + r->height * fy};
            if (ui->pressTargetAt(p) == &object) return p;
        }
    return std::nullopt;
}

void PlayerDriver::moveThumb(Vec2 axis) {
    GameObject* object = m_moveStick.get();
    auto* stick = object ? object->getComponent<TouchStick>() : nullptr;
    const Rect* r = object ? drawnRect(*object) : nullptr;
    // A near-zero axis counts as letting go: the thumb is lifted, not held at the centre.
    bool wanted = glm::length(axis) > 1e-4f && stick && r;
    if (m_moveDown && (!wanted || !stick->isHeld())) {
        // Let go, or the stick lost the thumb (it was hidden a moment): lift, to press afresh.
        m_input->touchEnd(kMoveFinger, m_moveAt);
        m_moveDown = false;
        return;
    }
    if (!wanted) return;
    Vec2 centre = middle(*r);
    // The press lands on the centre without deflection; the push follows on the next call, so
    // walking starts one call late.
    if (!m_moveDown) {
        m_moveAt = centre;
        m_input->touchBegin(kMoveFinger, m_moveAt);
        m_moveDown = true;
        return;
    }
    float range = stick->movementRange * stick->uiScale();
    // Screen y grows downwards, hence the minus: axis (0, 1) with a range of 50 puts the thumb 50
    // pixels above the centre.
    m_moveAt = centre + Vec2(axis.x, -axis.y) * range;
    m_input->touchMove(kMoveFinger, m_moveAt);
}

void PlayerDriver::lookFinger(float axis) {
    GameObject* object = m_lookControl.get();
    const Rect* r = object ? drawnRect(*object) : nullptr;
    // A control that is no longer drawn still gets its touch ended, so no finger stays down on it.
    if (!r) {
        if (m_lookDown) m_input->touchEnd(kLookFinger, m_lookAt);
        m_lookDown = false;
        return;
    }
    if (auto* stick = object->getComponent<TouchStick>()) {
        // The look stick: held deflected sideways by the wanted turn.
        if (m_lookDown && !stick->isHeld()) {
            m_input->touchEnd(kLookFinger, m_lookAt);
            m_lookDown = false;
            return;
        }
        Vec2 centre = middle(*r);
        if (!m_lookDown) {
            m_lookAt = centre;
            m_input->touchBegin(kLookFinger, m_lookAt);
            m_lookDown = true;
            return;
        }
        float range = stick->movementRange * stick->uiScale();
        // The stick takes at most one unit: a wanted 7.2 is held as full deflection, and the rest
        // of the turn is left to later frames.
        m_lookAt = centre + Vec2(std::clamp(axis, -1.0f, 1.0f) * range, 0.0f);
        m_input->touchMove(kLookFinger, m_lookAt);
        return;
    }
    auto* pad = object->getComponent<TouchPad>();
    if (!pad) return;
    if (m_lookDown && !pad->isHeld()) {
        m_input->touchEnd(kLookFinger, m_lookAt);
        m_lookDown = false;
        return;
    }
    // The pad turns by its drag: one reference pixel gives xSensitivity units.
    float step = pad->xSensitivity != 0.0f ? axis * pad->uiScale() / pad->xSensitivity : 0.0f;
    // A tenth of the width is kept free at each side: a pad from x = 100, 400 wide, lets the
    // finger move between 140 and 460.
    float margin = r->width * 0.1f;
    bool roomLeft = m_lookAt.x + step > r->x + margin && m_lookAt.x + step < r->x + r->width - margin;
    if (m_lookDown && !roomLeft) {
        // At the pad's edge: lift, and put the finger down again in its middle.
        m_input->touchEnd(kLookFinger, m_lookAt);
        m_lookDown = false;
        return;
    }
    if (!m_lookDown) {
        auto at = pressPoint(*object, Vec2(r->x + r->width * 0.5f, r->y + r->height * 0.3f));
        if (!at) return;
        m_lookAt = *at;
        m_input->touchBegin(kLookFinger, m_lookAt);
        m_lookDown = true;
        return;
    }
    // The drag adds up from wherever the finger was put down. An axis of 4 with a UI scale of 2
    // and an xSensitivity of 0.5 moves it 16 pixels.
    m_lookAt.x += step;
    m_input->touchMove(kLookFinger, m_lookAt);
}

// Facing +z with `direction` along +x gives atan2(1, 0), so +90 degrees. If either is almost
// vertical or zero there is no heading to compare, and the result is 0.
float PlayerDriver::yawTo(Vec3 direction) const {
    Vec3 f = flat(m_player->forward()), d = flat(direction);
    if (glm::length(f) < 1e-5f || glm::length(d) < 1e-5f) return 0.0f;
    // A positive yaw turns +z towards +x.
    return glm::degrees(std::atan2(f.z * d.x - f.x * d.z, glm::dot(f, d)));
}

void PlayerDriver::apply(const Command& command, float stamina) {
    if (!m_player || !m_move || !m_look) return;
    Vec3 move = flat(command.move);
    bool moving = glm::length(move) > 1e-4f;
    Vec3 face = command.face ? flat(*command.face) : (moving ? move : Vec3(0.0f));

    float yaw = glm::length(face) > 1e-4f ? yawTo(face) : 0.0f;
    // A large turn is spread over frames: 90 degrees needs at least ten calls at 9 degrees each.
    float turn = std::clamp(yaw, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    if (m_touchOnly) {
        Vec2 axis{0.0f};
        if (moving) {
            // Only the direction of `move` counts: its length is normalised away, so a short
            // vector still pushes the stick fully.
            move = glm::normalize(move);
            Vec3 right = flat(m_player->right()), forward = flat(m_player->forward());
            right = glm::length(right) > 1e-5f ? glm::normalize(right) : Vec3(1, 0, 0);
            forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : Vec3(0, 0, 1);
            axis = {glm::dot(move, right), glm::dot(move, forward)};
        }
        moveThumb(axis);
        lookFinger(turn / m_degreesPerUnit);
        // The stamina limit depends on whether the run is already on: at 10 points a held run goes
        // on, but a new one has to wait for more than 15. The angle is taken from the facing
        // before this frame's turn has its effect.
        bool canRun = moving && std::abs(yawTo(move)) < kRunCone && stamina > (m_runHeld ? 0.0f : kRunReserve);
        holdRun(command.run && canRun);
        return;
    }
    m_look->setAxis("Horizontal1", turn / m_degreesPerUnit);
    m_look->setAxis("Vertical1", 0.0f);

    if (moving) {
        move = glm::normalize(move);
        Vec3 right = flat(m_player->right()), forward = flat(m_player->forward());
        // Looking straight up or down leaves almost no ground part to normalise, so a world axis
        // stands in and a division by zero is avoided.
        right = glm::length(right) > 1e-5f ? glm::normalize(right) : Vec3(1, 0, 0);
        forward = glm::length(forward) > 1e-5f ? glm::normalize(forward) : Vec3(0, 0, 1);
        m_move->setAxis("Horizontal", glm::dot(move, right));
        m_move->setAxis("Vertical", glm::dot(move, forward));
    } else {
        m_move->setAxis("Horizontal", 0.0f);
        m_move->setAxis("Vertical", 0.0f);
    }
    bool canRun = moving && std::abs(yawTo(move)) < kRunCone && stamina > (m_runHeld ? 0.0f : kRunReserve);
    holdRun(command.run && canRun);
}

// The empty command has no direction and no run, so the stamina passed makes no difference.
void PlayerDriver::stop() { apply(Command{}, 0.0f); }

void PlayerDriver::holdRun(bool hold) {
    if (hold == m_runHeld || !m_input) return;
    if (hold) {
        const Rect* r = m_runButton ? drawnRect(*m_runButton) : nullptr;
        // With the button not drawn, m_runHeld stays false, so the next call that wants to run
        // tries the press again.
        if (!r) return;
        m_input->touchBegin(kRunFinger, middle(*r));
        m_runHeld = true;
    } else {
        const Rect* r = m_runButton ? drawnRect(*m_runButton) : nullptr;
        // The lift is sent even if the button has vanished meanwhile, at the screen origin for
        // want of a rectangle, so the finger can't stay down.
        m_input->touchEnd(kRunFinger, r ? middle(*r) : Vec2(0.0f));
        m_runHeld = false;
    }
}

bool PlayerDriver::tap(GameObject* object) {
    if (!object || !m_input || m_tapDown) return false;
    const Rect* r = drawnRect(*object);
    if (!r || r->width <= 0.0f) return false;
    // The point is remembered so that beginFrame() lifts the finger where it went down, even if
    // the button has moved or been hidden since.
    m_tapAt = middle(*r);
    m_input->touchBegin(kTapFinger, m_tapAt);
    m_tapDown = true;
    return true;
}

void PlayerDriver::pressKey(const char* name) {
    if (m_touchOnly) {
        // Other keys do nothing here. The result of tap() is dropped, so a press made while the
        // button is hidden or another tap is under way is lost.
        if (std::string_view(name) == "e") tap(m_pushButton.get());
        return;
    }
    if (!m_input || m_keyDown) return;
    m_input->keyDown(name);
    // Only the pointer is kept, so `name` must stay valid until beginFrame() has released the key;
    // a string literal does.
    m_keyDown = name;
}

void PlayerDriver::beginFrame() {
    if (!m_input) return;
    if (m_tapDown) {
        m_input->touchEnd(kTapFinger, m_tapAt);
        m_tapDown = false;
    }
    if (m_keyDown) {
        m_input->keyUp(m_keyDown);
        m_keyDown = nullptr;
    }
}

void PlayerDriver::releaseAll() {
    beginFrame();
    holdRun(false);
    if (m_input && m_moveDown) m_input->touchEnd(kMoveFinger, m_moveAt);
    if (m_input && m_lookDown) m_input->touchEnd(kLookFinger, m_lookAt);
    // The flags are cleared so that the next apply() starts with fresh presses instead of moving
    // fingers already lifted.
    m_moveDown = m_lookDown = false;
    if (m_move) {
        m_move->clearAxis("Horizontal");
        m_move->clearAxis("Vertical");
    }
    if (m_look) {
        m_look->clearAxis("Horizontal1");
        m_look->clearAxis("Vertical1");
    }
}

} // namespace sneak::autopilot
