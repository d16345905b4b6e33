/*
 * Keeps a value inside a range and tells its handlers when it changes. Pointer input and limit
 * changes both go through setValue(), which clamps, drops unchanged values and then runs the scene
 * bindings before the run-time handlers.
 */
#include "engine/ui/Slider.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Bindings.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace sneak {

// Writes m_value directly, so fitting the loaded value into the range runs no handlers.
void Slider::awake() { m_value = glm::clamp(m_value, m_min, std::max(m_min, m_max)); }

void Slider::setValue(float value) {
    float clamped = glm::clamp(value, m_min, std::max(m_min, m_max));
    // This also ends the recursion when a handler sets the same value again.
    if (clamped == m_value) return;
    m_value = clamped;
    changed();
}

void Slider::setMinValue(float min) {
    m_min = min;
    // The maximum is raised before the value is clamped: range 0..1 with a new minimum of 2
    // becomes 2..2, and the value moves to 2.
    if (m_max < m_min) m_max = m_min;
    setValue(m_value);
}

void Slider::setMaxValue(float max) {
    m_max = std::max(max, m_min);
    setValue(m_value);
}

float Slider::normalizedValue() const { return m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0.0f; }

void Slider::addListener(std::function<void(float)> handler) {
    if (handler) m_runtime.push_back(std::move(handler));
}

void Slider::changed() {
    invokeBindings(onValueChanged, *this, "onValueChanged");
    // Handlers may change the list while it runs. The fixed count leaves added ones for the next
    // change, the size test stops after a clear, and the copy keeps the running handler alive.
    const size_t count = m_runtime.size();
    for (size_t i = 0; i < count && i < m_runtime.size(); ++i) {
        std::function<void(float)> handler = m_runtime[i];
        handler(m_value);
    }
}

void Slider::pointerDown(const PointerEvent& event) {
    // The base counts the hold first, because setFromPointer() ignores a slider that is not
    // pressed.
    Selectable::pointerDown(event);
    setFromPointer(event);
}

void Slider::pointerDrag(const PointerEvent& event) { setFromPointer(event); }

void Slider::setFromPointer(const PointerEvent& event) {
    if (!isPressed()) return;
    const Rect& r = screenRect();
    // With the left edge at 100 and width 200, a pointer at 150 gives 0.25, which is 2.5 in a
    // range of 0..10. Pointers beyond either edge give that end.
    float t = r.width > 0.0f ? glm::clamp((event.position.x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
    setValue(m_min + (m_max - m_min) * t);
}

void Slider::appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const {
    UIDrawItem& item = out.emplace_back();
    item.kind = UIDrawKind::Slider;
    item.rect = screenRect();
    item.color = Image::tint(color, state);
    item.value = normalizedValue();
    item.pressed = state.pressed;
    item.disabled = state.disabled;
    item.object = &gameObject();
}

void Slider::registerType(TypeRegistry& registry) {
    registry.add<Slider>("Slider")
        .field("interactable", static_cast<bool Slider::*>(&Slider::interactable))
        .field("minValue", &Slider::m_min)
        .field("maxValue", &Slider::m_max)
        .field("value", &Slider::m_value)
        .field("color", &Slider::color)
        .field("onValueChanged", &Slider::onValueChanged)
        .validate("maxValue at least minValue", [](Slider& s, Validation& v) {
            if (s.m_max < s.m_min) v.error("maxValue", "must not be below minValue");
        });
}

} // namespace sneak
