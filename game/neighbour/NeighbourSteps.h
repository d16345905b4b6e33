#pragma once
// How the neighbour's steps sound: his tread on the floor under him, walking or running, muffled
// by the walls and shut doors between him and the player's ear.

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"
#include "game/level/FloorSurfaces.h"

#include <cstdint>

namespace sneak {

class AudioSource;
class PhysicsWorld;
class TypeRegistry;

/// His tread on one floor finish.
struct NeighbourTread {
    AssetRef<AudioClip> Walk;
    /// Played above RunSpeed; a shorter clip, so the steps come faster.
    AssetRef<AudioClip> Run;
    /// Optional: the same heard through a wall, its highs already taken off (no filter to run in
    /// the mixer, and the same on every platform). Without them a wall filters the open clip.
    AssetRef<AudioClip> WalkWalled;
    AssetRef<AudioClip> RunWalled;
    static void describe(StructBuilder<NeighbourTread>& b);
};

/// One step of his as the ear heard it.
struct HeardStep {
    Vec3 position{0.0f};
    /// Walls (and shut doors) between him and the ear when it sounded.
    int walls = 0;
    /// Steps heard so far; a new step adds one.
    uint32_t count = 0;
};

/// On the neighbour's object beside NeighborAI, which asks it for each step's clip. Without it his
/// steps are NeighborAI's FootstepClip, unmuffled.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class NeighbourSteps : public Behaviour {
public:
    NeighbourTread Wood;
    NeighbourTread Tile;
    NeighbourTread Carpet;
    NeighbourTread Concrete;
    NeighbourTread Grass;
    NeighbourTread Gravel;
    /// Above this speed his run tread plays.
    float RunSpeed = 3.0f;
    /// Height above his feet from which his steps travel to the ear (the ray's start).
    float SoundHeight = 1.0f;
    /// One wall between him and the ear: gain of the whole sound, and of its highs where the
    /// floor's tread has no walled clips.
    float WallGain = 0.55f;
    float WallHighGain = 0.2f;
    /// Two walls or more.
    float WallsGain = 0.3f;
    float WallsHighGain = 0.06f;

    /// The clip of his next step at `speed` (`fallback` where the floor under him has none), with
    /// `source` muffled by the walls between him and the ear. Records the step for the sound cue.
    const AssetRef<AudioClip>& nextStep(float speed, AudioSource& source, const AssetRef<AudioClip>& fallback);
    /// Walls and shut doors between `from` and the ear (0, 1 or 2 for two or more).
    int wallsToEar(Vec3 from) const;
    const HeardStep& lastStep() const { return m_last; }

    static void registerType(TypeRegistry& registry);

protected:
    void start() override;

private:
    const NeighbourTread* treadAt(Vec3 feet) const;

    FloorSurfaces m_floors;
    PhysicsWorld* m_physics = nullptr;
    Ref<GameObject> m_player;
    HeardStep m_last;
};

} // namespace sneak
