#pragma once
// A stream of soft round particles (flames, smoke) drawn on the GPU: each particle's path is a
// function of its index and the time, so nothing is simulated or uploaded per frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace sneak {

class RenderWorld;

/// The settings of a ParticleEmitter, written flat beside its "type" in scene data.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
struct ParticleEmitterSettings {
    /// Particles alive at once.
    int count = 32;
    /// Seconds each particle lives before it starts again at the base.
    float lifetime = 1.0f;
    /// Speed the particles rise at.
    float rise = 1.0f;
    /// Radius of the disc round the object's position the particles start in.
    float spread = 0.5f;
    /// Sideways sway of a particle over its life.
    float sway = 0.2f;
    /// Width of a particle when it starts and when it ends.
    float startSize = 0.5f;
    float endSize = 0.2f;
    /// Colour and opacity at the start and at the end of a particle's life.
    Color startColor{1.0f, 0.6f, 0.2f, 1.0f};
    Color endColor{1.0f, 0.2f, 0.0f, 0.0f};
    /// Adds its light to what is behind it and covers it only in part (flames); otherwise
    /// covers it by its opacity (smoke).
    bool additive = true;
};

class ParticleEmitter : public Component {
public:
    ParticleEmitterSettings settings;

    /// Slot in the render world's list, kept by the RenderWorld; -1 while not listed.
    int32_t renderSlot = -1;

    /// A sphere round everything the emitter's particles can reach.
    void worldBounds(Vec3& centre, float& radius) const;

    static void registerType(class TypeRegistry& registry);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    RenderWorld* m_world = nullptr;
};

} // namespace sneak
