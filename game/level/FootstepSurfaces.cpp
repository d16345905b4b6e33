/*
 * Turns a world position into a set of clips in two steps: the collected floor plans give the
 * finish, and the finish selects one of the component's clip sets. The plans are gathered in
 * awake, so a lookup made before it finds no floor.
 */
#include "game/level/FootstepSurfaces.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

void SurfaceClips::describe(StructBuilder<SurfaceClips>& b) {
    b.field("Steps", &SurfaceClips::Steps).field("Jump", &SurfaceClips::Jump).field("Land", &SurfaceClips::Land);
}

void FootstepSurfaces::awake() { m_floors.collect(scene()); }

// The pointer is not const because Footsteps reorders Steps through it.
SurfaceClips* FootstepSurfaces::clipsFor(FloorSurface surface) { return bySurface(*this, surface); }

SurfaceClips* FootstepSurfaces::clipsAt(Vec3 worldPosition) { return clipsFor(m_floors.at(worldPosition)); }

void FootstepSurfaces::registerType(TypeRegistry& registry) {
    using F = FootstepSurfaces;
    registry.add<F>("FootstepSurfaces")
        .nested("Wood", &F::Wood, SurfaceClips::describe)
        .nested("Tile", &F::Tile, SurfaceClips::describe)
        .nested("Carpet", &F::Carpet, SurfaceClips::describe)
        .nested("Concrete", &F::Concrete, SurfaceClips::describe)
        .nested("Grass", &F::Grass, SurfaceClips::describe)
        .nested("Gravel", &F::Gravel, SurfaceClips::describe);
}

} // namespace sneak
