/*
 * Places a shape in the world, bounds it for culling and holds its model. loadModel() turns the
 * name in the settings into m_model, and the bounds follow m_model rather than the name, so they
 * describe the unit mesh until a load succeeds. Loading is tried both in validation and on
 * enabling; enabling also lists the shape in the RenderWorld, and disabling takes it out but keeps
 * the model.
 */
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
    // The scale applies first, then the offset: with size 2 and offset 1 on an axis, a vertex at
    // 0.5 lands at 1 + 2 * 0.5 = 2 in object space.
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
    // A negative size swaps the corners, so both products are compared again: extents of 0.5 with
    // size -2 give 1 and -1, and min still gets -1.
    min = settings.offset + glm::min(lo * settings.size, hi * settings.size);
    max = settings.offset + glm::max(lo * settings.size, hi * settings.size);
}

void MeshRenderer::worldBounds(Vec3& centre, float& radius) const {
    const Mat4& world = transform().localToWorld();
    Vec3 half;
    if (m_model) {
        Vec3 lo, hi;
        localBounds(lo, hi);
        // A model need not be centred on its origin, so the sphere sits at the middle of its box,
        // not at the offset.
        centre = Vec3(world * Vec4((lo + hi) * 0.5f, 1.0f));
        half = (hi - lo) * 0.5f;
    } else {
        centre = Vec3(world * Vec4(settings.offset, 1.0f));
        // Every unit mesh fits in a box of half extents (0.5, 1, 0.5) at most (capsule, cylinder).
        half = glm::abs(settings.size) * Vec3(0.5f, 1.0f, 0.5f);
    }
    // The column lengths are the scale along the object's axes. A sphere has one radius, so the
    // largest is taken: scale (1, 3, 2) multiplies it by 3.
    float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
    radius = glm::length(half) * scale;
}

bool MeshRenderer::loadModel(std::string& error) {
    if (settings.model.empty()) {
        m_model.reset();
        return true;
    }
    // Makes repeat calls cheap, such as onEnable() after validation. A failed load leaves m_model
    // null, so the next call tries again.
    if (m_model && m_model->name == settings.model) return true;
    m_model = engine().assets().load<ModelData>(settings.model, error);
    return m_model != nullptr;
}

void MeshRenderer::onEnable() {
    std::string error;
    // A failure does not stop the enabling: the renderer is still listed below, with a null
    // model().
    if (!loadModel(error)) logError("MeshRenderer on '{}': {}", gameObject().name(), error);
    m_world = engine().service<RenderWorld>();
    if (m_world) m_world->add(*this);
}

void MeshRenderer::onDisable() {
    if (m_world) m_world->remove(*this);
    m_world = nullptr;
}

void MeshRenderer::registerType(TypeRegistry& registry) {
    registry.add<MeshRenderer>("MeshRenderer")
        .fieldsOf(&MeshRenderer::settings,
                  [](StructBuilder<MeshRendererSettings>& b) {
                      b.field("mesh", &MeshRendererSettings::mesh)
                          .field("color", &MeshRendererSettings::color)
                          .field("model", &MeshRendererSettings::model)
                          .field("pattern", &MeshRendererSettings::pattern)
                          .field("patternScale", &MeshRendererSettings::patternScale, Limit::above(0).in("m"))
                          .field("patternContrast", &MeshRendererSettings::patternContrast, Limit::atLeast(0).atMost(1))
                          .field("surface", &MeshRendererSettings::surface)
                          .field("emission", &MeshRendererSettings::emission, Limit::atLeast(0))
                          .field("highlightRange", &MeshRendererSettings::highlightRange, Limit::atLeast(0).in("m"))
                          .field("castShadows", &MeshRendererSettings::castShadows)
                          .field("offset", &MeshRendererSettings::offset, Limit::unitOnly("m"))
                          .field("size", &MeshRendererSettings::size, Limit::above(0).in("m"));
                  })
        .validate([](MeshRenderer& r, Validation& v) {
            // The name is checked before loadModel() runs, so a malformed one is reported without
            // a load; a good one leaves m_model filled.
            const MeshRendererSettings& s = r.settings;
            std::string error;
            if (!s.model.empty() && !isModelName(s.model))
                v.error("model", "must be a model's file stem (letters, digits, '_' and '-')");
            else if (!r.loadModel(error))
                v.error("model", error);
            // A NaN or infinite offset would spread into shapeToWorld() and both bounds.
            if (!isFinite(s.offset)) v.error("offset", "must be a finite position");
            // Surface images share the models' naming rule, so a name never leaves its folder.
            if (!s.surface.empty() && !isModelName(s.surface))
                v.error("surface", "must be a texture's file stem (letters, digits, '_' and '-')");
        });
}

} // namespace sneak
