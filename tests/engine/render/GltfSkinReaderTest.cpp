#include "engine/render/GltfInclude.h"
#include "engine/render/GltfModelLoader.h"
#include "engine/render/GltfSkinReader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace sneak {
namespace {

/// A skinned triangle in glTF's own axes: joints Hips (the origin) and Spine (one unit up),
/// listed child first in the skin, each vertex on one joint, and a clip turning the hips.
class SkinnedFile {
public:
    SkinnedFile() {
        gltf.buffers.emplace_back();
        tinygltf::Node hips, spine, mesh;
        hips.name = "Hips";
        hips.children = {1};
        spine.name = "Spine";
        spine.translation = {0, 1, 0};
        mesh.name = "Body";
        mesh.mesh = 0;
        mesh.skin = 0;
        gltf.nodes = {hips, spine, mesh};
        gltf.scenes.push_back({});
        gltf.scenes[0].nodes = {0, 2};
        gltf.defaultScene = 0;

        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.attributes["POSITION"] = add({0, 0, 0, 1, 1, 0, 0, 1, 1}, TINYGLTF_TYPE_VEC3);
        p.attributes["JOINTS_0"] = add({1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, TINYGLTF_TYPE_VEC4);
        p.attributes["WEIGHTS_0"] = add({1, 0, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0}, TINYGLTF_TYPE_VEC4);
        gltf.meshes.emplace_back();
        gltf.meshes[0].primitives.push_back(p);

        tinygltf::Skin skin;
        skin.joints = {1, 0};
        // Spine's inverse bind moves down one unit; the hips' is the identity.
        skin.inverseBindMatrices =
            add({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                TINYGLTF_TYPE_MAT4);
        gltf.skins.push_back(skin);

        tinygltf::Animation turn;
        turn.name = "Turn";
        tinygltf::AnimationSampler s;
        s.input = add({0, 1}, TINYGLTF_TYPE_SCALAR);
        const float h = 0.70710678f;
        s.output = add({0, 0, 0, 1, 0, h, 0, h}, TINYGLTF_TYPE_VEC4); // to +90° about +y
        s.interpolation = "LINEAR";
        turn.samplers.push_back(s);
        tinygltf::AnimationChannel c;
        c.sampler = 0;
        c.target_node = 0;
        c.target_path = "rotation";
        turn.channels.push_back(c);
        gltf.animations.push_back(turn);
    }

    int add(const std::vector<float>& values, int type) {
        std::vector<unsigned char>& data = gltf.buffers[0].data;
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = data.size();
        view.byteLength = values.size() * sizeof(float);
        data.resize(data.size() + view.byteLength);
        std::memcpy(data.data() + view.byteOffset, values.data(), view.byteLength);
        gltf.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(gltf.bufferViews.size()) - 1;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = values.size() / static_cast<size_t>(tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type)));
        gltf.accessors.push_back(a);
        return static_cast<int>(gltf.accessors.size()) - 1;
    }

    /// Writes the file as a .glb, loads it with the model loader and reads its skin.
    bool load(ModelData& model, SkinnedModel& skinned, std::string& error) {
        std::ostringstream out;
        tinygltf::TinyGLTF writer;
        writer.WriteGltfSceneToStream(&gltf, out, false, true);
        const std::string s = out.str();
        if (!GltfModelLoader::loadGlb(std::vector<uint8_t>(s.begin(), s.end()), "figure", model, error)) return false;
        return GltfSkinReader::read(*model.gltf, model, skinned, error);
    }

    tinygltf::Model gltf;
};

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
    EXPECT_EQ(skeleton.joints[1].parent, 0);
    // The skin listed Spine first: vertex joint indices follow the new order.
    ASSERT_EQ(skinned.primitives.size(), 1u);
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
    skeleton.restPose(pose);
    turn.sample(1.0f, pose);
    std::vector<Mat4> globals, skin;
    skeleton.skinMatrices(pose, globals, skin);
    // glTF's (1, 1, 0) on the spine turns to (0, 1, -1) about +y; the engine holds both mirrored
    // in x: its vertex is at (-1, 1, 0) and must land on (0, 1, -1).
    const Vec3 bind = model.primitives[0].vertices[1].position;
    EXPECT_NEAR(glm::length(bind - Vec3(-1, 1, 0)), 0.0f, 1e-5f);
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
             f.gltf.nodes[2].translation = {0, 0, 1};
         }},
        {"model 'figure': clip 'Turn': 2 key times but 1 values",
         [](SkinnedFile& f) {
             f.gltf.animations[0].samplers[0].output = f.add({0, 0, 0, 1}, TINYGLTF_TYPE_VEC4);
         }},
    };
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
