/*
 * Turns a scene's static colliders into triangles and bakes them into the data of a single Detour
 * tile. gatherNavGeometry filters the colliders and hands each to addBox or addPrism, which both
 * end in addSolid, where the triangles get their outward winding. NavGeometry::hash gives the key
 * under which a bake can be stored. bakeNavData runs the Recast stages in a fixed order, each
 * working on what the earlier ones made; a stage that fails sets the error text and returns false
 * with the output empty.
 */
#include "engine/nav/NavMeshBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavIgnore.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace sneak {
namespace {

/// Bumped when the bake changes in a way that makes old cache files wrong.
constexpr uint64_t kBakeVersion = 3;
/// The only polygon flag: walkable. Detour's default filter rejects flag 0.
constexpr unsigned short kWalkFlag = 1;
// Detour's 16-bit vertex indices and sane memory limit the size of one mesh: 4000 x 4000 cells.
constexpr double kMaxGridCells = 4000.0 * 4000.0;

/// Mixes `size` bytes into `h`, eight at a time (byte by byte was a tenth of a level's start-up,
/// for the geometry of a few hundred boxes), the last few one by one.
void fnv(uint64_t& h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    // Three vertices are 36 bytes: four whole words here, then 4 single bytes in the loop below.
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

/// Appends a convex solid given by its corners and faces (corner indices, any winding); each
/// face is turned so that its triangles face away from the solid's centre.
void addSolid(NavGeometry& g, const std::vector<Vec3>& corners, const std::vector<std::vector<int>>& faces) {
    // The mean of the corners lies inside a convex solid, which is what makes the facing test
    // below valid; a concave solid could get faces turned the wrong way.
    Vec3 centre(0.0f);
    for (Vec3 c : corners) centre += c;
    centre /= static_cast<float>(corners.size());
    // Taken before the corners are appended: after one box there are 24 floats, so the next
    // solid's corner 0 becomes index 8.
    const int base = static_cast<int>(g.vertices.size() / 3);
    for (Vec3 c : corners) g.vertices.insert(g.vertices.end(), {c.x, c.y, c.z});
    for (const auto& face : faces) {
        Vec3 faceCentre(0.0f);
        for (int i : face) faceCentre += corners[static_cast<size_t>(i)];
        faceCentre /= static_cast<float>(face.size());
        // A fan from the first corner: the face 0, 2, 3, 1 gives the triangles 0, 2, 3 and 0, 3,
        // 1. The corners must be listed in order around a convex face.
        for (size_t k = 1; k + 1 < face.size(); ++k) {
            int a = face[0], b = face[k], c = face[k + 1];
            Vec3 n = glm::cross(corners[static_cast<size_t>(b)] - corners[static_cast<size_t>(a)],
                                corners[static_cast<size_t>(c)] - corners[static_cast<size_t>(a)]);
            // Recast tells ground from ceiling by the direction of the normal, so a floor wound
            // the wrong way would not be walkable. Swapping two corners reverses the normal.
            if (glm::dot(n, faceCentre - centre) < 0) std::swap(b, c);
            g.triangles.insert(g.triangles.end(), {base + a, base + b, base + c});
        }
    }
}

// Bits 0, 1 and 2 of a corner's number pick the positive side on x, y and z: corner 5 is (+x, -y,
// +z). The face table relies on this numbering, so the two must change together.
void addBox(NavGeometry& g, const Collider::Placement& p) {
    std::vector<Vec3> corners(8);
    for (int i = 0; i < 8; ++i) {
        Vec3 local((i & 1) ? p.halfExtents.x : -p.halfExtents.x, (i & 2) ? p.halfExtents.y : -p.halfExtents.y,
                   (i & 4) ? p.halfExtents.z : -p.halfExtents.z);
        corners[static_cast<size_t>(i)] = p.center + p.rotation * local;
    }
    static const std::vector<std::vector<int>> kFaces = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                                         {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    addSolid(g, corners, kFaces);
}

/// Spheres and capsules as eight-sided prisms around their axis (they are props, not floors).
void addPrism(NavGeometry& g, const Collider::Placement& p, int axis, float halfLength) {
    constexpr int kSides = 8;
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    std::vector<Vec3> corners;
    for (int end = 0; end < 2; ++end)
        for (int i = 0; i < kSides; ++i) {
            float a = 2.0f * kPi * static_cast<float>(i) / kSides;
            Vec3 local(0.0f);
            local[axis] = end ? halfLength : -halfLength;
            local[u] = std::cos(a) * p.radius;
            local[v] = std::sin(a) * p.radius;
            corners.push_back(p.center + p.rotation * local);
        }
    std::vector<std::vector<int>> faces;
    std::vector<int> bottom, top;
    // Bottom and top are listed in the same turning direction, so one of them faces inwards until
    // addSolid flips it. The modulo joins side 7 back to side 0.
    for (int i = 0; i < kSides; ++i) {
        bottom.push_back(i);
        top.push_back(kSides + i);
        faces.push_back({i, (i + 1) % kSides, kSides + (i + 1) % kSides, kSides + i});
    }
    faces.push_back(bottom);
    faces.push_back(top);
    addSolid(g, corners, faces);
}

// Tests the object itself and then its parents, so one marker covers a whole subtree. Agents are
// left out because they move: baking an agent's own collider would leave an obstacle where it
// happened to stand.
bool ignoredByBake(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (o->getComponent<NavIgnore>() || o->getComponent<NavMeshAgent>()) return true;
    }
    return false;
}

// One overload for each Recast type used here, so RecastPtr finds the matching free function from
// the pointer's type. Recast has its own allocator, so plain delete would be wrong for these.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T> using RecastPtr = std::unique_ptr<T, RecastDeleter>;

} // namespace

// The bake version, the settings and the geometry all go into the key. A setting added to
// NavBakeSettings has to be mixed in here as well, or changing it would still find the old mesh.
// Order counts too: the same colliders visited in another order give another key.
uint64_t NavGeometry::hash(const NavBakeSettings& s) const {
    uint64_t h = 1469598103934665603ull;
    fnv(h, &kBakeVersion, sizeof kBakeVersion);
    const float floats[] = {s.agentRadius, s.agentHeight, s.agentClimb,    s.agentSlope,
                            s.cellSize,    s.cellHeight,  s.maxEdgeLength, s.maxSimplificationError};
    fnv(h, floats, sizeof floats);
    const int ints[] = {s.minRegionSize, s.mergeRegionSize};
    fnv(h, ints, sizeof ints);
    fnv(h, vertices.data(), vertices.size() * sizeof(float));
    fnv(h, triangles.data(), triangles.size() * sizeof(int));
    return h;
}

NavGeometry gatherNavGeometry(Scene& scene, const PhysicsWorld& physics) {
    NavGeometry g;
    std::vector<Collider*> colliders;
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy() || object->isDestroying()) continue;
        colliders.clear();
        for (const auto& c : object->components())
            if (auto* collider = dynamic_cast<Collider*>(c.get())) colliders.push_back(collider);
        if (colliders.empty() || ignoredByBake(*object)) continue;
        for (Collider* c : colliders) {
            if (c->isTrigger() || !physics.isStatic(*c)) continue;
            Collider::Placement p;
            if (!c->placement(p)) continue;
            switch (c->kind()) {
            case Collider::Kind::Box: addBox(g, p); break;
            // A sphere becomes a prism along its local y. A capsule's half length takes in the
            // round cap: a half segment of 0.5 with radius 0.3 reaches 0.8 from the centre.
            case Collider::Kind::Sphere: addPrism(g, p, 1, p.radius); break;
            case Collider::Kind::Capsule: addPrism(g, p, p.axis, p.halfSegment + p.radius); break;
            }
        }
    }
    return g;
}

bool bakeNavData(const NavGeometry& geometry, const NavBakeSettings& s, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (geometry.empty()) {
        error = "no static colliders to walk on";
        return false;
    }
    const float* verts = geometry.vertices.data();
    const int nverts = static_cast<int>(geometry.vertices.size() / 3);
    const int* tris = geometry.triangles.data();
    const int ntris = static_cast<int>(geometry.triangles.size() / 3);

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof cfg);
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounded so that the mesh does not promise more than the agent can do: height and radius up,
    // climb down. With the default settings 2.0 / 0.1 gives 20 voxels of height, and 0.5 / 0.15 =
    // 3.33 gives 4 cells of radius, which keeps walls about 0.6 m away.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.minRegionArea = s.minRegionSize * s.minRegionSize;
    cfg.mergeRegionArea = s.mergeRegionSize * s.mergeRegionSize;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch * 1.0f;
    rcCalcBounds(verts, nverts, cfg.bmin, cfg.bmax);
    // Recast turns the extent into cells with a float-to-int cast, which wraps for a collider
    // placed absurdly far out: measure in double first (the margin below adds 4 cells).
    const double cellsX = (static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs + 5.0;
    const double cellsZ = (static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs + 5.0;
    // Written as a negated comparison so that NaN is refused too. A level 600 m square at 0.15 m a
    // cell counts 4005 by 4005, about 16.04 million cells, and is just over the limit.
    if (!(cellsX * cellsZ <= kMaxGridCells)) {
        error = "the level is too large for one navigation mesh at this cell size";
        return false;
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Geometry thinner than a few cells (a lone door panel) gives a grid with no rows, which the
    // rasteriser writes past: widen such a grid by a margin of two cells.
    if (cfg.width < 3 || cfg.height < 3) {
        // Both axes grow even if only one was thin. A panel 0.05 m deep at 0.15 m a cell had
        // int(0.33 + 0.5) = 0 rows; with the margin it has int(4.33 + 0.5) = 4.
        for (int axis : {0, 2}) {
            cfg.bmin[axis] -= 2.0f * cfg.cs;
            cfg.bmax[axis] += 2.0f * cfg.cs;
        }
        rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    }
    if (static_cast<double>(cfg.width) * cfg.height > kMaxGridCells) {
        error = "the level is too large for one navigation mesh at this cell size";
        return false;
    }

    rcContext ctx(false);
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the heightfield";
        return false;
    }
    // Zero means not walkable, and rcMarkWalkableTriangles sets only the triangles that are flat
    // enough: for 45 degrees the normal's y must be above 0.707. The steeper ones are still
    // rasterised, as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, tris, ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, tris, areas.data(), ntris, *solid, cfg.walkableClimb)) {
        error = "could not rasterise the level";
        return false;
    }
    // This filter comes first because it can make spans walkable again, which would undo the work
    // of the ledge filter.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        error = "could not build the compact heightfield";
        return false;
    }
    solid.reset();
    // The order matters: erosion by the agent's radius changes which cells are walkable, the
    // distance field is measured on that result, and the regions grow from the distance field.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "could not build the walkable regions";
        return false;
    }
    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        error = "could not trace the region outlines";
        return false;
    }
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        error = "could not build the polygons";
        return false;
    }
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        error = "could not build the height detail";
        return false;
    }
    if (pmesh->npolys == 0) {
        error = "nothing in the level is walkable for the agent size";
        return false;
    }
    // Corners are stored as 16-bit indices, and 0xffff marks an unused corner slot.
    if (pmesh->nverts >= 0xffff) {
        error = "the navigation mesh has too many vertices";
        return false;
    }
    // Recast fills in the areas but leaves the flags at 0, so without this loop the queries would
    // find no polygon.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof params);
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour could not make the navigation data";
        return false;
    }
    // Detour's block is copied and given back at once with dtFree, so the caller owns an ordinary
    // vector.
    out.assign(data, data + size);
    dtFree(data);
    return true;
}

} // namespace sneak
