#include "game/frontend/LogoLoad.h"

#include "game/frontend/LevelSelect.h"
#include "tests/game/frontend/MenuFixture.h"

namespace sneak {
namespace {

using LogoLoadTest = testing::MenuFixture;

TEST_F(LogoLoadTest, TheSplashLoadsTheMenuAfterTwoAndAHalfSecondsAndNotBefore) {
    ASSERT_EQ(engine().sceneList().nameAt(0), std::optional<std::string>("Splash"));
    ASSERT_TRUE(engine().loadSceneNow("Splash").ok());
    // The scene starts at the beginning of its first frame, before that frame's time passes.
    const double started = engine().time().time;
    fx->step();

    // Within a frame of 2.5 s: the frame that lands on the moment itself may go either way.
    const double frame = fx->frameTime;
    fx->stepUntil([&] { return engine().time().time >= started + 2.5 - 1.5 * frame; }, 1000);
    EXPECT_EQ(engine().activeScene().name(), "Splash");
    EXPECT_FALSE(engine().loadPending());
    fx->step(2);
    EXPECT_TRUE(engine().loadPending() || engine().activeScene().name() == "LevelSelect");
    fx->step();
    ASSERT_EQ(engine().activeScene().name(), "LevelSelect");

    // The ad manager made on the splash lives on into the menu.
    ASSERT_NE(adState().Instance, nullptr);
    EXPECT_EQ(&adState().Instance->gameObject().scene(), &engine().persistentScene());
    GameObject* menu = fx->find("LevelSelect");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->getComponent<LevelSelect>()->menuMusic(), nullptr); // its first frame ran
}
} // namespace
} // namespace sneak
