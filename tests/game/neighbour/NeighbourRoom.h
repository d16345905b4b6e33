#pragma once
// The neighbour's room (tests/game/fixtures/neighbour_room.json) loaded as level scene "1", with
// handles on the neighbour, his agent and animator, the player and the player's sound.

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/level/FirstPersonController.h"
#include "game/neighbour/NeighborAI.h"
#include "game/neighbour/Sound.h"
#include "tests/support/SceneFixture.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace sneak::testing {

/// Edits of the room's scene for NeighbourRoom's `edit`, made before it loads.
struct RoomEdit {
    static nlohmann::json vec(Vec3 v);
    /// Puts the object with id `id` at `position`, turned `yaw` degrees about +y.
    static void place(nlohmann::json& scene, const std::string& id, Vec3 position, float yaw = 0.0f);
    /// Adds an object with a box collider of `size` at `position`.
    static void box(nlohmann::json& scene, const std::string& id, Vec3 position, Vec3 size);
    /// Where hidePlayer puts him: in the north-west corner behind two full-height walls.
    inline static const Vec3 kBooth{-9.3f, 0.45f, 9.3f};
    /// Shuts the player in the booth: every ray to him meets a wall.
    static void hidePlayer(nlohmann::json& scene);
    /// A knee-high fence around `at`: the neighbour sees over it but cannot reach inside.
    static void pen(nlohmann::json& scene, Vec3 at);
    /// The player at `at`, inside a pen.
    static void penPlayer(nlohmann::json& scene, Vec3 at);
};

class NeighbourRoom {
public:
    /// `edit` may change the scene before it loads (positions, waypoints, settings).
    explicit NeighbourRoom(const std::function<void(nlohmann::json&)>& edit = {});

    SceneFixture fx;
    NeighborAI* ai = nullptr;
    NavMeshAgent* agent = nullptr;
    Animator* animator = nullptr;
    GameObject* neighbour = nullptr;
    GameObject* player = nullptr;
    FirstPersonController* controller = nullptr;
    Sound* sound = nullptr;
    AudioSource* music = nullptr;

    bool loaded() const { return m_loaded; }
    float walkSpeed() const { return animator->getFloat("WalkSpeed"); }
    /// Places the player (pivot) at `position`; physics sees him there from the next fixed step.
    void placePlayer(Vec3 position);
    /// Places the neighbour on the mesh at `position`, facing `yaw` degrees (0: +z).
    void placeNeighbour(Vec3 position, float yaw);
    /// The scene object with id `id` in the fixture file, as a JSON object to edit.
    static nlohmann::json& object(nlohmann::json& scene, const std::string& id);

private:
    bool m_loaded = false;
};

} // namespace sneak::testing
