#pragma once
// The player's step, take-off and landing sounds for each floor finish.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "game/level/FloorSurfaces.h"

#include <vector>

namespace sneak {

class TypeRegistry;

/// The sounds of one floor finish.
struct SurfaceClips {
    /// Footsteps, played in turn as the step cycle passes a step, never the same twice running.
    std::vector<AssetRef<AudioClip>> Steps;
    AssetRef<AudioClip> Jump;
    AssetRef<AudioClip> Land;
    static void describe(StructBuilder<SurfaceClips>& b);
};

/// Sits on the player's object beside the FirstPersonController. When it is there the
/// controller's footsteps, take-off and landing sound like the floor under the player: the floor
/// plan's finish (each room's floor, the lawn, the gravel of the drive). Where no floor plan
/// covers the ground, or a finish has no sounds, the controller's own clips play.
class FootstepSurfaces : public Behaviour {
public:
    SurfaceClips Wood;
    SurfaceClips Tile;
    SurfaceClips Carpet;
    SurfaceClips Concrete;
    SurfaceClips Grass;
    SurfaceClips Gravel;

    /// The sounds of the floor at `worldPosition`, or nullptr for the controller's own.
    SurfaceClips* clipsAt(Vec3 worldPosition);
    /// The finish at `worldPosition`.
    FloorSurface surfaceAt(Vec3 worldPosition) const { return m_floors.at(worldPosition); }
    SurfaceClips* clipsFor(FloorSurface surface);

    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;

private:
    FloorSurfaces m_floors;
};

} // namespace sneak
