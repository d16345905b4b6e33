#include "engine/platform/WebRunner.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/FrameDrawer.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/SceneGlyphCollector.h"
#include "engine/platform/WebAppServices.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/GlyphSources.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <emscripten.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>

namespace sneak {

namespace {

// Wall time one animation frame may spend on fixed steps before it draws. [Units: ms]
constexpr double kFixedStepBudgetMs = 30.0;
constexpr float kFixedStep = 1.0f / 60.0f;

// Everything one game in the page owns; it lives until the page goes.
struct WebSession {
    WebOptions options;
    WebFrameHook afterFrame;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<InputFeed> feed;
    std::unique_ptr<EventPump> pump;
    UISystem* uiSystem = nullptr;
    double last = 0.0;
    bool ended = false;
    long frames = 0;
    /// The 3D renderer's shaders are built after the first frames (see startRenderer).
    bool rendererReady = false;
    /// Wall time the last frame spent on startRenderer, which the game's clock keeps. [Units: s]
    double ownStall = 0.0;
    /// How long the page showed the splash's picture before the game's first frame, added to the
    /// second frame's step: the first one starts the scene's timers. [Units: s]
    double splashCredit = 0.0;
    /// The scene of the last frame drawn.
    const Scene* shownScene = nullptr;

    void frame();
    bool draw(float realDt);
    bool startRenderer();
    void end();
};

// The one game of the page: the browser calls back into it (animation frames, page hooks).
WebSession* g_session = nullptr;

// Whether the page holds every file scene `name` reads. The levels' data comes in a package of
// its own once the game has started (web/pack_data.py); asking for a scene it lacks makes the
// page show a loading card with its progress until it is in (web/sneak-glue.js).
EM_JS(int, web_scene_data_ready, (const char* name), {
    if (typeof Module.sneakSceneReady != 'function') return 1;
    return Module.sneakSceneReady(UTF8ToString(name)) ? 1 : 0;
});

// When the page showed the splash's picture of its own (the page's clock, ms), or 0.
EM_JS(double, web_splash_shown_at, (), { return Module.sneakSplashShownAt || 0; });

// Tells the page the first frame of a scene is drawn (the benchmark's figures).
EM_JS(void, web_scene_shown, (const char* name), {
    if (typeof Module.sneakSceneShown == 'function') Module.sneakSceneShown(UTF8ToString(name));
});

bool sceneDataReady(const std::string& name) { return web_scene_data_ready(name.c_str()) != 0; }

// Frames drawn before the 3D renderer is built: the splash is on the screen first, and the
// shaders (about half a second on a slow phone) are built behind it.
constexpr long kFramesBeforeRenderer = 2;

// The 3D renderer's work, before its shaders are built: the screen cleared to the UI's backdrop
// (the splash and the menu cover the whole screen), or to black.
void clearBehindUi(Vec2 screen, const Color* backdrop) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    glClearColor(backdrop ? backdrop->r : 0.0f, backdrop ? backdrop->g : 0.0f, backdrop ? backdrop->b : 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void WebSession::frame() {
    if (ended) return;
    pump->pump();
    AppServices& app = engine->app();
    double now = emscripten_get_now();
    double realDt = (now - last) / 1000.0;
    last = now;
    // The time the last frame spent building the renderer passes on the game's clock too (the
    // splash lasts as long as it says), unlike a stall of the browser's.
    const double stall = std::min(ownStall, realDt);
    const double credit = frames == 1 ? splashCredit : 0.0;
    ownStall = 0.0;
    bool stop = false;
    if (options.fixedSteps) {
        // As many exact steps as the budget allows, then one picture.
        do {
            engine->step(kFixedStep);
            if (afterFrame && afterFrame(*engine)) stop = true;
        } while (!stop && (options.playOn || !app.quitRequested()) && emscripten_get_now() - now < kFixedStepBudgetMs);
    } else {
        // A stall (a hidden tab) must not become one giant step.
        engine->step(static_cast<float>(std::clamp(realDt - stall, 0.0, 0.1) + stall + credit));
        if (afterFrame && afterFrame(*engine)) stop = true;
    }

    if (!draw(static_cast<float>(realDt))) {
        end();
        return;
    }
    ++frames;
    if (&engine->activeScene() != shownScene) {
        shownScene = &engine->activeScene();
        web_scene_shown(shownScene->name().c_str());
    }
    if (frames == 1)
        EM_ASM({
            if (typeof Module.sneakFirstFrame == 'function') Module.sneakFirstFrame();
        });
    if (!rendererReady && frames >= kFramesBeforeRenderer && !startRenderer()) {
        end();
        return;
    }
    if ((stop || app.quitRequested()) && !options.playOn) end();
}

// False when the renderer could not be built.
bool WebSession::draw(float realDt) {
    const Vec2 screen = window->drawableSize();
    static const std::vector<UIDrawItem> noItems;
    const std::vector<UIDrawItem>& items = uiSystem ? uiSystem->drawList() : noItems;
    Color backdrop;
    const size_t firstShown = rendererReady ? 0 : UiRenderer::firstShownItem(items, screen, backdrop);
    // A picture with 3D in it (a page started in a level) needs the renderer at once.
    if (!rendererReady && firstShown == 0 && !startRenderer()) return false;
    if (rendererReady) {
        drawFrame(*engine, *renderer, *ui, uiSystem, screen, realDt);
        return true;
    }
    clearBehindUi(screen, firstShown > 0 ? &backdrop : nullptr);
    ui->prepare(items);
    ImGui_ImplSDL2_NewFrame();
    ui->begin(screen, realDt);
    ui->draw(items, firstShown);
    ui->end();
    return true;
}

// Builds the 3D renderer's shaders, and notes the characters of every scene's texts (the menu's
// languages) in the font atlas, once the first frames are on the screen.
bool WebSession::startRenderer() {
    const double began = emscripten_get_now();
    std::string error;
    if (!renderer->init(error)) {
        std::fprintf(stderr, "cannot start drawing: %s\n", error.c_str());
        return false;
    }
    GlyphSet& glyphs = ui->glyphs();
    collectTextComponentsInFolder(engine->config().dataDirectory + "/scenes", glyphs);
    collectTextComponentsInFolder(engine->config().dataDirectory + "/templates", glyphs);
    rendererReady = true;
    ownStall = (emscripten_get_now() - began) / 1000.0;
    return true;
}

void WebSession::end() {
    ended = true;
    emscripten_cancel_main_loop();
    if (auto* prefs = engine->service<PrefsStore>()) prefs->flushAndWait();
    EM_ASM({
        if (typeof Module.sneakEnded == 'function') Module.sneakEnded();
    });
}

} // namespace

int runWebGame(const WebOptions& options, const EngineFactory& makeEngine, WebFrameHook afterFrame) {
    if (g_session) return 2;
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Keys reach the page (and the browser's own shortcuts) unless the game uses them.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return 2;
    }
    auto* s = new WebSession();
    s->options = options;
    s->afterFrame = std::move(afterFrame);
    const WindowedOptions& wo = s->options.windowed;
    s->engine = makeEngine(wo.prefsPath);
    // A scene whose data is still coming waits while the active one goes on, and the page shows
    // its loading card over it.
    s->engine->setLoadGate(sceneDataReady);

    WindowSettings ws = wo.window;
    ws.gles = true;
    std::string error;
    s->window = SdlWindow::open(ws, error);
    if (!s->window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    s->engine->setApp(std::make_unique<WebAppServices>(s->window.get()));

    RendererSettings rs;
    rs.debugLines = wo.debugDraw;
    rs.glsl = GlslTarget::Es300;
    rs.textureDirectory = s->engine->config().dataDirectory + "/textures";
    // A phone's screen at its device pixel ratio has two to four times a laptop's pixels, and the
    // page cannot tell a phone's GPU from a software one: the 3D view is drawn at no more than
    // about 1600 × 900 and scaled up, the UI at the screen's full sharpness.
    rs.maxScenePixels = 1600 * 900;
    s->renderer = std::make_unique<Renderer>(rs);
    UiRendererSettings us;
    us.iconDirectory = s->engine->config().dataDirectory + "/icons";
    us.glslVersion = "#version 300 es";
    s->ui = std::make_unique<UiRenderer>(us);
    if (!s->ui->init(error)) {
        std::fprintf(stderr, "cannot start drawing: %s\n", error.c_str());
        return 2;
    }
    s->ui->setTextureLookup([r = s->renderer.get()](const std::string& name) { return r->texture(name); });
    ImGui_ImplSDL2_InitForOpenGL(s->window->handle(), s->window->glContext());

    GlyphSet& glyphs = s->ui->glyphs();
    for (const std::string& text : wo.glyphTexts) glyphs.addText(text);
    s->engine->addService(std::make_unique<SceneGlyphCollector>(glyphs));

    if (Input* input = s->engine->service<Input>()) s->feed = std::make_unique<InputFeed>(*input);
    s->pump = std::make_unique<EventPump>(s->window.get(), s->engine->app(), s->feed.get());
    s->pump->setEventHook([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
    s->uiSystem = s->engine->service<UISystem>();

    std::string start = wo.scene.empty() ? s->engine->sceneList().nameAt(0).value_or("") : wo.scene;
    if (start.empty() || !s->engine->loadSceneNow(start).ok()) {
        std::fprintf(stderr, "cannot start in scene '%s'\n", start.c_str());
        return 2;
    }
    g_session = s;
    s->last = emscripten_get_now();
    // The page has shown the splash's picture while the game started: that time counts as the
    // splash's own (see splashCredit), so the splash lasts as long as it says from when the
    // player first saw it.
    if (wo.scene.empty()) {
        const double shownAt = web_splash_shown_at();
        if (shownAt > 0.0 && shownAt < s->last) s->splashCredit = (s->last - shownAt) / 1000.0;
    }
    // 0 frames a second: the browser's animation frames drive the loop; main returns now.
    emscripten_set_main_loop_arg([](void* session) { static_cast<WebSession*>(session)->frame(); }, s, 0, 0);
    return 0;
}

Engine* webGameEngine() { return g_session ? g_session->engine.get() : nullptr; }

void flushWebGamePrefs() {
    if (!g_session) return;
    if (auto* prefs = g_session->engine->service<PrefsStore>()) prefs->flushAndWait();
}

// The desktop runner's helpers, for code that calls them on both builds.
std::string defaultPrefsPath() { return "/prefs/prefs.json"; }

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

} // namespace sneak
