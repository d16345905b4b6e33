/*
 * Turns the position of the pointer holding the stick into a deflection of length at most 1.
 * Pressing and dragging both go through follow, which stores the deflection for drawing and writes
 * it to the two feeds the manager reads. Release and disconnect go through letGo, which recentres
 * the stick and disengages the feeds.
 */
#include "engine/input/TouchStick.h"

#include "engine/core/TypeRegistry.h"

namespace sneak {

void TouchStick::connect(VirtualInput& input) {
    m_xAxis = horizontalAxis.empty() ? VirtualInput::kNone : input.axisId(horizontalAxis);
    m_yAxis = verticalAxis.empty() ? VirtualInput::kNone : input.axisId(verticalAxis);
    input.addFeed(m_xAxis, m_x);
    input.addFeed(m_yAxis, m_y);
}

void TouchStick::disconnect(VirtualInput& input) {
    input.removeFeed(m_xAxis, m_x);
    input.removeFeed(m_yAxis, m_y);
    letGo();
}

void TouchStick::pointerDown(const PointerEvent& event) {
    if (m_holder) return;
    m_holder = event.id;
    // Deflects at once, so a press away from the centre counts without any drag.
    follow(event.position);
}

void TouchStick::pointerDrag(const PointerEvent& event) {
    if (m_holder == event.id) follow(event.position);
}

void TouchStick::pointerUp(const PointerEvent& event, bool) {
    if (m_holder == event.id) letGo();
}

void TouchStick::follow(Vec2 position) {
    // The range is scaled to screen pixels to match the pointer position. With movementRange 100
    // and scale 2 it is 200, so a pointer 120 right of and 160 above the centre gives (0.6, 0.8).
    // A range of 0 leaves the stick centred.
    float range = movementRange * uiScale();
    Vec2 offset = range > 0.0f ? (position - screenRect().center()) / range : Vec2{0.0f};
    // Screen y grows downwards; a stick pushed up reads positive.
    Vec2 v{offset.x, -offset.y};
    float length = glm::length(v);
    // Shortens the vector but keeps its direction: (1.5, 2) has length 2.5 and becomes (0.6, 0.8).
    if (length > 1.0f) v /= length;
    m_value = v;
    m_x = {v.x, true};
    m_y = {v.y, true};
}

void TouchStick::letGo() {
    m_holder.reset();
    m_value = Vec2{0.0f};
    m_x = {};
    m_y = {};
}

void TouchStick::appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const {
    UIDrawItem& item = out.emplace_back();
    item.kind = UIDrawKind::Stick;
    item.rect = screenRect();
    item.color = color;
    // Flips y back to screen direction and undoes the division by the range: (0.6, 0.8) with
    // movementRange 100 at scale 2 puts the knob at (120, -160).
    item.knob = Vec2{m_value.x, -m_value.y} * movementRange * state.scale;
    item.pressed = isHeld();
    item.object = &gameObject();
}

void TouchStick::registerType(TypeRegistry& registry) {
    registry.add<TouchStick>("TouchStick")
        .field("manager", static_cast<VirtualInputKind TouchStick::*>(&TouchStick::manager))
        .field("horizontalAxis", &TouchStick::horizontalAxis)
        .field("verticalAxis", &TouchStick::verticalAxis)
        .field("movementRange", &TouchStick::movementRange, Limit::above(0).in("reference px"))
        .field("color", &TouchStick::color)
        .validate([](TouchStick& s, Validation& v) {
            if (s.horizontalAxis.empty() && s.verticalAxis.empty())
                v.error("horizontalAxis", "the stick feeds no axis: name horizontalAxis or verticalAxis");
        });
}

} // namespace sneak
