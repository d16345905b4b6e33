/*
 * Drives a demo_scene_control through a small JSON scene and its on-screen buttons, then checks
 * the shown model, its placement and the camera's orbit. The fixture registers the templates,
 * loads a scene that lists them by name and keeps the component in ctl. Tests click through
 * press() and read the result with shown(); both depend on that load having worked, so each
 * fixture test asserts ctl first. The label test needs no scene.
 */
#include "engine/core/TemplateLibrary.h"
#include "game/register.h"
#include "game/utilities/demo_scene_control.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UISystem.h"
#include "tests/support/SceneFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

struct demo_scene_controlTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    demo_scene_control* ctl = nullptr;

    demo_scene_controlTest() {
        // Twelve tiny templates per style, named by style and index; "Tree" is model 0 of style 1.
        std::string lists[4];
        for (int s = 0; s < 4; ++s) {
            for (int i = 0; i < 12; ++i) {
                // The style number in the name is one-based and the model number zero-based: s =
                // 1, i = 5 gives "S2M5".
                std::string name = (s == 0 && i == 0) ? "Tree" : "S" + std::to_string(s + 1) + "M" + std::to_string(i);
                fx.engine().templates().add(name, nlohmann::json{{"name", name}});
                // Builds the inside of a JSON array, with a comma before every name but the first:
                // "Tree", "S1M1" and so on.
                lists[s] += (i ? ", \"" : "\"") + name + "\"";
            }
        }
        std::string scene = R"({"objects": [
          {"id": "pivot", "name": "Pivot", "transform": {"position": [0, 0, 5], "rotation": [0, 30, 0]}},
          {"id": "spawn", "name": "Spawn"},
          {"id": "cam", "name": "Camera", "transform": {"position": [0, 2, 0]},
           "components": [{"type": "demo_scene_control", "SpawnPoint": "#spawn", "Pivot": "#pivot",
             "Style1Models": [)" +
                            lists[0] + "], \"Style2Models\": [" + lists[1] + "], \"Style3Models\": [" + lists[2] +
                            "], \"Style4Models\": [" + lists[3] + "]}]}]}";
        if (fx.loadJson(scene)) {
            fx.step();
            ctl = fx.find("Camera")->getComponent<demo_scene_control>();
        }
    }
    ImmediateGui& gui() { return fx.engine().service<UISystem>()->gui(); }
    void press(const char* label) {
        // A fatal assertion returns from press() only, so after an unknown label the calling test
        // goes on without the two frames.
        ASSERT_TRUE(gui().press(label)) << label;
        fx.step();
        fx.step();
    }
    std::string shown() { return ctl->CurrentModel ? ctl->CurrentModel->name() : std::string("(none)"); }
};

} // namespace

TEST_F(demo_scene_controlTest, StartsWithTheFirstModelAtSixtyFramesPerSecond) {
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(shown(), "Tree(Clone)");
    EXPECT_EQ(fx.app().targetFrameRate(), 60);
    fx.step();
    // The label drops the suffix the engine gives clones.
    bool labelled = false;
    for (auto& c : gui().controls()) labelled |= c.text == "Tree";
    EXPECT_TRUE(labelled);
}

TEST_F(demo_scene_controlTest, ArrowsWrapAroundAndStylesKeepTheIndex) {
    ASSERT_NE(ctl, nullptr);
    // From index 0 the left arrow wraps to 11, the last of twelve; the right arrow then wraps back
    // to 0.
    press("<-");
    EXPECT_EQ(shown(), "S1M11(Clone)");
    press("->");
    EXPECT_EQ(shown(), "Tree(Clone)");
    for (int i = 0; i < 5; ++i) press("->");
    press("Style 2");
    EXPECT_EQ(shown(), "S2M5(Clone)");
    press("Style 4");
    EXPECT_EQ(shown(), "S4M5(Clone)");
    press("Style1");
    EXPECT_EQ(shown(), "S1M5(Clone)");
    // One model at a time: the previous one is gone.
    int clones = 0;
    // Ten presses came before this count, so a model left behind by one of them would raise it
    // above 1.
    for (auto& o : fx.scene().objects()) clones += o->name().find("(Clone)") != std::string::npos;
    EXPECT_EQ(clones, 1);
}

TEST_F(demo_scene_controlTest, ModelsFourAndFiveAreTurnedAndPlacedAside) {
    ASSERT_NE(ctl, nullptr);
    for (int i = 0; i < 4; ++i) press("->");
    ASSERT_EQ(shown(), "S1M4(Clone)");
    Transform& t = ctl->CurrentModel->transform();
    // Expected values are in world space: (1, 1, 5) is the pivot's position plus (1, 1, 0), not
    // turned by the pivot's 30 degrees.
    Vec3 p = t.position();
    EXPECT_NEAR(p.x, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(p.z, 5.0f, 1e-5f);
    EXPECT_NEAR(angleBetween(t.rotation(), fromEuler(0, -90, 0)), 0.0f, 1e-3f);
}

TEST_F(demo_scene_controlTest, TheCameraOrbitsHalfADegreeAFrame) {
    ASSERT_NE(ctl, nullptr);
    // Taking away the pivot's position leaves the arm from pivot to camera.
    Vec3 before = ctl->transform().position() - Vec3(0, 0, 5);
    fx.step(180);
    Vec3 after = ctl->transform().position() - Vec3(0, 0, 5);
    // 180 frames of 0.5 degrees make 90; y is zeroed so that only the horizontal turn counts.
    EXPECT_NEAR(angleBetween(Vec3(before.x, 0, before.z), Vec3(after.x, 0, after.z)), 90.0f, 0.01f);
}

TEST(demo_scene_controlLabelTest, ShortNamesAreShownWhole) {
    EXPECT_EQ(demo_scene_control::labelFor("Tree(Clone)"), "Tree");
    // "Cup" is shorter than the seven characters of "(Clone)", so cutting a fixed length would
    // fail here.
    EXPECT_EQ(demo_scene_control::labelFor("Cup"), "Cup");
}
