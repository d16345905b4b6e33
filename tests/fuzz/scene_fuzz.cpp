// Any bytes given to the scene loader give a load error or a working scene, never a crash; a
// scene that loads runs a few frames (its behaviours wake on the data).

#include "engine/core/Engine.h"
#include "engine/setup/StandardServices.h"
#include "game/register.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {
sneak::Engine& fuzzEngine() {
    static std::unique_ptr<sneak::Engine> engine = [] {
        sneak::setConsoleLogLevel(sneak::LogLevel::Off);
        auto e = std::make_unique<sneak::Engine>();
        sneak::installStandardServices(*e, {});
        sneak::registerGameTypes(e->registry());
        return e;
    }();
    return *engine;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sneak::Engine& engine = fuzzEngine();
    std::string text(reinterpret_cast<const char*>(data), size);
    if (engine.loadSceneFromJson(text, "Fuzz").ok()) {
        for (int i = 0; i < 3; ++i) engine.step(1.0f / 60.0f);
    }
    // Start the next input from an empty scene.
    (void)engine.loadSceneFromJson(R"({"objects": []})", "Empty");
    engine.setTimeScale(1.0f);
    return 0;
}
