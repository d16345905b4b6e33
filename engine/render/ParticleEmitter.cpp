/*
 * Lists an emitter with the RenderWorld while it is enabled and works out a sphere round its
 * particles from the settings that registerType opens to scene data; no particle is stored or
 * moved here.
 */
#include "engine/render/ParticleEmitter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace sneak {

void ParticleEmitter::worldBounds(Vec3& centre, float& radius) const {
    const float height = std::abs(settings.rise) * settings.lifetime;
    centre = transform().position() + Vec3(0.0f, 0.5f * height * (settings.rise < 0.0f ? -1.0f : 1.0f), 0.0f);
    radius = 0.5f * height + settings.spread + settings.sway + std::max(settings.startSize, settings.endSize);
}

void ParticleEmitter::onEnable() {
    m_world = engine().service<RenderWorld>();
    if (m_world) m_world->add(*this);
}

void ParticleEmitter::onDisable() {
    // Null when onEnable found no RenderWorld to be listed in.
    if (m_world) m_world->remove(*this);
    m_world = nullptr;
}

void ParticleEmitter::registerType(TypeRegistry& registry) {
    registry.add<ParticleEmitter>("ParticleEmitter")
        .fieldsOf(&ParticleEmitter::settings, [](StructBuilder<ParticleEmitterSettings>& b) {
            b.field("count", &ParticleEmitterSettings::count, Limit::atLeast(1).atMost(512))
                .field("lifetime", &ParticleEmitterSettings::lifetime, Limit::above(0).in("s"))
                .field("rise", &ParticleEmitterSettings::rise, Limit::unitOnly("m/s"))
                .field("spread", &ParticleEmitterSettings::spread, Limit::atLeast(0).in("m"))
                .field("sway", &ParticleEmitterSettings::sway, Limit::atLeast(0).in("m"))
                .field("startSize", &ParticleEmitterSettings::startSize, Limit::above(0).in("m"))
                .field("endSize", &ParticleEmitterSettings::endSize, Limit::above(0).in("m"))
                .field("startColor", &ParticleEmitterSettings::startColor)
                .field("endColor", &ParticleEmitterSettings::endColor)
                .field("additive", &ParticleEmitterSettings::additive);
        });
}

} // namespace sneak
