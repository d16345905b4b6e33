#include "game/house/Garden.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>

namespace sneak {
namespace {

struct Plant {
    const char* model;
    Color tint;
};

// The models stand on y = 0 at their catalog size, so a plant's size is a uniform scale.
// One tree kind: the set's pine loses its needles when cut down to a budget, the cypress keeps
// its shape.
constexpr std::array<Plant, 1> kTrees{{{"tree_cypress", {0.85f, 0.95f, 0.85f, 1}}}};
constexpr std::array<Plant, 2> kBushes{{{"bush", {0.9f, 1.0f, 0.9f, 1}}, {"hedge", {0.9f, 1.0f, 0.9f, 1}}}};

/// A draw in [0, 1) from the engine's own arithmetic, so every platform grows the same garden
/// (the standard distributions differ between libraries; mt19937's sequence does not).
float unit(std::mt19937& rng) { return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f); }
float between(std::mt19937& rng, float lo, float hi) { return lo + (hi - lo) * unit(rng); }

/// The lawn's top lies this far below the plot's floors, so the two never fight. [Units: m]
constexpr float kGroundDrop = 0.03f;
constexpr float kGroundThickness = 0.1f;
/// How far the lawn reaches in under the plot's edge. [Units: m]
constexpr float kLawnUnderPlot = 1.0f;

} // namespace

void Garden::awake() {
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    const Vec2 half = size * 0.5f;
    const Vec2 outer = half + Vec2{ring, ring};
    Scene& sc = scene();
    auto grow = [&](const Plant& plant, float minScale, float maxScale) {
        // A point of the ring: uniform over the outer rectangle, drawn again while it falls on the
        // plot (bounded, so a thin ring cannot stall the load).
        Vec2 at{0.0f, 0.0f};
        for (int tries = 0; tries < 64; ++tries) {
            at = {between(rng, -outer.x, outer.x), between(rng, -outer.y, outer.y)};
            if (std::abs(at.x) >= half.x || std::abs(at.y) >= half.y) break;
        }
        if (std::abs(at.x) < half.x && std::abs(at.y) < half.y) return;
        const float yaw = between(rng, 0.0f, 360.0f);
        const float scale = between(rng, minScale, maxScale);
        GameObject& object = sc.createObject("Plant", &gameObject());
        object.transform().setLocalPosition({at.x, 0.0f, at.y});
        object.transform().setLocalEulerAngles({0.0f, yaw, 0.0f});
        auto& mesh = object.addComponent<MeshRenderer>();
        mesh.settings.model = plant.model;
        mesh.settings.size = Vec3{scale};
        mesh.settings.color = plant.tint;
        // Out past the fence their shadows would fall on nothing of play; the shadow pass stays
        // as cheap as the plot's own.
        mesh.settings.castShadows = false;
        ++m_plants;
    };
    // Grass over the ring, seen only (beyond the plot's fence nobody walks), in four strips round
    // the plot: the plot lays its own grass, and a lawn under it as well would make a software
    // renderer draw the ground there twice more. The strips reach a little under the plot's
    // edge, where its grass may stop short of its footprint.
    GameObject& ground = sc.createObject("GardenGround", &gameObject());
    const float y = -kGroundDrop - 0.5f * kGroundThickness;
    const Vec2 inner = glm::max(half - Vec2{kLawnUnderPlot}, Vec2{0.0f});
    const Vec2 middle = (inner + outer) * 0.5f, width = outer - inner;
    const std::array<std::pair<Vec3, Vec3>, 4> strips{{
        {{0.0f, y, -middle.y}, {2.0f * outer.x, kGroundThickness, width.y}},
        {{0.0f, y, middle.y}, {2.0f * outer.x, kGroundThickness, width.y}},
        {{-middle.x, y, 0.0f}, {width.x, kGroundThickness, 2.0f * inner.y}},
        {{middle.x, y, 0.0f}, {width.x, kGroundThickness, 2.0f * inner.y}},
    }};
    for (const auto& [centre, extent] : strips) {
        auto& lawn = ground.addComponent<MeshRenderer>();
        lawn.settings.mesh = MeshKind::Box;
        lawn.settings.offset = centre;
        lawn.settings.size = extent;
        lawn.settings.color = groundColor;
        lawn.settings.pattern = SurfacePattern::Texture;
        lawn.settings.surface = "lawn";
        lawn.settings.patternScale = 3.0f;
        lawn.settings.patternContrast = 1.0f;
        lawn.settings.castShadows = false;
    }
    for (int i = 0; i < trees; ++i) grow(kTrees[rng() % kTrees.size()], 0.7f, 1.2f);
    for (int i = 0; i < bushes; ++i) grow(kBushes[rng() % kBushes.size()], 0.8f, 1.3f);
}

void Garden::registerType(TypeRegistry& registry) {
    registry.add<Garden>("Garden")
        .field("size", &Garden::size, Limit::above(0).in("m"))
        .field("ring", &Garden::ring, Limit::above(0).atMost(200).in("m"))
        .field("trees", &Garden::trees, Limit::atLeast(0).atMost(500))
        .field("bushes", &Garden::bushes, Limit::atLeast(0).atMost(500))
        .field("seed", &Garden::seed)
        .field("groundColor", &Garden::groundColor);
}

} // namespace sneak
