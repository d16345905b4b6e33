#include "engine/render/GltfInclude.h"
#include "engine/render/GltfModelLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "tests/support/SceneFixture.h"

#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace sneak {
namespace {

// A .glb of one triangle (glTF axes, counter-clockwise seen from +z) under a node moved by
// `translation`, with a red material; `badIndex` points an index past the vertices.
std::vector<uint8_t> triangleGlb(std::vector<double> translation, bool badIndex = false) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint16_t indices[4] = {0, 1, static_cast<uint16_t>(badIndex ? 7 : 2), 0};
    tinygltf::Buffer buffer;
    buffer.data.resize(sizeof(positions) + sizeof(indices));
    std::memcpy(buffer.data.data(), positions, sizeof(positions));
    std::memcpy(buffer.data.data() + sizeof(positions), indices, sizeof(indices));
    m.buffers.push_back(buffer);
    tinygltf::BufferView pv;
    pv.buffer = 0;
    pv.byteLength = sizeof(positions);
    tinygltf::BufferView iv;
    iv.buffer = 0;
    iv.byteOffset = sizeof(positions);
    iv.byteLength = 6;
    m.bufferViews = {pv, iv};
    tinygltf::Accessor pa;
    pa.bufferView = 0;
    pa.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    pa.type = TINYGLTF_TYPE_VEC3;
    pa.count = 3;
    pa.minValues = {0, 0, 0};
    pa.maxValues = {1, 1, 0};
    tinygltf::Accessor ia;
    ia.bufferView = 1;
    ia.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    ia.type = TINYGLTF_TYPE_SCALAR;
    ia.count = 3;
    m.accessors = {pa, ia};
    tinygltf::Material mat;
    mat.pbrMetallicRoughness.baseColorFactor = {1.0, 0.0, 0.0, 1.0};
    m.materials.push_back(mat);
    tinygltf::Primitive prim;
    prim.attributes["POSITION"] = 0;
    prim.indices = 1;
    prim.material = 0;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(prim);
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = 0;
    node.translation = std::move(translation);
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    m.defaultScene = 0;
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    EXPECT_TRUE(writer.WriteGltfSceneToStream(&m, out, false, true));
    std::string s = out.str();
    return {s.begin(), s.end()};
}

TEST(GltfModelLoaderTest, ReadsATriangleIntoTheEngineAxesWithItsNodeAndMaterial) {
    ModelData model;
    std::string error;
    ASSERT_TRUE(GltfModelLoader::loadGlb(triangleGlb({0, 2, 0}), "tri", model, error)) << error;
    ASSERT_EQ(model.primitives.size(), 1u);
    const ModelPrimitive& p = model.primitives[0];
    ASSERT_EQ(p.indices.size(), 3u);
    // The node lifts it 2 m; x is mirrored into the engine's left-handed world.
    EXPECT_EQ(model.boundsMin, Vec3(-1, 2, 0));
    EXPECT_EQ(model.boundsMax, Vec3(0, 3, 0));
    // The winding still points the face out along its normals (made from the faces here: the
    // file has none), which face the front (+z) as in the file.
    const Vec3 a = p.vertices[p.indices[0]].position, b = p.vertices[p.indices[1]].position,
               c = p.vertices[p.indices[2]].position;
    const Vec3 face = glm::cross(b - a, c - a);
    EXPECT_GT(face.z, 0.0f);
    EXPECT_GT(glm::dot(face, p.vertices[0].normal), 0.0f);
    ASSERT_GE(p.material, 0);
    EXPECT_EQ(model.materials[static_cast<size_t>(p.material)].baseColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(model.materials[static_cast<size_t>(p.material)].baseColorTexture, -1);
    EXPECT_EQ(model.triangleCount(), 1u);
    ASSERT_NE(model.gltf, nullptr);
}

TEST(GltfModelLoaderTest, BadFilesFailWithASentenceNamingTheModel) {
    ModelData model;
    std::string error;
    std::vector<uint8_t> good = triangleGlb({});
    struct Case {
        std::vector<uint8_t> bytes;
        const char* says;
    };
    std::vector<Case> cases = {
        {{}, "not a readable glTF binary"},
        {std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
         "not a readable glTF binary"},
        {triangleGlb({}, true), "points past"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(GltfModelLoader::loadGlb(c.bytes, "broken", model, error));
        EXPECT_NE(error.find("'broken'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_FALSE(GltfModelLoader::loadGlbFile("/nonexistent/x.glb", "x", model, error));
    EXPECT_NE(error.find("no model 'x'"), std::string::npos) << error;
}

// The one-triangle file with a coarser level: node 1 (the same mesh moved 5 m along +x, not in
// the scene) listed in node 0's MSFT_lod, `errors` in its extras (none when empty), `levelNode`
// the id it lists; its material cut out below alpha 0.3.
std::vector<uint8_t> leveledGlb(std::vector<double> errors, int levelNode = 1) {
    const std::vector<uint8_t> plain = triangleGlb({});
    tinygltf::Model m;
    tinygltf::TinyGLTF io;
    std::string err, warn;
    EXPECT_TRUE(io.LoadBinaryFromMemory(&m, &err, &warn, plain.data(), static_cast<unsigned>(plain.size()))) << err;
    tinygltf::Node coarse;
    coarse.mesh = 0;
    coarse.translation = {5, 0, 0};
    m.nodes.push_back(coarse);
    tinygltf::Value::Object lod;
    lod["ids"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(levelNode)});
    m.nodes[0].extensions["MSFT_lod"] = tinygltf::Value(lod);
    if (!errors.empty()) {
        tinygltf::Value::Array e;
        for (double x : errors) e.push_back(tinygltf::Value(x));
        tinygltf::Value::Object extras;
        extras["lodErrors"] = tinygltf::Value(e);
        m.nodes[0].extras = tinygltf::Value(extras);
    }
    m.materials[0].alphaMode = "MASK";
    m.materials[0].alphaCutoff = 0.3;
    std::ostringstream out;
    EXPECT_TRUE(io.WriteGltfSceneToStream(&m, out, false, true));
    std::string s = out.str();
    return {s.begin(), s.end()};
}

TEST(GltfModelLoaderTest, ReadsCoarserLevelsOfDetailWithTheirErrorsAndACutOutMaterial) {
    ModelData model;
    std::string error;
    ASSERT_TRUE(GltfModelLoader::loadGlb(leveledGlb({0.001, 0.02}), "leveled", model, error)) << error;
    ASSERT_EQ(model.levelCount(), 2u);
    EXPECT_FLOAT_EQ(model.levelError(0), 0.001f);
    EXPECT_FLOAT_EQ(model.levelError(1), 0.02f);
    ASSERT_EQ(model.level(1).size(), 1u);
    // The level's node moves it like any node (mirrored into the engine's x); the bounds, the
    // colliders' and the culling's, stay the finest level's.
    EXPECT_FLOAT_EQ(model.level(1)[0].vertices[1].position.x, -6.0f);
    EXPECT_FLOAT_EQ(model.boundsMin.x, -1.0f);
    EXPECT_FLOAT_EQ(model.materials[0].alphaCutoff, 0.3f);

    // Without errors nothing says when a level may stand in: it is not read.
    ASSERT_TRUE(GltfModelLoader::loadGlb(leveledGlb({}), "unrated", model, error)) << error;
    EXPECT_EQ(model.levelCount(), 1u);

    EXPECT_FALSE(GltfModelLoader::loadGlb(leveledGlb({0.001, 0.02}, 9), "dangling", model, error));
    EXPECT_NE(error.find("level node 9"), std::string::npos) << error;
}

// The one-triangle file with byte normals along +x and byte colours, `normalized` as stated.
std::vector<uint8_t> byteAttributesGlb(bool normalized) {
    const std::vector<uint8_t> plain = triangleGlb({});
    tinygltf::Model m;
    tinygltf::TinyGLTF io;
    std::string err, warn;
    EXPECT_TRUE(io.LoadBinaryFromMemory(&m, &err, &warn, plain.data(), static_cast<unsigned>(plain.size()))) << err;
    std::vector<unsigned char>& data = m.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    const size_t at = data.size();
    // Three normals (127, 0, 0) as signed bytes, then three colours (255, 0, 128), four bytes each.
    for (int i = 0; i < 3; ++i) data.insert(data.end(), {127, 0, 0, 0});
    for (int i = 0; i < 3; ++i) data.insert(data.end(), {255, 0, 128, 0});
    for (int k = 0; k < 2; ++k) {
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = at + static_cast<size_t>(k) * 12;
        v.byteLength = 12;
        v.byteStride = 4;
        m.bufferViews.push_back(v);
        tinygltf::Accessor a;
        a.bufferView = static_cast<int>(m.bufferViews.size()) - 1;
        a.componentType = k == 0 ? TINYGLTF_COMPONENT_TYPE_BYTE : TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
        a.type = TINYGLTF_TYPE_VEC3;
        a.count = 3;
        a.normalized = normalized;
        m.accessors.push_back(a);
        m.meshes[0].primitives[0].attributes[k == 0 ? "NORMAL" : "COLOR_0"] = static_cast<int>(m.accessors.size()) - 1;
    }
    std::ostringstream out;
    EXPECT_TRUE(io.WriteGltfSceneToStream(&m, out, false, true));
    std::string s = out.str();
    return {s.begin(), s.end()};
}

TEST(GltfModelLoaderTest, ReadsNormalizedByteNormalsAndColoursAndRefusesBareIntegers) {
    ModelData model;
    std::string error;
    ASSERT_TRUE(GltfModelLoader::loadGlb(byteAttributesGlb(true), "bytes", model, error)) << error;
    const ModelVertex& v = model.primitives[0].vertices[0];
    EXPECT_NEAR(v.normal.x, -1.0f, 1e-6f); // +x in the file, mirrored
    EXPECT_NEAR(v.color.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.color.z, 128.0f / 255.0f, 1e-6f);
    // Integers that do not say they are normalized have no meaning as normals here.
    EXPECT_FALSE(GltfModelLoader::loadGlb(byteAttributesGlb(false), "bytes", model, error));
    EXPECT_NE(error.find("layout the loader does not read"), std::string::npos) << error;
}

TEST(GltfModelLoaderTest, AMeshRendererBringsItsModelsBoundsHeadlessWithoutDecodingTextures) {
    testing::SceneFixture f;
    ASSERT_TRUE(f.loadJson(R"({"objects": [
        {"id": "a", "name": "Sofa", "transform": {"position": [10, 0, 0]},
         "components": [{"type": "MeshRenderer", "model": "sofa", "size": [2, 1, 1]}]}
    ]})"));
    f.step();
    const MeshRenderer* r = f.find("Sofa")->getComponent<MeshRenderer>();
    ASSERT_NE(r->model(), nullptr);
    EXPECT_GT(r->model()->triangleCount(), 100u);
    // Textures stay as the file holds them (JPEG/PNG bytes).
    for (const ModelTexture& t : r->model()->textures)
        EXPECT_TRUE(t.mimeType == "image/jpeg" || t.mimeType == "image/png");
    Vec3 lo, hi;
    r->localBounds(lo, hi);
    const Vec3 modelSize = r->model()->boundsSize();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(hi - lo, modelSize * Vec3(2, 1, 1), 1e-4f)));
    EXPECT_NEAR(lo.y, 0.0f, 1e-3f); // stands on its origin
    Vec3 centre;
    float radius;
    r->worldBounds(centre, radius);
    EXPECT_NEAR(centre.x, 10.0f + (lo.x + hi.x) * 0.5f, 1e-3f);
    EXPECT_NEAR(radius, glm::length(hi - lo) * 0.5f, 1e-3f);
}

// The fences' hedge (made by tools/assets/make_hedge.py) is drawn in every panel of every plot:
// cheap at each level, its body wound the way its normals point, its leaf fringe cut out by alpha
// and left out of the coarsest level (the one that casts the sun's shadow).
TEST(GltfModelLoaderTest, TheFencesHedgeIsCheapWoundOutwardAndFringedByCutOutLeaves) {
    testing::SceneFixture f;
    ASSERT_TRUE(f.loadJson(R"({"objects": [
        {"id": "h", "name": "Hedge", "components": [{"type": "MeshRenderer", "model": "hedge"}]}
    ]})"));
    f.step();
    const ModelData* model = f.find("Hedge")->getComponent<MeshRenderer>()->model();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->levelCount(), 3u);
    size_t previous = 1000;
    for (size_t k = 0; k < model->levelCount(); ++k) {
        size_t triangles = 0, fringe = 0;
        for (const ModelPrimitive& p : model->level(k)) {
            triangles += p.indices.size() / 3;
            const ModelMaterial& m = model->materials[static_cast<size_t>(p.material)];
            if (m.alphaCutoff > 0.0f) fringe += p.indices.size() / 3;
            // One-sided: each side of a fringe is its own face, lit as the hedge's surface there.
            EXPECT_FALSE(m.doubleSided) << "level " << k;
            // A fringe's two faces share the shoulder's normal, near their plane: only the body's
            // faces have a side their normals must agree with.
            for (size_t t = 0; m.alphaCutoff == 0.0f && t + 2 < p.indices.size(); t += 3) {
                const ModelVertex& a = p.vertices[p.indices[t]];
                const ModelVertex& b = p.vertices[p.indices[t + 1]];
                const ModelVertex& c = p.vertices[p.indices[t + 2]];
                const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
                EXPECT_GT(glm::dot(glm::normalize(face), glm::normalize(a.normal + b.normal + c.normal)), 0.5f)
                    << "level " << k << ", triangle " << t / 3;
            }
        }
        EXPECT_LT(triangles, previous) << "level " << k;
        EXPECT_LE(triangles, 100u) << "level " << k;
        EXPECT_EQ(fringe > 0, k + 1 < model->levelCount()) << "level " << k;
        previous = triangles;
    }
    // It fills the box the fence code scales it to, and does not stand far out of it.
    const Vec3 box{1.509f, 1.063f, 1.046f};
    EXPECT_NEAR(model->boundsMin.x, -0.5f * box.x, 1e-3f);
    EXPECT_NEAR(model->boundsMax.x, 0.5f * box.x, 1e-3f);
    EXPECT_NEAR(model->boundsMin.y, 0.0f, 1e-3f);
    EXPECT_LE(model->boundsMax.y, box.y + 0.02f);
    EXPECT_LE(model->boundsMax.z, 0.5f * box.z + 1e-3f);
}

TEST(GltfModelLoaderTest, AModelNameThatCouldLeaveTheFolderFailsTheLoad) {
    testing::SceneFixture f;
    LoadResult r = f.engine().loadSceneFromJson(R"({"objects": [{"id": "a", "name": "X", "components": [
        {"type": "MeshRenderer", "model": "../scenes/1"}]}]})",
                                                "Test", -1);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("field 'model'"), std::string::npos) << r.message();
}

TEST(GltfModelLoaderTest, AMissingModelFailsTheSceneLoadAndIsLoggedWhenMadeInCode) {
    testing::SceneFixture f;
    LoadResult r = f.engine().loadSceneFromJson(R"({"objects": [{"id": "a", "name": "X", "components": [
        {"type": "MeshRenderer", "model": "no_such_model"}]}]})",
                                                "Test", -1);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message().find("no model 'no_such_model'"), std::string::npos) << r.message();

    ASSERT_TRUE(f.loadJson(R"({"objects": []})"));
    GameObject& o = f.scene().createObject("Made");
    o.addComponent<MeshRenderer>().settings.model = "no_such_model";
    f.step();
    EXPECT_EQ(o.getComponent<MeshRenderer>()->model(), nullptr);
    EXPECT_TRUE(f.log().contains("no model 'no_such_model'"));
}

} // namespace
} // namespace sneak
