// The neighbour heard before he is seen: his tread by floor and pace, muffled by walls.
#include "game/neighbour/NeighbourSteps.h"

#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/neighbour/NeighbourRoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;

namespace {

/// The room with a floor plan over its west part: a strip of each finish, 1 m wide, along z.
void addFloors(json& scene) {
    scene["objects"].push_back(
        {{"id", "plan"},
         {"name", "Plan"},
         {"transform", {{"position", {-10, 0, -10}}}},
         {"components", json::array({{{"type", "FloorPlan"}, {"rows", std::vector<std::string>(20, ".,cgr")}}})}});
}

/// A still neighbour: his AI stays out of the way while a test places and steps him.
NeighbourSteps& stillNeighbour(NeighbourRoom& room) {
    room.ai->setEnabled(false);
    room.fx.step();
    return *room.neighbour->getComponent<NeighbourSteps>();
}

double rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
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
        {-8.5f, 2.0f, "NeighbourStep_Tile"},     // tiles
        {-7.5f, 4.0f, "NeighbourRun_Carpet"},    // carpet
        {-6.5f, 2.0f, "NeighbourStep_Grass"},    // the lawn
        {-5.5f, 2.0f, "NeighbourStep_Concrete"}, // the driveway
        {5.0f, 4.0f, "Fallback"},                // off the plan: his AI's own step
    };
    const AssetRef<AudioClip> fallback{"Fallback", nullptr};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        room.neighbour->transform().setPosition(Vec3(c.x, 0, 5));
        EXPECT_EQ(steps.nextStep(c.speed, source, fallback).name, c.clip);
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

TEST(NeighbourStepsTest, TheEarHearsHisStepQuieterThroughTheWallThanWithTheWallTakenAway) {
    NeighbourRoom room;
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
        return rms(out);
    };
    // The same place behind the middle wall, with the wall and without it.
    const double walled = hear(Vec3(0, 0, -3));
    room.fx.find("Wall")->setActive(false);
    const double open = hear(Vec3(0, 0, -3));
    ASSERT_GT(open, 10.0) << "his step is heard in the open";
    EXPECT_LT(walled, 0.7 * open);
    EXPECT_GT(walled, 0.0) << "muffled, not silenced";
}
