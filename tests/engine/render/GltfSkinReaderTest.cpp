/*
 * Loads a small two-joint figure through SkinnedFile and checks the skeleton, vertex weights and
 * clip that come out, then spoils the same figure in several ways and checks the error text. The
 * first test follows one vertex from its bind position through a sampled pose to its skinned
 * position, which ties joint order, mirroring and animation together. The second edits the glTF
 * structure before loading, so each case differs from a good file by one mistake.
 */
#include "engine/render/GltfInclude.h"
#include "engine/render/GltfModelLoader.h"
#include "engine/render/GltfSkinReader.h"
#include "tests/engine/render/SkinnedFile.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sneak {
namespace {

using testing::SkinnedFile;

TEST(GltfSkinReaderTest, ReadsJointsParentFirstWeightsAndClipsInTheEngineAxes) {
    SkinnedFile file;
    ModelData model;
    SkinnedModel skinned;
    std::string error;
    ASSERT_TRUE(file.load(model, skinned, error)) << error;
    const Skeleton& skeleton = skinned.rig->skeleton;
    ASSERT_EQ(skeleton.joints.size(), 2u);
    EXPECT_EQ(skeleton.joints[0].name, "Hips");
    EXPECT_EQ(skeleton.joints[1].name, "Spine");
    // A parent's index is below its child's, so one forward pass over the joints finds each
    // parent's matrix ready.
    EXPECT_EQ(skeleton.joints[1].parent, 0);
    // The skin listed Spine first: vertex joint indices follow the new order.
    ASSERT_EQ(skinned.primitives.size(), 1u);
    // Reordering swaps the slots: skin slot 1 becomes joint 0 and slot 0 becomes joint 1. Vertex 2
    // uses both, so its indices read 1, 0 with half the weight each.
    const PrimitiveSkin& ps = skinned.primitives[0];
    EXPECT_EQ(ps.joints[0].x, 0) << "skin slot 1, the hips";
    EXPECT_EQ(ps.joints[1].x, 1) << "skin slot 0, the spine";
    EXPECT_EQ(ps.joints[2].x, 1);
    EXPECT_EQ(ps.joints[2].y, 0);
    EXPECT_EQ(ps.weights[2], Vec4(0.5f, 0.5f, 0, 0));

    ASSERT_EQ(skinned.rig->clips.size(), 1u);
    const SkeletalClip& turn = skinned.rig->clips[0];
    EXPECT_EQ(turn.name, "Turn");
    EXPECT_FLOAT_EQ(turn.length, 1.0f);
    Pose pose;
    // The pose gets its rest values first, then the clip is sampled into it at 1 s, the clip's
    // very end.
    skeleton.restPose(pose);
    turn.sample(1.0f, pose);
    std::vector<Mat4> globals, skin;
    skeleton.skinMatrices(pose, globals, skin);
    // glTF's (1, 1, 0) on the spine turns to (0, 1, -1) about +y; the engine holds both mirrored
    // in x: its vertex is at (-1, 1, 0) and must land on (0, 1, -1).
    const Vec3 bind = model.primitives[0].vertices[1].position;
    EXPECT_NEAR(glm::length(bind - Vec3(-1, 1, 0)), 0.0f, 1e-5f);
    // The fourth component 1 makes the matrix's translation apply. Only the spine's matrix is
    // used, as vertex 1 belongs to joint 1.
    const Vec3 moved = Vec3(skin[1] * Vec4(bind, 1.0f));
    EXPECT_NEAR(glm::length(moved - Vec3(0, 1, -1)), 0.0f, 1e-5f) << moved.x << " " << moved.y << " " << moved.z;
}

TEST(GltfSkinReaderTest, MistakesAreSentencesNamingTheModel) {
    const struct {
        const char* expected;
        void (*spoil)(SkinnedFile&);
    } cases[] = {
        {"model 'figure': has no skin", [](SkinnedFile& f) { f.gltf.skins.clear(); }},
        {"model 'figure': the skin has 65 joints; at most 64 are supported",
         [](SkinnedFile& f) { f.gltf.skins[0].joints.assign(65, 0); }},
        {"model 'figure': primitive 1 has no JOINTS_0 and WEIGHTS_0",
         [](SkinnedFile& f) { f.gltf.meshes[0].primitives[0].attributes.erase("WEIGHTS_0"); }},
        {"the skinned mesh's node 'Body' or one above it has a transform of its own",
         [](SkinnedFile& f) {
             // Node 2 is the one the message calls 'Body'; moving it by one unit is enough for the
             // load to be refused.
             f.gltf.nodes[2].translation = {0, 0, 1};
         }},
        {"model 'figure': clip 'Turn': 2 key times but 1 values",
         [](SkinnedFile& f) {
             // One quaternion for two key times, hence the counts 2 and 1 in the message.
             f.gltf.animations[0].samplers[0].output = f.add({0, 0, 0, 1}, TINYGLTF_TYPE_VEC4);
         }},
    };
    // Each case builds a new file, so one case's damage cannot cause the next one's error.
    for (const auto& c : cases) {
        SkinnedFile file;
        c.spoil(file);
        ModelData model;
        SkinnedModel skinned;
        std::string error;
        EXPECT_FALSE(file.load(model, skinned, error)) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

} // namespace
} // namespace sneak
