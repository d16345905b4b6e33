// The neighbour heard before he is seen: his tread by floor and pace, muffled by walls.
#include "game/neighbour/NeighbourSteps.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;

namespace {

/// The room with a floor plan over its west part: a strip of each finish, 1 m wide, along z
/// (hall, kitchen, bedroom, garage, lawn, drive).
void addFloors(json& scene) {
    scene["objects"].push_back(
        {{"id", "plan"},
         {"name", "Plan"},
         {"transform", {{"position", {-10, 0, -10}}}},
         {"components", json::array({{{"type", "FloorPlan"}, {"rows", std::vector<std::string>(20, ".kspgr")}}})}});
}

/// A still neighbour: his AI stays out of the way while a test places and steps him.
NeighbourSteps& stillNeighbour(NeighbourRoom& room) {
    room.ai->setEnabled(false);
    room.fx.step();
    return *room.neighbour->getComponent<NeighbourSteps>();
}

/// The whole room floored with wood, so his tread and its walled clips play.
void woodenFloor(json& scene) {
    scene["objects"].push_back(
        {{"id", "plan"},
         {"name", "Plan"},
         {"transform", {{"position", {-10, 0, -10}}}},
         {"components",
          json::array({{{"type", "FloorPlan"}, {"rows", std::vector<std::string>(20, std::string(20, '.'))}}})}});
}

/// How loud the mix is, and how bright: the RMS of its sample-to-sample change over its RMS
/// (high frequencies raise it).
struct Heard {
    double level = 0.0;
    double brightness = 0.0;
};
Heard measure(const std::vector<int16_t>& stereo) {
    double sum = 0, change = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        const double v = static_cast<double>(stereo[i]) + stereo[i + 1];
        sum += v * v;
        if (i >= 2) {
            const double d = v - (static_cast<double>(stereo[i - 2]) + stereo[i - 1]);
            change += d * d;
        }
    }
    const double frames = static_cast<double>(stereo.size() / 2);
    Heard h;
    h.level = frames > 0 ? std::sqrt(sum / frames) / 2.0 : 0.0;
    h.brightness = sum > 0 ? std::sqrt(change / sum) : 0.0;
    return h;
}

} // namespace

TEST(NeighbourStepsTest, HisTreadFollowsTheFloorUnderHimAndHisPace) {
    NeighbourRoom room(addFloors);
    ASSERT_TRUE(room.loaded());
    NeighbourSteps& steps = stillNeighbour(room);
    AudioSource& source = *room.neighbour->getComponent<AudioSource>();
    struct Case {
        float x;
        float speed;
        const char* clip;
    };
    const Case cases[] = {
        {-9.5f, 2.0f, "NeighbourStep_Wood"},     // walking on the wooden strip
        {-9.5f, 4.0f, "NeighbourRun_Wood"},      // running there
        {-8.5f, 2.0f, "NeighbourStep_Tile"},     // the kitchen's tiles
        {-7.5f, 4.0f, "NeighbourRun_Carpet"},    // a bedroom's carpet
        {-6.5f, 2.0f, "NeighbourStep_Concrete"}, // the garage
        {-5.5f, 2.0f, "NeighbourStep_Grass"},    // the lawn
        {-4.5f, 4.0f, "NeighbourRun_Gravel"},    // the drive
        {5.0f, 4.0f, "Fallback"},                // off the plan: his AI's own step
    };
    const AssetRef<AudioClip> fallback{"Fallback", nullptr};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        room.neighbour->transform().setPosition(Vec3(c.x, 0, 5));
        EXPECT_EQ(steps.nextStep(c.speed, source, fallback).name, c.clip);
    }
}

TEST(NeighbourStepsTest, ThroughAWallTheFloorsWalledTreadPlaysOnlyLowered) {
    NeighbourRoom room(woodenFloor);
    ASSERT_TRUE(room.loaded());
    NeighbourSteps& steps = stillNeighbour(room);
    AudioSource& source = *room.neighbour->getComponent<AudioSource>();
    room.placePlayer(Vec3(0, 0.45f, 3));
    room.fx.step();
    struct Case {
        Vec3 at;
        float speed;
        const char* clip;
        float gain;
    };
    const Case cases[] = {
        {{0, 0, -3}, 2.0f, "NeighbourStep_Wood_Walled", steps.WallGain}, // behind the middle wall
        {{0, 0, -3}, 4.0f, "NeighbourRun_Wood_Walled", steps.WallGain},  // running there
        {{6, 0, -3}, 2.0f, "NeighbourStep_Wood", 1.0f},                  // in the open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        room.neighbour->transform().setPosition(c.at);
        room.fx.engine().service<PhysicsWorld>()->syncTransforms();
        EXPECT_EQ(steps.nextStep(c.speed, source, room.ai->FootstepClip).name, c.clip);
        EXPECT_FLOAT_EQ(source.lowPassGain(), c.gain);
        EXPECT_FLOAT_EQ(source.lowPassHighGain(), 1.0f) << "the walled clip is dull already";
    }
}

TEST(NeighbourStepsTest, WallsBetweenHimAndTheEarMuffleHisSteps) {
    NeighbourRoom room;
    ASSERT_TRUE(room.loaded());
    NeighbourSteps& steps = stillNeighbour(room);
    AudioSource& source = *room.neighbour->getComponent<AudioSource>();
    room.placePlayer(Vec3(0, 0.45f, 3));
    room.fx.step();
    struct Case {
        Vec3 at;
        int walls;
        float gain;
        float highGain;
    };
    const Case cases[] = {
        {{6, 0, 3}, 0, 1.0f, 1.0f},                             // in the open
        {{0, 0, -3}, 1, steps.WallGain, steps.WallHighGain},    // behind the middle wall
        {{0, 0, -12}, 2, steps.WallsGain, steps.WallsHighGain}, // outside, through two walls
        {{6, 0, -3}, 0, 1.0f, 1.0f},                            // past the wall's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walls);
        room.neighbour->transform().setPosition(c.at);
        room.fx.engine().service<PhysicsWorld>()->syncTransforms();
        steps.nextStep(2.0f, source, room.ai->FootstepClip);
        EXPECT_EQ(steps.lastStep().walls, c.walls);
        EXPECT_FLOAT_EQ(source.lowPassGain(), c.gain);
        EXPECT_FLOAT_EQ(source.lowPassHighGain(), c.highGain);
    }
}

TEST(NeighbourStepsTest, TheEarHearsHisStepQuieterAndDullerThroughTheWallThanWithTheWallTakenAway) {
    struct Case {
        const char* how;
        std::function<void(json&)> edit;
    };
    const Case cases[] = {
        {"his own step, filtered by the mixer", {}},
        {"the wooden floor's walled tread", woodenFloor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        NeighbourRoom room(c.edit);
        ASSERT_TRUE(room.loaded());
        NeighbourSteps& steps = stillNeighbour(room);
        AudioSource& source = *room.neighbour->getComponent<AudioSource>();
        OpenAlDevice& device = room.fx.engine().service<AudioSystem>()->device();
        // Only his step is heard: no music, and the player's own feet (his landing) silent.
        room.music->setVolume(0.0f);
        room.player->getComponent<AudioSource>()->setVolume(0.0f);
        room.placePlayer(Vec3(0, 0.45f, 3));
        room.fx.stepSeconds(1.0);

        auto hear = [&](Vec3 at) {
            room.neighbour->transform().setPosition(at);
            room.fx.engine().service<PhysicsWorld>()->syncTransforms();
            source.stop();
            source.setClip(steps.nextStep(2.0f, source, room.ai->FootstepClip));
            source.play();
            std::vector<int16_t> out;
            device.setCapture(&out);
            room.fx.stepSeconds(0.3);
            device.setCapture(nullptr);
            return measure(out);
        };
        // The same place behind the middle wall, with the wall and without it.
        const Heard walled = hear(Vec3(0, 0, -3));
        room.fx.find("Wall")->setActive(false);
        const Heard open = hear(Vec3(0, 0, -3));
        ASSERT_GT(open.level, 10.0) << "his step is heard in the open";
        EXPECT_LT(walled.level, 0.7 * open.level);
        EXPECT_GT(walled.level, 0.0) << "muffled, not silenced";
        EXPECT_LT(walled.brightness, 0.9 * open.brightness);
    }
}
