#include "engine/nav/NavMeshSystem.h"

#include "engine/core/DebugDraw.h"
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
#include <unistd.h>

namespace sneak {
namespace {

constexpr uint32_t kCacheMagic = 0x56414e53; // "SNAV"
constexpr uint32_t kCacheVersion = 1;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;

struct CacheHeader {
    uint32_t magic;
    uint32_t version;
    uint64_t hash;
    uint64_t size;
};

void freeMesh(dtNavMesh* m) { dtFreeNavMesh(m); }
void freeQuery(dtNavMeshQuery* q) { dtFreeNavMeshQuery(q); }

std::string hexName(uint64_t hash) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return buf;
}

} // namespace

struct NavMeshSystem::Scratch {
    dtPolyRef path[kMaxPathPolys];
    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
};

std::string NavMeshSystemSettings::defaultCacheDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/sneak/navmesh";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/sneak/navmesh";
    return {};
}

NavMeshSystem::NavMeshSystem(Engine& engine, NavMeshSystemSettings settings)
    : m_engine(engine), m_settings(std::move(settings)), m_mesh(nullptr, freeMesh), m_query(nullptr, freeQuery),
      m_filter(std::make_unique<dtQueryFilter>()), m_scratch(std::make_unique<Scratch>()) {}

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

void NavMeshSystem::clearMesh() {
    m_query.reset();
    m_mesh.reset();
    m_fromCache = false;
    ++m_generation;
}

bool NavMeshSystem::useData(const uint8_t* data, size_t size) {
    clearMesh();
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!copy) return false;
    std::memcpy(copy, data, size);
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh(dtAllocNavMesh(), freeMesh);
    if (!mesh || dtStatusFailed(mesh->init(copy, static_cast<int>(size), DT_TILE_FREE_DATA))) {
        if (!mesh) dtFree(copy);
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query(dtAllocNavMeshQuery(), freeQuery);
    if (!query || dtStatusFailed(query->init(mesh.get(), std::clamp(m_settings.maxSearchNodes, 64, 65535))))
        return false;
    m_mesh = std::move(mesh);
    m_query = std::move(query);
    return true;
}

bool NavMeshSystem::loadCached(uint64_t hash) {
    if (m_settings.cacheDirectory.empty()) return false;
    const std::string path = m_settings.cacheDirectory + "/" + hexName(hash);
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    CacheHeader header{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    if (!in || header.magic != kCacheMagic || header.version != kCacheVersion || header.hash != hash ||
        header.size == 0 || header.size > (64u << 20)) {
        logWarning("{}: not a navigation cache file of this version; baking again", path);
        return false;
    }
    std::vector<uint8_t> data(static_cast<size_t>(header.size));
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!in || in.peek() != std::char_traits<char>::eof()) {
        logWarning("{}: the navigation cache file is cut short or too long; baking again", path);
        return false;
    }
    if (!useData(data.data(), data.size())) {
        logWarning("{}: Detour refused the cached navigation data; baking again", path);
        return false;
    }
    return true;
}

void NavMeshSystem::storeCached(uint64_t hash, const std::vector<uint8_t>& data) const {
    if (m_settings.cacheDirectory.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(m_settings.cacheDirectory, ec);
    const std::string path = m_settings.cacheDirectory + "/" + hexName(hash);
    // Written aside and renamed over, so a crash or a second game never sees half a file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        CacheHeader header{kCacheMagic, kCacheVersion, hash, data.size()};
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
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
    if (geometry.empty()) return false;
    const uint64_t hash = geometry.hash(m_bake);
    if (loadCached(hash)) {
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
    const dtNavMesh& mesh = *m_mesh;
    int n = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile && tile->header) n += tile->header->polyCount;
    }
    return n;
}

void NavMeshSystem::drawMesh(DebugDraw& draw, Color color) const {
    if (!m_mesh) return;
    const dtNavMesh& mesh = *m_mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            for (int v = 0; v < poly.vertCount; ++v) {
                const float* a = &tile->verts[poly.verts[v] * 3];
                const float* b = &tile->verts[poly.verts[(v + 1) % poly.vertCount] * 3];
                draw.line(Vec3(a[0], a[1], a[2]), Vec3(b[0], b[1], b[2]), color);
            }
        }
    }
}

// --- agents -----------------------------------------------------------------------------------

void NavMeshSystem::addAgent(NavMeshAgent& agent) {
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
