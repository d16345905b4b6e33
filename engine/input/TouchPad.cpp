/*
 * Feeds a pointer's motion into up to two virtual axes. Connecting registers the pad's two feeds
 * with the manager, which then reads whatever the pointer handlers last wrote there. One pointer
 * holds the pad at a time, and letting go clears both feeds.
 */
#include "engine/input/TouchPad.h"

#include "engine/core/TypeRegistry.h"

namespace sneak {

void TouchPad::connect(VirtualInput& input) {
    m_xAxis = horizontalAxis.empty() ? VirtualInput::kNone : input.axisId(horizontalAxis);
    m_yAxis = verticalAxis.empty() ? VirtualInput::kNone : input.axisId(verticalAxis);
    // An axis left unnamed has the id kNone, which addFeed and removeFeed ignore.
    input.addFeed(m_xAxis, m_x);
    input.addFeed(m_yAxis, m_y);
}

void TouchPad::disconnect(VirtualInput& input) {
    input.removeFeed(m_xAxis, m_x);
    input.removeFeed(m_yAxis, m_y);
    letGo();
}

void TouchPad::pointerDown(const PointerEvent& event) {
    if (m_holder) return;
    m_holder = event.id;
    // Engaged at 0 from the first touch, so the pad already takes the axis over from the fallback
    // before the pointer moves.
    m_x = {0.0f, true};
    m_y = {0.0f, true};
}

void TouchPad::pointerDrag(const PointerEvent& event) {
    if (m_holder != event.id) return;
    // Dividing by the scale makes a swipe read alike at any UI size: at scale 2, 20 screen pixels
    // upwards with sensitivity 1 give 10. A scale of 0 or less counts as 1, which avoids dividing
    // by zero.
    float scale = uiScale() > 0.0f ? uiScale() : 1.0f;
    m_x = {event.delta.x / scale * xSensitivity, true};
    // Screen y grows downwards; a swipe up reads positive.
    m_y = {-event.delta.y / scale * ySensitivity, true};
}

void TouchPad::pointerUp(const PointerEvent& event, bool) {
    if (m_holder == event.id) letGo();
}

void TouchPad::letGo() {
    m_holder.reset();
    m_x = {};
    m_y = {};
}

void TouchPad::registerType(TypeRegistry& registry) {
    registry.add<TouchPad>("TouchPad")
        .field("manager", static_cast<VirtualInputKind TouchPad::*>(&TouchPad::manager))
        .field("horizontalAxis", &TouchPad::horizontalAxis)
        .field("verticalAxis", &TouchPad::verticalAxis)
        .field("xSensitivity", &TouchPad::xSensitivity)
        .field("ySensitivity", &TouchPad::ySensitivity)
        .validate([](TouchPad& p, Validation& v) {
            if (p.horizontalAxis.empty() && p.verticalAxis.empty())
                v.error("horizontalAxis", "the pad feeds no axis: name horizontalAxis or verticalAxis");
        });
}

} // namespace sneak
