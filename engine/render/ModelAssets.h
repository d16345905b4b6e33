#pragma once
// The model asset: `assets.load<ModelData>("sofa_modern")` reads `<directory>/sofa_modern.glb`
// once and caches it.

#include <string>

namespace sneak {

class Assets;

/// Registers the ModelData loader, reading from `directory` (the data folder's models/). Names
/// are plain file stems: letters, digits, '_' and '-' only, so a name never leaves the folder.
void registerModelAssets(Assets& assets, const std::string& directory);

/// True when `name` may name a model (see registerModelAssets).
bool isModelName(const std::string& name);

} // namespace sneak
