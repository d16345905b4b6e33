#pragma once
// Makes a furniture model's triangle soup fit to simplify and to light. The libraries' models
// come as loose polygons: corners that meet are separate vertices, neighbouring faces may wind
// opposite ways, and most carry no normals. Here corners that meet are welded into one position,
// each surface patch (faces joined edge to edge) is wound one way (a closed patch outwards), open
// patches are marked to be drawn from both sides, and normals are made per corner from the faces
// around it that bend less than the crease angle, so flat panels light evenly and hard edges
// stay hard.

#include "tools/assets/SurfaceDistance.h"

#include <cstdint>
#include <vector>

namespace sneak::assets {

struct SoupTriangle {
    Point p[3];
    float uv[3][2] = {};
    uint32_t material = 0;
};

struct CleanVertex {
    float p[3], n[3], uv[2];
    uint32_t material = 0;
    /// From an open patch: drawn from both sides.
    bool twoSided = false;
};

struct CleanMesh {
    std::vector<CleanVertex> vertices;
    std::vector<uint32_t> indices;
};

/// Welds corners closer than `weld` (metres), winds, marks and gives normals (faces meeting at
/// more than `creaseDegrees` keep separate normals). Triangles that weld to a line are dropped,
/// and with `dropTwins` every triangle on the same three corners as an earlier one (either way
/// round: a reversed copy laid on a panel to make it two-sided).
CleanMesh cleanUp(const std::vector<SoupTriangle>& soup, float weld, float creaseDegrees, bool dropTwins = false);

} // namespace sneak::assets
