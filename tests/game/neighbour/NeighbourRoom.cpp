/*
 * Builds the test room: the fixture's JSON is parsed, changed by the test's edit, and only then
 * loaded, so edits work on plain data before any object exists. The RoomEdit helpers change that
 * JSON, while the place methods move live objects after loading and then sync physics. Handles are
 * looked up once, in the constructor.
 */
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

// Parsed afresh for each room, so one test's edits never reach another. A missing file leaves the
// text empty, and parse throws.
nlohmann::json readRoom() {
    std::ifstream in(std::string(SNEAK_GAME_FIXTURES) + "/neighbour_room.json");
    std::ostringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

} // namespace

nlohmann::json RoomEdit::vec(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }

void RoomEdit::place(nlohmann::json& scene, const std::string& id, Vec3 position, float yaw) {
    nlohmann::json& o = NeighbourRoom::object(scene, id);
    o["transform"]["position"] = vec(position);
    o["transform"]["rotation"] = vec(Vec3(0.0f, yaw, 0.0f));
}

void RoomEdit::box(nlohmann::json& scene, const std::string& id, Vec3 position, Vec3 size) {
    scene["objects"].push_back(
        {{"id", id},
         {"name", id},
         {"transform", {{"position", vec(position)}}},
         {"components", nlohmann::json::array({{{"type", "BoxCollider"}, {"size", vec(size)}}})}});
}

// The walls overlap at the corner (-8.5, 8.5) and rise from 0 to 3 m, leaving no gap there.
void RoomEdit::hidePlayer(nlohmann::json& scene) {
    place(scene, "player", kBooth);
    box(scene, "boothEast", Vec3(-8.5f, 1.5f, 9.1f), Vec3(0.2f, 3.0f, 2.0f));
    box(scene, "boothSouth", Vec3(-9.3f, 1.5f, 8.5f), Vec3(1.8f, 3.0f, 0.2f));
}

// Bars 0.2 thick centred 1.1 out leave 1 m clear on each side of the centre; their 2.4 length
// closes the corners. The ids are fixed, so a second pen would repeat them.
void RoomEdit::pen(nlohmann::json& scene, Vec3 at) {
    for (int side = -1; side <= 1; side += 2) {
        box(scene, "penX" + std::to_string(side), Vec3(at.x + 1.1f * side, 0.3f, at.z), Vec3(0.2f, 0.6f, 2.4f));
        box(scene, "penZ" + std::to_string(side), Vec3(at.x, 0.3f, at.z + 1.1f * side), Vec3(2.4f, 0.6f, 0.2f));
    }
}

void RoomEdit::penPlayer(nlohmann::json& scene, Vec3 at) {
    place(scene, "player", Vec3(at.x, 0.45f, at.z));
    pen(scene, at);
}

// Searches top-level objects only. The reference can dangle once box() grows the array, so finish
// with it first.
nlohmann::json& NeighbourRoom::object(nlohmann::json& scene, const std::string& id) {
    for (auto& o : scene["objects"])
        if (o.value("id", std::string()) == id) return o;
    ADD_FAILURE() << "the room has no object '" << id << "'";
    // Gives callers something to write to after the non-fatal failure; such edits never reach the
    // scene.
    static nlohmann::json none;
    return none;
}

// An early return leaves loaded() false and handles null, so tests must check it before using
// them.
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
