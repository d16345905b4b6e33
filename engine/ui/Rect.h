#pragma once
// An axis-aligned rectangle of the UI: screen pixels from the top-left corner, +y down.

#include "engine/core/Math.h"

namespace sneak {

/// x, y is the top-left corner; width and height grow right and down.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    Vec2 position() const { return {x, y}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges on the left and top count as inside, those on the right and bottom do not, so two
    /// rectangles that share an edge never both take one point.
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

} // namespace sneak
