/*
 * Turns anchors, pivot, offset and size into a rectangle inside a parent's, and registers those
 * settings with their limits. In portrait the landscape values are first overlaid with the
 * portrait ones, coordinate by coordinate. The validation overlays them the same way, so it checks
 * the anchors that placing will use.
 */
#include "engine/ui/RectLayout.h"

#include "engine/core/TypeRegistry.h"

#include <cmath>

namespace sneak {

namespace {
// NaN marks an unset coordinate and compares unequal even to itself, hence std::isnan. Portrait
// (NaN, 5) over landscape (1, 2) gives (1, 5).
Vec2 either(Vec2 portrait, Vec2 landscape) {
    return {std::isnan(portrait.x) ? landscape.x : portrait.x, std::isnan(portrait.y) ? landscape.y : portrait.y};
}
} // namespace

Rect RectLayout::place(const Rect& parent, bool upright) const {
    Vec2 anchorMin = this->anchorMin, anchorMax = this->anchorMax, pivot = this->pivot;
    Vec2 position = this->position, size = this->size;
    if (upright) {
        anchorMin = either(portrait.anchorMin, anchorMin);
        anchorMax = either(portrait.anchorMax, anchorMax);
        pivot = either(portrait.pivot, pivot);
        position = either(portrait.position, position);
        size = either(portrait.size, size);
    }
    Vec2 origin = parent.position();
    Vec2 span = parent.size();
    Vec2 lo = origin + anchorMin * span;
    Vec2 hi = origin + anchorMax * span;
    // The pivot fraction applies both to the anchor span and to the final extent. In a 200x100
    // parent at (0, 0), anchors (0, 0) and (1, 1), pivot 0.5 and size (-20, -20) give extent
    // 180x80, anchor point (100, 50) and top left (10, 10).
    Vec2 extent = (hi - lo) + size;
    Vec2 anchorPoint = lo + (hi - lo) * pivot;
    Vec2 topLeft = anchorPoint + position - extent * pivot;
    return {topLeft.x, topLeft.y, extent.x, extent.y};
}

void RectLayout::registerType(TypeRegistry& registry) {
    registry.add<RectLayout>("RectLayout")
        .field("anchorMin", &RectLayout::anchorMin, Limit::atLeast(0).atMost(1))
        .field("anchorMax", &RectLayout::anchorMax, Limit::atLeast(0).atMost(1))
        .field("pivot", &RectLayout::pivot)
        .field("position", &RectLayout::position)
        .field("size", &RectLayout::size)
        .field("safeArea", &RectLayout::safeArea)
        .nested("portrait", &RectLayout::portrait,
                [](StructBuilder<PortraitPlacement>& b) {
                    b.field("anchorMin", &PortraitPlacement::anchorMin, Limit::atLeast(0).atMost(1))
                        .field("anchorMax", &PortraitPlacement::anchorMax, Limit::atLeast(0).atMost(1))
                        .field("pivot", &PortraitPlacement::pivot)
                        .field("position", &PortraitPlacement::position)
                        .field("size", &PortraitPlacement::size)
                        .field("hidden", &PortraitPlacement::hidden);
                })
        .validate("anchorMax not left of or above anchorMin (in portrait too)", [](RectLayout& r, Validation& v) {
            auto check = [&](Vec2 lo, Vec2 hi, const char* hiName) {
                if (hi.x < lo.x || hi.y < lo.y) v.error(hiName, "must not lie left of or above anchorMin");
            };
            check(r.anchorMin, r.anchorMax, "anchorMax");
            // One portrait anchor set alone can cross the landscape one it is paired with:
            // portrait.anchorMax.x 0.3 against anchorMin.x 0.5 is an error.
            check(either(r.portrait.anchorMin, r.anchorMin), either(r.portrait.anchorMax, r.anchorMax),
                  "portrait.anchorMax");
        });
}

} // namespace sneak
