#include "tests/game/neighbour/NeighbourRoom.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/register.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace sneak::testing {

namespace {

ServiceOptions options() {
    ServiceOptions o;
    // No baked-mesh cache outside the test.
    o.navCacheDirectory = std::string();
    return o;
}

nlohmann::json readRoom() {
    std::ifstream in(std::string(SNEAK_GAME_FIXTURES) + "/neighbour_room.json");
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

} // namespace

nlohmann::json& NeighbourRoom::object(nlohmann::json& scene, const std::string& id) {
    for (auto& o : scene["objects"])
        if (o.value("id", std::string()) == id) return o;
    ADD_FAILURE() << "the room has no object '" << id << "'";
    static nlohmann::json none;
    return none;
}

NeighbourRoom::NeighbourRoom(const std::function<void(nlohmann::json&)>& edit)
    : fx([](Engine& e) { registerGameTypes(e.registry()); }, options()) {
    nlohmann::json scene = readRoom();
    if (edit) edit(scene);
    // The player's controller needs a level scene name.
    if (!fx.loadJson(scene.dump(), "1")) return;
    neighbour = fx.find("Neighbour");
    player = fx.find("Player");
    if (!neighbour || !player) return;
    ai = neighbour->getComponent<NeighborAI>();
    agent = neighbour->getComponent<NavMeshAgent>();
    animator = neighbour->getComponent<Animator>();
    controller = player->getComponent<FirstPersonController>();
    sound = player->getComponentInChildren<Sound>();
    music = sound ? sound->getComponent<AudioSource>() : nullptr;
    m_loaded = ai && agent && animator && controller && sound && music;
    EXPECT_TRUE(m_loaded) << "the room lacks one of the neighbour's or player's parts";
}

void NeighbourRoom::placePlayer(Vec3 position) {
    player->transform().setPosition(position);
    fx.engine().service<PhysicsWorld>()->syncTransforms();
}

void NeighbourRoom::placeNeighbour(Vec3 position, float yaw) {
    agent->warp(position);
    neighbour->transform().setRotation(fromEuler(Vec3(0.0f, yaw, 0.0f)));
    fx.engine().service<PhysicsWorld>()->syncTransforms();
}

} // namespace sneak::testing
