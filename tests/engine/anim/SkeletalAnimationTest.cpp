#include "engine/anim/Animator.h"
#include "engine/anim/SkeletalClip.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace sneak {
namespace {

JointChannel channel(int joint, ChannelPath path, KeyInterpolation interpolation, std::vector<float> times,
                     std::vector<Vec4> values) {
    return {joint, path, interpolation, std::move(times), std::move(values)};
}

Vec4 rotationKey(float yawDegrees) {
    const Quat q = angleAxis(yawDegrees, vec3::up);
    return {q.x, q.y, q.z, q.w};
}

/// Hips at the origin with a spine one unit up; vertices bound at their bind positions.
Skeleton twoJoints() {
    Skeleton s;
    s.joints.push_back({"Hips", -1, Mat4(1.0f), {}});
    Joint spine{"Spine", 0, glm::translate(Mat4(1.0f), Vec3(0, -1, 0)), {}};
    spine.rest.translation = {0, 1, 0};
    s.joints.push_back(spine);
    return s;
}

Vec3 skinned(const Mat4& m, Vec3 p) { return Vec3(m * Vec4(p, 1.0f)); }

void expectNear(Vec3 a, Vec3 b, const std::string& what) {
    EXPECT_NEAR(glm::length(a - b), 0.0f, 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ")";
}

TEST(SkeletalClipTest, KnownClipAtKnownTimesGivesKnownSkinMatrices) {
    const Skeleton skeleton = twoJoints();
    SkeletalClip clip;
    clip.name = "Turn";
    clip.length = 1.0f;
    clip.channels = {
        channel(0, ChannelPath::Rotation, KeyInterpolation::Linear, {0, 1}, {rotationKey(0), rotationKey(90)}),
        channel(1, ChannelPath::Translation, KeyInterpolation::Step, {0, 0.5f}, {{0, 1, 0, 0}, {0, 2, 0, 0}}),
        channel(1, ChannelPath::Scale, KeyInterpolation::Linear, {0, 1}, {{1, 1, 1, 0}, {3, 1, 1, 0}}),
    };
    std::string error;
    ASSERT_TRUE(clip.check(skeleton, error)) << error;

    // A vertex bound to the spine one unit in front of it, (0, 1, 1) in model space.
    const struct {
        float time;
        Vec3 expected;
    } cases[] = {
        {0.0f, {0, 1, 1}},                  // bind pose: the skin matrix is the identity
        {0.25f, {0.382683f, 1, 0.923880f}}, // hips 22.5° (linear), spine still at its first step key
        {0.5f, {0.707107f, 2, 0.707107f}},  // 45°, spine stepped up to 2 at once
        {1.0f, {1, 2, 0}},                  // 90°, spine scaled 3× along x, which is not on the vertex
        {2.0f, {1, 2, 0}},                  // past the last key the end keys hold
    };
    std::vector<Mat4> globals, skin;
    for (const auto& c : cases) {
        Pose pose;
        skeleton.restPose(pose);
        clip.sample(c.time, pose);
        skeleton.skinMatrices(pose, globals, skin);
        expectNear(skinned(skin[1], {0, 1, 1}), c.expected, "t=" + std::to_string(c.time));
    }
    // The spine's scale at the end stretches its own x axis, seen by a vertex beside it.
    Pose end;
    skeleton.restPose(end);
    clip.sample(1.0f, end);
    skeleton.skinMatrices(end, globals, skin);
    expectNear(skinned(skin[1], {1, 1, 0}), {0, 2, -3}, "scaled spine");
}

TEST(SkeletalClipTest, SkeletonsAndClipsAreCheckedWithASentence) {
    std::string error;
    Skeleton big;
    for (size_t i = 0; i <= Skeleton::kMaxJoints; ++i)
        big.joints.push_back({"J" + std::to_string(i), int(i) - 1, Mat4(1), {}});
    EXPECT_FALSE(big.check(error));
    EXPECT_EQ(error, "the skeleton has 65 joints; at most 64 are supported");
    big.joints.pop_back();
    EXPECT_TRUE(big.check(error)) << error;

    const struct {
        const char* what;
        size_t joint;
        int parent;
        const char* expected;
    } parents[] = {
        {"a parent after it", 0, 1, "joint 'Hips' has a parent that does not come before it"},
        {"its own parent", 1, 1, "joint 'Spine' has a parent that does not come before it"},
        {"a root that names itself", 0, 0, "joint 'Hips' has a parent that does not come before it"},
    };
    for (const auto& p : parents) {
        Skeleton bad = twoJoints();
        bad.joints[p.joint].parent = p.parent;
        EXPECT_FALSE(bad.check(error)) << p.what;
        EXPECT_EQ(error, p.expected) << p.what;
    }

    const Skeleton skeleton = twoJoints();
    const struct {
        JointChannel channel;
        const char* expected;
    } cases[] = {
        {channel(2, ChannelPath::Rotation, KeyInterpolation::Linear, {0}, {rotationKey(0)}),
         "channel 1 (rotation): animates a node"},
        {channel(0, ChannelPath::Scale, KeyInterpolation::Linear, {0, 1}, {{1, 1, 1, 0}}), "2 key times but 1 values"},
        {channel(0, ChannelPath::Translation, KeyInterpolation::Step, {1, 1}, {{}, {}}), "key times must increase"},
    };
    for (const auto& c : cases) {
        SkeletalClip clip;
        clip.name = "Bad";
        clip.channels = {c.channel};
        EXPECT_FALSE(clip.check(skeleton, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST(SkeletalClipTest, ABlendLeansTowardsTheFirstPoseBelowHalfWeight) {
    // Walk: the spine upright and unscaled; run: turned 90 degrees, one unit forward, twice as wide.
    Pose walk(1), run(1);
    run[0].rotation = angleAxis(90.0f, vec3::up);
    run[0].translation = {0, 0, 1};
    run[0].scale = {2, 1, 1};
    const struct {
        float weight;
        float yawDegrees, forward, width;
    } cases[] = {
        {0.0f, 0, 0, 1},
        {0.25f, 22.5f, 0.25f, 1.25f}, // a quarter of the way from walk to run
        {0.75f, 67.5f, 0.75f, 1.75f},
        {1.0f, 90, 1, 2},
    };
    for (const auto& c : cases) {
        Pose out;
        blendPoses(walk, run, c.weight, out);
        ASSERT_EQ(out.size(), 1u);
        const float yaw = glm::degrees(2.0f * std::atan2(out[0].rotation.y, out[0].rotation.w));
        // nlerp is not slerp: at a quarter it turns 21.6 degrees, not 22.5.
        EXPECT_NEAR(yaw, c.yawDegrees, 1.5f) << "weight " << c.weight;
        EXPECT_NEAR(out[0].translation.z, c.forward, 1e-5f) << "weight " << c.weight;
        EXPECT_NEAR(out[0].scale.x, c.width, 1e-5f) << "weight " << c.weight;
    }
}

/// A figure whose clips hold the spine's x translation at a known value, so the pose read back
/// tells which clips played and with what weight, and a "Stride" clip whose spine z goes from 0 to
/// 1 over its length, which tells the phase.
class FigureAnimatorTest : public ::testing::Test {
protected:
    FigureAnimatorTest() {
        fx.frameTime = 0.125f;
        fx.loadJson(R"({"objects": [{"name": "Figure", "components": [{"type": "Animator", "controller": {
            "parameters": [{"name": "WalkSpeed", "type": "float"}, {"name": "Grab", "type": "bool"}],
            "states": [{"name": "Idle", "modelClip": "Idle"},
                       {"name": "Move", "modelBlend": {"parameter": "WalkSpeed", "matchSpeed": true,
                        "clips": [{"clip": "Walk", "at": 2}, {"clip": "Run", "at": 4}]}},
                       {"name": "Grab", "modelClip": "Grab", "loop": false}],
            "transitions": [{"from": "Idle", "to": "Move", "when": "WalkSpeed > 0.1", "blend": 0.5},
                            {"from": "Move", "to": "Idle", "when": "WalkSpeed < 0.1", "blend": 0.25},
                            {"from": "*", "to": "Grab", "when": "Grab", "blend": 0}]}}]}]})");
        animator = fx.find("Figure")->getComponent<Animator>();
        auto rig = std::make_shared<Rig>();
        rig->skeleton = twoJoints();
        const auto hold = [](const char* name, float length, float x) {
            SkeletalClip c;
            c.name = name;
            c.length = length;
            c.channels = {channel(1, ChannelPath::Translation, KeyInterpolation::Linear, {0, length},
                                  {{x, 1, 0, 0}, {x, 1, length == 0 ? 0 : 1, 0}})};
            return c;
        };
        rig->clips = {hold("Idle", 2, 0), hold("Walk", 1, 1), hold("Run", 0.5f, 3), hold("Grab", 1, 5)};
        // The root's own clip tries to carry the figure forward: root motion is off.
        rig->clips[1].channels.push_back(
            channel(0, ChannelPath::Translation, KeyInterpolation::Linear, {0, 1}, {{0, 0, 0, 0}, {0.5f, 0.1f, 2, 0}}));
        animator->setRig(rig);
    }
    Vec3 spine() const { return animator->jointPose()[1].translation; }

    testing::SceneFixture fx;
    Animator* animator = nullptr;
};

TEST_F(FigureAnimatorTest, TransitionsCrossFadeThePoseOverTheirBlendTime) {
    fx.step();
    EXPECT_FLOAT_EQ(spine().x, 0.0f);
    animator->setFloat("WalkSpeed", 2.0f);
    // Idle (x 0) to Walk (x 1) over 0.5 s: the weight is the time since the transition over 0.5.
    for (float expected : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
        fx.step();
        EXPECT_NEAR(spine().x, expected, 1e-5f);
    }
    // Back to Idle over 0.25 s, from the pose seen when the transition started.
    animator->setFloat("WalkSpeed", 0.0f);
    fx.step();
    EXPECT_NEAR(spine().x, 0.5f, 1e-5f);
    fx.step();
    EXPECT_NEAR(spine().x, 0.0f, 1e-5f);
}

TEST_F(FigureAnimatorTest, WalkAndRunBlendByWalkSpeedInStep) {
    const struct {
        float walkSpeed;
        float x;
    } cases[] = {{1.0f, 1.0f}, {2.0f, 1.0f}, {2.5f, 1.5f}, {3.0f, 2.0f}, {4.0f, 3.0f}, {6.0f, 3.0f}};
    for (const auto& c : cases) {
        animator->setFloat("WalkSpeed", c.walkSpeed);
        fx.step(8);
        EXPECT_NEAR(spine().x, c.x, 1e-5f) << "WalkSpeed " << c.walkSpeed;
    }
}

TEST_F(FigureAnimatorTest, PlaybackRateFollowsWalkSpeedSoFeetKeepTheirPace) {
    // Walk lasts 1 s at pace 2, Run 0.5 s at pace 4: the phase moves by pace / (at × length).
    const struct {
        float walkSpeed;
        float phasePerSecond;
    } cases[] = {{2.0f, 1.0f}, {1.0f, 0.5f}, {4.0f, 2.0f}, {3.0f, 3.0f / (3.0f * 0.75f)}};
    for (const auto& c : cases) {
        animator->setFloat("WalkSpeed", c.walkSpeed);
        fx.step(4);
        ASSERT_TRUE(animator->isInState("Move"));
        const float before = animator->normalizedTime();
        fx.step(2);
        EXPECT_NEAR(animator->normalizedTime() - before, c.phasePerSecond * 0.25f, 1e-4f) << c.walkSpeed;
    }
    // The looping clip wraps: the stride's z is the phase's fraction.
    const float lap = animator->normalizedTime() - std::floor(animator->normalizedTime());
    EXPECT_GT(animator->normalizedTime(), 1.0f);
    EXPECT_NEAR(spine().z, lap, 1e-4f);
}

TEST_F(FigureAnimatorTest, RootMotionIsOffAndAOneShotClipHoldsItsEnd) {
    animator->setFloat("WalkSpeed", 2.0f);
    fx.step(7);
    const Vec3 root = animator->jointPose()[0].translation;
    EXPECT_FLOAT_EQ(root.x, 0.0f);
    EXPECT_FLOAT_EQ(root.z, 0.0f);
    EXPECT_GT(root.y, 0.0f) << "the root still bobs";

    animator->setBool("Grab", true);
    fx.step(12);
    EXPECT_TRUE(animator->isInState("Grab"));
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
    EXPECT_NEAR(spine().z, 1.0f, 1e-5f);
    EXPECT_EQ(animator->skinMatrices().size(), 2u);
    expectNear(skinned(animator->skinMatrices()[1], {0, 1, 0}), {5, 1, 1}, "skinned by the held pose");
}

TEST_F(FigureAnimatorTest, AClipTheModelLacksWarnsAndHoldsTheRestPose) {
    auto rig = std::make_shared<Rig>(*animator->rig());
    rig->clips.erase(rig->clips.begin() + 1);
    animator->setRig(rig);
    EXPECT_TRUE(fx.log().contains("state 'Move' plays clip 'Walk', which the model does not have"));
    animator->setFloat("WalkSpeed", 2.0f);
    fx.step(8);
    EXPECT_FLOAT_EQ(spine().x, 0.0f);
}

} // namespace
} // namespace sneak
