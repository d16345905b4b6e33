#include "engine/setup/StandardServices.h"

#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWorld.h"

// Each engine module adds its types and its service below, one block each, in frame-hook order:
// input (beginFrame) → physics (fixedStep) → navigation, animation (afterUpdate) → audio
// (afterLateUpdate) → UI (guiPass) → preferences (endFrame).

namespace sneak {

void installStandardServices(Engine& engine, const ServiceOptions& options) {
    Camera::registerType(engine.registry());

    // Render: the shapes and lights are scene data, listed by the RenderWorld (no frame hooks);
    // the window build draws them.
    registerRenderTypes(engine.registry());
    engine.addService(std::make_unique<RenderWorld>());

    // Animation (afterUpdate, after navigation's block): animators pose with scaled time.
    registerAnimTypes(engine.registry(), engine.assets(), engine.config().dataDirectory + "/animations");
    engine.addService(std::make_unique<AnimationSystem>());

    // Audio (afterLateUpdate): headless runs and tests never open a sound card; they render the
    // loopback device by game time.
    registerAudioTypes(engine.registry(), engine.assets(), engine.config().dataDirectory + "/audio");
    engine.addService(std::make_unique<AudioSystem>(engine, AudioSystemSettings{options.headless}));

    if (options.prefsPath.empty()) engine.addService(std::make_unique<PrefsStore>());
    else engine.addService(std::make_unique<PrefsStore>(options.prefsPath));
}

} // namespace sneak
