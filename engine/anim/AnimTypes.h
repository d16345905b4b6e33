#pragma once
// Registers the animation module with an engine: the Animator type and the controller loader.

#include <string>

namespace sneak {

class Assets;
class TypeRegistry;

/// Registers Animator, and the loader that resolves controller names in scene data from
/// "<animationDirectory>/<name>.json". Names are plain file names: no folders, no "..".
void registerAnimTypes(TypeRegistry& registry, Assets& assets, const std::string& animationDirectory);

} // namespace sneak
