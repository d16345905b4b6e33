#include "app/autopilot/Witness.h"
#include "engine/core/Camera.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::autopilot::Witness;
using sneak::testing::SceneFixture;

namespace {

// The player at the origin looking along +z; a wall 4 m ahead (x from -3 to 3), a window pane on
// the layer sight rays skip beside it (x from -9 to -3);
// the neighbour a box to be moved about, starting out of sight behind the player.
const char* kScene = R"({"objects": [
  {"id": "floor", "name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
  {"id": "glass", "name": "Glass", "layer": "Ignore Raycast", "transform": {"position": [-6, 1.5, 4]}, "components": [{"type": "BoxCollider", "size": [6, 3, 0.3]}]},
  {"id": "wall", "name": "Wall", "transform": {"position": [0, 1.5, 4]}, "components": [{"type": "BoxCollider", "size": [6, 3, 0.3]}]},
  {"id": "player", "name": "Player", "transform": {"position": [0, 0.45, 0]},
   "children": [{"id": "eye", "name": "Eye", "transform": {"position": [0, 1.2, 0]}, "components": [{"type": "Camera"}]}]},
  {"id": "him", "name": "Him", "transform": {"position": [-20, 0, -20]}, "components": [{"type": "BoxCollider", "center": [0, 1, 0], "size": [0.6, 2, 0.6]}]}
]})";

struct WitnessTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    double now = 0.0;

    Witness attach(float minimapHalfSide) {
        EXPECT_TRUE(fx.loadJson(kScene));
        fx.step();
        Witness::Settings settings;
        settings.minimapHalfSide = minimapHalfSide;
        Witness witness(settings);
        witness.attach(*fx.engine().service<PhysicsWorld>(), *fx.find("Player"), nullptr,
                       fx.find("Eye")->getComponent<Camera>(), *fx.find("Him"), Vec3(-20, 0, -20), nullptr, 7);
        return witness;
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
