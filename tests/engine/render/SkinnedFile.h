#pragma once
// A small skinned glTF file built in code, for the skin reader's tests and the hostile-model ones.

#include "engine/render/GltfInclude.h"
#include "engine/render/GltfModelLoader.h"
#include "engine/render/GltfSkinReader.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace sneak::testing {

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

    /// The file as a .glb.
    std::vector<uint8_t> glb() {
        std::ostringstream out;
        tinygltf::TinyGLTF writer;
        writer.WriteGltfSceneToStream(&gltf, out, false, true);
        const std::string s = out.str();
        return {s.begin(), s.end()};
    }
    /// Writes the file as a .glb, loads it with the model loader and reads its skin.
    bool load(ModelData& model, SkinnedModel& skinned, std::string& error) {
        if (!GltfModelLoader::loadGlb(glb(), "figure", model, error)) return false;
        return GltfSkinReader::read(*model.gltf, model, skinned, error);
    }

    tinygltf::Model gltf;
};

} // namespace sneak::testing
