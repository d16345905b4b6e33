/*
 * Makes models loadable by name through the asset cache: the registered loader checks the name,
 * reads the matching .glb and numbers the result, and returns a null pointer when the check or the
 * read fails.
 */
#include "engine/render/ModelAssets.h"

#include "engine/core/Assets.h"
#include "engine/render/GltfModelLoader.h"

#include <memory>

namespace sneak {

bool isModelName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

void registerModelAssets(Assets& assets, const std::string& directory) {
    // Ids count the models this cache loaded; the renderer keeps its GPU copy by id.
    auto nextId = std::make_shared<uint32_t>(0);
    // The loader holds its own copy of the directory and shares the counter, so both outlive this
    // call.
    assets.registerLoader<ModelData>([directory, nextId](const std::string& name, std::string& error) {
        if (!isModelName(name)) {
            error = "'" + name + "' is not a model name (letters, digits, '_' and '-' only)";
            return std::shared_ptr<ModelData>();
        }
        auto model = std::make_shared<ModelData>();
        if (!GltfModelLoader::loadGlbFile(directory + "/" + name + ".glb", name, *model, error))
            return std::shared_ptr<ModelData>();
        // Taken only after a successful read: a failed load uses up no id.
        model->id = (*nextId)++;
        return model;
    });
}

} // namespace sneak
