/*
 * Keeps the navigation mesh of the current scene, answers path and nearest-point queries on it,
 * and moves the agents. When a scene is ready, its colliders are hashed, and the mesh comes from
 * the cache file of that hash or else from a new bake, which is then stored. Both ways go through
 * useData, which puts the new mesh and query in place. clearMesh raises a generation number by
 * which agents notice that their polygons are out of date. Without a mesh the queries find nothing
 * and the agents are not moved.
 */
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/PhysicsWorld.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace sneak {
namespace {

constexpr uint32_t kCacheMagic = 0x56414e53; // "SNAV"
// Version 2 carries a checksum of the tile data.
constexpr uint32_t kCacheVersion = 2;
/// Largest tile data a cache file may hold; the biggest level's is ~1 MiB. [Units: bytes]
constexpr uint64_t kMaxCachedTileBytes = 64u << 20;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

// Written and read as raw memory, 32 bytes in the machine's own byte order. A change to the layout
// needs a new kCacheVersion, or old files would be misread.
struct CacheHeader {
    uint32_t magic;
    uint32_t version;
    uint64_t hash;
    uint64_t size;
    /// FNV-1a of the tile data.
    uint64_t checksum;
};

uint64_t checksumOf(const uint8_t* data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// Rounds up to a multiple of four, as Detour does for each section of a tile: 5 gives 8, and 8
// stays 8.
size_t align4(uint64_t n) { return static_cast<size_t>((n + 3) & ~uint64_t(3)); }

/// Whether `data` is a single Detour tile whose every count and index Detour follows stays within
/// the data: the header's counts add up to the size exactly, each polygon's vertices and
/// neighbours, each detail mesh's vertices and triangles, the bounding-volume tree's escape
/// indices and the off-mesh connections' polygons lie inside their arrays. Detour itself trusts
/// them all, and a cache file is outside input.
bool tileDataHoldsTogether(const uint8_t* data, size_t size, std::string& why) {
    if (size < sizeof(dtMeshHeader)) return why = "shorter than a tile header", false;
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return why = "not a Detour tile", false;
    // Negative counts have to be refused before the casts to unsigned below, which would turn them
    // into huge sizes.
    for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                      h.bvNodeCount, h.offMeshConCount, h.offMeshBase})
        if (count < 0) return why = "a negative count", false;
    // Each ground polygon has one detail mesh and off-mesh connections have none: 10 polygons, 2
    // of them connections, need 8. The detail triangle loop relies on this when it uses one index
    // for both arrays.
    if (h.detailMeshCount != h.polyCount - h.offMeshConCount || h.offMeshBase > h.polyCount ||
        h.offMeshConCount > h.polyCount)
        return why = "counts that disagree", false;
    // The sections in the order Detour lays them out. The offsets further down are sums of these
    // entries, so the order must not change.
    const uint64_t parts[] = {align4(sizeof(dtMeshHeader)),
                              align4(uint64_t(12) * static_cast<uint64_t>(h.vertCount)),
                              align4(uint64_t(sizeof(dtPoly)) * static_cast<uint64_t>(h.polyCount)),
                              align4(uint64_t(sizeof(dtLink)) * static_cast<uint64_t>(h.maxLinkCount)),
                              align4(uint64_t(sizeof(dtPolyDetail)) * static_cast<uint64_t>(h.detailMeshCount)),
                              align4(uint64_t(12) * static_cast<uint64_t>(h.detailVertCount)),
                              align4(uint64_t(4) * static_cast<uint64_t>(h.detailTriCount)),
                              align4(uint64_t(sizeof(dtBVNode)) * static_cast<uint64_t>(h.bvNodeCount)),
                              align4(uint64_t(sizeof(dtOffMeshConnection)) * static_cast<uint64_t>(h.offMeshConCount))};
    uint64_t total = 0;
    for (uint64_t part : parts) total += part; // each part is below 2^40: the sum cannot wrap
    if (total != size) return why = "counts that do not match its size", false;
    // Links are made by Detour when the tile is added, within maxLinkCount: their bytes are not read.
    const uint8_t* at = data + parts[0] + parts[1];
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, at + static_cast<size_t>(i) * sizeof(dtPoly), sizeof poly);
        if (poly.vertCount < 1 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return why = "a polygon with " + std::to_string(poly.vertCount) + " corners", false;
        for (int k = 0; k < poly.vertCount; ++k) {
            if (poly.verts[k] >= h.vertCount) return why = "a polygon corner past the vertices", false;
            const unsigned short nei = poly.neis[k];
            // Neighbours are numbered from 1, and 0 means none: with 10 polygons the value 10 is
            // valid and means polygon 9. Corners are numbered from 0, hence the different
            // comparison above. DT_EXT_LINK marks a link to another tile, not an index in this
            // one.
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount)
                return why = "a polygon neighbour past the polygons", false;
        }
    }
    at += parts[2] + parts[3];
    for (int i = 0; i < h.detailMeshCount; ++i) {
        dtPolyDetail d;
        std::memcpy(&d, at + static_cast<size_t>(i) * sizeof(dtPolyDetail), sizeof d);
        // Added in 64 bits: in 32 bits a base of 0xffffffff with 2 vertices would wrap round to 1
        // and pass.
        if (uint64_t(d.vertBase) + d.vertCount > static_cast<uint64_t>(h.detailVertCount) ||
            uint64_t(d.triBase) + d.triCount > static_cast<uint64_t>(h.detailTriCount))
            return why = "a detail mesh past its vertices or triangles", false;
    }
    const uint8_t* tris = at + parts[4] + parts[5];
    // Needs the loop above, which has shown that the triangles read here lie inside the data.
    // Corner numbers below the polygon's own count mean its corners, higher ones the added detail
    // vertices: 4 corners and 2 added vertices allow 0 to 5. The fourth byte of a triangle holds
    // edge flags, so it is not checked as an index.
    for (int i = 0; i < h.detailMeshCount; ++i) {
        dtPolyDetail d;
        std::memcpy(&d, at + static_cast<size_t>(i) * sizeof(dtPolyDetail), sizeof d);
        dtPoly poly;
        std::memcpy(&poly, data + parts[0] + parts[1] + static_cast<size_t>(i) * sizeof(dtPoly), sizeof poly);
        for (unsigned t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (tris[(static_cast<size_t>(d.triBase) + t) * 4 + static_cast<size_t>(k)] >=
                    poly.vertCount + d.vertCount)
                    return why = "a detail triangle corner past its vertices", false;
    }
    const uint8_t* bv = tris + parts[6];
    // A skip may land just past the last node but no further: in a tree of 7 nodes, node 2 may
    // skip at most 5. The index is widened before it is negated, since the smallest int has no
    // positive counterpart.
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, bv + static_cast<size_t>(i) * sizeof(dtBVNode), sizeof node);
        // A leaf names its polygon; an inner node's negative index skips its subtree.
        if ((node.i >= 0 && node.i >= h.polyCount) || (node.i < 0 && -static_cast<int64_t>(node.i) > h.bvNodeCount - i))
            return why = "a bounding-volume node past the tree", false;
    }
    const uint8_t* cons = bv + parts[7];
    for (int i = 0; i < h.offMeshConCount; ++i) {
        dtOffMeshConnection con;
        std::memcpy(&con, cons + static_cast<size_t>(i) * sizeof(dtOffMeshConnection), sizeof con);
        if (con.poly >= h.polyCount) return why = "an off-mesh connection past the polygons", false;
    }
    return true;
}

void freeMesh(dtNavMesh* m) { dtFreeNavMesh(m); }
void freeQuery(dtNavMeshQuery* q) { dtFreeNavMeshQuery(q); }

std::string hexName(uint64_t hash) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return buf;
}

} // namespace

// Work buffers that findPath fills again on each call. They belong to the system, so two findPath
// calls on the same system must not overlap.
struct NavMeshSystem::Scratch {
    dtPolyRef path[kMaxPathPolys];
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
};

// A variable that is set but empty counts as unset. With neither usable, the empty result turns
// caching off: loadCached and storeCached both return at once on an empty directory.
std::string NavMeshSystemSettings::defaultCacheDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/sneak/navmesh";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/sneak/navmesh";
    return {};
}

NavMeshSystem::NavMeshSystem(Engine& engine, NavMeshSystemSettings settings)
    : m_engine(engine), m_settings(std::move(settings)), m_mesh(nullptr, freeMesh), m_query(nullptr, freeQuery),
      m_filter(std::make_unique<dtQueryFilter>()), m_scratch(std::make_unique<Scratch>()) {}

// An agent that outlives the system would otherwise call removeAgent on a dead object from its
// onDisable or destructor.
NavMeshSystem::~NavMeshSystem() {
    for (NavMeshAgent* a : m_agents) a->m_system = nullptr;
}

// --- building ---------------------------------------------------------------------------------

bool NavMeshSystem::readSceneSettings(Scene& scene) {
    // The loader has read and checked the section (registerNavTypes describes it).
    const NavBakeSettings* bake = scene.section<NavBakeSettings>();
    m_bake = bake ? *bake : NavBakeSettings{};
    return true;
}

// The query points into the mesh and so goes first. The generation rises even if there was no
// mesh. Agents only compare it for equality, so it does no harm that a build can raise it twice,
// here and again through useData.
void NavMeshSystem::clearMesh() {
    m_query.reset();
    m_mesh.reset();
    m_fromCache = false;
    ++m_generation;
}

// The old mesh is dropped before the new one is tried, so a failure leaves the system without one.
// The new mesh and query stay in locals until both are ready, so the members never hold one
// without the other.
bool NavMeshSystem::useData(const uint8_t* data, size_t size) {
    clearMesh();
    // Comes from dtAlloc because DT_TILE_FREE_DATA hands the block over to the mesh, which
    // releases it with dtFree.
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!copy) return false;
    std::memcpy(copy, data, size);
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh(dtAllocNavMesh(), freeMesh);
    if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(size), DT_TILE_FREE_DATA))) {
        if (!mesh) dtFree(copy);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), freeQuery);
    // Detour numbers its search nodes in 16 bits, hence the upper bound: a setting of 100000
    // becomes 65535, and 0 becomes 64.
    if (!query || dtStatusFailed(query->init(mesh.get(), std::clamp(m_settings.maxSearchNodes, 64, 65535))))
        return false;
    m_mesh = std::move(mesh);
    m_query = std::move(query);
    return true;
}

// False sends build on to a new bake. A missing file is passed over silently, an unreadable one is
// warned about and left in place, and one with wrong contents is renamed aside.
bool NavMeshSystem::loadCached(uint64_t hash) {
    if (m_settings.cacheDirectory.empty()) return false;
    const std::string path = m_settings.cacheDirectory + "/" + hexName(hash);
    std::vector<uint8_t> bytes;
    std::string error;
    switch (readDataBytes(path, sizeof(CacheHeader) + kMaxCachedTileBytes, bytes, error, m_settings.cacheDirectory)) {
    case DataFileStatus::Missing: return false;
    case DataFileStatus::Unreadable: logWarning("{}; baking the navigation mesh again", error); return false;
    case DataFileStatus::Ok: break;
    }
    CacheHeader header{};
    std::string why;
    if (bytes.size() < sizeof header) {
        why = "shorter than its header";
    } else {
        std::memcpy(&header, bytes.data(), sizeof header);
        const uint8_t* data = bytes.data() + sizeof header;
        const size_t size = bytes.size() - sizeof header;
        // Detour gets the data only after the header, size, checksum and structure have all
        // passed. If tileDataHoldsTogether fails it has filled why; if useData fails, why is still
        // empty, which tells the two cases apart.
        if (header.magic != kCacheMagic || header.version != kCacheVersion || header.hash != hash)
            why = "not a navigation cache file of this version";
        else if (header.size != size)
            why = "cut short or too long";
        else if (header.checksum != checksumOf(data, size))
            why = "its checksum does not match";
        else if (tileDataHoldsTogether(data, size, why) && useData(data, size))
            return true;
        else if (why.empty())
            why = "Detour refused it";
        else
            why = "its tile data holds " + why;
    }
    // Set aside, so that the next start does not meet it again, and kept for a look.
    std::error_code ec;
    std::filesystem::rename(path, path + ".bad", ec);
    logWarning("{}: the navigation cache file is {}; {}, baking again", path, why,
               ec ? "it could not be set aside (" + ec.message() + ")" : "set aside as " + path + ".bad");
    return false;
}

// A failure here costs only another bake next time, so it is logged and not returned. A directory
// that could not be made shows up as a failed write below.
void NavMeshSystem::storeCached(uint64_t hash, const std::vector<uint8_t>& data) const {
    if (m_settings.cacheDirectory.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_settings.cacheDirectory, ec);
    const std::string path = m_settings.cacheDirectory + "/" + hexName(hash);
    // Written aside and renamed over, so a crash or a second game never sees half a file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        CacheHeader header{kCacheMagic, kCacheVersion, hash, data.size(), checksumOf(data.data(), data.size())};
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Flushed before the check, so that an error on bytes still in the buffer, such as a full
        // disk, is seen before the rename.
        out.flush();
        if (!out) {
            logWarning("{}: could not write the navigation cache ({})", temp, std::strerror(errno));
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        logWarning("{}: could not store the navigation cache ({})", path, ec.message());
        std::filesystem::remove(temp, ec);
    }
}

bool NavMeshSystem::build(Scene& scene) {
    clearMesh();
    auto* physics = m_engine.service<PhysicsWorld>();
    if (!physics || !readSceneSettings(scene)) return false;
    NavGeometry geometry = gatherNavGeometry(scene, *physics);
    // A scene without usable static colliders ends here with no warning; one whose colliders give
    // nothing walkable is warned about after the bake.
    if (geometry.empty()) return false;
    const uint64_t hash = geometry.hash(m_bake);
    if (loadCached(hash)) {
        // Set only now, since clearMesh inside useData puts it back to false.
        m_fromCache = true;
        return true;
    }
    std::vector<uint8_t> data;
    std::string error;
    if (!bakeNavData(geometry, m_bake, data, error)) {
        const std::string where = scene.sourcePath().empty() ? scene.name() : scene.sourcePath();
        logWarning("{}: no navigation mesh: {}", where, error);
        return false;
    }
    if (!useData(data.data(), data.size())) {
        logError("{}: Detour refused the baked navigation data", scene.name());
        return false;
    }
    // Stored only after Detour has accepted the data, so a refused bake does not reach the cache.
    storeCached(hash, data);
    return true;
}

void NavMeshSystem::sceneReady(Scene& scene) { build(scene); }

void NavMeshSystem::sceneUnloading(Scene&) { clearMesh(); }

// --- queries ----------------------------------------------------------------------------------

std::optional<Vec3> NavMeshSystem::sampleNearest(Vec3 point, Vec3 searchExtents) const {
    if (!m_query || !isFinite(point)) return std::nullopt;
    dtPolyRef ref = 0;
    float nearest[3];
    // Finding no polygon is not an error to Detour: the call succeeds with ref at 0, so both are
    // tested.
    if (dtStatusFailed(m_query->findNearestPoly(&point.x, &searchExtents.x, m_filter.get(), &ref, nearest)) || !ref)
        return std::nullopt;
    return Vec3(nearest[0], nearest[1], nearest[2]);
}

NavPathStatus NavMeshSystem::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!m_query || !isFinite(from) || !isFinite(to)) return NavPathStatus::None;
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    m_query->findNearestPoly(&from.x, extents, m_filter.get(), &startRef, start);
    m_query->findNearestPoly(&to.x, extents, m_filter.get(), &endRef, end);
    if (!startRef || !endRef) return NavPathStatus::None;
    Scratch& s = *m_scratch;
    int count = 0;
    if (dtStatusFailed(
            m_query->findPath(startRef, endRef, start, end, m_filter.get(), s.path, &count, kMaxPathPolys)) ||
        count == 0)
        return NavPathStatus::None;
    // Detour also succeeds when the target cannot be reached, and returns a path towards it. A
    // path cut off at kMaxPathPolys ends early as well and counts as partial. In both cases the
    // end is moved onto the last polygon reached, so that the corners stop there.
    const bool complete = s.path[count - 1] == endRef;
    if (!complete) m_query->closestPointOnPoly(s.path[count - 1], end, end, nullptr);
    int ncorners = 0;
    m_query->findStraightPath(start, end, s.path, count, s.corners, s.flags, s.polys, &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i)
        corners.emplace_back(s.corners[i * 3], s.corners[i * 3 + 1], s.corners[i * 3 + 2]);
    return complete ? NavPathStatus::Complete : NavPathStatus::Partial;
}

int NavMeshSystem::polygonCount() const {
    if (!m_mesh) return 0;
    // The const reference selects Detour's public getTile. Slots without a tile have no header and
    // are skipped.
    const dtNavMesh& mesh = *m_mesh;
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) n += tile->header->polyCount;
    }
    return n;
}

// --- agents -----------------------------------------------------------------------------------

void NavMeshSystem::addAgent(NavMeshAgent& agent) {
    // An agent listed twice would be moved twice a frame. The list holds plain pointers, so an
    // agent has to leave it before it dies, which its onDisable and destructor see to.
    if (std::find(m_agents.begin(), m_agents.end(), &agent) == m_agents.end()) m_agents.push_back(&agent);
}

void NavMeshSystem::removeAgent(NavMeshAgent& agent) {
    m_agents.erase(std::remove(m_agents.begin(), m_agents.end(), &agent), m_agents.end());
}

void NavMeshSystem::afterUpdate(float dt) {
    if (!m_query || dt <= 0.0f) return;
    // Index loop: nothing an agent does adds agents, but stay safe if it ever does.
    for (size_t i = 0; i < m_agents.size(); ++i) m_agents[i]->advance(dt);
}

} // namespace sneak
