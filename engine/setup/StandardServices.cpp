#include "engine/setup/StandardServices.h"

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

    if (options.prefsPath.empty()) engine.addService(std::make_unique<PrefsStore>());
    else engine.addService(std::make_unique<PrefsStore>(options.prefsPath));
}

} // namespace sneak
