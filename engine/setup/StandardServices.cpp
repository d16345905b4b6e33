#include "engine/setup/StandardServices.h"

#include "engine/adnet/AdNetworks.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/input/CrossPlatformInputManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/input/TouchInputManager.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/NavTypes.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/ModelAssets.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiTypes.h"

// Each engine module adds its types and its service below, one block each, in frame-hook order:
// input (beginFrame) → physics (fixedStep) → navigation, animation (afterUpdate) → audio
// (afterLateUpdate) → UI (guiPass) → preferences (endFrame).

namespace sneak {

void installStandardServices(Engine& engine, const ServiceOptions& options) {
    Camera::registerType(engine.registry());

    // Input (beginFrame, first of all): the frame's keys, mouse and touches, then the two virtual
    // input managers that the on-screen controls feed.
    registerInputTypes(engine.registry());
    engine.addService(std::make_unique<Input>());
    engine.addService(std::make_unique<CrossPlatformInputManager>(engine));
    engine.addService(std::make_unique<TouchInputManager>());

    // Physics (fixedStep): collider poses follow their transforms, bodies move, triggers report.
    registerPhysicsTypes(engine.registry());
    engine.addService(std::make_unique<PhysicsWorld>());

    // Navigation (sceneReady: the mesh is baked or loaded; afterUpdate: agents advance).
    registerNavTypes(engine.registry());
    NavMeshSystemSettings nav;
    if (options.navCacheDirectory) nav.cacheDirectory = *options.navCacheDirectory;
    engine.addService(std::make_unique<NavMeshSystem>(engine, nav));

    // Render: the shapes and lights are scene data, listed by the RenderWorld (no frame hooks);
    // the window build draws them.
    registerRenderTypes(engine.registry());
    registerModelAssets(engine.assets(), engine.config().dataDirectory + "/models");
    engine.addService(std::make_unique<RenderWorld>());

    // Network (beginFrame): HTTP answers and the stand-in ad networks' answers arrive at the start
    // of a frame, by unscaled time.
    engine.addService(std::make_unique<HttpClient>(options.http));
    engine.addService(AdNetworks::makeStandIns(engine, options.adnetConfigPath, options.headless));

    // Animation (afterUpdate, after navigation's block): animators pose with scaled time.
    registerAnimTypes(engine.registry(), engine.assets(), engine.config().dataDirectory + "/animations");
    engine.addService(std::make_unique<AnimationSystem>());

    // Audio (afterLateUpdate): headless runs and tests never open a sound card; they render the
    // loopback device by game time.
    registerAudioTypes(engine.registry(), engine.assets(), engine.config().dataDirectory + "/audio");
    engine.addService(std::make_unique<AudioSystem>(engine, AudioSystemSettings{options.headless}));

    // UI (beginFrame after input: pointer routing; afterLateUpdate/guiPass: the immediate-mode
    // pass and the draw list).
    registerUiTypes(engine.registry());
    engine.addService(std::make_unique<UISystem>(engine)).setPointerSource(engine.service<Input>());

    if (options.prefsPath.empty())
        engine.addService(std::make_unique<PrefsStore>());
    else
        engine.addService(std::make_unique<PrefsStore>(options.prefsPath));
}

} // namespace sneak
