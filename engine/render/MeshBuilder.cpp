#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace sneak {

namespace {

uint16_t addVertex(MeshData& m, Vec3 p, Vec3 n) {
    m.vertices.push_back({p, n});
    return static_cast<uint16_t>(m.vertices.size() - 1);
}

void addTriangle(MeshData& m, uint16_t a, uint16_t b, uint16_t c) {
    m.indices.push_back(a);
    m.indices.push_back(b);
    m.indices.push_back(c);
}

// A quad whose corners go counter-clockwise when seen from the side `normal` points to.
void addQuad(MeshData& m, Vec3 centre, Vec3 u, Vec3 v, Vec3 normal) {
    uint16_t a = addVertex(m, centre - u - v, normal);
    uint16_t b = addVertex(m, centre + u - v, normal);
    uint16_t c = addVertex(m, centre + u + v, normal);
    uint16_t d = addVertex(m, centre - u + v, normal);
    addTriangle(m, a, b, c);
    addTriangle(m, a, c, d);
}

// Rings of vertices around +y. `ring(i)` gives the height and radius of ring i and its normal's
// y part and radial part; consecutive rings are joined with quads. Rings go from bottom to top.
struct RingPoint {
    float y;
    float radius;
    float normalY;
    float normalRadial;
};

void addLathe(MeshData& m, const std::vector<RingPoint>& rings, int segments) {
    const uint16_t first = static_cast<uint16_t>(m.vertices.size());
    const int columns = segments + 1;
    for (const RingPoint& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            // Going round from +z towards +x; with rings bottom to top, (a, b, c) winds outwards.
            Vec3 radial{std::sin(a), 0.0f, std::cos(a)};
            Vec3 p = radial * r.radius + Vec3(0.0f, r.y, 0.0f);
            Vec3 n = glm::normalize(radial * r.normalRadial + Vec3(0.0f, r.normalY, 0.0f));
            addVertex(m, p, n);
        }
    }
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
        for (int s = 0; s < segments; ++s) {
            auto at = [&](size_t ring, int col) {
                return static_cast<uint16_t>(first + ring * static_cast<size_t>(columns) + static_cast<size_t>(col));
            };
            uint16_t a = at(i, s), b = at(i, s + 1), c = at(i + 1, s + 1), d = at(i + 1, s);
            // Skip the triangles that collapse at a pole (zero radius).
            if (rings[i].radius > 0.0f) addTriangle(m, a, b, c);
            if (rings[i + 1].radius > 0.0f) addTriangle(m, a, c, d);
        }
    }
}

// A flat disc at height y facing up (+1) or down (−1).
void addDisc(MeshData& m, float y, float radius, float facing, int segments) {
    Vec3 n{0.0f, facing, 0.0f};
    uint16_t centre = addVertex(m, {0.0f, y, 0.0f}, n);
    const uint16_t first = static_cast<uint16_t>(m.vertices.size());
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        addVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n);
    }
    for (int s = 0; s < segments; ++s) {
        uint16_t a = static_cast<uint16_t>(first + s), b = static_cast<uint16_t>(first + s + 1);
        if (facing > 0.0f)
            addTriangle(m, centre, a, b);
        else
            addTriangle(m, centre, b, a);
    }
}

// Half a sphere of `radius` centred at height `centreY`, from its equator to the pole on the
// side `dir` (+1 up, −1 down), as rings ordered bottom to top.
std::vector<RingPoint> hemisphereRings(float centreY, float radius, float dir, int rings) {
    std::vector<RingPoint> out;
    for (int i = 0; i <= rings; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rings);
        float phi = t * 0.5f * kPi; // 0 at the equator, 90° at the pole
        RingPoint r{centreY + dir * std::sin(phi) * radius, std::cos(phi) * radius, dir * std::sin(phi), std::cos(phi)};
        out.push_back(r);
    }
    if (dir < 0.0f) std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

MeshData MeshBuilder::build(MeshKind kind) {
    switch (kind) {
    case MeshKind::Box: return box();
    case MeshKind::Plane: return plane();
    case MeshKind::Sphere: return sphere();
    case MeshKind::Capsule: return capsule();
    case MeshKind::Cylinder: return cylinder();
    case MeshKind::Wedge: return wedge();
    case MeshKind::Hip: return hip();
    }
    return box();
}

MeshData MeshBuilder::box() {
    MeshData m;
    const float h = 0.5f;
    // For each face: the normal, then two half-edges u and v with u × v along the normal.
    addQuad(m, {h, 0, 0}, {0, 0, -h}, {0, h, 0}, {1, 0, 0});
    addQuad(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0}, {-1, 0, 0});
    addQuad(m, {0, h, 0}, {0, 0, h}, {h, 0, 0}, {0, 1, 0});
    addQuad(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h}, {0, -1, 0});
    addQuad(m, {0, 0, h}, {h, 0, 0}, {0, h, 0}, {0, 0, 1});
    addQuad(m, {0, 0, -h}, {-h, 0, 0}, {0, h, 0}, {0, 0, -1});
    return m;
}

MeshData MeshBuilder::plane() {
    MeshData m;
    addQuad(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0}, {0, 1, 0});
    return m;
}

MeshData MeshBuilder::sphere() {
    MeshData m;
    std::vector<RingPoint> rings;
    for (int i = 0; i <= 2 * kRings; ++i) {
        float theta = kPi * static_cast<float>(i) / static_cast<float>(2 * kRings) - 0.5f * kPi; // −90°..90°
        rings.push_back({0.5f * std::sin(theta), 0.5f * std::cos(theta), std::sin(theta), std::cos(theta)});
    }
    rings.front().radius = 0.0f;
    rings.back().radius = 0.0f;
    addLathe(m, rings, kRoundSegments);
    return m;
}

MeshData MeshBuilder::capsule() {
    MeshData m;
    std::vector<RingPoint> rings = hemisphereRings(-0.5f, 0.5f, -1.0f, kRings / 2);
    std::vector<RingPoint> top = hemisphereRings(0.5f, 0.5f, 1.0f, kRings / 2);
    rings.front().radius = 0.0f;
    top.back().radius = 0.0f;
    rings.insert(rings.end(), top.begin(), top.end());
    addLathe(m, rings, kRoundSegments);
    return m;
}

MeshData MeshBuilder::cylinder() {
    MeshData m;
    addLathe(m, {{-1.0f, 0.5f, 0.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 1.0f}}, kRoundSegments);
    addDisc(m, 1.0f, 0.5f, 1.0f, kRoundSegments);
    addDisc(m, -1.0f, 0.5f, -1.0f, kRoundSegments);
    return m;
}

namespace {

// A flat triangle; its corners go counter-clockwise seen from the side it faces.
void addFlatTriangle(MeshData& m, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    addTriangle(m, addVertex(m, a, n), addVertex(m, b, n), addVertex(m, c, n));
}

// A flat quad a, b, c, d counter-clockwise seen from the side it faces.
void addFlatQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint16_t i = addVertex(m, a, n), j = addVertex(m, b, n), k = addVertex(m, c, n), l = addVertex(m, d, n);
    addTriangle(m, i, j, k);
    addTriangle(m, i, k, l);
}

} // namespace

MeshData MeshBuilder::wedge() {
    MeshData m;
    const float h = 0.5f;
    const Vec3 ridgeW{-h, h, 0}, ridgeE{h, h, 0};
    addFlatQuad(m, {-h, -h, h}, {h, -h, h}, ridgeE, ridgeW);   // slope facing +z
    addFlatQuad(m, {h, -h, -h}, {-h, -h, -h}, ridgeW, ridgeE); // slope facing −z
    addFlatQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
    addFlatTriangle(m, {h, -h, h}, {h, -h, -h}, ridgeE);   // gable at +x
    addFlatTriangle(m, {-h, -h, -h}, {-h, -h, h}, ridgeW); // gable at −x
    return m;
}

MeshData MeshBuilder::hip() {
    MeshData m;
    const float h = 0.5f;
    const Vec3 apex{-h, h, 0};
    addFlatTriangle(m, {-h, -h, h}, {h, -h, h}, apex);   // slope facing +z
    addFlatTriangle(m, {h, -h, -h}, {-h, -h, -h}, apex); // slope facing −z
    addFlatTriangle(m, {h, -h, h}, {h, -h, -h}, apex);   // the end's slope, facing +x
    addFlatTriangle(m, {-h, -h, -h}, {-h, -h, h}, apex); // the upright back at −x
    addFlatQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});
    return m;
}

} // namespace sneak
