#include "engine/render/MeshRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/EnumNames.h"
#include "engine/render/Model.h"
#include "engine/render/ModelAssets.h"
#include "engine/render/RenderWorld.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace sneak {

Mat4 MeshRenderer::shapeToWorld() const {
    Mat4 local = glm::scale(glm::translate(Mat4(1.0f), settings.offset), settings.size);
    return transform().localToWorld() * local;
}

void MeshRenderer::localBounds(Vec3& min, Vec3& max) const {
    // Every unit mesh fits in a box of half extents (0.5, 1, 0.5) at most (capsule, cylinder).
    Vec3 lo(-0.5f, -1.0f, -0.5f), hi(0.5f, 1.0f, 0.5f);
    if (m_model) {
        lo = m_model->boundsMin;
        hi = m_model->boundsMax;
    } else if (settings.mesh == MeshKind::Box || settings.mesh == MeshKind::Sphere) {
        lo = Vec3(-0.5f);
        hi = Vec3(0.5f);
    } else if (settings.mesh == MeshKind::Plane) {
        lo = Vec3(-0.5f, 0.0f, -0.5f);
        hi = Vec3(0.5f, 0.0f, 0.5f);
    }
    min = settings.offset + glm::min(lo * settings.size, hi * settings.size);
    max = settings.offset + glm::max(lo * settings.size, hi * settings.size);
}

void MeshRenderer::worldBounds(Vec3& centre, float& radius) const {
    const Mat4& world = transform().localToWorld();
    Vec3 half;
    if (m_model) {
        Vec3 lo, hi;
        localBounds(lo, hi);
        centre = Vec3(world * Vec4((lo + hi) * 0.5f, 1.0f));
        half = (hi - lo) * 0.5f;
    } else {
        centre = Vec3(world * Vec4(settings.offset, 1.0f));
        // Every unit mesh fits in a box of half extents (0.5, 1, 0.5) at most (capsule, cylinder).
        half = glm::abs(settings.size) * Vec3(0.5f, 1.0f, 0.5f);
    }
    float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
    radius = glm::length(half) * scale;
}

void MeshRenderer::onEnable() {
    if (!settings.model.empty() && (!m_model || m_model->name != settings.model)) {
        std::string error;
        m_model = engine().assets().load<ModelData>(settings.model, error);
        if (!m_model) logError("MeshRenderer on '{}': {}", gameObject().name(), error);
    } else if (settings.model.empty()) {
        m_model.reset();
    }
    m_world = engine().service<RenderWorld>();
    if (m_world) m_world->add(*this);
}

void MeshRenderer::onDisable() {
    if (m_world) m_world->remove(*this);
    m_world = nullptr;
}

void MeshRenderer::registerType(TypeRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer")
        .nested("settings", &MeshRenderer::settings,
                [](StructBuilder<MeshRendererSettings>& b) {
                    b.field("mesh", &MeshRendererSettings::mesh)
                        .field("color", &MeshRendererSettings::color)
                        .field("model", &MeshRendererSettings::model)
                        .field("pattern", &MeshRendererSettings::pattern)
                        .field("patternScale", &MeshRendererSettings::patternScale)
                        .field("patternContrast", &MeshRendererSettings::patternContrast)
                        .field("emission", &MeshRendererSettings::emission)
                        .field("castShadows", &MeshRendererSettings::castShadows)
                        .field("offset", &MeshRendererSettings::offset)
                        .field("size", &MeshRendererSettings::size);
                })
        .validate([](MeshRenderer& r, Validation& v) {
            const MeshRendererSettings& s = r.settings;
            if (!(s.patternScale > 0.0f)) v.error("settings.patternScale", "must be greater than 0");
            if (!(s.patternContrast >= 0.0f && s.patternContrast <= 1.0f))
                v.error("settings.patternContrast", "must lie between 0 and 1");
            if (!(s.emission >= 0.0f)) v.error("settings.emission", "must be 0 or more");
            if (!(s.size.x > 0.0f && s.size.y > 0.0f && s.size.z > 0.0f))
                v.error("settings.size", "must be greater than 0 on every axis");
            if (!s.model.empty() && !isModelName(s.model))
                v.error("settings.model", "must be a model's file stem (letters, digits, '_' and '-')");
            if (!isFinite(s.offset)) v.error("settings.offset", "must be a finite position");
        });
}

} // namespace sneak
