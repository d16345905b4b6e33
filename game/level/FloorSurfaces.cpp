#include "game/level/FloorSurfaces.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/house/FloorPlan.h"

#include <cmath>

namespace sneak {

namespace {
/// A foot this far below a plan's floor still stands on it (steps, the controller's skin). [Units: m]
constexpr float kBelowFloor = 0.5f;
} // namespace

void FloorSurfaces::collect(const Scene& scene) {
    m_plans.clear();
    for (const auto& object : scene.objects())
        if (FloorPlan* plan = object->getComponent<FloorPlan>()) m_plans.emplace_back(plan);
}

FloorSurface FloorSurfaces::at(Vec3 worldPosition) const {
    for (const Ref<FloorPlan>& plan : m_plans) {
        if (!plan) continue;
        const FloorSurface s = surfaceOfPlan(*plan, worldPosition);
        if (s != FloorSurface::None) return s;
    }
    return FloorSurface::None;
}

FloorSurface surfaceOfPlan(const FloorPlan& plan, Vec3 worldPosition) {
    if (plan.rows.empty() || !(plan.cell > 0.0f)) return FloorSurface::None;
    const Vec3 local = plan.transform().inverseTransformPoint(worldPosition);
    // Only the storey the point stands in: not the one above or below it.
    if (local.y < -kBelowFloor || local.y >= plan.wallHeight) return FloorSurface::None;
    const int height = static_cast<int>(plan.rows.size());
    const auto column = static_cast<int>(std::floor(local.x / plan.cell));
    const int row = height - 1 - static_cast<int>(std::floor(local.z / plan.cell));
    if (row < 0 || row >= height || column < 0) return FloorSurface::None;
    const std::string& line = plan.rows[static_cast<size_t>(row)];
    if (column >= static_cast<int>(line.size())) return FloorSurface::None;
    switch (line[static_cast<size_t>(column)]) {
    case '.':
    case 'D': return FloorSurface::Wood;
    case ',': return FloorSurface::Tile;
    case 'c': return FloorSurface::Carpet;
    case 'g': return FloorSurface::Grass;
    case 'r': return FloorSurface::Concrete;
    default: return FloorSurface::None;
    }
}

} // namespace sneak
