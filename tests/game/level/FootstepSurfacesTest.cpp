// The player's steps sound like the floor under him.
#include "game/level/FootstepSurfaces.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/physics/CharacterController.h"
#include "game/house/FloorPlan.h"
#include "tests/game/level/FirstPersonControllerTest.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace sneak::testing {
namespace {

using nlohmann::json;

/// The fixture level with a floor plan under the walkway's start: 10 m of a hall's boards, then
/// 10 m of kitchen tiles, then the bare ground again; the player's object gets the floors' sounds.
std::string levelOnFloors() {
    // Checks that steps, jumps and landings take their sound from the floor under the player.
    // levelOnFloors edits the fixture's level text in memory, adding a floor plan and the sounds
    // for wood and tile, and the tests load the result as level 1. One test walks him across both
    // floors and off the plan, noting the floor of each clip that starts; the other jumps on the
    // tiles. Clips are told apart by name alone.
    json level = json::parse(LevelFixture::levelText());
    // Rows run from the far end back towards the plan's position at z -92. The ten added last
    // therefore cover z -92 to -82, where the walk starts at -90, and the "kkkk" rows cover -82 to
    // -72, where the jump is made at -78.
    std::vector<std::string> rows(10, "kkkk");
    rows.insert(rows.end(), 10, "....");
    level["objects"].push_back({{"id", "plan"},
                                {"name", "Plan"},
                                {"transform", {{"position", {-2, 0, -92}}}},
                                {"components", json::array({{{"type", "FloorPlan"}, {"rows", rows}}})}});
    const json surfaces = json::parse(R"({"type": "FootstepSurfaces",
        "Wood": {"Steps": ["Step_Wood_1", "Step_Wood_2"], "Jump": "Jump_Wood", "Land": "Land_Wood"},
        "Tile": {"Steps": ["Step_Tile_1", "Step_Tile_2"], "Jump": "Jump_Tile", "Land": "Land_Tile"}})");
    for (json& o : level["objects"])
        if (o.value("id", "") == "player") o["components"] = json::array({surfaces});
    return level.dump();
}

// Sorts a clip by the start of its name. Any other clip, a jump or landing sound included, becomes
// "?", which then spoils the expected list instead of being passed over.
std::string floorOf(const std::string& clip) {
    if (clip.rfind("Step_Wood", 0) == 0) return "wood";
    if (clip.rfind("Step_Tile", 0) == 0) return "tile";
    if (clip.rfind("Step_Gravel", 0) == 0) return "own";
    return "?";
}

TEST_F(FirstPersonControllerTest, StepsFollowTheFloorAndOffThePlanThePlayersOwnClipsPlay) {
    ASSERT_TRUE(fx->loadJson(levelOnFloors(), 1));
    FirstPersonController& player = fx->player();
    // Told apart from the wooden floor's steps: the player's own clips off the plan.
    player.m_FootstepSounds.clear();
    // The samples are all zero but give the clip a length, so the source still reports that it is
    // playing.
    for (const char* name : {"Step_Gravel_1", "Step_Gravel_2"})
        player.m_FootstepSounds.push_back(
            {name, std::make_shared<AudioClip>(name, std::vector<int16_t>(4000, 0), OpenAlDevice::kLoopbackRate, 1)});
    player.transform().setPosition(Vec3(0, 0.95f, -90));
    fx->step(20);
    AudioSource& feet = *player.getComponent<AudioSource>();

    std::vector<std::string> floors;
    std::string last;
    bool wasPlaying = false;
    fx->engine().service<CrossPlatformInputManager>()->setAxis("Vertical", 1.0f);
    // At 60 frames a second this is 9 s, or 27 m at walking speed 3: he leaves the wood after
    // about 2.7 s, the tiles after about 6 s, and ends on bare ground.
    for (int frame = 0; frame < 9 * 60; ++frame) {
        fx->step();
        const std::string clip = feet.clip() ? feet.clip()->name() : "";
        const bool playing = feet.isPlaying();
        if (playing && (!wasPlaying || clip != last)) {
            const std::string floor = floorOf(clip);
            // Steps in a row on one floor are kept as one entry: wood, wood, tile becomes wood,
            // tile. Going back to an earlier floor's sound would add an entry and fail the
            // comparison.
            if (floors.empty() || floors.back() != floor) floors.push_back(floor);
        }
        last = clip;
        wasPlaying = playing;
    }
    EXPECT_EQ(floors, (std::vector<std::string>{"wood", "tile", "own"}));
}

TEST_F(FirstPersonControllerTest, JumpAndLandingSoundLikeTheFloor) {
    ASSERT_TRUE(fx->loadJson(levelOnFloors(), 1));
    FirstPersonController& player = fx->player();
    player.transform().setPosition(Vec3(0, 0.95f, -78)); // on the tiles
    fx->step(20);
    AudioSource& feet = *player.getComponent<AudioSource>();
    auto& input = *fx->engine().service<CrossPlatformInputManager>();
    input.pressButton("Jump");
    fx->step();
    input.releaseButton("Jump");
    // A frame can be shorter than a physics step and contain none, so a second one makes room for
    // the jump.
    fx->step();
    ASSERT_TRUE(feet.clip());
    EXPECT_EQ(feet.clip()->name(), "Jump_Tile");
    // He stands still, so no footstep should come between: the first clip after the jump has to be
    // the landing.
    ASSERT_TRUE(fx->stepUntil([&] { return feet.clip() && feet.clip()->name() != "Jump_Tile"; }, 120));
    EXPECT_EQ(feet.clip()->name(), "Land_Tile");
}

} // namespace
} // namespace sneak::testing
