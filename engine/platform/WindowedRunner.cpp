/*
 * Plays the game in a desktop window from start-up to shutdown and turns the result into an exit
 * code. Set-up builds on itself: engine, window, the application services on that window, renderer
 * and UI, input, then the start scene. After that each turn of the loop pumps events, steps the
 * engine, draws and swaps. Several objects hold plain pointers to others, so teardown goes in a
 * fixed order that the early exits follow too. The helpers find the preference file, write a PNG
 * and fill the debug panel.
 */
#include "engine/platform/WindowedRunner.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/FrameDrawer.h"
#include "engine/platform/InputFeed.h"
#include "engine/platform/SceneGlyphCollector.h"
#include "engine/platform/SdlAppServices.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/GlyphSources.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <functional>
#include <cstdio>

namespace sneak {

namespace {

// Called through the hook given to drawFrame when debugDraw is on. The const_cast is there only to
// reach debugDraw(), from which just the line count is read.
void drawDevelopmentPanel(const Renderer& renderer, float fps, const Engine& engine) {
    const RenderStats& s = renderer.stats();
    ImGui::SetNextWindowPos(ImVec2(10.0f, 10.0f), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.6f);
    if (ImGui::Begin("Development", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing)) {
        ImGui::Text("%.1f fps", static_cast<double>(fps));
        ImGui::Text("%d draw calls, %d shapes, %d shadow casters", s.drawCalls, s.shapesDrawn, s.shadowCasters);
        ImGui::Text("%d cameras, %zu debug lines", s.cameras, const_cast<Engine&>(engine).debugDraw().lines().size());
    }
    // ImGui wants End after every Begin, even when Begin returned false because the panel is
    // collapsed, so this stays outside the if.
    ImGui::End();
}

} // namespace

std::string defaultPrefsPath() {
    char* folder = SDL_GetPrefPath("Sneak", "Sneak");
    if (!folder) return {};
    // SDL's folder already ends in a path separator, so the file name is appended directly. The
    // string is SDL's allocation and must go back through SDL_free, after the copy is made.
    std::string path = std::string(folder) + "prefs.json";
    SDL_free(folder);
    return path;
}

bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // The factors are widened to size_t before multiplying, so a large picture cannot overflow
    // int. A 1280 × 720 picture needs 3,686,400 bytes; a longer buffer passes and its tail is
    // ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

int runWindowedGame(const WindowedOptions& options, const EngineFactory& makeEngine) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        return 2;
    }
    // Touches come as finger events; SDL's copies of them as mouse events are dropped by the pump,
    // and the mouse must not turn into a second, fake finger.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // SDL's own reason goes to the log, while stderr keeps to the single agreed line.
        logInfo("SDL could not start: {}", SDL_GetError());
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        return 2;
    }

    std::string prefsPath = options.prefsPath.empty() ? defaultPrefsPath() : options.prefsPath;
    std::unique_ptr<Engine> engine = makeEngine(prefsPath);

    WindowSettings ws = options.window;
    // Changes the local copy, which the frame cap in the loop reads as well, so with printFps that
    // cap no longer relies on the swap to wait.
    if (options.printFps) ws.vsync = false;
    std::string error;
    std::unique_ptr<SdlWindow> window = SdlWindow::open(ws, error);
    if (!window) {
        engine.reset();
        SDL_Quit();
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // The services get a plain pointer to the window, so the engine must be destroyed before it.
    // The reference below is taken after setApp so that it names these services.
    engine->setApp(std::make_unique<SdlAppServices>(window.get()));
    AppServices& app = engine->app();

    RendererSettings rs;
    rs.debugLines = options.debugDraw;
    rs.textureDirectory = engine->config().dataDirectory + "/textures";
    auto renderer = std::make_unique<Renderer>(rs);
    UiRendererSettings us;
    us.iconDirectory = engine->config().dataDirectory + "/icons";
    auto ui = std::make_unique<UiRenderer>(us);
    // The || stops at the first failure, so error holds the message of the one that failed.
    if (!renderer->init(error) || !ui->init(error)) {
        std::fprintf(stderr, "cannot start drawing: %s\n", error.c_str());
        ui.reset();
        renderer.reset();
        engine.reset();
        window.reset();
        SDL_Quit();
        return 2;
    }
    // The lookup captures the renderer as a raw pointer, which is why ui is reset before renderer
    // on each way out.
    ui->setTextureLookup([r = renderer.get()](const std::string& name) { return r->texture(name); });
    ImGui_ImplSDL2_InitForOpenGL(window->handle(), window->glContext());

    // Every text the game can show, before the first frame: one atlas build instead of many.
    GlyphSet& glyphs = ui->glyphs();
    for (const std::string& s : options.glyphTexts) glyphs.addText(s);
    collectTextComponentsInFolder(engine->config().dataDirectory + "/scenes", glyphs);
    collectTextComponentsInFolder(engine->config().dataDirectory + "/templates", glyphs);
    engine->addService(std::make_unique<SceneGlyphCollector>(glyphs));

    std::unique_ptr<InputFeed> feed;
    // Without an Input service the feed stays null and the pump is given a null pointer.
    if (Input* input = engine->service<Input>()) feed = std::make_unique<InputFeed>(*input);
    EventPump pump(window.get(), app, feed.get());
    pump.setEventHook([](const SDL_Event& e) { ImGui_ImplSDL2_ProcessEvent(&e); });
    UISystem* uiSystem = engine->service<UISystem>();

    int exitCode = 0;
    // A failed start only sets exitCode: the loop is then skipped and the common shutdown at the
    // end still runs.
    std::string start = options.scene.empty() ? engine->sceneList().nameAt(0).value_or("") : options.scene;
    if (start.empty()) {
        std::fprintf(stderr, "no scene to start: the scene list is empty\n");
        exitCode = 2;
    } else if (LoadResult r = engine->loadSceneNow(start); !r.ok()) {
        std::fprintf(stderr, "cannot start in scene '%s': %s\n", start.c_str(), r.message().c_str());
        exitCode = 2;
    }

    // A screenshot run steps exact 1/60 s frames, so its picture does not depend on the machine.
    const bool fixedSteps = !options.screenshot.empty() || options.frames > 0;
    // A screenshot without a frame count takes one frame; with a count of 30 it is taken after the
    // 30th. Without a screenshot, 0 means no limit.
    const int frames = !options.screenshot.empty() && options.frames <= 0 ? 1 : options.frames;
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    Uint64 measureStart = 0;
    int measured = 0;
    float smoothedFps = 0.0f;
    // Captures by reference, so the one function object shows the current smoothedFps on each
    // call.
    const std::function<void()> developmentPanel = [&] { drawDevelopmentPanel(*renderer, smoothedFps, *engine); };
    int frame = 0;
    std::vector<unsigned char> pixels;
    bool mouseCaptured = false;

    while (exitCode == 0 && !app.quitRequested()) {
        pump.pump();
        // A quit that came with these events ends the run before another step or picture.
        if (app.quitRequested()) break;
        Uint64 now = SDL_GetPerformanceCounter();
        float realDt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        // A stall (a dragged window, a debugger) must not become one giant step.
        float dt = fixedSteps ? 1.0f / 60.0f : std::clamp(realDt, 0.0f, 0.1f);
        // A running average in which the newest frame weighs a tenth. From 0 at a steady 60 fps it
        // reads 6, then 11.4, and climbs towards 60. The test avoids dividing by zero.
        if (realDt > 0.0f) smoothedFps = smoothedFps * 0.9f + 0.1f / realDt;

        engine->step(dt);
        if (options.camera) {
            if (Camera* camera = engine->mainCamera())
                camera->transform().setPositionAndRotation(options.camera->position,
                                                           fromEuler(options.camera->pitch, options.camera->yaw, 0.0f));
        }
        // The game holds the mouse for looking while a level plays: hidden cursor, motion only.
        if (Input* input = engine->service<Input>(); input && input->mouseCaptured() != mouseCaptured) {
            // Remembering the last state means SDL is called only when the game changes its mind.
            mouseCaptured = input->mouseCaptured();
            SDL_SetRelativeMouseMode(mouseCaptured ? SDL_TRUE : SDL_FALSE);
        }

        Vec2 screen = window->drawableSize();
        // A posed camera's picture shows the scene alone: the level's panels would cover it.
        drawFrame(*engine, *renderer, *ui, options.camera ? nullptr : uiSystem, screen, dt,
                  options.debugDraw ? developmentPanel : std::function<void()>{});
        ++frame;

        if (!options.screenshot.empty() && frame >= frames) {
            // The picture is taken before the swap, after which the back buffer's contents are
            // undefined. A failure sets exit code 1 and still goes through the shutdown.
            int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
            if (!renderer->readScreen(w, h, pixels) || !writePng(options.screenshot, w, h, pixels)) {
                std::fprintf(stderr, "cannot write the screenshot '%s'\n", options.screenshot.c_str());
                exitCode = 1;
            }
            break;
        }
        window->swap();
        // The first frame pays for shader compiles and the atlas: time from the second on.
        if (frame == 1)
            measureStart = SDL_GetPerformanceCounter();
        else
            ++measured;
        if (frames > 0 && frame >= frames) break;

        int target = app.targetFrameRate();
        // Without vsync the loop sleeps off the rest of the frame. For a target of 50 with 5 ms
        // spent, 15 ms remain; the cast drops fractions of a millisecond, and waits of 1 ms or
        // less are skipped.
        if (target > 0 && !ws.vsync) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
            double wait = 1.0 / target - spent;
            if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
    }

    // A run of 101 frames has 100 measured; over 2 s that prints 50.0 fps and 20.00 ms a frame. A
    // single frame leaves measured at 0 and prints nothing, which also avoids dividing by it.
    if (options.printFps && measured > 0) {
        double seconds =
            static_cast<double>(SDL_GetPerformanceCounter() - measureStart) / static_cast<double>(frequency);
        Vec2 size = window->drawableSize();
        std::printf("fps: %.1f (%d frames at %dx%d, %.2f ms a frame, %d draw calls, %d shapes, %lld triangles, %d "
                    "shapes hidden)\n",
                    measured / seconds, measured, static_cast<int>(size.x), static_cast<int>(size.y),
                    seconds * 1000.0 / measured, renderer->stats().drawCalls, renderer->stats().shapesDrawn,
                    static_cast<long long>(renderer->stats().triangles), renderer->stats().shapesOccluded);
    }

    // Preferences are flushed while the engine still holds their store. Then users go before what
    // they use: the ImGui backend and ui, the renderer, the engine, and last the window with the
    // GL context.
    if (auto* prefs = engine->service<PrefsStore>()) prefs->flushAndWait();
    ImGui_ImplSDL2_Shutdown();
    ui.reset();
    renderer.reset();
    engine.reset();
    window.reset();
    SDL_Quit();
    return exitCode;
}

} // namespace sneak
