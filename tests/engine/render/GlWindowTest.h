#pragma once
// The renderer's window tests: one hidden 320 × 240 window and its GL context for a whole suite,
// an engine with the standard services over the game's data, and the scene pieces the tests
// build from. Runs under a real X server (xvfb-run, see CMakeLists.txt).

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/platform/SdlWindow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/setup/StandardServices.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sneak::testing {

class GlWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 240;

    /// The window outlives every renderer of the suite's tests: GL objects die with the context.
    static void SetUpTestSuite() {
        WindowSettings ws;
        ws.hidden = true;
        ws.width = kWidth;
        ws.height = kHeight;
        window() = SdlWindow::open(ws, windowError());
    }
    static void TearDownTestSuite() { window().reset(); }
    void SetUp() override {
        ASSERT_TRUE(window()) << windowError();
        installStandardServices(m_engine, {});
    }
    void TearDown() override { m_renderers.clear(); }

    /// Drawn at full scale (no smaller view stretched over the screen).
    static RendererSettings fullScale() {
        RendererSettings settings;
        settings.renderScale = 1.0f;
        return settings;
    }
    /// A renderer with `settings`, initialised (the test fails when it cannot be); the fixture keeps it.
    Renderer& renderer(RendererSettings settings = fullScale()) {
        m_renderers.push_back(std::make_unique<Renderer>(settings));
        std::string error;
        EXPECT_TRUE(m_renderers.back()->init(error)) << error;
        return *m_renderers.back();
    }

    Engine& engine() { return m_engine; }
    Scene& scene() { return m_engine.activeScene(); }
    /// The main camera at `position`, turned by the Euler angles `euler`.
    Camera& camera(Vec3 position, Vec3 euler = Vec3(0.0f)) {
        GameObject& cam = scene().createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(position);
        cam.transform().setEulerAngles(euler);
        return cam.addComponent<Camera>();
    }
    /// A box of `size` standing at `position`, in the renderer's default colour unless given one.
    MeshRenderer& box(const char* name, Vec3 position, Vec3 size = Vec3(1.0f),
                      Color color = MeshRendererSettings{}.color) {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.settings.size = size;
        r.settings.color = color;
        return r;
    }
    /// A box that lights itself, so its colour shows as set whatever the lights.
    MeshRenderer& glowingBox(const char* name, Vec3 position, Vec3 size, Color color) {
        MeshRenderer& r = box(name, position, size, color);
        r.settings.emission = 1.0f;
        return r;
    }
    Light& light(LightKind kind, Vec3 position, Vec3 euler, float intensity) {
        GameObject& o = scene().createObject("Light");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        Light& l = o.addComponent<Light>();
        l.settings.kind = kind;
        l.settings.intensity = intensity;
        return l;
    }
    /// The screen after `r` drew `engine` at kWidth × kHeight (RGBA).
    static std::vector<unsigned char> read(Engine& engine, Renderer& r) {
        r.render(engine, {kWidth, kHeight});
        std::vector<unsigned char> pixels;
        EXPECT_TRUE(r.readScreen(kWidth, kHeight, pixels));
        return pixels;
    }
    /// One fixed step of the fixture's engine, then the screen as `r` draws it.
    std::vector<unsigned char> stepAndRead(Renderer& r) {
        m_engine.step(1.0f / 60.0f);
        return read(m_engine, r);
    }
    static const unsigned char* pixelAt(const std::vector<unsigned char>& pixels, int x, int y) {
        return &pixels[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    }

private:
    static std::unique_ptr<SdlWindow>& window() {
        static std::unique_ptr<SdlWindow> w;
        return w;
    }
    static std::string& windowError() {
        static std::string error;
        return error;
    }

    Engine m_engine{EngineConfig{SNEAK_DATA_DIR}};
    std::vector<std::unique_ptr<Renderer>> m_renderers;
};

} // namespace sneak::testing
