// The shipped levels give the player room at the start: the neighbour's round keeps away from the
// player's start spot for the first minute and out of the room behind the front door (where a
// player goes first) for the first 20 s. Each level is played with the player moved far out of
// his sight, so his round runs undisturbed.

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/register.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

/// Closer to the start spot than this he would walk through it. [Units: m]
constexpr float kStartSpotClearance = 3.0f;
/// The room behind the front door: this far inside it, and this wide around that point. [Units: m]
constexpr float kFirstRoomDepth = 2.5f;
constexpr float kFirstRoomRadius = 3.5f;

float flatDistance(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

TEST(LevelRoundsTest, HeKeepsAwayFromTheStartSpotForAMinuteAndFromTheFirstRoomFor20Seconds) {
    for (int level = 1; level <= 10; ++level) {
        ServiceOptions options;
        options.navCacheDirectory = std::string();
        SceneFixture fx([](Engine& e) { registerGameTypes(e.registry()); }, options);
        std::ifstream in(std::string(SNEAK_DATA_DIR) + "/scenes/" + std::to_string(level) + ".json");
        std::ostringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(fx.loadJson(text.str(), std::to_string(level), level)) << "level " << level;
        GameObject* player = fx.find("Player");
        GameObject* him = fx.find("Neighbour");
        GameObject* door = fx.find("FrontDoor");
        ASSERT_TRUE(player && him && door) << "level " << level;
        const Vec3 start = player->transform().position();
        // Inside the house is +z of its front door in every level.
        const Vec3 firstRoom = door->transform().position() + Vec3(0.0f, 0.0f, kFirstRoomDepth);
        fx.step();
        player->transform().setPosition(Vec3(-400.0f, 200.0f, -400.0f));

        float nearestStart = 1e9f, nearestRoom = 1e9f;
        double nearestStartAt = 0.0, nearestRoomAt = 0.0;
        for (int frame = 1; frame <= 60 * 60; ++frame) {
            fx.step();
            const Vec3 at = him->transform().position();
            const double t = frame / 60.0;
            if (flatDistance(at, start) < nearestStart) {
                nearestStart = flatDistance(at, start);
                nearestStartAt = t;
            }
            if (frame <= 20 * 60 && flatDistance(at, firstRoom) < nearestRoom) {
                nearestRoom = flatDistance(at, firstRoom);
                nearestRoomAt = t;
            }
        }
        EXPECT_GT(nearestStart, kStartSpotClearance) << "level " << level << ": he passes " << nearestStart
                                                     << " m from the start spot at " << nearestStartAt << " s";
        EXPECT_GT(nearestRoom, kFirstRoomRadius) << "level " << level << ": he is in the room behind the front door, "
                                                 << nearestRoom << " m from its middle, at " << nearestRoomAt << " s";
    }
}

} // namespace
