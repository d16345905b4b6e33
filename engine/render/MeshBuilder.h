#pragma once
// The meshes made in code, as plain vertex and index arrays (GL-free, so tests can check them).

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

#include <cstdint>
#include <vector>

namespace sneak {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
};

/// A triangle list. Each triangle (a, b, c) winds so that (b − a) × (c − a) points out of the
/// surface, along the vertex normals.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;
};

/// Builds the unit meshes the renderer draws (see MeshKind for their sizes).
class MeshBuilder {
public:
    /// Segments around the round shapes.
    static constexpr int kRoundSegments = 16;
    static_assert(kRoundSegments >= 3 && kRoundSegments <= 128, "a round shape needs 3 to 128 segments");
    /// Rings from pole to pole of the sphere (and each half of the capsule).
    static constexpr int kRings = 8;
    static_assert(kRings >= 2 && kRings <= 64, "a sphere needs 2 to 64 rings");

    static MeshData build(MeshKind kind);
    static MeshData box();
    static MeshData plane();
    static MeshData sphere();
    static MeshData capsule();
    static MeshData cylinder();
    static MeshData wedge();
    static MeshData hip();
};

} // namespace sneak
