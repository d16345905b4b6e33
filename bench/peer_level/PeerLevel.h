#pragma once
// Builds the peer level in code: one static BoxCollider object per box, the trigger volumes, the
// scripted player and the patrolling enemy, and bakes the navigation mesh from the boxes.

#include "bench/peer_level/PeerWorkload.h"

#include <string>
#include <vector>

namespace sneak {
class Engine;
class GameObject;
} // namespace sneak

namespace sneak::peer {

class PatrollingEnemy;
class ScriptedPlayer;
class TriggerCounter;

/// Layers of the level: the Godot peer's layers 1 (level), 2 (player) and 3 (enemy).
inline constexpr int kLevelLayer = 0;
inline constexpr int kTriggerLayer = 2;
inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;

/// The built level. The pointers stay valid while the scene lives (nothing here is destroyed).
struct PeerLevel {
    GameObject* player = nullptr;
    GameObject* enemy = nullptr;
    ScriptedPlayer* playerScript = nullptr;
    PatrollingEnemy* enemyScript = nullptr;
    std::vector<TriggerCounter*> triggers;
    std::vector<std::string> triggerNames;
    /// Navigation polygons after the bake (0 when it failed).
    int navPolygons = 0;
    bool navFromCache = false;
    /// Wall time of the navigation bake or cache load. [Units: ms]
    double navMilliseconds = 0.0;
};

/// Makes the level the active scene of `engine`, which must have the PhysicsWorld and the
/// NavMeshSystem services. Returns false with `error` set when the navigation mesh cannot be made.
bool buildPeerLevel(Engine& engine, const PeerWorkload& workload, PeerLevel& out, std::string& error);

} // namespace sneak::peer
