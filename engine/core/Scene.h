#pragma once
// A scene: the objects of one level, menu or splash, and the scene-wide settings.

#include "engine/core/GameObject.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sneak {

class Engine;

/// Owns its objects. Objects are kept in creation order; a destroyed object is removed at the end
/// of the frame. Find operations walk the objects: use them at set-up, not every frame.
class Scene {
public:
    Scene(Engine& engine, std::string name, int listIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    /// Position in the scene list, or -1 for a scene not in the list (tests, the persistent root).
    int listIndex() const { return m_listIndex; }
    Engine& engine() const { return *m_engine; }

    /// Makes an empty object, a root or a child of `parent` (local pose identity).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);

    /// First active object with this name (hidden ones too with `includeInactive`), or nullptr.
    GameObject* find(std::string_view name, bool includeInactive = false) const;
    /// First active object with this tag, or nullptr.
    GameObject* findWithTag(std::string_view tag) const;
    /// Every live object, in creation order (parents before children for loaded scenes).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    std::vector<GameObject*> roots() const;

    /// The "settings" block of the scene file as written.
    const nlohmann::json& settings() const { return *m_settings; }
    nlohmann::json& settings() { return *m_settings; }
    /// The scene's section of the settings block of type S, read and checked by the loader; null
    /// where the file has none (the section's defaults apply).
    template <class S> const S* section() const {
        auto it = m_sections.find(std::type_index(typeid(S)));
        return it == m_sections.end() ? nullptr : static_cast<const S*>(it->second.get());
    }
    /// Sets a section (the loader; tests that build scenes in code).
    void setSection(std::type_index type, std::shared_ptr<void> block) { m_sections[type] = std::move(block); }
    /// The file the scene came from, for messages ("" for scenes built in code).
    const std::string& sourcePath() const { return m_sourcePath; }
    void setSourcePath(std::string p) { m_sourcePath = std::move(p); }

private:
    friend class Engine;
    friend class SceneLoader;
    /// Moves an object (a root) and its descendants from `from` into this scene.
    void adoptTree(Scene& from, GameObject& root);
    void removeDestroyed();

    Engine* m_engine;
    std::string m_name;
    int m_listIndex;
    std::string m_sourcePath;
    /// Held by pointer so that the header needs only the JSON library's declarations.
    std::unique_ptr<nlohmann::json> m_settings;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_sections;
    std::vector<std::unique_ptr<GameObject>> m_objects;
    /// Set while dead objects wait for removeDestroyed (the engine's batch list holds the scene).
    bool m_hasDead = false;
};

} // namespace sneak
