// The shipped neighbour (data/models/neighbour.glb, made by tools/assets/import_figure.py): his skin
// keeps limbs apart, his clips keep his feet on the floor and in step with his pace, and they move
// his limbs the right way in the engine's axes (+z forward, +y up), which his controller and the
// player's eye rely on.

#include "engine/render/GltfModelLoader.h"
#include "engine/render/GltfSkinReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace sneak {
namespace {

class NeighbourFigureTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(GltfModelLoader::loadGlbFile(std::string(SNEAK_DATA_DIR) + "/models/neighbour.glb", "neighbour",
                                                 model, error))
            << error;
        ASSERT_TRUE(GltfSkinReader::read(*model.gltf, model, skinned, error)) << error;
        rig = skinned.rig.get();
    }

    int joint(const char* name) const {
        const int j = rig->skeleton.findJoint(name);
        EXPECT_GE(j, 0) << name;
        return std::max(j, 0);
    }
    const SkeletalClip& clip(const char* name) const {
        const int c = rig->findClip(name);
        EXPECT_GE(c, 0) << name;
        return rig->clips[static_cast<size_t>(std::max(c, 0))];
    }
    /// The model-space matrix of joint `name` at `time` of `clipName`.
    Mat4 frame(const char* clipName, float time, const char* name) const {
        Pose pose;
        rig->skeleton.restPose(pose);
        clip(clipName).sample(time, pose);
        std::vector<Mat4> globals, skin;
        rig->skeleton.skinMatrices(pose, globals, skin);
        return globals[static_cast<size_t>(joint(name))];
    }
    /// Where `name` stands at `time` of `clipName` (model space, metres).
    Vec3 at(const char* clipName, float time, const char* name) const { return Vec3(frame(clipName, time, name)[3]); }
    Vec3 rest(const char* name) const {
        Pose pose;
        rig->skeleton.restPose(pose);
        std::vector<Mat4> globals, skin;
        rig->skeleton.skinMatrices(pose, globals, skin);
        return Vec3(globals[static_cast<size_t>(joint(name))][3]);
    }

    ModelData model;
    SkinnedModel skinned;
    const Rig* rig = nullptr;
};

TEST_F(NeighbourFigureTest, EveryVertexHasWeightsSummingToOneAndLimbsKeepToThemselves) {
    const auto side = [&](const std::string& base, char s) { return joint((base + "." + s).c_str()); };
    size_t handVertices = 0;
    for (const PrimitiveSkin& ps : skinned.primitives) {
        for (size_t v = 0; v < ps.weights.size(); ++v) {
            const Vec4 w = ps.weights[v];
            const glm::u8vec4 j = ps.joints[v];
            ASSERT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 0.01f) << "vertex " << v;
            const auto weightOf = [&](int joint) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k)
                    if (j[k] == joint) sum += w[k];
                return sum;
            };
            int main = j.x;
            for (int k = 1; k < 4; ++k)
                if (w[k] > weightOf(main)) main = j[k];
            for (char s : {'L', 'R'}) {
                const char o = s == 'L' ? 'R' : 'L';
                // A hand is moved by its own arm only: never by a leg.
                if (main == side("Hand", s) || main == side("LowerArm", s)) {
                    handVertices += main == side("Hand", s);
                    for (const char* leg : {"Thigh", "Shin", "Foot"}) {
                        for (char any : {'L', 'R'}) {
                            EXPECT_EQ(weightOf(side(leg, any)), 0.0f) << "vertex " << v;
                        }
                    }
                }
                // A leg is not weighted to the other leg.
                for (const char* leg : {"Thigh", "Shin", "Foot", "Toe"}) {
                    if (main != side(leg, s)) continue;
                    for (const char* other : {"Thigh", "Shin", "Foot", "Toe"}) {
                        EXPECT_EQ(weightOf(side(other, o)), 0.0f) << "vertex " << v << " of " << leg << "." << s;
                    }
                }
            }
            // The body is not weighted to the arms, so a swinging arm does not drag the vest.
            if (main != joint("Spine") && main != joint("Hips")) continue;
            for (const char* arm : {"UpperArm", "LowerArm", "Hand"}) {
                for (char any : {'L', 'R'}) {
                    EXPECT_EQ(weightOf(side(arm, any)), 0.0f) << "vertex " << v;
                }
            }
        }
    }
    EXPECT_GT(handVertices, 50u) << "both hands are skinned to their hand joints";
}

TEST_F(NeighbourFigureTest, FeetStayOnTheFloorAndPlantedFeetKeepPaceWithHim) {
    const float floor = std::min(rest("Toe.L").y, rest("Toe.R").y);
    const float ankle = rest("Foot.L").y;
    // Clips he plays standing: both feet stay where they stand.
    for (const char* standing : {"Idle", "LookAround", "Suspicious", "Grab"}) {
        const float length = clip(standing).length;
        for (int k = 0; k <= 40; ++k)
            for (const char* foot : {"Foot.L", "Foot.R", "Toe.L", "Toe.R"})
                EXPECT_LT(glm::length(at(standing, length * k / 40, foot) - rest(foot)), 0.01f)
                    << standing << " at " << length * k / 40 << " s moves " << foot;
    }
    // Walk and run: nothing sinks through the floor; in the walk a foot is always down.
    for (const char* gait : {"Walk", "Run"}) {
        const float length = clip(gait).length;
        for (int k = 0; k <= 60; ++k) {
            const float t = length * k / 60;
            for (const char* part : {"Foot.L", "Foot.R", "Toe.L", "Toe.R"})
                EXPECT_GT(at(gait, t, part).y, floor - 0.02f) << gait << " at " << t << " s: " << part;
            if (std::string(gait) == "Walk") {
                EXPECT_LT(std::min(at(gait, t, "Foot.L").y, at(gait, t, "Foot.R").y), ankle + 0.015f)
                    << "at " << t << " s both feet are off the floor";
            }
        }
    }
    // At mid-stance the planted foot moves back under the body at the pace the clip is made for
    // (the Animator plays Walk at 2 m/s and Run at 4 m/s at the clip's own rate).
    const struct {
        const char* clip;
        float phase;
        float pace;
    } stances[] = {{"Walk", 0.25f, 2.0f}, {"Run", 0.17f, 4.0f}};
    for (const auto& s : stances) {
        const float length = clip(s.clip).length;
        const float t = s.phase * length, dt = 0.01f * length;
        const float footSpeed = (at(s.clip, t - dt, "Foot.L").z - at(s.clip, t + dt, "Foot.L").z) / (2 * dt);
        EXPECT_NEAR(footSpeed / s.pace, 1.0f, 0.15f)
            << s.clip << ": the planted foot moves back at " << footSpeed << " m/s";
        EXPECT_NEAR(at(s.clip, t, "Foot.L").y, ankle, 0.015f) << s.clip << ": the foot is planted then";
    }
}

TEST_F(NeighbourFigureTest, LimbsMoveTheRightWayAndTheIdleBreathes) {
    for (const char* name : {"Idle", "Walk", "Run", "LookAround", "Suspicious", "Grab"})
        EXPECT_GE(rig->findClip(name), 0);
    // Walk: the left foot leads at the start of the cycle, the right one half a cycle later.
    const float walk = clip("Walk").length;
    EXPECT_GT(at("Walk", 0.0f, "Foot.L").z, at("Walk", 0.0f, "Foot.R").z + 0.3f);
    EXPECT_LT(at("Walk", walk / 2, "Foot.L").z, at("Walk", walk / 2, "Foot.R").z - 0.3f);
    // Idle: hands hang below the shoulders; the grab ends with both reaching out in front.
    for (const char* s : {"L", "R"}) {
        const std::string hand = std::string("Hand.") + s, shoulder = std::string("UpperArm.") + s;
        EXPECT_LT(at("Idle", 0.0f, hand.c_str()).y, at("Idle", 0.0f, shoulder.c_str()).y - 0.4f) << hand;
        EXPECT_GT(at("Grab", 0.7f, hand.c_str()).z, at("Grab", 0.7f, shoulder.c_str()).z + 0.4f) << hand;
    }
    // The idle is not frozen: the head and the chest move between its keys.
    EXPECT_GT(glm::length(at("Idle", 1.0f, "Head") - at("Idle", 3.0f, "Head")), 0.01f);
    EXPECT_GT(glm::length(at("Idle", 1.0f, "UpperArm.L") - at("Idle", 3.0f, "UpperArm.L")), 0.003f);
    // Looking around turns the head well to each side; the suspicious look turns it to one.
    const auto headTurn = [&](const char* c, float t) {
        const Vec3 f = glm::normalize(Vec3(frame(c, t, "Head")[2]));
        return glm::degrees(std::atan2(f.x, f.z));
    };
    EXPECT_GT(std::abs(headTurn("LookAround", 1.0f)), 40.0f);
    EXPECT_GT(std::abs(headTurn("LookAround", 2.5f)), 40.0f);
    EXPECT_LT(headTurn("LookAround", 1.0f) * headTurn("LookAround", 2.5f), 0.0f) << "to both sides";
    EXPECT_GT(std::abs(headTurn("Suspicious", 0.6f)), 25.0f);
    EXPECT_LT(std::abs(headTurn("Suspicious", clip("Suspicious").length)), 3.0f) << "and back";
    // A man's height, standing on his pivot, his left hand on the left (−x in the engine's axes).
    EXPECT_NEAR(rest("Head").y, 1.62f, 0.1f);
    EXPECT_LT(at("Idle", 0.0f, "Hand.L").x, -0.1f);
    EXPECT_GT(at("Idle", 0.0f, "Hand.R").x, 0.1f);
}

} // namespace
} // namespace sneak
