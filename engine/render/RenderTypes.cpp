#include "engine/render/RenderTypes.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMesh.h"

namespace sneak {

void registerRenderTypes(TypeRegistry& registry) {
    MeshRenderer::registerType(registry);
    Light::registerType(registry);
    SkinnedMesh::registerType(registry);
}

} // namespace sneak
