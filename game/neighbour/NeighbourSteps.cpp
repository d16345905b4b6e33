/*
 * Picks the clip for a footstep and muffles its source by the walls on the way to the main camera.
 * nextStep() drives it: it counts walls with up to two raycasts, finds the tread for the floor
 * under the feet, then falls back from run to walk to the caller's clip. Along the way it records
 * the step, which SoundCue polls through lastStep(). start() must have gathered the floors,
 * physics and player before that.
 */
#include "game/neighbour/NeighbourSteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace sneak {

namespace {
/// The ray stops this short of the ear, so the player's own body does not count as a wall. [Units: m]
constexpr float kEarClearance = 0.5f;
/// The second ray starts this far past the first wall's face. [Units: m]
constexpr float kPastWall = 0.05f;

// Climbs the parents, t itself included, so a hit on a child's collider still counts as its
// root's. A null t or a null root gives false.
bool partOf(const Transform* t, const GameObject* root) {
    for (; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}
} // namespace

void NeighbourTread::describe(StructBuilder<NeighbourTread>& b) {
    b.field("Walk", &NeighbourTread::Walk)
        .field("Run", &NeighbourTread::Run)
        .field("WalkWalled", &NeighbourTread::WalkWalled)
        .field("RunWalled", &NeighbourTread::RunWalled);
}

void NeighbourSteps::start() {
    m_floors.collect(scene());
    m_physics = engine().service<PhysicsWorld>();
    m_player.reset(engine().findWithTag("Player"));
}

// The sample point is lifted 0.1 so that feet level with the floor, or slightly sunk into it,
// still sample from above.
const NeighbourTread* NeighbourSteps::treadAt(Vec3 feet) const {
    return bySurface(*this, m_floors.at(feet + Vec3(0.0f, 0.1f, 0.0f)));
}

int NeighbourSteps::wallsToEar(Vec3 from) const {
    const Camera* ear = engine().mainCamera();
    if (!m_physics || !ear) return 0;
    const Vec3 to = ear->transform().position();
    int walls = 0;
    Vec3 origin = from;
    while (walls < 2) {
        const Vec3 d = to - origin;
        // With the ear 10 m away the ray is 9.5 long, and dividing by the full 10 keeps the
        // direction a unit vector. Leaving at length <= 0 also keeps a zero distance out of that
        // division.
        const float length = glm::length(d) - kEarClearance;
        if (length <= 0.0f) break;
        const Vec3 direction = d / (length + kEarClearance);
        const auto hit = m_physics->raycast(origin, direction, length, kDefaultRaycastMask, QueryTriggers::Ignore);
        if (!hit || partOf(hit->transform, m_player.get()) || partOf(hit->transform, &gameObject())) break;
        ++walls;
        origin = hit->point + direction * kPastWall;
    }
    return walls;
}

const AssetRef<AudioClip>& NeighbourSteps::nextStep(float speed, AudioSource& source,
                                                    const AssetRef<AudioClip>& fallback) {
    const Vec3 feet = transform().position();
    const int walls = wallsToEar(feet + Vec3(0.0f, SoundHeight, 0.0f));
    m_last.position = feet;
    m_last.walls = walls;
    // SoundCue watches this count rather than the position, so a step on the same spot is still
    // noticed. It tests for inequality, so wrapping round to 0 does no harm.
    ++m_last.count;
    const NeighbourTread* tread = treadAt(feet);
    const bool run = speed > RunSpeed;
    const AssetRef<AudioClip>* clip = &fallback;
    if (tread) {
        const AssetRef<AudioClip>& open = run && tread->Run ? tread->Run : tread->Walk;
        if (open) clip = &open;
    }
    const AssetRef<AudioClip>* walled = nullptr;
    if (tread && walls > 0) {
        const AssetRef<AudioClip>& w = run && tread->RunWalled ? tread->RunWalled : tread->WalkWalled;
        if (w) walled = &w;
    }
    // A walled clip is dull already: the wall only lowers it. An open clip is filtered.
    const float gain = walls == 0 ? 1.0f : walls == 1 ? WallGain : WallsGain;
    // With one wall and the default gains, a walled clip gets 0.55 and 1.0, while an open clip
    // gets 0.55 and 0.2.
    const float highGain = walls == 0 || walled ? 1.0f : walls == 1 ? WallHighGain : WallsHighGain;
    source.setLowPass(gain, highGain);
    // The reference points at one of this component's clips or at the caller's `fallback`, so a
    // temporary passed as the fallback must not be used after the call's full expression.
    return walled ? *walled : *clip;
}

void NeighbourSteps::registerType(TypeRegistry& registry) {
    using N = NeighbourSteps;
    const Limit gain = Limit::atLeast(0).atMost(1);
    registry.add<N>("NeighbourSteps")
        .nested("Wood", &N::Wood, NeighbourTread::describe)
        .nested("Tile", &N::Tile, NeighbourTread::describe)
        .nested("Carpet", &N::Carpet, NeighbourTread::describe)
        .nested("Concrete", &N::Concrete, NeighbourTread::describe)
        .nested("Grass", &N::Grass, NeighbourTread::describe)
        .nested("Gravel", &N::Gravel, NeighbourTread::describe)
        .field("RunSpeed", &N::RunSpeed, Limit::above(0).in("m/s"))
        .field("SoundHeight", &N::SoundHeight, Limit::atLeast(0).in("m"))
        .field("WallGain", &N::WallGain, gain)
        .field("WallHighGain", &N::WallHighGain, gain)
        .field("WallsGain", &N::WallsGain, gain)
        .field("WallsHighGain", &N::WallsHighGain, gain);
}

} // namespace sneak
