#include "game/house/Roof.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>

namespace sneak {

namespace {

void paint(MeshRenderer& mesh, Vec3 offset, Vec3 size, Color color, float patternScale) {
    mesh.settings.mesh = MeshKind::Box;
    mesh.settings.offset = offset;
    mesh.settings.size = size;
    mesh.settings.color = color;
    mesh.settings.pattern = SurfacePattern::Stripes;
    mesh.settings.patternScale = patternScale;
    mesh.settings.patternContrast = 0.25f;
}

} // namespace

void Roof::awake() {
    const float slope = glm::radians(pitch);
    const float halfWidth = size.y * 0.5f;
    const float rise = halfWidth * std::tan(slope);
    // The slabs' upper faces meet at the ridge; their undersides rest on the gables' top step.
    const float ridgeHeight = rise + 2.0f * thickness / std::cos(slope);
    const float slabLength = (halfWidth + overhang) / std::cos(slope);
    Scene& sc = scene();

    // Each slab hangs from the ridge and tilts down towards its eave (a positive pitch tilts +z down).
    for (float yawDegrees : {0.0f, 180.0f}) {
        GameObject& slab = sc.createObject(yawDegrees == 0.0f ? "RoofNorth" : "RoofSouth", &gameObject());
        slab.transform().setLocalPosition({0.0f, ridgeHeight, 0.0f});
        slab.transform().setLocalRotation(fromEuler(pitch, yawDegrees, 0.0f));
        paint(slab.addComponent<MeshRenderer>(), {0.0f, -thickness * 0.5f, slabLength * 0.5f},
              {size.x + 2.0f * overhang, thickness, slabLength}, roofColor, 0.35f);
        ++m_pieces;
    }

    // Each gable narrows step by step with the slope, from the full width at the wall tops.
    const int steps = gableSteps > 0 ? gableSteps : 1;
    const float stepHeight = rise / static_cast<float>(steps);
    const float narrowing = 2.0f * stepHeight / std::tan(slope);
    for (float side : {-1.0f, 1.0f}) {
        GameObject& gable = sc.createObject(side < 0.0f ? "GableWest" : "GableEast", &gameObject());
        gable.transform().setLocalPosition({side * size.x * 0.5f, 0.0f, 0.0f});
        for (int i = 0; i < steps; ++i) {
            const float width = size.y - narrowing * static_cast<float>(i);
            paint(gable.addComponent<MeshRenderer>(), {0.0f, stepHeight * (static_cast<float>(i) + 0.5f), 0.0f},
                  {gableDepth, stepHeight, width}, gableColor, 0.15f);
            ++m_pieces;
        }
    }
}

void Roof::registerType(TypeRegistry& registry) {
    registry.add<Roof>("Roof")
        .field("size", &Roof::size)
        .field("pitch", &Roof::pitch, Limit::above(0).below(80).in("degrees"))
        .field("overhang", &Roof::overhang, Limit::atLeast(0).atMost(10).in("m"))
        .field("thickness", &Roof::thickness, Limit::above(0).atMost(2).in("m"))
        .field("gableSteps", &Roof::gableSteps, Limit::atLeast(1).atMost(64))
        .field("gableDepth", &Roof::gableDepth, Limit::above(0).atMost(5).in("m"))
        .field("roofColor", &Roof::roofColor)
        .field("gableColor", &Roof::gableColor)
        .validate([](Roof& r, Validation& v) {
            if (!(r.size.x > 0.0f && r.size.y > 0.0f)) v.error("size", "must be [length, width], both greater than 0");
        });
}

} // namespace sneak
