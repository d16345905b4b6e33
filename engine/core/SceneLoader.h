#pragma once
// Builds scenes and template instances from JSON scene files.
//
// A scene file:
//   {"settings": {...}, "objects": [ OBJECT, ... ]}
// OBJECT:
//   {"id": "player", "name": "Player", "tag": "Player", "layer": "Default", "active": true,
//    "transform": {"position": [x,y,z], "rotation": [ex,ey,ez], "scale": [x,y,z]},
//    "components": [{"type": "DoorControl", "m_Field": value, "enabled": true}, ...],
//    "children": [ OBJECT, ... ]}
// or a template instance:
//   {"template": "Neighbour", "id": ..., "name": ..., "transform": ..., "active": ...,
//    "components": [...extra components on the root...], "children": [...extra children...],
//    "overrides": [{"object": "<template id or empty for the root>", "component": "NeighborAI",
//                   "settings": {"m_Field": value}}]}
// References name an object by id ("#player") or a component on it
// ({"ref": "#player", "component": "FirstPersonController"}); inside a template, ids are the
// template's own first, then the scene's.

#include "engine/core/LoadResult.h"

#include <nlohmann/json_fwd.hpp>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

class Engine;
class GameObject;
class Scene;
class Transform;

/// Objects one scene load (or one template instance) may build, counted while templates expand,
/// so that templates instancing each other many times are refused before they take the memory.
/// The largest level builds a few hundred.
inline constexpr size_t kMaxObjectsPerLoad = 100000;
class SceneLoader {
public:
    explicit SceneLoader(Engine& engine) : m_engine(engine) {}

    /// Fills `scene` from JSON text. `sourceName` names the file in messages. On error the scene
    /// may hold a partial set of objects: the caller discards it.
    LoadResult load(Scene& scene, const std::string& text, const std::string& sourceName);
    LoadResult load(Scene& scene, const nlohmann::json& doc, const std::string& sourceName);

    /// Builds one instance of the template `name` into `scene` under `parent` (or as a root).
    /// Returns the root object, or nullptr with `result` holding the errors.
    GameObject* instantiate(Scene& scene, const std::string& name, Transform* parent, LoadResult& result);

private:
    Engine& m_engine;
};

} // namespace sneak
