// The hinged door's swing: eased in and out, and about a hinge that starts straight.
#include "game/doors/Door.h"

#include "tests/game/doors/DoorTypes.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sneak;
using sneak::testing::SceneFixture;

namespace {

/// Starts one door move from its update, as the aim detection does.
class OneMove : public Behaviour {
public:
    Ref<Door> door;
    bool requested = false;
    void update() override {
        if (requested && door && !door->Running) {
            requested = false;
            startSequence(door->Move());
        }
    }
};

/// The heading of `t` about the vertical, in degrees (0: +z, positive towards +x).
float headingOf(const Transform& t) {
    const Vec3 f = t.rotation() * vec3::forward;
    return std::atan2(f.x, f.z) * kRadToDeg;
}

struct DoorSwingTest : ::testing::Test {
    SceneFixture fx{sneak::testing::registerDoorTypes};
    OneMove* mover = nullptr;

    Door& makeDoor(float yawDegrees) {
        mover = &fx.scene().createObject("mover").addComponent<OneMove>();
        GameObject& object = fx.scene().createObject("door");
        object.transform().setRotation(fromEuler(0.0f, yawDegrees, 0.0f));
        object.transform().setLocalScale(Vec3(2.0f, 1.0f, 0.1f));
        Door& door = object.addComponent<Door>();
        mover->door.reset(&door);
        fx.step();
        return door;
    }
};

} // namespace

TEST_F(DoorSwingTest, TheFirstEighthOfASecondIsEasedIn) {
    fx.frameTime = 0.125f;
    Door& door = makeDoor(0.0f);
    ASSERT_NE(door.hinge(), nullptr);
    mover->requested = true;
    fx.step(); // the first pass: 0.125 of the 1/3 s move
    ASSERT_TRUE(door.Running);
    // Eased: about -27.7°; an even swing would be at about -33.2°.
    EXPECT_NEAR(headingOf(door.hinge()->transform()), -27.7f, 0.3f);
}

TEST_F(DoorSwingTest, ACentredDoorThatStartsTurnedSwingsItsHingeFromYawZero) {
    Door& door = makeDoor(30.0f);
    ASSERT_NE(door.hinge(), nullptr);
    EXPECT_NEAR(headingOf(door.hinge()->transform()), 0.0f, 1e-3f);
    EXPECT_NEAR(headingOf(door.transform()), 30.0f, 1e-3f);
    mover->requested = true;
    fx.step();
    ASSERT_TRUE(fx.stepUntil([&] { return !door.Running; }, 120));
    // Open: the hinge at -90, the door with it, keeping its own 30°.
    EXPECT_NEAR(headingOf(door.hinge()->transform()), -90.0f, 1e-2f);
    EXPECT_NEAR(headingOf(door.transform()), -60.0f, 1e-2f);
}
