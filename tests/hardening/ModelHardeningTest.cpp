// Hostile model files: counts that would wrap, node graphs that loop or fan out, JSON nested to
// overflow the stack, pictures that would decode to gigabytes, skins whose matrices are not
// matrices, and buffers named outside the model's folder. Each is refused at once with a
// sentence naming the model; a well-formed file still loads.

#include "engine/render/GltfModelLoader.h"
#include "engine/render/GltfSkinReader.h"
#include "tests/engine/render/SkinnedFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sneak {
namespace {

namespace fs = std::filesystem;
using testing::SkinnedFile;

// Appends the low byte first whatever the machine's own order, as GLB fields require: 2 becomes 02
// 00 00 00.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// A .glb holding `json` (and `bin`, when not empty) as its chunks.
std::vector<uint8_t> glbOf(std::string json, const std::vector<uint8_t>& bin = {}) {
    while (json.size() % 4) json += ' ';
    // Layout: a 12-byte file header, then per chunk an 8-byte header and its data. Chunks are
    // padded to four bytes, JSON with spaces so it still parses, and the stated chunk lengths
    // include the padding.
    std::vector<uint8_t> out;
    put32(out, 0x46546c67);
    put32(out, 2);
    put32(out, 0); // the length, set below
    put32(out, static_cast<uint32_t>(json.size()));
    put32(out, 0x4e4f534a);
    out.insert(out.end(), json.begin(), json.end());
    if (!bin.empty()) {
        std::vector<uint8_t> padded = bin;
        while (padded.size() % 4) padded.push_back(0);
        put32(out, static_cast<uint32_t>(padded.size()));
        put32(out, 0x004e4942);
        out.insert(out.end(), padded.begin(), padded.end());
    }
    // The total is known only once both chunks are in, so it is patched over the placeholder at
    // offset 8, low byte first as in put32.
    const uint32_t length = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[8 + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    return out;
}

/// The JSON chunk of a .glb written by tinygltf, and its binary chunk.
std::pair<std::string, std::vector<uint8_t>> chunksOf(const std::vector<uint8_t>& glb) {
    // The casts come before the shifts, so a top byte of 0x80 or more does not shift into the sign
    // bit of an int.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(glb[at]) | static_cast<uint32_t>(glb[at + 1]) << 8 |
               static_cast<uint32_t>(glb[at + 2]) << 16 | static_cast<uint32_t>(glb[at + 3]) << 24;
    };
    // Expects a well-formed file whose first chunk is the JSON. Its length is at 12 and its text
    // at 20; the binary chunk's length then lies at 20 + jsonLength and its data at 28 +
    // jsonLength.
    const uint32_t jsonLength = u32(12);
    std::string json(glb.begin() + 20, glb.begin() + 20 + jsonLength);
    std::vector<uint8_t> bin;
    // Without a binary chunk the file ends by here, and bin stays empty, which glbOf takes as no
    // chunk to write.
    if (glb.size() > 28 + jsonLength)
        bin.assign(glb.begin() + 28 + jsonLength, glb.begin() + 28 + jsonLength + u32(20 + jsonLength));
    return {json, bin};
}

/// A PNG that is only its signature and a header stating `width` x `height`.
std::vector<uint8_t> pngHeader(uint32_t width, uint32_t height) {
    // The 13 is the length of the header's data: four bytes of width, four of height and five more
    // fields. Unlike GLB, PNG stores numbers high byte first, hence the loop counting down.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(v >> (8 * i)));
    // Five header fields, then four checksum bytes left at zero. The whole picture is 33 bytes,
    // whatever size it states.
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

/// Adds an image of `bytes` to the file's buffer, used by a material of the mesh.
void addImage(SkinnedFile& f, const std::vector<uint8_t>& bytes) {
    // Padding comes first, so that the view starts on a multiple of four; the offset must then be
    // read before the bytes are appended.
    std::vector<unsigned char>& data = f.gltf.buffers[0].data;
    while (data.size() % 4) data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = bytes.size();
    data.insert(data.end(), bytes.begin(), bytes.end());
    f.gltf.bufferViews.push_back(view);
    tinygltf::Image image;
    image.bufferView = static_cast<int>(f.gltf.bufferViews.size()) - 1;
    image.mimeType = "image/png";
    f.gltf.images.push_back(image);
    tinygltf::Texture texture;
    // The fixed indices of 0 here and below need a file with no images, textures or materials yet,
    // so call this at most once per file.
    texture.source = 0;
    f.gltf.textures.push_back(texture);
    tinygltf::Material material;
    material.pbrMetallicRoughness.baseColorTexture.index = 0;
    f.gltf.materials.push_back(material);
    f.gltf.meshes[0].primitives[0].material = 0;
}

/// Loads the file and reads its skin as a level load does; the error of whichever refused it.
bool loadsWithSkin(const std::vector<uint8_t>& glb, std::string& error) {
    ModelData model;
    SkinnedModel skinned;
    // The order matters: model.gltf is dereferenced only after loadGlb has succeeded, and error
    // keeps the sentence of the first step that failed.
    return GltfModelLoader::loadGlb(glb, "figure", model, error) &&
           GltfSkinReader::read(*model.gltf, model, skinned, error);
}

// Each case takes a fresh SkinnedFile, spoils it in one way and returns the bytes. Checking the
// sentence as well as the failure shows that the intended rule refused the file, not some other
// one.
TEST(ModelHardeningTest, HostileFilesAreRefusedWithASentenceBeforeAnythingIsReadOrMade) {
    const size_t huge = std::numeric_limits<size_t>::max();
    const struct {
        const char* what;
        std::function<std::vector<uint8_t>(SkinnedFile&)> make;
        const char* says;
    } cases[] = {
        {"an index accessor whose count wraps the span",
         [&](SkinnedFile& f) {
             tinygltf::Accessor indices = f.gltf.accessors[0];
             indices.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
             indices.type = TINYGLTF_TYPE_SCALAR;
             // With a 64-bit size_t, huge / 4 is 2^62 - 1, so the count is 2^62 + 1. A span
             // computed without an overflow check would be 4 bytes and seem to fit.
             indices.count = huge / 4 + 2; // (count - 1) * 4 + 4 wraps to 4
             f.gltf.accessors.push_back(indices);
             f.gltf.meshes[0].primitives[0].indices = static_cast<int>(f.gltf.accessors.size()) - 1;
             return f.glb();
         },
         "runs past its buffer"},
        {"JOINTS_0 of 2^62 + 1 elements",
         [](SkinnedFile& f) {
             // For any element size divisible by four, (count - 1) * size is a multiple of 2^64
             // and wraps to 0, leaving a span of one element.
             f.gltf.accessors[static_cast<size_t>(f.gltf.meshes[0].primitives[0].attributes["JOINTS_0"])].count =
                 (size_t(1) << 62) + 1;
             return f.glb();
         },
         "runs past its buffer"},
        {"JOINTS_0 of 2^60 elements",
         [](SkinnedFile& f) {
             // Here the plain product wraps: 2^60 elements of 16 bytes, four floats each, come to
             // 2^64 and so to 0.
             f.gltf.accessors[static_cast<size_t>(f.gltf.meshes[0].primitives[0].attributes["JOINTS_0"])].count =
                 size_t(1) << 60;
             return f.glb();
         },
         "runs past its buffer"},
        {"inverse bind matrices of 2^62 elements",
         [](SkinnedFile& f) {
             // A matrix of 16 floats takes 64 bytes, so 2^62 of them come to 2^68, which also
             // wraps to 0.
             f.gltf.accessors[static_cast<size_t>(f.gltf.skins[0].inverseBindMatrices)].count = size_t(1) << 62;
             return f.glb();
         },
         "runs past its buffer"},
        {"two nodes off the scene looping, with a joint below them",
         [](SkinnedFile& f) {
             // The child numbers count on the base file having three nodes, so that A becomes 3
             // and B becomes 4. They are not added to the scene: a check that walks only from its
             // roots would miss the loop, while a climb from joint 0 could go round it forever.
             tinygltf::Node a, b;
             a.name = "A";
             b.name = "B";
             a.children = {4};
             b.children = {3, 0};
             f.gltf.nodes.push_back(a);
             f.gltf.nodes.push_back(b);
             return f.glb();
         },
         "is its own ancestor"},
        {"a 1.5 KB graph fanning out to 2^40 visits",
         [](SkinnedFile& f) {
             const int first = static_cast<int>(f.gltf.nodes.size());
             for (int i = 0; i < 40; ++i) {
                 tinygltf::Node n;
                 n.name = "N" + std::to_string(i);
                 // Naming the next node twice doubles the visits at each level: node k is reached
                 // 2^k times, about 2^40 in all. At 40 levels the chain stays under the depth
                 // limit of 64, so only the rule of one parent can refuse it.
                 if (i + 1 < 40) n.children = {first + i + 1, first + i + 1};
                 f.gltf.nodes.push_back(n);
             }
             f.gltf.scenes[0].nodes.push_back(first);
             return f.glb();
         },
         "has two parents"},
        {"a chain of nodes 70 deep",
         [](SkinnedFile& f) {
             const int first = static_cast<int>(f.gltf.nodes.size());
             for (int i = 0; i < 70; ++i) {
                 tinygltf::Node n;
                 n.name = "N" + std::to_string(i);
                 // Each node has a single child and nothing loops, so depth alone is wrong with
                 // this graph.
                 if (i + 1 < 70) n.children = {first + i + 1};
                 f.gltf.nodes.push_back(n);
             }
             f.gltf.scenes[0].nodes.push_back(first);
             return f.glb();
         },
         "nests deeper than 64 levels"},
        {"200,000 levels of [ in the JSON",
         [](SkinnedFile& f) {
             // The nesting is spliced into finished text, just before the "asset" key; with its
             // trailing comma the JSON stays well formed. glbOf then states lengths that match, so
             // only the depth is left to refuse.
             auto [json, bin] = chunksOf(f.glb());
             const size_t asset = json.find("\"asset\"");
             json.insert(asset, "\"extras\":" + std::string(200000, '[') + std::string(200000, ']') + ",");
             return glbOf(json, bin);
         },
         "nests deeper than 128 levels"},
        {"a stated length shorter than the header, and a JSON chunk far past the file (found by make fuzz)",
         [](SkinnedFile& f) {
             std::vector<uint8_t> glb = f.glb();
             // These overwrite the total length at offset 8 and the JSON chunk's length at offset
             // 12. The expected sentence is about the first.
             const uint32_t length = 0, jsonLength = 0x7fffffff;
             std::memcpy(glb.data() + 8, &length, 4);
             std::memcpy(glb.data() + 12, &jsonLength, 4);
             return glb;
         },
         "states fewer bytes than its header"},
        {"a 16000 x 16000 picture",
         [](SkinnedFile& f) {
             // Decoded at four bytes a pixel this would take 1,024,000,000 bytes, so the refusal
             // has to come from the stated size.
             addImage(f, pngHeader(16000, 16000));
             return f.glb();
         },
         "16000 x 16000 pixels; at most 4096 x 4096"},
        {"JOINTS_0 naming joint NaN",
         [](SkinnedFile& f) {
             // Twelve floats are three vertices of four joints each, and the first is NaN. Every
             // ordered comparison with NaN is false, so a test such as joint >= count would let it
             // through.
             f.gltf.meshes[0].primitives[0].attributes["JOINTS_0"] =
                 f.add({std::nanf(""), 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, TINYGLTF_TYPE_VEC4);
             return f.glb();
         },
         "vertex 0 names joint nan of 2"},
        {"inverse bind matrices all NaN",
         [](SkinnedFile& f) {
             // 32 floats make two matrices, one for each of the skin's two joints.
             f.gltf.skins[0].inverseBindMatrices = f.add(std::vector<float>(32, std::nanf("")), TINYGLTF_TYPE_MAT4);
             return f.glb();
         },
         "is not finite or not invertible"},
        {"inverse bind matrices all 3e38",
         [](SkinnedFile& f) {
             // 3e38 is still a finite float, so checking the entries alone passes it; multiplying
             // two of them overflows to infinity.
             f.gltf.skins[0].inverseBindMatrices = f.add(std::vector<float>(32, 3e38f), TINYGLTF_TYPE_MAT4);
             return f.glb();
         },
         "is not finite or not invertible"},
        {"inverse bind matrices all 0",
         [](SkinnedFile& f) {
             // Finite throughout, but with a determinant of 0, so this reaches the other half of
             // the rule.
             f.gltf.skins[0].inverseBindMatrices = f.add(std::vector<float>(32, 0.0f), TINYGLTF_TYPE_MAT4);
             return f.glb();
         },
         "is not finite or not invertible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SkinnedFile file;
        std::string error;
        EXPECT_FALSE(loadsWithSkin(c.make(file), error));
        EXPECT_NE(error.find("model 'figure'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The file they were made from, and a picture of the largest size, load.
    SkinnedFile fine;
    // The limit is inclusive: 4096 x 4096 is the largest size that loads. It has no pixel data, so
    // this also expects loading to get by with the header.
    addImage(fine, pngHeader(4096, 4096));
    std::string error;
    EXPECT_TRUE(loadsWithSkin(fine.glb(), error)) << error;
}

TEST(ModelHardeningTest, ASkinOfTwentyJointsWithRealMatricesIsRead) {
    // A chain of twenty joints, each one unit above the last, as a figure's spine and limbs are.
    SkinnedFile file;
    // The base file's nodes are replaced, so every index into them is set again below: joints are
    // 0 to 19 and the body is 20.
    file.gltf.nodes.clear();
    std::vector<float> binds;
    for (int i = 0; i < 20; ++i) {
        tinygltf::Node joint;
        joint.name = "J" + std::to_string(i);
        if (i > 0) joint.translation = {0, 1, 0};
        if (i + 1 < 20) joint.children = {i + 1};
        file.gltf.nodes.push_back(joint);
        // Translations are relative to the parent, so joint i stands at y = i and its inverse bind
        // moves by -i. glTF stores matrices by column, which puts the move in the last four
        // numbers: joint 3 has 0, -3, 0, 1.
        const float bind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -float(i), 0, 1};
        binds.insert(binds.end(), bind, bind + 16);
    }
    tinygltf::Node body;
    body.name = "Body";
    body.mesh = 0;
    body.skin = 0;
    file.gltf.nodes.push_back(body);
    // Only the first joint and the body are roots; the other joints are reached through their
    // parents. Listing them here too would give them a second place in the scene.
    file.gltf.scenes[0].nodes = {0, 20};
    file.gltf.skins[0].joints.clear();
    // The order of the joints must match the order of the matrices in binds, since the two are
    // paired by position.
    for (int i = 0; i < 20; ++i) file.gltf.skins[0].joints.push_back(i);
    file.gltf.skins[0].inverseBindMatrices = file.add(binds, TINYGLTF_TYPE_MAT4);
    ModelData model;
    SkinnedModel skinned;
    std::string error;
    ASSERT_TRUE(file.load(model, skinned, error)) << error;
    EXPECT_EQ(skinned.rig->skeleton.joints.size(), 20u);
}

/// A data folder of the test's own: models/ inside it, and files beside it that are not its own.
struct ModelFolder {
    // The process id and the test's name keep parallel runs and the tests in this file apart. root
    // must stay declared before models, which is built from it.
    fs::path root = fs::temp_directory_path() / ("sneak-model-hard-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path models = root / "data" / "models";
    ModelFolder() {
        fs::remove_all(root);
        fs::create_directories(models);
    }
    ~ModelFolder() {
        // The overload taking an error code does not throw on a file system error, which would end
        // the process from inside a destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static void write(const fs::path& path, const std::vector<uint8_t>& bytes) {
        // The stream is a temporary, so it is flushed and closed by the end of this statement and
        // the file is complete before a loader opens it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

/// One triangle whose positions lie in the buffer `uri`.
std::vector<uint8_t> externalBufferGlb(const std::string& uri) {
    // 36 bytes are three corners of three 4-byte floats. The uri is pasted in as it is, so it must
    // hold no quotes or backslashes.
    return glbOf(R"({"asset": {"version": "2.0"}, "buffers": [{"uri": ")" + uri + R"(", "byteLength": 36}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": 3, "min": [0, 0, 0], "max": [1, 1, 0]}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}], "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0})");
}

// Every file named here that exists as plain data holds the same good triangle, so what decides a
// case is where the file lies, not what is in it.
TEST(ModelHardeningTest, BuffersComeOnlyFromFilesInsideTheModelsOwnFolder) {
    ModelFolder f;
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<uint8_t> triangle(reinterpret_cast<const uint8_t*>(positions),
                                        reinterpret_cast<const uint8_t*>(positions) + sizeof positions);
    ModelFolder::write(f.models / "inside.bin", triangle);
    ModelFolder::write(f.root / "outside.bin", triangle);
    // A relative link is resolved from the folder it lies in, so two steps up from data/models
    // lead to the root.
    fs::create_symlink("../../outside.bin", f.models / "link.bin");
    // Opening a pipe for reading waits for a writer, and none comes: a loader that opened it in
    // the ordinary way would hang the test.
    ASSERT_EQ(::mkfifo((f.models / "pipe.bin").c_str(), 0644), 0);
    // Found only by a loader that also looks in the working folder.
    ModelFolder::write(f.root / "cwd.bin", triangle);
    const fs::path saved = fs::current_path();
    // The working folder belongs to the whole process, so it has to be put back. The loop below
    // uses only EXPECT, which carries on after a failure and so reaches that line.
    fs::current_path(f.root);
    const struct {
        std::string uri;
        bool loads;
    } cases[] = {
        {"inside.bin", true},         {(f.root / "outside.bin").string(), false},
        {"../../outside.bin", false}, {"link.bin", false},
        {"pipe.bin", false},          {"cwd.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        ModelFolder::write(f.models / "m.glb", externalBufferGlb(c.uri));
        ModelData model;
        std::string error;
        EXPECT_EQ(GltfModelLoader::loadGlbFile((f.models / "m.glb").string(), "m", model, error), c.loads) << error;
        if (!c.loads) {
            EXPECT_NE(error.find("model 'm'"), std::string::npos) << error;
        }
    }
    // Must come before f is destroyed, which deletes the folder the process would otherwise still
    // be standing in.
    fs::current_path(saved);
    // From memory there is no folder at all: no file is read.
    ModelData model;
    std::string error;
    // The same file loads above through its relative name, so the refusal here comes from having
    // no model folder to measure it against.
    EXPECT_FALSE(GltfModelLoader::loadGlb(externalBufferGlb((f.models / "inside.bin").string()), "m", model, error));
}

TEST(ModelHardeningTest, APipeAFolderASparseGiantOrALinkOutInAModelsPlaceIsRefusedAtOnce) {
    ModelFolder f;
    SkinnedFile file;
    // A good model, so the link to it can be refused only for where it leads.
    ModelFolder::write(f.root / "elsewhere.glb", file.glb());
    fs::create_symlink("../../elsewhere.glb", f.models / "linked.glb");
    ASSERT_EQ(::mkfifo((f.models / "pipe.glb").c_str(), 0644), 0);
    fs::create_directories(f.models / "folder.glb");
    // 3 GiB that take no disk: read whole, it would take seconds and all the memory.
    { std::ofstream(f.models / "giant.glb"); }
    // Growing an empty file leaves a hole instead of written data. The ull suffix matters, as 3 <<
    // 30 does not fit a 32-bit int.
    fs::resize_file(f.models / "giant.glb", 3ull << 30);
    const struct {
        const char* name;
        const char* says;
    } cases[] = {
        {"pipe", "is a named pipe, not a file"},
        {"folder", "is a folder, not a file"},
        {"giant", "larger than the 32 MiB file budget"},
        {"linked", "lies outside"},
    };
    for (const auto& c : cases) {
        ModelData model;
        std::string error;
        EXPECT_FALSE(
            GltfModelLoader::loadGlbFile((f.models / (std::string(c.name) + ".glb")).string(), c.name, model, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
} // namespace sneak
