/*
 * Keeps a list of the scene's floor plans and answers point lookups from it, so every lookup gives
 * None until collect has run.
 */
#include "game/level/FloorSurfaces.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace sneak {

void FloorSurfaces::collect(const Scene& scene) {
    m_plans.clear();
    for (const auto& object : scene.objects())
        if (FloorPlan* plan = object->getComponent<FloorPlan>()) m_plans.emplace_back(plan);
}

FloorSurface FloorSurfaces::at(Vec3 worldPosition) const {
    for (const Ref<FloorPlan>& plan : m_plans) {
        // An unset reference is passed over, so the remaining plans still get asked.
        if (!plan) continue;
        const FloorSurface s = plan->surfaceAt(worldPosition);
        if (s != FloorSurface::None) return s;
    }
    return FloorSurface::None;
}

} // namespace sneak
