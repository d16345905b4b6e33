// Any bytes given to the model loader as a .glb give a model or an error sentence, never a crash,
// a hang or a huge allocation; a model that loads has its skin read as a figure's would be.

#include "engine/core/Log.h"
#include "engine/render/GltfInclude.h"
#include "engine/render/GltfModelLoader.h"
#include "engine/render/GltfSkinReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (sneak::setConsoleLogLevel(sneak::LogLevel::Off), true);
    (void)quiet;
    const std::vector<uint8_t> bytes(data, data + size);
    sneak::ModelData model;
    std::string error;
    if (!sneak::GltfModelLoader::loadGlb(bytes, "fuzz", model, error)) return 0;
    sneak::SkinnedModel skinned;
    if (model.gltf && !model.gltf->skins.empty()) (void)sneak::GltfSkinReader::read(*model.gltf, model, skinned, error);
    return 0;
}
