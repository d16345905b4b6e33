#pragma once
// Turns a scene's static colliders into triangles and bakes them into Detour navigation data.

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sneak {

class PhysicsWorld;
class Scene;

/// How the navigation mesh is baked; read from a scene's "settings": {"navigation": {...}}. The
/// limits and units of each setting are given once, where registerNavTypes describes the section
/// (`sneak --settings` lists them).
struct NavBakeSettings {
    /// Radius of the agents the mesh is made for: walls are kept this far.
    float agentRadius = 0.5f;
    /// Height of the agents: lower gaps are not walkable.
    float agentHeight = 2.0f;
    /// Highest ledge an agent steps up.
    float agentClimb = 0.4f;
    /// Steepest walkable slope.
    float agentSlope = 45.0f;
    /// Horizontal size of a voxel.
    float cellSize = 0.15f;
    /// Vertical size of a voxel.
    float cellHeight = 0.1f;
    /// Smallest walkable island kept; squared into an area, so bounded.
    int minRegionSize = 8;
    /// Regions smaller than this merge into neighbours.
    int mergeRegionSize = 20;
    /// Longest polygon edge along walls.
    float maxEdgeLength = 12.0f;
    /// How far a simplified outline may stray from the voxels.
    float maxSimplificationError = 1.3f;
};

/// The level geometry the bake reads: world-space triangles, each wound so that
/// (b − a) × (c − a) points out of its solid.
struct NavGeometry {
    std::vector<float> vertices;
    std::vector<int> triangles;
    bool empty() const { return triangles.empty(); }
    /// 64-bit hash of the geometry and the settings: the cache key.
    uint64_t hash(const NavBakeSettings& settings) const;
};

/// Collects the static, non-trigger colliders of the live objects of `scene` (not those under a
/// NavIgnore, a rigid body, a controller or a navigation agent).
NavGeometry gatherNavGeometry(Scene& scene, const PhysicsWorld& physics);

/// Bakes Detour data (dtCreateNavMeshData's blob, freed with dtFree) from `geometry`.
/// Returns false with `error` set when nothing walkable came out or Recast failed.
bool bakeNavData(const NavGeometry& geometry, const NavBakeSettings& settings, std::vector<uint8_t>& out,
                 std::string& error);

} // namespace sneak
