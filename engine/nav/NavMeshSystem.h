#pragma once
// The navigation service: bakes (or loads) the scene's navigation mesh and moves the agents.

#include "engine/core/EngineService.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMeshBuilder.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace sneak {

class Engine;
class NavMeshAgent;

/// Settings of the service itself.
struct NavMeshSystemSettings {
    /// Where baked meshes are kept, by a hash of their input. Empty: no cache.
    /// Default: $XDG_CACHE_HOME/sneak/navmesh, else ~/.cache/sneak/navmesh.
    std::string cacheDirectory = defaultCacheDirectory();
    /// Nodes of the path search. 64 to 65535.
    int maxSearchNodes = 2048;

    static std::string defaultCacheDirectory();
};

/// How a path query ended.
enum class NavPathStatus {
    /// No mesh under one of the ends.
    None,
    /// The path ends at the reachable point nearest the target.
    Partial,
    /// The path reaches the target.
    Complete,
};

/// The navigation mesh of the active scene and the agents on it.
///
/// When a scene is ready (its objects exist, before any start()) the mesh is made from the
/// scene's static colliders: loaded from the cache when the same geometry was baked before,
/// baked otherwise. Agents advance once a frame, after every update (afterUpdate).
class NavMeshSystem : public EngineService {
public:
    explicit NavMeshSystem(Engine& engine, NavMeshSystemSettings settings = {});
    ~NavMeshSystem() override;
    NavMeshSystem(const NavMeshSystem&) = delete;
    NavMeshSystem& operator=(const NavMeshSystem&) = delete;

    /// True when the active scene has a navigation mesh.
    bool hasMesh() const { return m_mesh != nullptr; }
    /// The straightened path from `from` to `to` on the mesh, into `corners` (cleared first; the
    /// first corner is the start on the mesh, the last the end).
    NavPathStatus findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const;
    /// The mesh point nearest `point` within `searchExtents` (half sizes of a box), if any.
    std::optional<Vec3> sampleNearest(Vec3 point, Vec3 searchExtents = Vec3(2.0f, 4.0f, 2.0f)) const;

    /// Bakes the mesh of `scene` now (sceneReady does this). False when there is none.
    bool build(Scene& scene);
    /// The bake settings in force (the scene's, or the defaults).
    const NavBakeSettings& bakeSettings() const { return m_bake; }
    const NavMeshSystemSettings& settings() const { return m_settings; }
    /// Whether the current mesh came from the cache (true) or a bake (false).
    bool loadedFromCache() const { return m_fromCache; }
    /// Polygons in the current mesh.
    int polygonCount() const;

    void sceneReady(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;
    void afterUpdate(float dt) override;

    // --- used by NavMeshAgent ---------------------------------------------------------------
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    dtNavMeshQuery* query() const { return m_query.get(); }
    const dtQueryFilter& filter() const { return *m_filter; }
    /// Changes whenever the mesh is replaced: agents place themselves again.
    uint64_t meshGeneration() const { return m_generation; }

private:
    bool readSceneSettings(Scene& scene);
    bool loadCached(uint64_t hash);
    void storeCached(uint64_t hash, const std::vector<uint8_t>& data) const;
    bool useData(const uint8_t* data, size_t size);
    void clearMesh();

    Engine& m_engine;
    NavMeshSystemSettings m_settings;
    NavBakeSettings m_bake;
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> m_mesh;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> m_query;
    std::unique_ptr<dtQueryFilter> m_filter;
    std::vector<NavMeshAgent*> m_agents;
    struct Scratch;
    std::unique_ptr<Scratch> m_scratch;
    uint64_t m_generation = 1;
    bool m_fromCache = false;
};

} // namespace sneak
