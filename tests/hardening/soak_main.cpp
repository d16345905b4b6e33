// sneak_soak: one level played headless for a long stretch of game time, the autopilot winning
// (or being caught) and the level restarting through its own restart button, in one process.
// Used by tests/hardening/soak.sh, under the sanitizers too.
//
//   sneak_soak --scene N [--seconds 3600] [--sample 60] [--warm-up 600] [--prefs FILE]
//              [--switch-page URL]
//
// Every `sample` seconds of game time it prints "rss t=<game s> kib=<VmRSS>"; every half second
// of game time it checks that every transform of the scene (and of the objects kept across loads)
// is finite. It ends with one line:
//   soak scene=N game_s=S runs=R won=W caught=C nan_transforms=K rss_base_kib=B rss_last_kib=L
//   rss_max_kib=M growth_kib_per_hour=G
// The base is the resident size at the first sample after the warm-up (game time; at least one
// restart of the level, so every cache a level fills is full, and the sanitizers' quarantine of
// freed memory has filled up), and the growth is the least-squares slope of the samples from then
// on. Exit 0, or 1 when a transform was not finite.
//
// The autopilot ends a run by asking the app to quit; here the app's quit only marks the end of
// one round, and the driver owns the autopilot so that each round gets a fresh one.

#include "app/CommandLine.h"
#include "app/GameSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "game/level/FirstPersonController.h"
#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace sneak;

namespace {

/// Headless app services whose quit can be taken back (one round of the soak ends, the run goes on).
class SoakApp : public AppServices {
public:
    void quit() override { m_quit = true; }
    bool quitRequested() const override { return m_quit; }
    void clearQuit() { m_quit = false; }
    bool openUrl(const std::string& url) override { return isWebAddress(url); }
    void setTargetFrameRate(int fps) override { m_fps = fps; }
    int targetFrameRate() const override { return m_fps; }
    Vec2 screenSize() const override { return {1280.0f, 720.0f}; }
    bool isMobile() const override { return false; }

private:
    bool m_quit = false;
    int m_fps = -1;
};

long residentKib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

/// Objects of `scene` whose transform is not finite; logs the first few.
int nonFiniteTransforms(Scene& scene, int& reported) {
    int bad = 0;
    for (const auto& object : scene.objects()) {
        if (!object || !object->isAlive()) continue;
        const Transform& t = object->transform();
        if (isFinite(t.position()) && isFinite(t.rotation()) && isFinite(t.localScale())) continue;
        ++bad;
        if (reported++ < 10) std::fprintf(stderr, "non-finite transform: %s\n", object->path().c_str());
    }
    return bad;
}

FirstPersonController* findPlayer(Scene& scene) {
    for (const auto& object : scene.objects())
        if (object && object->isAlive())
            if (auto* fpc = object->getComponent<FirstPersonController>()) return fpc;
    return nullptr;
}

int usage() {
    std::fputs("usage: sneak_soak --scene N [--seconds S] [--sample S] [--prefs FILE] [--switch-page URL]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine cl;
    cl.headless = true;
    double seconds = 3600.0;
    double sample = 60.0;
    double warmUp = 600.0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--scene")
            cl.scene = v;
        else if (a == "--seconds")
            seconds = std::atof(v.c_str());
        else if (a == "--sample")
            sample = std::atof(v.c_str());
        else if (a == "--warm-up")
            warmUp = std::atof(v.c_str());
        else if (a == "--prefs")
            cl.prefsPath = v;
        else if (a == "--switch-page")
            cl.switchPage = v;
        else
            return usage();
    }
    if (cl.scene.empty() || !(seconds > 0) || !(sample > 0) || !(warmUp >= 0)) return usage();
    // A short run keeps its last five sixths for the measure.
    warmUp = std::min(warmUp, seconds / 6.0);

    auto engine = makeGameEngine(cl, true, cl.prefsPath);
    auto app = std::make_unique<SoakApp>();
    SoakApp& soakApp = *app;
    engine->setApp(std::move(app));
    if (!engine->loadSceneNow(cl.scene).ok()) return 2;

    auto pilot = std::make_unique<autopilot::Autopilot>(*engine, autopilot::Mode::Win);
    pilot->sceneReady(engine->activeScene());
    const Scene* scene = &engine->activeScene();
    double sinceLoad = 0.0;
    int loads = 1, runs = 0, won = 0, caught = 0, nanTransforms = 0, reported = 0;
    long last = -1, peak = 0;
    // (game time, resident KiB) after the warm-up and the second load.
    std::vector<std::pair<double, long>> samples;

    const float frameTime = 1.0f / 60.0f;
    const long frames = static_cast<long>(seconds * 60.0 + 0.5);
    const long sampleFrames = std::max(1L, static_cast<long>(sample * 60.0 + 0.5));
    for (long frame = 1; frame <= frames; ++frame) {
        engine->step(frameTime);
        // A new scene (the restart below, or the level's own flow): the autopilot looks it over.
        const double t = engine->time().timeSinceLevelLoad;
        if (&engine->activeScene() != scene || t < sinceLoad) {
            scene = &engine->activeScene();
            pilot->sceneReady(engine->activeScene());
            ++loads;
        }
        sinceLoad = t;
        pilot->endFrame();
        if (soakApp.quitRequested()) {
            ++runs;
            if (pilot->outcome() == autopilot::Outcome::Won) ++won;
            if (pilot->outcome() == autopilot::Outcome::Caught) ++caught;
            soakApp.clearQuit();
            pilot = std::make_unique<autopilot::Autopilot>(*engine, autopilot::Mode::Win);
            // The level's own restart button: time scale back to 1, the interstitial, the reload.
            if (FirstPersonController* player = findPlayer(engine->activeScene()))
                engine->callOperation(*player, "RestartGame");
            else
                engine->loadScene(cl.scene);
        }
        if (frame % 30 == 0) {
            nanTransforms += nonFiniteTransforms(engine->activeScene(), reported);
            nanTransforms += nonFiniteTransforms(engine->persistentScene(), reported);
        }
        if (frame % sampleFrames == 0) {
            last = residentKib();
            peak = std::max(peak, last);
            std::printf("rss t=%.0f kib=%ld\n", frame / 60.0, last);
            std::fflush(stdout);
            if (loads >= 2 && frame / 60.0 >= warmUp) samples.emplace_back(frame / 60.0, last);
        }
    }
    if (auto* prefs = engine->service<PrefsStore>()) prefs->flushAndWait();
    last = residentKib();
    peak = std::max(peak, last);
    // Least-squares slope of resident size over game time, per hour.
    double growth = 0.0;
    long base = samples.empty() ? last : samples.front().second;
    if (samples.size() >= 2) {
        double n = static_cast<double>(samples.size()), st = 0, sk = 0, stt = 0, stk = 0;
        for (auto [t, kib] : samples) {
            st += t;
            sk += static_cast<double>(kib);
            stt += t * t;
            stk += t * static_cast<double>(kib);
        }
        double denominator = n * stt - st * st;
        if (denominator > 0) growth = (n * stk - st * sk) / denominator * 3600.0;
    }
    std::printf("soak scene=%s game_s=%.0f runs=%d won=%d caught=%d nan_transforms=%d rss_base_kib=%ld "
                "rss_last_kib=%ld rss_max_kib=%ld growth_kib_per_hour=%.0f\n",
                cl.scene.c_str(), seconds, runs, won, caught, nanTransforms, base, last, peak, growth);
    return nanTransforms > 0 ? 1 : 0;
}
