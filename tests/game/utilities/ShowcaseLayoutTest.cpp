// Where the showcase puts each of its twelve models, and what its on-screen controls are.
#include "engine/core/TemplateLibrary.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/UISystem.h"
#include "game/register.h"
#include "game/utilities/demo_scene_control.h"
#include "tests/support/SceneFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

// Gives all four styles the same list of twelve templates, so a model's name tells its index
// whatever the style. The pointer to the control stays null if the scene does not load, which is
// why each test asserts it first.
struct ShowcaseLayoutTest : ::testing::Test {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    demo_scene_control* ctl = nullptr;

    ShowcaseLayoutTest() {
        std::string list;
        for (int i = 0; i < 12; ++i) {
            const std::string name = "Model" + std::to_string(i);
            // Added before the scene is loaded, because the scene's lists refer to the templates
            // by these names.
            fx.engine().templates().add(name, nlohmann::json{{"name", name}});
            // Builds the inside of a JSON array, with a comma before every name but the first.
            list += (i ? ", \"" : "\"") + name + "\"";
        }
        // The pivot is off the origin and turned, so each placement shows what it is built from.
        const std::string scene = R"({"objects": [
          {"id": "pivot", "name": "Pivot", "transform": {"position": [2, 0.5, 5], "rotation": [0, 30, 0]}},
          {"id": "spawn", "name": "Spawn"},
          {"id": "cam", "name": "Camera", "transform": {"position": [0, 2, 0]},
           "components": [{"type": "demo_scene_control", "SpawnPoint": "#spawn", "Pivot": "#pivot",
             "Style1Models": [)" + list +
                                  "], \"Style2Models\": [" + list + "], \"Style3Models\": [" + list +
                                  "], \"Style4Models\": [" + list + "]}]}]}";
        if (fx.loadJson(scene)) {
            fx.step();
            ctl = fx.find("Camera")->getComponent<demo_scene_control>();
        }
    }
};

TEST_F(ShowcaseLayoutTest, EveryModelIndexHasItsOffsetAndTurn) {
    ASSERT_NE(ctl, nullptr);
    const Vec3 pivot(2, 0.5f, 5);
    const Quat pivotTurn = fromEuler(0, 30, 0);
    struct Place {
        Vec3 offset;
        Quat rotation;
    };
    const Place atPivot{Vec3(0), pivotTurn};
    // The offset is added along the world's axes and not turned by the pivot's 30 degrees, so the
    // model stands at (3, 1.5, 5). Its turn of -90 degrees replaces the pivot's and is not added
    // to it.
    const Place aside{Vec3(1, 1, 0), fromEuler(0, -90, 0)};
    const Place raised{Vec3(0, 1, 0), pivotTurn};
    // The same place as the raised case; only the missing 30 degree turn tells the two apart.
    const Place raisedStraight{Vec3(0, 1, 0), fromEuler(0, 0, 0)};
    // Indexed by model: 4 and 5 stand aside, 6 and 7 are raised, 10 and 11 are raised and
    // straight, the others are at the pivot.
    const Place places[12] = {atPivot, atPivot, atPivot, atPivot, aside,          aside,
                              raised,  raised,  atPivot, atPivot, raisedStraight, raisedStraight};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("model " + std::to_string(i));
        // Sets the index directly, without the buttons. No frame runs before the checks, so the
        // new model must be in place when ShowModel returns.
        ctl->ModelIndex = i;
        ctl->ShowModel();
        ASSERT_TRUE(ctl->CurrentModel);
        // The name shows that the right list entry was created before its place is compared.
        ASSERT_EQ(ctl->CurrentModel->name(), "Model" + std::to_string(i) + "(Clone)");
        const Transform& t = ctl->CurrentModel->transform();
        EXPECT_LT(glm::distance(t.position(), pivot + places[i].offset), 1e-5f);
        EXPECT_NEAR(angleBetween(t.rotation(), places[i].rotation), 0.0f, 1e-3f);
    }
}

TEST_F(ShowcaseLayoutTest, TheLabelAndSixButtonsInDrawingOrder) {
    ASSERT_NE(ctl, nullptr);
    fx.step();
    using Kind = ImmediateGui::ControlKind;
    struct Expected {
        Kind kind;
        Rect rect;
        const char* text;
    };
    // The label shows the list entry's name without "(Clone)". Entries are compared by position,
    // so the four style buttons must be drawn before the two arrows.
    const Expected expected[] = {
        {Kind::Label, {15, 10, 200, 20}, "Model0"},   {Kind::Button, {290, 30, 90, 30}, "Style1"},
        {Kind::Button, {390, 30, 90, 30}, "Style 2"}, {Kind::Button, {490, 30, 90, 30}, "Style 3"},
        {Kind::Button, {590, 30, 90, 30}, "Style 4"}, {Kind::Button, {10, 30, 40, 30}, "<-"},
        {Kind::Button, {60, 30, 40, 30}, "->"},
    };
    const auto controls = fx.engine().service<UISystem>()->gui().controls();
    // Must hold before the loop, which runs over the drawn controls and uses the same index for
    // the expected ones.
    ASSERT_EQ(controls.size(), std::size(expected));
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(controls[i].kind, expected[i].kind);
        EXPECT_EQ(controls[i].rect, expected[i].rect);
        EXPECT_EQ(controls[i].text, expected[i].text);
    }
}

} // namespace
