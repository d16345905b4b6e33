#include "engine/ui/RectLayout.h"

#include "engine/core/TypeRegistry.h"

namespace sneak {

Rect RectLayout::place(const Rect& parent) const {
    Vec2 origin = parent.position();
    Vec2 span = parent.size();
    Vec2 lo = origin + anchorMin * span;
    Vec2 hi = origin + anchorMax * span;
    Vec2 extent = (hi - lo) + size;
    Vec2 anchorPoint = lo + (hi - lo) * pivot;
    Vec2 topLeft = anchorPoint + position - extent * pivot;
    return {topLeft.x, topLeft.y, extent.x, extent.y};
}

void RectLayout::registerType(TypeRegistry& registry) {
    registry.add<RectLayout>("RectLayout")
        .field("anchorMin", &RectLayout::anchorMin)
        .field("anchorMax", &RectLayout::anchorMax)
        .field("pivot", &RectLayout::pivot)
        .field("position", &RectLayout::position)
        .field("size", &RectLayout::size)
        .validate([](RectLayout& r, Validation& v) {
            auto inUnit = [](Vec2 a) { return a.x >= 0.0f && a.x <= 1.0f && a.y >= 0.0f && a.y <= 1.0f; };
            if (!inUnit(r.anchorMin)) v.error("anchorMin", "must lie between 0 and 1");
            if (!inUnit(r.anchorMax)) v.error("anchorMax", "must lie between 0 and 1");
            if (r.anchorMax.x < r.anchorMin.x || r.anchorMax.y < r.anchorMin.y)
                v.error("anchorMax", "must not lie left of or above anchorMin");
        });
}

} // namespace sneak
