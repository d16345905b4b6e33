#pragma once
// Registers the audio module with an engine: component types and the clip loader.

#include <string>

namespace sneak {

class Assets;
class TypeRegistry;

/// Registers AudioSource and AudioListener, and the loader that resolves AssetRef<AudioClip>
/// names: "<audioDirectory>/<name>.json" (a synthesiser recipe, see SoundRecipe) first, then
/// "<audioDirectory>/<name>.wav". Names are plain file names: no folders, no "..".
void registerAudioTypes(TypeRegistry& registry, Assets& assets, const std::string& audioDirectory);

} // namespace sneak
