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
