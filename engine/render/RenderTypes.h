#pragma once
// Registration of the renderer's scene components. GL-free: headless runs load them too.

namespace sneak {

class TypeRegistry;

/// Registers "MeshRenderer" and "Light".
void registerRenderTypes(TypeRegistry& registry);

} // namespace sneak
