/*
 * Ties a light to the RenderWorld service: enabling looks the service up and lists the light
 * there, disabling takes it out again, and direction() reads the object's transform afresh on
 * every call.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/EnumNames.h"
#include "engine/render/RenderWorld.h"

namespace sneak {

Vec3 Light::direction() const { return transform().forward(); }

void Light::onEnable() {
    m_world = engine().service<RenderWorld>();
    // Without a RenderWorld service the light still enables, just unlisted, and onDisable() then
    // has nothing to remove.
    if (m_world) m_world->add(*this);
}

void Light::onDisable() {
    if (m_world) m_world->remove(*this);
    m_world = nullptr;
}

void Light::registerType(TypeRegistry& registry) {
    registry.add<Light>("Light").fieldsOf(&Light::settings, [](StructBuilder<LightSettings>& b) {
        b.field("kind", &LightSettings::kind)
            .field("color", &LightSettings::color)
            .field("intensity", &LightSettings::intensity, Limit::atLeast(0))
            .field("range", &LightSettings::range, Limit::above(0).in("m"))
            .field("castShadows", &LightSettings::castShadows);
    });
}

} // namespace sneak
