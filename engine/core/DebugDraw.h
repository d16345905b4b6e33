#pragma once
// Lines for development views (sight rays, door rays). Collected per frame; the renderer may draw
// them with --debug-draw. They change nothing in the game.

#include "engine/core/Math.h"

#include <vector>

namespace sneak {

struct DebugLine {
    Vec3 from;
    Vec3 to;
    Color color;
};

class DebugDraw {
public:
    void line(Vec3 from, Vec3 to, Color color) { m_lines.push_back({from, to, color}); }
    /// A ray from `origin` along `direction` (its length is the drawn length).
    void ray(Vec3 origin, Vec3 direction, Color color) { line(origin, origin + direction, color); }
    const std::vector<DebugLine>& lines() const { return m_lines; }
    /// Called by the engine at the start of each frame; keeps the capacity.
    void clear() { m_lines.clear(); }

private:
    std::vector<DebugLine> m_lines;
};

} // namespace sneak
