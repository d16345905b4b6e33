#include "engine/render/RenderTypes.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace sneak {

void registerRenderTypes(TypeRegistry& registry) {
    MeshRenderer::registerType(registry);
    Light::registerType(registry);
}

} // namespace sneak
