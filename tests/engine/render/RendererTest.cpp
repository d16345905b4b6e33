// The renderer drawing into a real window's GL context: draw calls, models, texture cameras, the
// scaled view, cached shadows, occlusion and skinning, read back from the screen.

#include "tests/engine/render/GlWindowTest.h"

#include "engine/anim/Animator.h"
#include "engine/render/GltfInclude.h"
#include "engine/render/SkinnedMesh.h"

#include <stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sneak::testing {
namespace {

/// A camera 6 m up looking down on a 20 m floor under a slanting sun: the set of the shadow tests.
void addSunlitFloorView(Scene& scene) {
    GameObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 6, -8});
    cam.transform().setEulerAngles({35, 0, 0});
    cam.addComponent<Camera>();
    GameObject& sun = scene.createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>().settings.kind = LightKind::Directional;
    GameObject& floor = scene.createObject("Floor");
    MeshRenderer& f = floor.addComponent<MeshRenderer>();
    f.settings.mesh = MeshKind::Plane;
    f.settings.size = {20, 1, 20};
}

/// A camera 20 m up looking straight down into the texture "Minimap", as a level's minimap does.
Camera& addMinimapCamera(Scene& scene) {
    GameObject& cam = scene.createObject("Minimap Camera");
    cam.transform().setPosition({0, 20, 0});
    cam.transform().setEulerAngles({90, 0, 0});
    Camera& camera = cam.addComponent<Camera>();
    camera.settings.targetTexture = "Minimap";
    return camera;
}

/// Level 0 of a square texture as RGBA; `side` is its width.
std::vector<unsigned char> readTexture(GLuint texture, int& side) {
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    side = width;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(width) * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/// Pixels of two RGBA pictures of one size whose colour differs by more than 8 in any channel.
int differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c])) > 8) {
                ++n;
                break;
            }
    return n;
}

using RendererTest = GlWindowTest;

TEST(RendererGles3Test, ShadersCompileAsGles3ForThePhone) {
    WindowSettings ws;
    ws.hidden = true;
    ws.gles = true;
    ws.width = 320;
    ws.height = 240;
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::open(ws, error);
    ASSERT_TRUE(window) << error;
    // init builds every program: each pattern with and without shadows and point lights, the
    // depth program and the debug lines.
    RendererSettings settings;
    settings.glsl = GlslTarget::Es300;
    Renderer renderer(settings);
    EXPECT_TRUE(renderer.init(error)) << error;
}

TEST_F(RendererTest, ShapesDrawInOneCallPerMeshKindAndPass) {
    Renderer& r = renderer(RendererSettings{});
    camera({0, 10, -30});
    light(LightKind::Directional, {}, {50, 20, 0}, 1.0f);
    // 300 boxes, 100 spheres in many colours and patterns, all in view: two mesh kinds.
    for (int i = 0; i < 400; ++i) {
        MeshRenderer& shape =
            box("Shape", {static_cast<float>(i % 20) - 10.0f, 0.5f, static_cast<float>(i / 20) - 5.0f});
        shape.settings.mesh = i < 300 ? MeshKind::Box : MeshKind::Sphere;
        shape.settings.pattern = static_cast<SurfacePattern>(i % kSurfacePatternCount);
        shape.settings.color = {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.5f, 1.0f};
    }
    engine().step(1.0f / 60.0f);
    r.render(engine(), {1280, 720});
    EXPECT_EQ(r.stats().shapesDrawn, 400);
    EXPECT_EQ(r.stats().shadowCasters, 400);
    // Shadow pass: one call per mesh kind (2). View: depth pre-pass and colour pass, one call per
    // mesh kind and pattern each (2 × 6 + 2 × 6). A software renderer draws the view below full
    // scale: one more call stretches it over the screen.
    const int scaling = r.settings().renderScale < 1.0f ? 1 : 0;
    EXPECT_EQ(r.stats().drawCalls, 26 + scaling);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A quad 2 m a side facing +z, textured with a 2×1 picture (red at u = 0, green at u = 1), and
// beside it a small untextured blue triangle: a model of two primitives.
void writeQuadModel(const std::string& path) {
    tinygltf::Model m;
    m.asset.version = "2.0";
    const float quad[] = {-1, 0, 0, 1, 0, 0, 1, 2, 0, -1, 2, 0};
    const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // glTF is right-handed: seen from the front (+z), +x is on the viewer's right, so u = 0 (red)
    // at x = −1 shows on the left. Counter-clockwise seen from the front.
    const float uvs[] = {0, 1, 1, 1, 1, 0, 0, 0};
    const uint16_t quadIndices[] = {0, 1, 2, 0, 2, 3};
    const float tri[] = {1.5f, 1, 0, 2, 1, 0, 2, 1.5f, 0};
    const uint16_t triIndices[] = {0, 1, 2, 0};
    std::vector<unsigned char> png;
    const unsigned char pixels[] = {255, 0, 0, 0, 255, 0};
    stbi_write_png_to_func(
        [](void* c, void* d, int n) {
            auto* out = static_cast<std::vector<unsigned char>*>(c);
            out->insert(out->end(), static_cast<unsigned char*>(d), static_cast<unsigned char*>(d) + n);
        },
        &png, 2, 1, 3, pixels, 6);
    tinygltf::Buffer buffer;
    auto add = [&](const void* data, size_t bytes) {
        while (buffer.data.size() % 4) buffer.data.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buffer.data.size();
        v.byteLength = bytes;
        buffer.data.insert(buffer.data.end(), static_cast<const unsigned char*>(data),
                           static_cast<const unsigned char*>(data) + bytes);
        m.bufferViews.push_back(v);
        return static_cast<int>(m.bufferViews.size()) - 1;
    };
    auto accessor = [&](int view, int component, int type, size_t count) {
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = component;
        a.type = type;
        a.count = count;
        m.accessors.push_back(a);
        return static_cast<int>(m.accessors.size()) - 1;
    };
    tinygltf::Primitive q, t;
    q.attributes["POSITION"] = accessor(add(quad, sizeof(quad)), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 4);
    q.attributes["NORMAL"] =
        accessor(add(normals, sizeof(normals)), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 4);
    q.attributes["TEXCOORD_0"] = accessor(add(uvs, sizeof(uvs)), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, 4);
    q.indices = accessor(add(quadIndices, sizeof(quadIndices)), TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                         TINYGLTF_TYPE_SCALAR, 6);
    q.material = 0;
    t.attributes["POSITION"] = accessor(add(tri, sizeof(tri)), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, 3);
    t.indices = accessor(add(triIndices, 6), TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_SCALAR, 3);
    t.material = 1;
    tinygltf::Image image;
    image.mimeType = "image/png";
    image.bufferView = add(png.data(), png.size());
    m.images.push_back(image);
    tinygltf::Texture texture;
    texture.source = 0;
    m.textures.push_back(texture);
    tinygltf::Material textured, blue;
    textured.pbrMetallicRoughness.baseColorTexture.index = 0;
    blue.pbrMetallicRoughness.baseColorFactor = {0, 0, 1, 1};
    m.materials = {textured, blue};
    m.buffers.push_back(buffer);
    tinygltf::Mesh mesh;
    mesh.primitives = {q, t};
    m.meshes.push_back(mesh);
    tinygltf::Node node;
    node.mesh = 0;
    m.nodes.push_back(node);
    tinygltf::Scene scene;
    scene.nodes = {0};
    m.scenes.push_back(scene);
    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    ASSERT_TRUE(writer.WriteGltfSceneToStream(&m, out, false, true));
    std::ofstream(path, std::ios::binary) << out.str();
}

TEST_F(RendererTest, AModelDrawsItsTextureAndMaterialsOneCallPerPrimitive) {
    Renderer& r = renderer();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("sneak-render-test-" + std::to_string(::getpid()) + "-models-data");
    std::filesystem::create_directories(data / "models");
    writeQuadModel((data / "models" / "quad.glb").string());

    // A data folder of its own, holding the model.
    Engine engine(EngineConfig{data.string()});
    installStandardServices(engine, {});
    Scene& scene = engine.activeScene();
    // The camera stands in front of the model (on its +z side) and looks back along −z.
    GameObject& cam = scene.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 1, 4});
    cam.transform().setEulerAngles({0, 180, 0});
    cam.addComponent<Camera>().settings.background = {0, 0, 0, 1};
    MeshRenderer& model = scene.createObject("Model").addComponent<MeshRenderer>();
    model.settings.model = "quad";
    model.settings.color = {1, 1, 1, 1};
    model.settings.emission = 1.0f;
    model.settings.castShadows = false;
    engine.step(1.0f / 60.0f);
    ASSERT_NE(model.model(), nullptr);

    const std::vector<unsigned char> pixels = read(engine, r);
    // One call per primitive (models stay out of the depth pre-pass).
    EXPECT_EQ(r.stats().drawCalls, 2);
    EXPECT_EQ(r.stats().triangles, 3);
    // Seen from the front the picture reads as drawn: red on the viewer's left, green on the right.
    const unsigned char* left = pixelAt(pixels, 130, 120);
    const unsigned char* right = pixelAt(pixels, 190, 120);
    EXPECT_GT(left[0], 150);
    EXPECT_LT(left[1], 100);
    EXPECT_GT(right[1], 150);
    EXPECT_LT(right[0], 100);
    // The blue triangle stands at glTF x = 1.5 to 2, on the viewer's right beyond the quad.
    bool blue = false;
    for (int x = 230; x < 320 && !blue; ++x)
        for (int y = 60; y < 130 && !blue; ++y) blue = pixelAt(pixels, x, y)[2] > 150 && pixelAt(pixels, x, y)[0] < 60;
    EXPECT_TRUE(blue);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::filesystem::remove_all(data);
}

TEST_F(RendererTest, TextureCameraDrawsIntoItsNamedTexture) {
    RendererSettings settings = fullScale();
    settings.textureScale = 1.0f;
    Renderer& r = renderer(settings);
    Camera& minimap = addMinimapCamera(scene());
    minimap.settings.orthographic = true;
    minimap.settings.orthographicSize = 5;
    minimap.settings.background = {0, 0, 1, 1};
    glowingBox("Red", {}, {4, 1, 4}, {1, 0, 0, 1});
    engine().step(1.0f / 60.0f);

    EXPECT_EQ(r.texture("Minimap"), 0u);
    r.render(engine(), {320, 240});
    GLuint tex = r.texture("Minimap");
    ASSERT_NE(tex, 0u);
    int side = 0;
    const std::vector<unsigned char> pixels = readTexture(tex, side);
    auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(side) + x) * 4]; };
    // The box fills the middle; the edges show the camera's blue background.
    EXPECT_GT(at(side / 2, side / 2)[0], 200);
    EXPECT_LT(at(side / 2, side / 2)[2], 60);
    EXPECT_GT(at(5, 5)[2], 200);
}

TEST_F(RendererTest, TextureCamerasDrawAtOnceThenOneFrameInTheirInterval) {
    addMinimapCamera(scene()).settings.orthographic = true;
    MeshRenderer& shape = glowingBox("Box", {}, {40, 1, 40}, {1, 0, 0, 1});
    engine().step(1.0f / 60.0f);
    auto everyFrames = [](int interval) {
        RendererSettings settings = fullScale();
        settings.textureScale = 1.0f;
        settings.textureCameraInterval = interval;
        return settings;
    };
    auto middle = [](Renderer& r, int channel) {
        int side = 0;
        const std::vector<unsigned char> pixels = readTexture(r.texture("Minimap"), side);
        return pixels[(static_cast<size_t>(side / 2) * static_cast<size_t>(side) + side / 2) * 4 + channel];
    };

    // The red channel of the texture's middle after each frame, the box turning red, then
    // green, then red again.
    auto middleRed = [&](Renderer& r) {
        std::vector<int> reds;
        for (Color c : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{1, 0, 0, 1}}) {
            shape.settings.color = c;
            r.render(engine(), {64, 64});
            reds.push_back(middle(r, 0) > 128);
        }
        return reds;
    };
    for (auto [interval, expected] : {std::pair{1, std::vector<int>{1, 0, 1}}, std::pair{2, std::vector<int>{1, 1, 1}}})
        EXPECT_EQ(middleRed(renderer(everyFrames(interval))), expected) << "every " << interval << " frames";
    // Every other frame: the green of the second frame shows from the third frame on.
    Renderer& r = renderer(everyFrames(2));
    shape.settings.color = {1, 0, 0, 1};
    r.render(engine(), {64, 64});
    shape.settings.color = {0, 1, 0, 1};
    r.render(engine(), {64, 64});
    r.render(engine(), {64, 64});
    EXPECT_GT(middle(r, 1), 128);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, ScaledViewIsStretchedOverTheWholeScreen) {
    RendererSettings settings;
    settings.renderScale = 0.5f;
    settings.textureScale = 0.75f;
    Renderer& scaled = renderer(settings);
    camera({0, 0, -10}).settings.background = {0, 0, 1, 1};
    addMinimapCamera(scene());
    MeshRenderer& shape = glowingBox("Red", {}, Vec3(1.0f), {1, 0, 0, 1});
    engine().step(1.0f / 60.0f);

    // Drawn at 160 × 120 and scaled up: the background reaches every corner of the screen and
    // the box sits in the middle.
    std::vector<unsigned char> pixels = read(engine(), scaled);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{319, 0}, std::pair{0, 239}, std::pair{319, 239}}) {
        EXPECT_GT(pixelAt(pixels, x, y)[2], 200) << x << "," << y;
        EXPECT_LT(pixelAt(pixels, x, y)[0], 60) << x << "," << y;
    }
    EXPECT_GT(pixelAt(pixels, 160, 120)[0], 200);
    EXPECT_LT(pixelAt(pixels, 160, 120)[2], 60);
    // Moved off the middle, the box shows where the full-scale picture has it: the stretch
    // neither mirrors nor shifts the view.
    shape.transform().setPosition({2.5f, 1.5f, 0.0f});
    const std::vector<unsigned char> stretched = stepAndRead(scaled);
    pixels = stepAndRead(renderer());
    int red = 0, differ = 0;
    for (int y = 0; y < 240; y += 4)
        for (int x = 0; x < 320; x += 4) {
            const size_t i = (static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 4;
            const bool fullRed = pixels[i] > 128, scaledRed = stretched[i] > 128;
            red += fullRed ? 1 : 0;
            differ += fullRed != scaledRed ? 1 : 0;
        }
    EXPECT_GT(red, 20);
    // Only along the box's outline may the half-scale picture fall on the other side.
    EXPECT_LT(differ, red / 4) << red << " samples red at full scale";
    // Texture cameras draw at their own scale: three quarters of the 512 texels a side.
    GLint side = 0;
    glBindTexture(GL_TEXTURE_2D, scaled.texture("Minimap"));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &side);
    EXPECT_EQ(side, 384);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, ACasterThatKeepsMovingLeavesNoShadowBehind) {
    // The live map is copied from the cached one only where moving casters were or are: a box
    // walking across the floor must show its shadow where it is and nowhere it was.
    Renderer& cached = renderer();
    addSunlitFloorView(scene());
    box("Still", {3.0f, 1.0f, 2.0f}, {1, 2, 1});
    MeshRenderer& walker = box("Box", {-4.0f, 1.0f, 0}, {1, 2, 1});

    for (int i = 0; i < 40; ++i) stepAndRead(cached);
    // Jumps 2.6 m a frame, out of the rectangle its shadow had, so a trail would show.
    for (int step = 1; step <= 3; ++step) {
        walker.transform().setPosition({-4.0f + 2.6f * static_cast<float>(step), 1.0f, 0});
        std::vector<unsigned char> walking = stepAndRead(cached);
        EXPECT_LT(differing(walking, stepAndRead(renderer())), 20) << "step " << step;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, CachedShadowFollowsACasterThatMovesAndStopsAgain) {
    Renderer& cached = renderer();
    addSunlitFloorView(scene());
    MeshRenderer& shape = box("Box", {-1.5f, 1.0f, 0}, {1, 2, 1});

    // Long enough for everything to stand still and go into the cached shadow.
    std::vector<unsigned char> before;
    for (int i = 0; i < 60; ++i) before = stepAndRead(cached);

    // What a renderer that never cached anything draws, for the box moved and for it stopped.
    shape.transform().setPosition({1.5f, 1.0f, 0});
    std::vector<unsigned char> moved = stepAndRead(cached);
    std::vector<unsigned char> reference = stepAndRead(renderer());
    EXPECT_GT(differing(before, moved), 500);
    EXPECT_LT(differing(moved, reference), 20);

    std::vector<unsigned char> stopped;
    for (int i = 0; i < 60; ++i) stopped = stepAndRead(cached);
    EXPECT_LT(differing(stopped, reference), 20);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, WhatAWallHidesIsNotDrawn) {
    Renderer& r = renderer();
    camera({0, 1.6f, -6}).settings.background = {0, 0, 1, 1};
    glowingBox("Wall", {0, 1.5f, 0}, {6, 3, 0.2f}, {0.5f, 0.5f, 0.5f, 1});
    // Boxes under a metre a side are never occluders themselves.
    glowingBox("Behind", {0, 0.5f, 3}, {0.8f, 0.8f, 0.8f}, {1, 0, 0, 1});
    glowingBox("Beside", {6, 0.5f, 3}, {0.8f, 0.8f, 0.8f}, {0, 1, 0, 1});

    const std::vector<unsigned char> pixels = stepAndRead(r);
    EXPECT_EQ(r.stats().shapesOccluded, 1);
    EXPECT_EQ(r.stats().shapesDrawn, 2);
    // The wall itself and the box beside it still show.
    bool green = false;
    for (size_t i = 0; i + 3 < pixels.size() && !green; i += 4) green = pixels[i + 1] > 150 && pixels[i] < 60;
    EXPECT_TRUE(green);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, WhatShowsPastARoundShapesOutlineIsDrawn) {
    // A ball, and a drum turned to face the camera as a disc, each 4 m across and 6 m ahead; a red
    // box behind the corner of the square round it, where the round outline leaves it in view.
    camera({0, 1.6f, -6}).settings.background = {0, 0, 1, 1};
    // The unit drum is 2 m tall: half its height makes it as long as it is wide.
    MeshRenderer& round = glowingBox("Round", {0, 1.6f, 0}, Vec3(4.0f), {0.5f, 0.5f, 0.5f, 1});
    round.transform().setRotation(fromEuler(90.0f, 0.0f, 0.0f));
    glowingBox("Peeking", {4.2f, 5.8f, 4}, {0.8f, 0.8f, 0.8f}, {1, 0, 0, 1});
    for (MeshKind kind : {MeshKind::Sphere, MeshKind::Cylinder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        round.settings.mesh = kind;
        round.settings.size = kind == MeshKind::Cylinder ? Vec3(4, 2, 4) : Vec3(4, 4, 4);
        Renderer& r = renderer();
        const std::vector<unsigned char> pixels = stepAndRead(r);
        EXPECT_EQ(r.stats().shapesOccluded, 0);
        bool red = false;
        for (size_t i = 0; i + 3 < pixels.size() && !red; i += 4)
            red = pixels[i] > 150 && pixels[i + 1] < 60 && pixels[i + 2] < 60;
        EXPECT_TRUE(red) << "the box past the outline shows";
    }
}

// The neighbour's skinned figure seen from his right side (his front to the right of the view):
// the grab's end pose reaches far further forwards than the idle one, which the picture shows
// only when the joint matrices bend the mesh in the vertex shader.
TEST_F(RendererTest, ASkinnedFigureIsDrawnInItsAnimatorsPose) {
    Renderer& r = renderer();
    camera({4, 1, 0}, {0, -90, 0}).settings.background = {0, 0, 0, 1};
    GameObject& figure = scene().createObject("Figure");
    MeshRenderer& mesh = figure.addComponent<MeshRenderer>();
    mesh.settings.model = "neighbour";
    mesh.settings.emission = 1.0f;
    Animator& animator = figure.addComponent<Animator>();
    std::string error;
    auto controller = engine().assets().load<AnimatorController>("Neighbour", error);
    ASSERT_TRUE(controller) << error;
    animator.setController(controller);
    figure.addComponent<SkinnedMesh>();

    // The rightmost column with figure pixels, between the knees and the head.
    auto reach = [&] {
        const std::vector<unsigned char> pixels = read(engine(), r);
        int right = -1;
        for (int y = 40; y < 150; ++y)
            for (int x = 0; x < 320; ++x) {
                const unsigned char* p = pixelAt(pixels, x, y);
                if (p[0] + p[1] + p[2] > 30) right = std::max(right, x);
            }
        return right;
    };
    for (int i = 0; i < 10; ++i) engine().step(1.0f / 60.0f);
    ASSERT_NE(mesh.skin, nullptr);
    const int idle = reach();
    animator.setBool("Caught", true);
    for (int i = 0; i < 90; ++i) engine().step(1.0f / 60.0f);
    const int grab = reach();
    EXPECT_GT(idle, 160) << "the figure stands in the middle of the view";
    EXPECT_GT(grab, idle + 25) << "idle reaches column " << idle << ", the grab " << grab;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace sneak::testing
