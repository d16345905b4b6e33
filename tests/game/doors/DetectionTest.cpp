#include "game/doors/Detection.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/doors/Door.h"
#include "tests/game/doors/DoorTypes.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

const char* kCrosshairLine = "<color=yellow><b>No CrosshairPrefab was found.</b></color>";
const char* kPromptLine = "<color=yellow><b>No TextPrefab was found.</b></color>";

/// A player with the detection and a main camera looking along +z, and boxes to look at.
struct DetectionTest : ::testing::Test {
    SceneFixture fx{sneak::testing::registerDoorTypes};
    GameObject* player = nullptr;
    Detection* detection = nullptr;
    Camera* camera = nullptr;

    /// Call before the first frame; `templates` false leaves both template settings empty.
    void makePlayer(bool templates = true) {
        player = &fx.scene().createObject("Someone");
        detection = &player->addComponent<Detection>();
        if (templates) {
            detection->TextTemplate = {"DoorPrompt"};
            detection->CrosshairTemplate = {"Crosshair"};
        }
        GameObject& eye = fx.scene().createObject("Eye", player);
        eye.setTag("MainCamera");
        camera = &eye.addComponent<Camera>();
    }

    /// A box whose near face (towards the camera) lies `distance` along the centre ray.
    GameObject& boxAhead(const char* name, const char* tag, float distance, float depth = 0.2f) {
        Ray ray = camera->viewportPointToRay(Vec2(0.5f, 0.5f));
        GameObject& box = fx.scene().createObject(name);
        box.setTag(tag);
        box.transform().setPosition(ray.at(distance + 0.5f * depth));
        box.transform().setLocalScale(Vec3(2.0f, 2.0f, depth));
        box.addComponent<BoxCollider>();
        return box;
    }

    /// A door that turns about its own middle, so the ray meets it open or closed.
    Door& doorAhead(float distance) {
        GameObject& box = boxAhead("door", "Untagged", distance);
        box.transform().setLocalScale(Vec3(1.0f, 2.0f, 0.2f));
        Door& door = box.addComponent<Door>();
        door.HingeType = HingeKind::CorrectlyPositioned;
        return door;
    }

    Input& input() { return *fx.engine().service<Input>(); }
};

} // namespace

TEST_F(DetectionTest, SceneStartNamesAndTagsThePlayerAndPutsUpTheCrosshair) {
    makePlayer();
    fx.step();
    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->tag(), "Player");
    ASSERT_NE(detection->crosshairInstance(), nullptr);
    EXPECT_EQ(detection->crosshairInstance()->transform().parent(), &player->transform());
    EXPECT_EQ(fx.log().count(kCrosshairLine), 0);
    EXPECT_EQ(fx.log().count(kPromptLine), 0);
}

TEST_F(DetectionTest, MissingTemplatesAreLoggedOnceAndTheDetectionGoesOn) {
    makePlayer(false);
    boxAhead("wall", "Door", 2.0f);
    fx.step(5);
    EXPECT_EQ(fx.log().count(kCrosshairLine), 1);
    EXPECT_EQ(fx.log().count(kPromptLine), 1);
    EXPECT_EQ(detection->crosshairInstance(), nullptr);
    // With no prompt template nothing is made, even with a door in view.
    EXPECT_EQ(detection->textInstance(), nullptr);
}

TEST_F(DetectionTest, PromptShowsForADoorWithinReachOnly) {
    struct Row {
        float distance;
        bool shown;
    };
    // The default reach is 4.
    const Row rows[] = {{3.9f, true}, {4.1f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.distance);
        fx.engine().loadSceneFromJson(R"({"objects": []})", "Test");
        makePlayer();
        // A collider tagged "Door" without a hinged door is enough for the prompt.
        boxAhead("door", "Door", row.distance);
        fx.step(3);
        EXPECT_EQ(detection->textShown(), row.shown);
        EXPECT_EQ(detection->textInstance() != nullptr, row.shown);
    }
}

TEST_F(DetectionTest, PromptGoesWhenTheRayLeavesTheDoorAndComesBackWithIt) {
    makePlayer();
    boxAhead("door", "Door", 2.0f);
    GameObject& wall = boxAhead("wall", "Untagged", 2.0f);
    wall.transform().setPosition(Vec3(10.0f, 0.0f, 0.0f));
    fx.step(3);
    ASSERT_TRUE(detection->textShown());
    Ref<GameObject> first(detection->textInstance());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform().parent(), &player->transform());

    // Turn to face the wall at +x.
    player->transform().setRotation(fromEuler(0.0f, 90.0f, 0.0f));
    fx.step();
    EXPECT_FALSE(detection->textShown());
    EXPECT_FALSE(first);

    player->transform().setRotation(identityQuat());
    fx.step();
    ASSERT_TRUE(detection->textShown());
    ASSERT_NE(detection->textInstance(), nullptr);
}

TEST_F(DetectionTest, RayFollowsTheCameraThatTakesOverAsMainCamera) {
    makePlayer();
    boxAhead("door", "Door", 2.0f);
    fx.step(3);
    ASSERT_TRUE(detection->textShown());

    // A second main camera looking away from the door takes over when the first is switched off.
    GameObject& side = fx.scene().createObject("SideEye", player);
    side.transform().setLocalRotation(fromEuler(0.0f, 90.0f, 0.0f));
    side.setTag("MainCamera");
    side.addComponent<Camera>();
    fx.step();
    EXPECT_TRUE(detection->textShown());
    camera->setEnabled(false);
    fx.step();
    EXPECT_FALSE(detection->textShown());

    // Back on the first camera once the side one goes.
    camera->setEnabled(true);
    fx.engine().destroy(&side);
    fx.step(2);
    EXPECT_TRUE(detection->textShown());
}

TEST_F(DetectionTest, HeldKeyWaitsForTheMoveToEndAndThenStartsTheReverseMove) {
    makePlayer();
    Door& door = doorAhead(2.0f);
    fx.step(3);
    ASSERT_TRUE(detection->textShown());

    input().keyDown("e");
    fx.step();
    ASSERT_TRUE(door.Running);
    // While the door moves, the held key starts nothing more.
    int frames = 0;
    while (door.Running && frames < 100) {
        EXPECT_EQ(fx.engine().scheduler().runningSequenceCount(), 1u);
        fx.step();
        ++frames;
    }
    ASSERT_FALSE(door.Running);
    EXPECT_GE(frames, 19); // a move lasts a third of a second
    Quat open = door.transform().rotation();
    EXPECT_GT(std::abs(dot(open, identityQuat())), 0.5f); // turned, not flipped over
    EXPECT_LT(std::abs(dot(open, identityQuat())), 0.9f);

    // The first frame in which it stands still, the held key sends it back.
    fx.step();
    EXPECT_TRUE(door.Running);
    input().keyUp("e");
    fx.step(60);
    EXPECT_FALSE(door.Running);
    EXPECT_GT(std::abs(dot(door.transform().rotation(), identityQuat())), 0.99999f);
}

TEST_F(DetectionTest, OnAPhoneTheOnScreenDoorButtonMovesTheDoorAndTheKeyDoesNot) {
    fx.app().setMobile(true);
    makePlayer();
    Door& door = doorAhead(2.0f);
    fx.step(3);

    input().keyDown("e");
    fx.step(2);
    EXPECT_FALSE(door.Running);
    input().keyUp("e");

    fx.engine().service<CrossPlatformInputManager>()->pressButton(Detection::kDoorButton);
    fx.step();
    EXPECT_TRUE(door.Running);
}

TEST_F(DetectionTest, OnADesktopTheOnScreenDoorButtonMovesTheDoorAsTheKeyDoes) {
    makePlayer();
    Door& door = doorAhead(2.0f);
    fx.step(3);
    fx.engine().service<CrossPlatformInputManager>()->pressButton(Detection::kDoorButton);
    fx.step();
    EXPECT_TRUE(door.Running);
}

TEST_F(DetectionTest, ADisabledAimTakesItsPromptAwayAndMovesNoDoor) {
    makePlayer();
    Door& door = doorAhead(2.0f);
    fx.step(3);
    ASSERT_TRUE(detection->textShown());
    GameObject* prompt = detection->textInstance();
    ASSERT_NE(prompt, nullptr);

    detection->setEnabled(false);
    fx.step();
    EXPECT_FALSE(detection->textShown());
    input().keyDown("e");
    fx.step(3);
    EXPECT_FALSE(door.Running);
}

TEST_F(DetectionTest, ThePromptNamesTheKeyOnADesktopAndTheOnScreenButtonOnAPhone) {
    for (bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        SceneFixture local{sneak::testing::registerDoorTypes};
        local.app().setMobile(phone);
        GameObject& p = local.scene().createObject("Someone");
        Detection& d = p.addComponent<Detection>();
        d.TextTemplate = {"DoorPrompt"};
        GameObject& eye = local.scene().createObject("Eye", &p);
        eye.setTag("MainCamera");
        Camera& cam = eye.addComponent<Camera>();
        GameObject& box = local.scene().createObject("door");
        box.setTag("Door");
        box.transform().setPosition(cam.viewportPointToRay(Vec2(0.5f, 0.5f)).at(2.1f));
        box.transform().setLocalScale(Vec3(2.0f, 2.0f, 0.2f));
        box.addComponent<BoxCollider>();
        local.step(3);
        ASSERT_TRUE(d.textShown());
        GameObject* prompt = d.textInstance();
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->transform().findChild("Label")->gameObject().activeSelf(), !phone);
        EXPECT_EQ(prompt->transform().findChild("TouchLabel")->gameObject().activeSelf(), phone);
    }
}

TEST_F(DetectionTest, TheCrosshairAndThePromptDrawUnderTheHudsPanels) {
    makePlayer();
    doorAhead(2.0f);
    // A panel of the HUD's canvas (sort order 2) over the whole screen, in a colour of its own.
    GameObject& hud = fx.scene().createObject("Hud");
    hud.addComponent<Canvas>().sortOrder = 2;
    GameObject& panel = fx.scene().createObject("Panel", &hud);
    panel.addComponent<Image>().color = Color{0.1f, 0.2f, 0.3f, 1.0f};
    fx.step(3);
    ASSERT_TRUE(detection->textShown());
    const auto& items = fx.engine().service<UISystem>()->drawList();
    auto isPanel = [](const UIDrawItem& i) { return i.color.r == 0.1f && i.color.b == 0.3f; };
    auto panelAt = std::find_if(items.begin(), items.end(), isPanel);
    ASSERT_NE(panelAt, items.end());
    // Everything after the panel is drawn over it: neither the dot nor the prompt's text is.
    for (auto i = panelAt + 1; i != items.end(); ++i) {
        EXPECT_NE(i->kind, UIDrawKind::Text) << "the prompt draws over the panel";
        EXPECT_NE(i->rect.width, 6.0f) << "the crosshair draws over the panel";
    }
    EXPECT_GT(items.size(), 2u);
}

TEST_F(DetectionTest, SceneWithAnUnknownOpenKeyFailsToLoad) {
    LoadResult r = fx.engine().loadSceneFromJson(R"({"objects": [
        {"id": "p", "name": "Hero", "components": [{"type": "Detection", "OpenKey": "E key"}]}]})",
                                                 "Test");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.message().find("OpenKey"), std::string::npos) << r.message();
}
