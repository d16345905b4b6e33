/*
 * Describes the scene's render settings to the type registry, key by key with their limits and a
 * check across fields, then has four component classes register themselves in the same registry.
 * RenderWorld::sceneReady later fetches the SceneLook described here from the scene.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SkinnedMesh.h"

namespace sneak {

void registerRenderTypes(TypeRegistry& registry) {
    // The scene's "settings": {"render": {...}}: its light, fog and shadow reach.
    registry.addSection<SceneLook>("render")
        .field("ambient", &SceneLook::ambientSky)
        .field("ambientSky", &SceneLook::ambientSky)
        .field("ambientGround", &SceneLook::ambientGround)
        .field("fogColor", &SceneLook::fogColor)
        .field("fogStart", &SceneLook::fogStart, Limit::atLeast(0).in("m"))
        .field("fogEnd", &SceneLook::fogEnd, Limit::atLeast(0).in("m"))
        .field("fog", &SceneLook::fog)
        .field("shadowDistance", &SceneLook::shadowDistance, Limit::above(0).in("m"))
        .validate("fogEnd greater than fogStart", [](const SceneLook& look, Validation& v) {
            // Alpha counts too, and a NaN component fails because it compares false with 0. There
            // is no upper bound: 1.5 passes.
            const auto nonNegative = [](const Color& c) { return c.r >= 0 && c.g >= 0 && c.b >= 0 && c.a >= 0; };
            if (!nonNegative(look.ambientSky)) v.error("ambientSky", "colour components must be 0 or more");
            if (!nonNegative(look.ambientGround)) v.error("ambientGround", "colour components must be 0 or more");
            // The negated comparison rejects equal distances (25 and 25) and also NaN on either
            // side, which a plain fogEnd <= fogStart would let through.
            if (!(look.fogEnd > look.fogStart)) v.error("fogEnd", "must be greater than fogStart");
        });
    MeshRenderer::registerType(registry);
    Light::registerType(registry);
    ParticleEmitter::registerType(registry);
    SkinnedMesh::registerType(registry);
}

} // namespace sneak
