#pragma once
// What the floor is made of at a point: the floor plans of the scene asked once per step.

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/house/FloorPlan.h"

#include <vector>

namespace sneak {

class Scene;

/// The floor plans of a scene, found once when a level starts (a plan made later is not seen).
/// `at` asks them in scene order and takes the first that covers the point.
class FloorSurfaces {
public:
    /// Every floor plan of `scene`.
    void collect(const Scene& scene);
    FloorSurface at(Vec3 worldPosition) const;
    bool empty() const { return m_plans.empty(); }

private:
    std::vector<Ref<FloorPlan>> m_plans;
};

} // namespace sneak
