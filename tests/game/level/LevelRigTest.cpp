// The shipped level rig: the door button shows from the reach a player expects and works that
// door; a panel that takes the player out of play hides what is behind it.

#include "tests/game/level/FirstPersonControllerTest.h"

#include "engine/ui/Button.h"
#include "engine/ui/UISystem.h"
#include "game/doors/DoorControl.h"

namespace sneak::testing {
namespace {

// A floor, a door 3 m ahead of where the player stands (the rig looks along +z), the rig, and
// (far away) the money and home level 4's tasks need.
const char* kRigScene = R"({"objects": [
  {"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
  {"name": "MoneyLoot", "transform": {"position": [15, 0, 15]}},
  {"name": "Home", "transform": {"position": [-15, 0, -15]}},
  {"template": "AnimatedDoor", "name": "HallDoor", "transform": {"position": [0, 0, 3]}},
  {"template": "LevelRig", "transform": {"position": [0, 0.4, 0]}}
]})";

class LevelRigTest : public FirstPersonControllerTest {
protected:
    void standAt(float z) {
        player().transform().setPosition(Vec3(0, 0.4f, z));
        fx->step(4);
    }
};

TEST_F(LevelRigTest, TheDoorButtonShowsWithinTwoMetresOfTheDoorwayAndWorksThatDoor) {
    ASSERT_TRUE(fx->loadJson(kRigScene, 4));
    DoorControl& door = *fx->object("HallDoor").getComponent<DoorControl>();
    Button& button = *fx->object("DoorButton").getComponent<Button>();

    standAt(0.0f); // 3 m off
    EXPECT_FALSE(fx->shown("DoorButton"));
    standAt(1.1f); // 1.9 m off: outside the door's own volume, within reach
    ASSERT_TRUE(fx->shown("DoorButton"));
    ASSERT_TRUE(button.press());
    EXPECT_TRUE(door.IsOpen);
    ASSERT_TRUE(button.press());
    EXPECT_FALSE(door.IsOpen);

    standAt(0.5f); // 2.5 m off again
    EXPECT_FALSE(fx->shown("DoorButton"));
    EXPECT_EQ(button.runtimeListenerCount(), 0u);
    player().ControlDoor();
    EXPECT_FALSE(door.IsOpen);
}

TEST_F(LevelRigTest, ThePanelsThatStopPlayHideTheIntroCardAndTheViewBehindThem) {
    for (const char* panel : {"TaskPanel", "PausePanel", "WinPanel", "GameOverPanel"}) {
        SCOPED_TRACE(panel);
        ASSERT_TRUE(fx->loadJson(kRigScene, 4));
        ASSERT_TRUE(fx->shown("IntroCard"));
        fx->object(panel).setActive(true);
        fx->step();
        UISystem& ui = *fx->engine().service<UISystem>();
        ui.layout();
        const std::vector<UIDrawItem>& items = ui.drawList();
        const Vec2 screen = fx->engine().app().screenSize();
        // The window's UI pass starts at the last opaque picture-less image over the whole
        // screen: what is drawn before it (the 3D view first) does not show.
        const GameObject* cover = &fx->object(panel);
        size_t first = items.size();
        for (size_t i = 0; i < items.size(); ++i) {
            const UIDrawItem& item = items[i];
            if (item.object == cover && item.kind == UIDrawKind::Image && item.icon.empty() && item.color.a >= 1.0f &&
                item.rect.x <= 0.0f && item.rect.y <= 0.0f && item.rect.x + item.rect.width >= screen.x &&
                item.rect.y + item.rect.height >= screen.y)
                first = i;
        }
        ASSERT_LT(first, items.size()) << "the panel does not cover the screen";
        const Transform& intro = fx->object("IntroCard").transform();
        size_t introShown = 0, panelShown = 0;
        for (size_t i = first; i < items.size(); ++i) {
            if (!items[i].object) continue;
            if (items[i].object->transform().isChildOf(intro)) ++introShown;
            if (items[i].object->transform().isChildOf(cover->transform())) ++panelShown;
        }
        EXPECT_EQ(introShown, 0u);
        EXPECT_GT(panelShown, 1u);
    }
}

} // namespace
} // namespace sneak::testing
