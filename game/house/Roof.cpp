#include "game/house/Roof.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {

/// One repeat of the roof tiles and of the gables' brick. [Units: m]
constexpr float kTileRepeat = 2.0f;
constexpr float kBrickRepeat = 1.0f;

MeshRenderer& paint(GameObject& piece, MeshKind kind, Vec3 offset, Vec3 size, Color tint, const char* texture,
                    float repeat) {
    auto& mesh = piece.addComponent<MeshRenderer>();
    mesh.settings.mesh = kind;
    mesh.settings.offset = offset;
    mesh.settings.size = size;
    mesh.settings.color = tint;
    mesh.settings.pattern = SurfacePattern::Texture;
    mesh.settings.surface = texture;
    mesh.settings.patternScale = repeat;
    mesh.settings.patternContrast = 1.0f;
    return mesh;
}

} // namespace

void Roof::awake() {
    // The ridge runs along the longer side: a footprint deeper than long turns the roof a quarter
    // (a positive yaw turns +x towards −z, so the ridge then runs along z).
    const bool turned = size.y > size.x;
    GameObject& frame = scene().createObject("RoofFrame", &gameObject());
    if (turned) frame.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    const float length = turned ? size.y : size.x, width = turned ? size.x : size.y;
    if (hipped)
        buildHipped(frame, length, width);
    else
        buildGabled(frame, length, width);
}

void Roof::buildHipped(GameObject& frame, float length, float width) {
    // One solid: a prism along the ridge, and a hip at each end whose apex is the ridge's end.
    // Every face has the same slope, so the ridge is as much shorter than the roof as it is wide.
    const float outerLength = length + 2.0f * overhang, outerWidth = width + 2.0f * overhang;
    const float rise = 0.5f * outerWidth * std::tan(glm::radians(pitch));
    const float ridge = std::max(0.0f, outerLength - outerWidth);
    const float hip = 0.5f * (outerLength - ridge);
    Scene& sc = scene();
    if (ridge > 0.0f) {
        GameObject& body = sc.createObject("RoofRidge", &frame);
        paint(body, MeshKind::Wedge, {0.0f, 0.5f * rise, 0.0f}, {ridge, rise, outerWidth}, roofColor, "roof_tiles",
              kTileRepeat);
        ++m_pieces;
    }
    // The hip's apex stands over its −x edge: the east end as made, the west end turned round.
    for (float side : {1.0f, -1.0f}) {
        GameObject& end = sc.createObject(side > 0.0f ? "RoofEndEast" : "RoofEndWest", &frame);
        end.transform().setLocalPosition({side * (0.5f * ridge + 0.5f * hip), 0.5f * rise, 0.0f});
        if (side < 0.0f) end.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        paint(end, MeshKind::Hip, {}, {hip, rise, outerWidth}, roofColor, "roof_tiles", kTileRepeat);
        ++m_pieces;
    }
}

void Roof::buildGabled(GameObject& frame, float length, float width) {
    const float slope = glm::radians(pitch);
    const float halfWidth = width * 0.5f;
    const float rise = halfWidth * std::tan(slope);
    // The slabs' upper faces meet at the ridge; their undersides (a slab's thickness measured
    // square to the slope is thickness / cos vertically) rest on the gables' tops and the walls.
    const float ridgeHeight = rise + thickness / std::cos(slope);
    const float slabLength = (halfWidth + overhang) / std::cos(slope);
    Scene& sc = scene();
    // Each slab hangs from the ridge and tilts down towards its eave (a positive pitch tilts +z down).
    for (float yawDegrees : {0.0f, 180.0f}) {
        GameObject& slab = sc.createObject(yawDegrees == 0.0f ? "RoofNorth" : "RoofSouth", &frame);
        slab.transform().setLocalPosition({0.0f, ridgeHeight, 0.0f});
        slab.transform().setLocalRotation(fromEuler(pitch, yawDegrees, 0.0f));
        paint(slab, MeshKind::Box, {0.0f, -thickness * 0.5f, slabLength * 0.5f},
              {length + 2.0f * overhang, thickness, slabLength}, roofColor, "roof_tiles", kTileRepeat);
        ++m_pieces;
    }
    // A gable wall is a triangle of brick from the wall tops up to the slabs' undersides.
    for (float side : {-1.0f, 1.0f}) {
        GameObject& gable = sc.createObject(side < 0.0f ? "GableWest" : "GableEast", &frame);
        gable.transform().setLocalPosition({side * (length * 0.5f - gableDepth * 0.5f), 0.0f, 0.0f});
        paint(gable, MeshKind::Wedge, {0.0f, 0.5f * rise, 0.0f}, {gableDepth, rise, width}, gableColor, "brick",
              kBrickRepeat);
        ++m_pieces;
    }
}

void Roof::registerType(TypeRegistry& registry) {
    registry.add<Roof>("Roof")
        .field("size", &Roof::size)
        .field("pitch", &Roof::pitch, Limit::above(0).below(80).in("degrees"))
        .field("overhang", &Roof::overhang, Limit::atLeast(0).atMost(10).in("m"))
        .field("hipped", &Roof::hipped)
        .field("thickness", &Roof::thickness, Limit::above(0).atMost(2).in("m"))
        .field("gableDepth", &Roof::gableDepth, Limit::above(0).atMost(5).in("m"))
        .field("roofColor", &Roof::roofColor)
        .field("gableColor", &Roof::gableColor)
        .validate([](Roof& r, Validation& v) {
            if (!(r.size.x > 0.0f && r.size.y > 0.0f)) v.error("size", "must be [length, width], both greater than 0");
        });
}

} // namespace sneak
