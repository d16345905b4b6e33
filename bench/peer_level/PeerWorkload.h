#pragma once
// The peer level's workload as data: the boxes, the trigger volumes, the player's route and the
// enemy's waypoints, read from the CSV files the Godot peer writes (level_boxes.csv,
// triggers.csv, player_route.csv, enemy_waypoints.csv).

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace sneak::peer {

/// An axis-aligned box: centre and half extents. [Units: m]
struct PeerBox {
    std::string name;
    Vec3 center{0.0f};
    Vec3 halfExtents{0.0f};
};

/// Everything the level is built from. Axes as in the files: +x east, +y up, +z south.
struct PeerWorkload {
    std::vector<PeerBox> boxes;
    std::vector<PeerBox> triggers;
    /// Feet position of the player at the start. [Units: m]
    Vec3 playerStart{0.0f};
    /// The closed route the player walks (x, z used). [Units: m]
    std::vector<Vec3> route;
    /// Feet position of the enemy at the start. [Units: m]
    Vec3 enemyStart{0.0f};
    /// Patrol points, visited in order and looping (x, z used). [Units: m]
    std::vector<Vec3> waypoints;
};

/// Reads the four CSV files of `directory` into `out`. On a missing file or a bad line returns
/// false with `error` naming the file, the line and what is wrong.
bool loadPeerWorkload(const std::string& directory, PeerWorkload& out, std::string& error);

/// Reads the Godot enemy's recorded paths (enemy_paths_godot.csv: leg,from,to,point,x,y,z) into
/// `legs`, one list of points per leg in leg order. False with `error` set on a bad file.
bool loadRecordedPaths(const std::string& path, std::vector<std::vector<Vec3>>& legs, std::string& error);

} // namespace sneak::peer
