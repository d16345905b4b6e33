/*
 * Turns key, mouse and touch events into one consistent state per frame. The feed methods store
 * what arrives, and beginFrame clears the last frame's edges, runs the queue through apply, then
 * updates the axes and the UI pointers from the fresh state. A second change of a key within a
 * frame, or the lift of a finger that began in it, stays queued for the next one. Key codes index
 * the parallel per-key arrays, and named buttons store no held state but read their keys.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace sneak {

Input::Input() {
    std::span<const std::string_view> names = keyNames();
    // The table must be filled before the defineAxis and defineButton calls below, which resolve
    // their key names through it.
    for (size_t i = 0; i < names.size(); ++i) m_keyCodes.emplace(std::string(names[i]), static_cast<KeyCode>(i));
    m_held.assign(names.size(), 0);
    m_wentDown.assign(names.size(), 0);
    m_wentUp.assign(names.size(), 0);
    m_keyChanged.assign(names.size(), 0);

    defineAxis({.name = "Horizontal",
                .negativeKey = "left",
                .positiveKey = "right",
                .altNegativeKey = "a",
                .altPositiveKey = "d"});
    defineAxis(
        {.name = "Vertical", .negativeKey = "down", .positiveKey = "up", .altNegativeKey = "s", .altPositiveKey = "w"});
    defineAxis({.name = "Mouse X", .source = AxisSource::MouseX, .sensitivity = 0.1f});
    defineAxis({.name = "Mouse Y", .source = AxisSource::MouseY, .sensitivity = 0.1f});
    defineButton({.name = "Jump", .key = "space"});
}

// --- feed ------------------------------------------------------------------------------------

void Input::queueKey(std::string_view name, bool down) {
    KeyCode key = keyCode(name);
    // Unknown names stop here because apply indexes the key arrays with the code unchecked.
    if (key == kNoKey) {
        if (firstTime(m_unknownFedKeys, name)) logWarning("Input: ignoring events of an unknown key '{}'", name);
        return;
    }
    m_queue.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, key});
}

void Input::keyDown(std::string_view name) { queueKey(name, true); }
void Input::keyUp(std::string_view name) { queueKey(name, false); }

// Motion is summed outside the queue, so it counts in the next frame even when button or position
// events have to wait.
void Input::mouseMove(float dx, float dy) { m_pendingMouseDelta += Vec2{dx, dy}; }

void Input::mouseButton(int button, bool down) {
    KeyCode key = mouseKey(button);
    if (key == kNoKey) return;
    m_queue.push_back({down ? EventKind::KeyDown : EventKind::KeyUp, key});
}

void Input::mousePosition(Vec2 position) { m_queue.push_back({EventKind::MousePosition, kNoKey, 0, position}); }

void Input::touchBegin(PointerId finger, Vec2 position) {
    m_queue.push_back({EventKind::TouchBegin, kNoKey, finger, position});
}
void Input::touchMove(PointerId finger, Vec2 position) {
    m_queue.push_back({EventKind::TouchMove, kNoKey, finger, position});
}
void Input::touchEnd(PointerId finger, Vec2 position) {
    m_queue.push_back({EventKind::TouchEnd, kNoKey, finger, position});
}

void Input::releaseAll() {
    // Releases are queued rather than written into the state, so readers still get an ordinary up
    // edge at the next beginFrame. Fingers lift where they last were.
    for (size_t k = 0; k < m_held.size(); ++k)
        if (m_held[k]) m_queue.push_back({EventKind::KeyUp, static_cast<KeyCode>(k)});
    for (const Touch& t : m_touches)
        if (t.phase != TouchPhase::Ended) m_queue.push_back({EventKind::TouchEnd, kNoKey, t.fingerId, t.position});
}

bool Input::firstTime(NameSet& set, std::string_view name) {
    if (set.find(name) != set.end()) return false;
    set.emplace(name);
    return true;
}

// --- look-ups --------------------------------------------------------------------------------

KeyCode Input::keyCode(std::string_view name) const {
    auto it = m_keyCodes.find(name);
    return it == m_keyCodes.end() ? kNoKey : it->second;
}

KeyCode Input::resolveKey(std::string_view name) const {
    KeyCode key = keyCode(name);
    if (key == kNoKey && firstTime(m_unknownKeys, name))
        logError("Input: no key named '{}' (key names are lower case, e.g. \"e\", \"space\", \"left shift\")", name);
    return key;
}

KeyCode Input::mouseKey(int button) const {
    if (button < 0 || button >= kMouseButtonCount) return kNoKey;
    // Relies on the mouse buttons being the last kMouseButtonCount entries of keyNames(), in
    // button order. With 100 keys and 7 buttons, button 0 is code 93 and button 6 is code 99.
    return static_cast<KeyCode>(m_held.size()) - kMouseButtonCount + button;
}

Vec2 Input::mousePressPosition(int button) const {
    if (button < 0 || button >= kMouseButtonCount) return Vec2{0.0f};
    return m_mousePress[static_cast<size_t>(button)];
}

KeyCode Input::keyForSetting(const std::string& name, const std::string& owner) {
    // An empty name means that no key is wanted, so it is not logged.
    if (name.empty()) return kNoKey;
    KeyCode key = keyCode(name);
    if (key == kNoKey) logError("Input: '{}' names an unknown key '{}'; it is left out", owner, name);
    return key;
}

void Input::defineAxis(const InputAxisSettings& settings) {
    Axis axis;
    axis.settings = settings;
    axis.keys = {keyForSetting(settings.negativeKey, settings.name), keyForSetting(settings.positiveKey, settings.name),
                 keyForSetting(settings.altNegativeKey, settings.name),
                 keyForSetting(settings.altPositiveKey, settings.name)};
    auto it = m_axisIds.find(settings.name);
    if (it != m_axisIds.end()) {
        // Replacing in place keeps ids that callers already hold valid. The smoothed value starts
        // again from 0.
        m_axes[static_cast<size_t>(it->second)] = std::move(axis);
        return;
    }
    m_axisIds.emplace(settings.name, static_cast<InputAxisId>(m_axes.size()));
    m_axes.push_back(std::move(axis));
}

void Input::defineButton(const InputButtonSettings& settings) {
    Button button{settings, keyForSetting(settings.key, settings.name), keyForSetting(settings.altKey, settings.name)};
    auto it = m_buttonIds.find(settings.name);
    if (it != m_buttonIds.end()) {
        m_buttons[static_cast<size_t>(it->second)] = std::move(button);
        return;
    }
    m_buttonIds.emplace(settings.name, static_cast<InputButtonId>(m_buttons.size()));
    m_buttons.push_back(std::move(button));
}

InputAxisId Input::axisId(std::string_view name) const {
    auto it = m_axisIds.find(name);
    return it == m_axisIds.end() ? kNoInput : it->second;
}

InputButtonId Input::buttonId(std::string_view name) const {
    auto it = m_buttonIds.find(name);
    return it == m_buttonIds.end() ? kNoInput : it->second;
}

InputAxisId Input::resolveAxis(std::string_view name) const {
    InputAxisId id = axisId(name);
    if (id == kNoInput && firstTime(m_unknownAxes, name)) logError("Input: no axis named '{}'", name);
    return id;
}

InputButtonId Input::resolveButton(std::string_view name) const {
    InputButtonId id = buttonId(name);
    if (id == kNoInput && firstTime(m_unknownButtons, name)) logError("Input: no button named '{}'", name);
    return id;
}

float Input::getAxis(InputAxisId id) const {
    return id >= 0 && static_cast<size_t>(id) < m_axes.size() ? m_axes[static_cast<size_t>(id)].value : 0.0f;
}

float Input::getAxisRaw(InputAxisId id) const {
    return id >= 0 && static_cast<size_t>(id) < m_axes.size() ? m_axes[static_cast<size_t>(id)].raw : 0.0f;
}

bool Input::getButton(InputButtonId id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_buttons.size()) return false;
    const Button& b = m_buttons[static_cast<size_t>(id)];
    return getKey(b.key) || getKey(b.altKey);
}

bool Input::getButtonDown(InputButtonId id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_buttons.size()) return false;
    // Each key's edge counts by itself: pressing the second key while the first is held reads as
    // down again.
    const Button& b = m_buttons[static_cast<size_t>(id)];
    return getKeyDown(b.key) || getKeyDown(b.altKey);
}

bool Input::getButtonUp(InputButtonId id) const {
    if (id < 0 || static_cast<size_t>(id) >= m_buttons.size()) return false;
    const Button& b = m_buttons[static_cast<size_t>(id)];
    return getKeyUp(b.key) || getKeyUp(b.altKey);
}

// --- pointers --------------------------------------------------------------------------------

int Input::touchIndex(PointerId finger) const {
    for (size_t i = 0; i < m_touches.size(); ++i)
        if (m_touches[i].fingerId == finger) return static_cast<int>(i);
    return -1;
}

void Input::claimPointer(PointerId id) {
    if (id == kMousePointer) {
        m_mouseClaimed = true;
        return;
    }
    int i = touchIndex(id);
    // m_touchFlags runs parallel to m_touches, so one index serves both. A finger that is no
    // longer listed is ignored.
    if (i >= 0) m_touchFlags[static_cast<size_t>(i)].claimed = true;
}

bool Input::isPointerClaimed(PointerId id) const {
    if (id == kMousePointer) return m_mouseClaimed && getMouseButton(0);
    int i = touchIndex(id);
    return i >= 0 && m_touchFlags[static_cast<size_t>(i)].claimed;
}

// --- the frame -------------------------------------------------------------------------------

void Input::beginFrame(float unscaledDt) {
    // Edges last one frame, so they are cleared before the new events set theirs.
    std::fill(m_wentDown.begin(), m_wentDown.end(), 0);
    std::fill(m_wentUp.begin(), m_wentUp.end(), 0);
    std::fill(m_keyChanged.begin(), m_keyChanged.end(), 0);

    // Fingers lifted last frame are gone; the others stand still until they move.
    for (size_t i = m_touches.size(); i-- > 0;) {
        // Walking from the back keeps the indices still to be visited valid after an erase. Both
        // vectors must drop the same index to stay parallel.
        if (m_touches[i].phase != TouchPhase::Ended) continue;
        m_touches.erase(m_touches.begin() + static_cast<std::ptrdiff_t>(i));
        m_touchFlags.erase(m_touchFlags.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = 0; i < m_touches.size(); ++i) {
        // This also ends the Began phase, which lets a lift that waited in the queue go through in
        // this frame.
        m_touches[i].phase = TouchPhase::Stationary;
        m_touches[i].delta = Vec2{0.0f};
    }

    // Saved before the events move the mouse; buildPointers derives the pointer's delta from it.
    Vec2 mouseBefore = m_mousePosition;
    // Events that must wait go back to the queue ahead of anything fed during this frame.
    m_work.clear();
    // The swap leaves m_queue empty to collect the events that must wait, in their original order,
    // while m_work is iterated undisturbed.
    std::swap(m_work, m_queue);
    bool mouseWaits = false;
    for (const Event& e : m_work)
        if (!apply(e, mouseWaits)) m_queue.push_back(e);

    m_mouseDelta = m_pendingMouseDelta;
    m_pendingMouseDelta = Vec2{0.0f};
    // A release and a new press of the button cannot land in the same frame, so there is a frame
    // with it up in between, and an old claim does not carry over to the next press.
    if (!getMouseButton(0)) m_mouseClaimed = false;

    updateAxes(unscaledDt);
    buildPointers(mouseBefore);
}

bool Input::apply(const Event& e, bool& mouseWaits) {
    const bool isMouseKey = e.key >= static_cast<KeyCode>(m_held.size()) - kMouseButtonCount;
    switch (e.kind) {
    case EventKind::MousePosition:
        // Once a mouse button event waits, later positions wait behind it. In press, release,
        // move, press fed together, the second press is thus recorded at the moved-to position and
        // the first at its own.
        if (mouseWaits) return false;
        m_mousePosition = e.position;
        m_mouseSeen = true;
        return true;
    case EventKind::KeyDown:
    case EventKind::KeyUp: {
        auto k = static_cast<size_t>(e.key);
        // Later events of a key wait as soon as one has changed it, which keeps their order. Two
        // quick taps fed at once play out over four frames: down, up, down, up.
        if (m_keyChanged[k]) {
            if (isMouseKey) mouseWaits = true;
            return false;
        }
        bool down = e.kind == EventKind::KeyDown;
        // A repeated down for a held key, such as keyboard auto-repeat, is used up without a new
        // edge.
        if (static_cast<bool>(m_held[k]) == down) return true;
        m_held[k] = down;
        (down ? m_wentDown : m_wentUp)[k] = 1;
        m_keyChanged[k] = 1;
        // The subtraction undoes mouseKey, turning the key code back into a button number. The
        // position applied so far is the press position.
        if (down && isMouseKey) m_mousePress[k - (m_held.size() - kMouseButtonCount)] = m_mousePosition;
        return true;
    }
    case EventKind::TouchBegin: {
        int i = touchIndex(e.finger);
        // The same finger id is still down or only just lifted: begin again next frame.
        if (i >= 0) return false;
        m_touches.push_back({e.finger, e.position, Vec2{0.0f}, e.position, TouchPhase::Began});
        m_touchFlags.push_back({});
        return true;
    }
    case EventKind::TouchMove: {
        int i = touchIndex(e.finger);
        // True means the event is finished with: a move of an unlisted finger is dropped, not
        // retried each frame.
        if (i < 0) return true;
        Touch& t = m_touches[static_cast<size_t>(i)];
        // The finger has already lifted in this frame, so the move belongs to a later touch with
        // the same id and waits behind its begin.
        if (t.phase == TouchPhase::Ended) return false;
        // A finger that began in this frame only takes the new position; its delta stays zero and
        // readers still see Began. Otherwise deltas add up: moves from 10 to 14 to 20 give 10.
        if (t.phase != TouchPhase::Began) {
            t.delta += e.position - t.position;
            t.phase = TouchPhase::Moved;
        }
        t.position = e.position;
        return true;
    }
    case EventKind::TouchEnd: {
        int i = touchIndex(e.finger);
        if (i < 0) return true;
        Touch& t = m_touches[static_cast<size_t>(i)];
        // A finger seen beginning in this frame lifts in the next one, so every touch is seen down.
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended) return false;
        t.delta += e.position - t.position;
        t.position = e.position;
        t.phase = TouchPhase::Ended;
        return true;
    }
    }
    return true;
}

void Input::updateAxes(float dt) {
    for (Axis& a : m_axes) {
        switch (a.settings.source) {
        case AxisSource::Keys: {
            bool negative = getKey(a.keys[0]) || getKey(a.keys[2]);
            bool positive = getKey(a.keys[1]) || getKey(a.keys[3]);
            // Opposite keys cancel to 0, so the value then falls back by gravity as if none were
            // held.
            float target = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
            a.raw = target;
            if (target != 0.0f) {
                // With snap, a value of 0.8 and a target of -1 have a negative product, so the
                // value restarts at 0. At sensitivity 3 and dt 0.02 it then goes to -0.06 in the
                // same frame, instead of passing through 0.74.
                if (a.settings.snap && a.value * target < 0.0f) a.value = 0.0f;
                a.value = moveTowards(a.value, target, a.settings.sensitivity * dt);
            } else {
                a.value = moveTowards(a.value, 0.0f, a.settings.gravity * dt);
            }
            break;
        }
        case AxisSource::MouseX: a.value = a.raw = m_mouseDelta.x * a.settings.sensitivity; break;
        // Mouse motion counts down as positive, so the sign flips: 20 px upwards is y = -20 and
        // gives 2.0 at sensitivity 0.1. Mouse axes are not limited to -1..1.
        case AxisSource::MouseY: a.value = a.raw = -m_mouseDelta.y * a.settings.sensitivity; break;
        }
    }
}

void Input::buildPointers(Vec2 mouseBefore) {
    m_pointers.clear();
    KeyCode left = mouseKey(0);
    if (m_mouseCaptured && m_mousePointerHeld) {
        // Captured while a press was on a widget: the widget sees the pointer come up now.
        PointerState& p = m_pointers.emplace_back();
        p.id = kMousePointer;
        p.position = m_mousePosition;
        p.released = true;
        m_mousePointerHeld = false;
    } else if (!m_mouseCaptured && (getKey(left) || getKeyDown(left) || getKeyUp(left))) {
        PointerState& p = m_pointers.emplace_back();
        p.id = kMousePointer;
        p.position = m_mousePosition;
        // Zero in the press frame, so the way the mouse travelled to the press does not count as
        // dragging.
        p.delta = getKeyDown(left) ? Vec2{0.0f} : m_mousePosition - mouseBefore;
        p.pressed = getKeyDown(left);
        p.held = getKey(left);
        p.released = getKeyUp(left);
        // Remembers whether a release is still owed if capture begins before the button comes up.
        m_mousePointerHeld = p.held;
    }
    // Lifted fingers are still listed here, so the UI sees their release once before the next
    // beginFrame removes them.
    for (const Touch& t : m_touches) {
        PointerState& p = m_pointers.emplace_back();
        p.id = t.fingerId;
        p.position = t.position;
        p.delta = t.delta;
        p.pressed = t.phase == TouchPhase::Began;
        p.held = t.phase != TouchPhase::Ended;
        p.released = t.phase == TouchPhase::Ended;
    }
}

} // namespace sneak
