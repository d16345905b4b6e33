// The minimap camera sits over where its target ended the frame, whoever moved the target.
#include "engine/core/Behaviour.h"
#include "game/register.h"
#include "game/utilities/MinimapCamerafollow.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

/// Walks its target one metre along +x every frame.
class StepAlongX : public Behaviour {
public:
    // Not owned. It has to be set before the next frame, because update uses it without a check.
    Transform* target = nullptr;
    void update() override { target->setPosition(target->position() + Vec3(1.0f, 0.0f, 0.0f)); }
};

} // namespace

TEST(MinimapSameFrameTest, FollowsATargetMovedThisFrameByABehaviourMadeAfterTheCamera) {
    SceneFixture fx{[](Engine& e) { registerGameTypes(e.registry()); }};
    ASSERT_TRUE(fx.loadJson(R"({"objects": [
      {"id": "target", "name": "Target", "transform": {"position": [3, 1, -7]}},
      {"id": "cam", "name": "MinimapCamera", "transform": {"rotation": [90, 0, 0]},
       "components": [{"type": "MinimapCamerafollow", "Target": "#target", "Height": 50}]}]})"));
    // The follower runs a frame before the mover exists. Were updates run in order of creation,
    // the camera would then read the target's place before the mover changes it.
    fx.step();
    GameObject& mover = fx.scene().createObject("Mover");
    mover.addComponent<StepAlongX>().target = &fx.find("Target")->transform();
    for (int frame = 0; frame < 3; ++frame) {
        fx.step();
        const Vec3 target = fx.find("Target")->transform().position();
        const Vec3 cam = fx.find("MinimapCamera")->transform().position();
        // Without this a mover that never ran would let the test pass, as the camera also matches
        // a target at rest.
        ASSERT_GT(target.x, 3.0f) << "the mover runs";
        // A follower that read the target too early would lag by one metre: 3 against 4 in the
        // first frame.
        EXPECT_FLOAT_EQ(cam.x, target.x) << "frame " << frame;
        EXPECT_FLOAT_EQ(cam.y, 51.0f);
        EXPECT_FLOAT_EQ(cam.z, -7.0f);
    }
}
