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
    if (m_world) m_world->add(*this);
}

void Light::onDisable() {
    if (m_world) m_world->remove(*this);
    m_world = nullptr;
}

void Light::registerType(TypeRegistry& registry) {
    registry.add<Light>("Light")
        .nested("settings", &Light::settings,
                [](StructBuilder<LightSettings>& b) {
                    b.field("kind", &LightSettings::kind)
                        .field("color", &LightSettings::color)
                        .field("intensity", &LightSettings::intensity)
                        .field("range", &LightSettings::range)
                        .field("castShadows", &LightSettings::castShadows);
                })
        .validate([](Light& l, Validation& v) {
            if (!(l.settings.intensity >= 0.0f)) v.error("settings.intensity", "must be 0 or more");
            if (!(l.settings.range > 0.0f)) v.error("settings.range", "must be greater than 0");
        });
}

} // namespace sneak
