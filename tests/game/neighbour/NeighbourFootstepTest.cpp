// The neighbour's footsteps: a step that plays is heard to its end before the next one starts.
#include "game/neighbour/NeighborAI.h"

#include "tests/game/neighbour/NeighbourRoom.h"
#include "tests/game/neighbour/TestClips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sneak;
using nlohmann::json;
using sneak::testing::NeighbourRoom;
using sneak::testing::RoomEdit;

TEST(NeighbourFootstepTest, APlayingStepIsNeverCutOffByTheNext) {
    NeighbourRoom room([](json& s) { RoomEdit::hidePlayer(s); });
    ASSERT_TRUE(room.loaded());
    constexpr float kStep = 0.5f;
    room.ai->FootstepClip = sneak::testing::silentClip("Step", kStep);
    AudioSource* steps = room.neighbour->getComponent<AudioSource>();
    ASSERT_NE(steps, nullptr);

    // The first leg: a 3 s pause, then 14 m at 2 m/s.
    std::vector<double> starts;
    bool wasPlaying = false;
    for (int frame = 0; frame < 9 * 60; ++frame) {
        room.fx.step();
        const bool playing = steps->isPlaying();
        if (playing && !wasPlaying) starts.push_back(room.fx.engine().time().time);
        wasPlaying = playing;
    }
    ASSERT_GE(starts.size(), 6u) << "he walks for several seconds, one step after the other";
    for (size_t i = 1; i < starts.size(); ++i) {
        const double gap = starts[i] - starts[i - 1];
        EXPECT_GE(gap, kStep - 1.5 / 60.0) << "step " << i << " cut the one before";
        EXPECT_LE(gap, kStep + 2.5 / 60.0) << "step " << i << " came late";
    }
}
