#include "bench/peer_level/PeerLevel.h"

#include "bench/peer_level/PatrollingEnemy.h"
#include "bench/peer_level/ScriptedPlayer.h"
#include "bench/peer_level/TriggerCounter.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"

#include <chrono>

namespace sneak::peer {
namespace {

/// The level's scene, empty: the services see a fresh scene with the navigation settings of the
/// Godot peer's bake (Recast cell 0.1 × 0.1, agent 1.8 m tall with 0.4 m radius, 0.3 m climb).
constexpr const char* kSceneJson = R"({
  "settings": {
    "navigation": {
      "agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.3, "agentSlope": 45,
      "cellSize": 0.1, "cellHeight": 0.1, "minRegionSize": 8, "mergeRegionSize": 20,
      "maxEdgeLength": 12, "maxSimplificationError": 1.3
    }
  },
  "objects": []
})";

/// The Godot peer's capsules: 0.3 m radius, 1.8 m tall with the feet at the object's origin.
///
/// In the Godot level the player and the enemy pass through each other: each collides with the
/// level only. Our controllers collide with every solid collider, and the engine has no per-layer
/// collision matrix, so both capsules are triggers: a controller's moves skip triggers but still
/// slide along the level, the volumes still report the player, and rays that stop at triggers
/// (with a mask that leaves out the volumes' layer) still see the capsules.
void addCapsule(GameObject& object) {
    auto& cc = object.addComponent<CharacterController>();
    cc.setTrigger(true);
    cc.setRadius(0.3f);
    cc.setHeight(1.8f);
    cc.setCenter(Vec3(0.0f, 0.9f, 0.0f));
    // Godot's move_and_slide climbs no steps and keeps a safe margin of 1 mm.
    cc.setStepOffset(0.0f);
    cc.setSlopeLimit(45.0f);
    cc.setSkinWidth(0.001f);
}

/// Godot bodies start facing -z (north); ours face +z at yaw 0.
Quat facingNorth() { return fromEuler(0.0f, 180.0f, 0.0f); }

} // namespace

bool buildPeerLevel(Engine& engine, const PeerWorkload& workload, PeerLevel& out, std::string& error) {
    auto* physics = engine.service<PhysicsWorld>();
    auto* nav = engine.service<NavMeshSystem>();
    if (!physics || !nav) {
        error = "the engine needs the physics and navigation services";
        return false;
    }
    if (!engine.loadSceneFromJson(kSceneJson, "PeerLevel").ok()) {
        error = "the empty level scene did not load";
        return false;
    }
    Scene& scene = engine.activeScene();
    out = PeerLevel{};

    GameObject& level = scene.createObject("Level");
    for (const PeerBox& box : workload.boxes) {
        GameObject& o = scene.createObject(box.name, &level);
        o.setLayer(kLevelLayer);
        o.transform().setPosition(box.center);
        o.addComponent<BoxCollider>().setSize(box.halfExtents * 2.0f);
    }

    GameObject& player = scene.createObject("Player");
    player.setLayer(kPlayerLayer);
    player.transform().setPositionAndRotation(workload.playerStart, facingNorth());
    addCapsule(player);
    GameObject& eyes = scene.createObject("Eyes", &player);
    eyes.transform().setLocalPosition(Vec3(0.0f, 1.6f, 0.0f));
    ScriptedPlayerSettings playerSettings;
    playerSettings.rayMask = (1u << kLevelLayer) | (1u << kEnemyLayer);
    playerSettings.enemyLayer = kEnemyLayer;
    out.playerScript = &player.addComponent<ScriptedPlayer>();
    out.playerScript->setup(workload.route, eyes, playerSettings);
    out.player = &player;

    for (const PeerBox& t : workload.triggers) {
        GameObject& o = scene.createObject("Trigger_" + t.name);
        o.setLayer(kTriggerLayer);
        o.transform().setPosition(t.center);
        auto& box = o.addComponent<BoxCollider>();
        box.setSize(t.halfExtents * 2.0f);
        box.setTrigger(true);
        auto& counter = o.addComponent<TriggerCounter>();
        counter.setup(player);
        out.triggers.push_back(&counter);
        out.triggerNames.push_back(t.name);
    }

    GameObject& enemy = scene.createObject("Enemy");
    enemy.setLayer(kEnemyLayer);
    enemy.transform().setPositionAndRotation(workload.enemyStart, facingNorth());
    addCapsule(enemy);
    PatrollingEnemySettings enemySettings;
    enemySettings.rayMask = (1u << kLevelLayer) | (1u << kPlayerLayer);
    out.enemyScript = &enemy.addComponent<PatrollingEnemy>();
    out.enemyScript->setup(workload.waypoints, player, enemySettings);
    out.enemy = &enemy;

    // The objects join the world now; then the level is ready as a loaded scene would be.
    engine.runCreationStep();
    physics->sceneReady(scene);
    const auto t0 = std::chrono::steady_clock::now();
    const bool baked = nav->build(scene);
    out.navMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!baked) {
        error = "no navigation mesh came out of the level's boxes";
        return false;
    }
    out.navPolygons = nav->polygonCount();
    out.navFromCache = nav->loadedFromCache();
    return true;
}

} // namespace sneak::peer
