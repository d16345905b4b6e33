/*
 * Loads small scenes that put a mesh, its skin and an animator on one object, then checks that the
 * three find each other. With a skinned model, the first step gives the Animator a rig, and the
 * parameters set on it then choose the state. With a rigid model the chain stops at the skin: an
 * error is logged and neither the renderer nor the Animator gets anything from it.
 */
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMesh.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using testing::SceneFixture;

// The shipped figure with the shipped controller: the skin reaches the Animator, and the
// parameters the neighbour's behaviours set pick his states.
TEST(SkinnedMeshTest, TheNeighbourFigurePlaysHisStatesByPaceHuntAndCatch) {
    SceneFixture f;
    ASSERT_TRUE(f.loadJson(R"({"objects": [{"id": "n", "name": "Neighbour", "components": [
        {"type": "MeshRenderer", "model": "neighbour"}, {"type": "SkinnedMesh"},
        {"type": "Animator", "controller": "Neighbour"}]}]})"));
    f.step();
    GameObject* n = f.find("Neighbour");
    auto* animator = n->getComponent<Animator>();
    ASSERT_NE(animator->rig(), nullptr);
    EXPECT_EQ(animator->skinMatrices().size(), animator->rig()->skeleton.joints.size());
    EXPECT_EQ(n->getComponent<MeshRenderer>()->skin, n->getComponent<SkinnedMesh>());

    // One animator runs through the rows in order, so each row also tests the way out of the state
    // before it: LookAround is reached from Move and again from Idle. The last row keeps walking
    // and hunting set to show that Caught outranks both.
    const struct {
        float walkSpeed;
        bool hunting;
        bool caught;
        const char* state;
    } steps[] = {
        {0.0f, false, false, "Idle"},      {2.0f, false, false, "Move"}, {4.0f, true, false, "Move"},
        {0.0f, true, false, "LookAround"}, {0.0f, false, false, "Idle"}, {0.0f, true, false, "LookAround"},
        {2.0f, true, false, "Move"},       {0.0f, false, true, "Grab"},  {3.0f, true, true, "Grab"},
    };
    for (const auto& s : steps) {
        animator->setFloat("WalkSpeed", s.walkSpeed);
        animator->setBool("Hunting", s.hunting);
        animator->setBool("Caught", s.caught);
        // All three parameters are set before time moves, so no state is chosen from half a row.
        // The last two rows both stay in Grab, which gives it a full second to reach its end.
        f.stepSeconds(0.5);
        EXPECT_EQ(animator->currentStateName(), s.state)
            << "WalkSpeed " << s.walkSpeed << ", Hunting " << s.hunting << ", Caught " << s.caught;
    }
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f) << "the grab plays once and holds";
}

TEST(SkinnedMeshTest, AModelWithoutASkinIsLoggedAndDrawnRigid) {
    SceneFixture f;
    ASSERT_TRUE(f.loadJson(R"({"objects": [{"id": "c", "name": "Crate", "components": [
        {"type": "MeshRenderer", "model": "crate"}, {"type": "SkinnedMesh"},
        {"type": "Animator", "controller": "Neighbour"}]}]})"));
    f.step();
    EXPECT_TRUE(f.log().contains("SkinnedMesh on 'Crate': model 'crate': has no skin"));
    EXPECT_EQ(f.find("Crate")->getComponent<MeshRenderer>()->skin, nullptr);
    EXPECT_EQ(f.find("Crate")->getComponent<Animator>()->rig(), nullptr);
}

} // namespace
} // namespace sneak
