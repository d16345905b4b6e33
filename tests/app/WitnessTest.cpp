#include "app/autopilot/Witness.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/neighbour/Sound.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <functional>

using namespace sneak;
using sneak::autopilot::Witness;
using sneak::testing::SceneFixture;

namespace {

// The player at the origin looking along +z; a wall 4 m ahead (x from -3 to 3), a window pane on
// the layer sight rays skip beside it (x from -9 to -3);
// the neighbour a box to be moved about, starting out of sight behind the player; the level's
// music source under the player.
const char* kScene = R"({"objects": [
  {"id": "floor", "name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"id": "glass", "name": "Glass", "layer": "Ignore Raycast", "transform": {"position": [-6, 1.5, 4]}, "components": [{"type": "BoxCollider", "size": [6, 3, 0.3]}]},
  {"id": "wall", "name": "Wall", "transform": {"position": [0, 1.5, 4]}, "components": [{"type": "BoxCollider", "size": [6, 3, 0.3]}]},
  {"id": "player", "name": "Player", "transform": {"position": [0, 0.45, 0]},
   "children": [{"id": "eye", "name": "Eye", "transform": {"position": [0, 1.2, 0]}, "components": [{"type": "Camera"}]},
                {"id": "music", "name": "Music", "components": [{"type": "AudioSource", "loop": true}, {"type": "Sound", "CatchClip": "ChaseMusic"}]}]},
  {"id": "him", "name": "Him", "transform": {"position": [-20, 0, -20]}, "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [0.6, 2, 0.6]}]}
]})";

struct WitnessTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    double now = 0.0;

    /// A minimap half-side of 0 keeps the fair player's own.
    Witness attach(float minimapHalfSide) {
        EXPECT_TRUE(fx.loadJson(kScene));
        fx.step();
        Witness::Settings settings;
        if (minimapHalfSide > 0.0f) settings.minimapHalfSide = minimapHalfSide;
        Witness witness(settings);
        witness.attach(*fx.engine().service<PhysicsWorld>(), *fx.find("Player"), nullptr,
                       fx.find("Eye")->getComponent<Camera>(), *fx.find("Him"), Vec3(-20, 0, -20), sound(), 7);
        return witness;
    }
    Sound* sound() { return fx.find("Music")->getComponent<Sound>(); }
    /// Where he stands `degrees` to the right of the eye's view, `distance` metres away on the floor.
    static Vec3 toTheRight(float degrees, float distance) {
        return {distance * std::sin(glm::radians(degrees)), 0.0f, distance * std::cos(glm::radians(degrees))};
    }
    void place(Vec3 at) {
        fx.find("Him")->transform().setPosition(at);
        fx.engine().service<PhysicsWorld>()->syncTransforms();
    }
    /// Notes `seconds` of frames.
    void watch(Witness& w, double seconds) {
        for (double end = now + seconds; now < end; now += 1.0 / 60.0) w.perceive(now);
    }
};

} // namespace

TEST_F(WitnessTest, HeIsKnownOnlyWhereAPlayerCouldPerceiveHim) {
    struct Case {
        const char* where;
        Vec3 at;
        float minimap;
        bool known;
    } cases[] = {
        {"in the open ahead", {5, 0, 6}, 1, true},
        {"behind the drawn window pane", {-5, 0, 6}, 1, false},
        {"behind the wall ahead", {0, 0, 7}, 1, false},
        {"behind the player", {0, 0, -6}, 1, false},
        {"behind the wall, on the minimap", {0, 0, 7}, 12, true},
        {"behind the player, on the minimap", {0, 0, -6}, 12, true},
        {"on the minimap's square but a storey up", {0, 3, -6}, 12, false},
    };
    for (const Case& c : cases) {
        Witness w = attach(c.minimap);
        place(c.at);
        watch(w, 0.6);
        EXPECT_EQ(!w.belief().fromStart, c.known) << c.where;
        if (c.known)
            EXPECT_NEAR(glm::distance(w.belief().feet, c.at), 0.0f, 1e-3f) << c.where;
        else
            EXPECT_EQ(w.belief().feet, Vec3(-20, 0, -20)) << c.where << ": only his start is known";
    }
}

TEST_F(WitnessTest, TheViewAndTheMinimapReachNoFurtherThanThePlayersOwn) {
    // The game's minimap: its camera's orthographic size is half the side of the square it shows.
    std::ifstream rig(std::string(SNEAK_DATA_DIR) + "/templates/LevelRig.json");
    const nlohmann::json doc = nlohmann::json::parse(rig);
    float mapHalfSide = 0.0f;
    std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& j) {
        if (j.is_object() && j.contains("orthographicSize")) mapHalfSide = j["orthographicSize"].get<float>();
        if (j.is_structured())
            for (const auto& child : j) find(child);
    };
    find(doc);
    ASSERT_GT(mapHalfSide, 2.0f);

    attach(1); // the scene, for its eye
    const Camera& eye = *fx.find("Eye")->getComponent<Camera>();
    const float halfV = eye.settings.fieldOfView * 0.5f;
    const float halfH = glm::degrees(std::atan(std::tan(glm::radians(halfV)) * eye.aspect()));
    struct Case {
        const char* where;
        Vec3 at;
        float minimap;
        bool known;
    } cases[] = {
        {"just inside the view's right edge", toTheRight(0.9f * halfH, 8), 1, true},
        {"past the view's right edge", toTheRight(1.4f * halfH, 8), 1, false},
        // On a landing far above: his chest and head are 51 to 55 degrees up.
        {"above the view's top edge", {0, 8, 6}, 1, false},
        {"behind the player, just inside the minimap", {0, 0, -(mapHalfSide - 1)}, 0, true},
        {"behind the player, just off the minimap", {0, 0, -(mapHalfSide + 1)}, 0, false},
        {"beside the player, just off the minimap", {-(mapHalfSide + 1), 0, -1}, 0, false},
    };
    ASSERT_LT(1.4f * halfH, 90.0f);
    ASSERT_GT(2.0f * halfV, 55.0f) << "the landing case needs a view under 51 degrees up";
    for (const Case& c : cases) {
        Witness w = attach(c.minimap);
        place(c.at);
        watch(w, 0.6);
        EXPECT_EQ(!w.belief().fromStart, c.known) << c.where;
    }
}

TEST_F(WitnessTest, TheCatchMusicIsHeardOnlyWhileItPlays) {
    Witness w = attach(1);
    watch(w, 0.6);
    EXPECT_FALSE(w.belief().alarm) << "nothing plays";
    sound()->PlayCatchSound();
    ASSERT_TRUE(sound()->musicSource()->isPlaying());
    watch(w, 0.6);
    EXPECT_TRUE(w.belief().alarm) << "the catch music plays";
    sound()->musicSource()->stop();
    watch(w, 0.6);
    EXPECT_FALSE(w.belief().alarm) << "the catch clip is on the source, but stopped";
}

TEST_F(WitnessTest, WhatIsSeenReachesThePlayerAReactionTimeLate) {
    Witness w = attach(1);
    watch(w, 1.0);
    const double shown = now;
    place({5, 0, 6});
    watch(w, 0.23);
    EXPECT_TRUE(w.belief().fromStart) << "known sooner than the reaction time allows";
    watch(w, 0.15);
    EXPECT_FALSE(w.belief().fromStart);
    EXPECT_GE(w.belief().at, shown);
    // Gone from view: the player keeps where it saw him last.
    place({0, 0, 7});
    watch(w, 1.0);
    EXPECT_NEAR(glm::distance(w.belief().feet, Vec3(5, 0, 6)), 0.0f, 1e-3f);
}
