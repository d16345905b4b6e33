#pragma once
// Named assets (audio clips, ...) loaded on first use through loaders that services register.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace sneak {

/// Loads and caches assets by type and name. The audio service registers the clip loader, etc.
class Assets {
public:
    using Loader = std::function<std::shared_ptr<void>(const std::string& name, std::string& error)>;

    template <class T> void registerLoader(std::function<std::shared_ptr<T>(const std::string&, std::string&)> loader) {
        m_loaders[typeid(T)] = [loader = std::move(loader)](const std::string& name, std::string& error) {
            return std::static_pointer_cast<void>(loader(name, error));
        };
    }
    /// The asset, loaded once and cached; null with `error` set when it cannot be loaded or no
    /// loader is registered for the type (one line per problem: a data file may have several).
    std::shared_ptr<void> load(std::type_index type, const std::string& name, std::string& error);
    template <class T> std::shared_ptr<T> load(const std::string& name, std::string& error) {
        return std::static_pointer_cast<T>(load(typeid(T), name, error));
    }
    /// Marks the start of a scene load; loaders that keep a budget per load start it afresh when
    /// this number changes.
    void beginLoad() { ++m_loadNumber; }
    unsigned loadNumber() const { return m_loadNumber; }

private:
    struct Key {
        std::type_index type;
        std::string name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return k.type.hash_code() ^ std::hash<std::string>()(k.name); }
    };
    std::unordered_map<std::type_index, Loader> m_loaders;
    std::unordered_map<Key, std::shared_ptr<void>, KeyHash> m_cache;
    unsigned m_loadNumber = 0;
};

} // namespace sneak
