/*
 * Serves assets from a cache keyed by type and name, running the type's loader on a miss.
 */
#include "engine/core/Assets.h"

namespace sneak {

std::shared_ptr<void> Assets::load(std::type_index type, const std::string& name, std::string& error) {
    Key key{type, name};
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    auto loader = m_loaders.find(type);
    if (loader == m_loaders.end()) {
        error = "no loader for this kind of asset";
        return nullptr;
    }
    std::shared_ptr<void> asset = loader->second(name, error);
    // Failures are not cached, so asking again reruns the loader.
    if (asset) m_cache.emplace(std::move(key), asset);
    return asset;
}

} // namespace sneak
