#pragma once
// The engine: the frame loop, the active scene, services, time, scheduling and destruction.
// The type registry and the template library are only declared here (include TypeRegistry.h or
// TemplateLibrary.h to use them): nearly every file includes this header, few need those two.

#include "engine/core/AppServices.h"
#include "engine/core/Assets.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/EngineService.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneList.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sneak {

class Behaviour;
class Camera;
class Component;
class TemplateLibrary;
class TypeRegistry;

/// Where the engine finds its data.
struct EngineConfig {
    /// Folder holding scenes/, templates/ and the rest. Default: the source tree's data/.
    std::string dataDirectory = SNEAK_DATA_DIR;
};

/// One frame (Engine::step), in order:
///  1. the clock advances; services' beginFrame (input), debug lines cleared
///  2. the pending scene load, if any
///  3. creation step: awake + onEnable of components made since the last one
///  4. start() of live behaviours not yet started
///  5. fixed steps of fixedDeltaTime while scaled time is owed (at most maximumDeltaTime of
///     catch-up): fixedUpdate of all, then services' fixedStep (physics, triggers)
///  6. update() of all
///  7. services' afterUpdate (navigation agents advance, animators)
///  8. timed sequences, delayed and repeating calls resume
///  9. lateUpdate() of all
/// 10. delayed destroys that are due, and every destroy requested this frame, take effect
/// 11. services' afterLateUpdate (audio)
/// 12. onGui() of all, then services' guiPass; then services' endFrame
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- services -----------------------------------------------------------------------------
    /// Adds a service; its hooks run in the order services were added. Returns it.
    template <class T> T& addService(std::unique_ptr<T> service) {
        T& ref = *service;
        m_serviceByType[typeid(T)] = service.get();
        m_services.push_back(std::move(service));
        return ref;
    }
    /// The service of exactly this type, or nullptr. Look it up once and keep it, not per frame.
    template <class T> T* service() const {
        auto it = m_serviceByType.find(typeid(T));
        return it == m_serviceByType.end() ? nullptr : static_cast<T*>(it->second);
    }
    void setApp(std::unique_ptr<AppServices> app) { m_app = std::move(app); }
    AppServices& app() { return *m_app; }

    TypeRegistry& registry() { return *m_registry; }
    Assets& assets() { return m_assets; }
    TemplateLibrary& templates() { return *m_templates; }
    SceneList& sceneList() { return m_sceneList; }
    DebugDraw& debugDraw() { return m_debugDraw; }
    Scheduler& scheduler() { return m_scheduler; }
    /// The engine's random generator (seeded, so runs repeat).
    Random& random() { return m_random; }
    const EngineConfig& config() const { return m_config; }

    // --- time ---------------------------------------------------------------------------------
    const Time& time() const { return m_time; }
    void setTimeScale(float scale);
    float timeScale() const { return m_time.timeScale; }
    /// Sets the physics step. A step that is not greater than 0 is refused with a logged sentence
    /// (false), and the step stays as it was.
    bool setFixedDeltaTime(float dt);

    /// Runs one frame of `dt` real seconds.
    void step(float dt);

    // --- scenes -------------------------------------------------------------------------------
    /// The active scene (an empty one before any load).
    Scene& activeScene() { return *m_active; }
    /// Holds objects kept across loads.
    Scene& persistentScene() { return *m_persistent; }
    /// Loads a scene of the list by name at the start of the next frame. A name not in the list is
    /// logged as an error and the current scene stays.
    void loadScene(const std::string& name);
    void loadScene(int listIndex);
    /// Loads a scene of the list now (outside a frame: start-up, tests). Errors are logged.
    LoadResult loadSceneNow(const std::string& name);
    /// Replaces the active scene now with one built from JSON text (tests, tools).
    LoadResult loadSceneFromJson(const std::string& text, const std::string& sceneName, int listIndex = -1);
    /// Reads and checks a scene file without making it active (the validator).
    LoadResult validateSceneFile(const std::string& name);
    /// Path of the file of a scene named `name`.
    std::string scenePath(const std::string& name) const;
    bool loadPending() const { return m_pendingLoad.has_value(); }
    /// Asked before a pending load is done; while it answers false the load waits and the active
    /// scene goes on (the page holds a level back until its data is in). None: loads never wait.
    void setLoadGate(std::function<bool(const std::string&)> gate) { m_loadGate = std::move(gate); }

    /// Moves a root object (and its descendants) to the persistent root so it survives loads.
    void keepAcrossLoads(GameObject& root);

    // --- objects ------------------------------------------------------------------------------
    /// Builds an instance of a template in the active scene (awake runs inside this call).
    /// Named after the template with "(Clone)". Returns nullptr and logs on error.
    GameObject* instantiate(const std::string& templateName, Transform* parent = nullptr);
    GameObject* instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent = nullptr);
    /// Destroys the object (and its descendants) at the end of this frame, or `delay` seconds of
    /// scaled game time later.
    void destroy(GameObject* object, float delay = 0.0f);
    void destroy(Component* component, float delay = 0.0f);

    /// First active object of that name in the active scene, then in the persistent root.
    GameObject* findObject(std::string_view name) const;
    /// First active object with that tag in the active scene, then in the persistent root.
    GameObject* findWithTag(std::string_view tag) const;

    /// The main camera: the first live camera tagged "MainCamera" that draws to the screen.
    Camera* mainCamera() const;
    const std::vector<Camera*>& cameras() const { return m_cameras; }

    /// Runs the creation step for components made since the last one (also used by instantiate).
    void runCreationStep();
    /// Calls a public operation by name on a component, as a button binding does.
    bool callOperation(Component& component, const std::string& op);

    // --- used by the core's own classes -------------------------------------------------------
    void componentAdded(Component& component);
    void componentActivationChanged(Component& component);
    void addCamera(Camera* camera);
    void removeCamera(Camera* camera);

private:
    GameObject* instantiateTemplate(const std::string& templateName, Transform* parent,
                                    const std::pair<Vec3, Quat>* pose);
    template <class T> void queueDestroy(T* target, float delay, std::vector<Ref<T>>& queue);
    void runFrame(float dt);
    void performPendingLoad();
    void replaceActiveScene(std::unique_ptr<Scene> scene);
    void unloadScene(Scene& scene);
    void discardScene(std::unique_ptr<Scene> scene);
    void runStarts();
    void runFixedSteps(float scaledDt);
    template <class F> void forEachLiveBehaviour(F&& f);
    void flushDestroys();
    void destroyNow(GameObject& object);
    /// Runs the destroy callbacks of `root` and its descendants and marks them dead, without
    /// freeing them or unlinking `root` from its parent: compactDestroyed() does both, once for a
    /// whole batch, so that destroying or unloading n objects costs O(n).
    void destroyTree(GameObject& root);
    /// Ends the batch's sequences and calls, unlinks its dead objects from live parents and frees
    /// them (Scene::removeDestroyed).
    void compactDestroyed();
    std::vector<Scene*> m_scenesWithDead;
    /// `inBatch`: the scheduler drops the component's sequences and calls at compactDestroyed.
    void destroyComponentNow(Component& component, bool inBatch = false);
    void compactBehaviours();

    EngineConfig m_config;
    Time m_time;
    double m_fixedAccumulator = 0.0;
    std::unique_ptr<TypeRegistry> m_registry;
    Assets m_assets;
    std::unique_ptr<TemplateLibrary> m_templates;
    SceneList m_sceneList;
    DebugDraw m_debugDraw;
    Scheduler m_scheduler;
    Random m_random;
    std::unique_ptr<AppServices> m_app;

    std::vector<std::unique_ptr<EngineService>> m_services;
    std::unordered_map<std::type_index, EngineService*> m_serviceByType;

    std::unique_ptr<Scene> m_persistent;
    std::unique_ptr<Scene> m_active;
    std::optional<std::string> m_pendingLoad;
    std::function<bool(const std::string&)> m_loadGate;

    std::vector<Ref<Component>> m_newComponents;
    std::vector<Behaviour*> m_behaviours;
    std::vector<std::shared_ptr<LifeToken>> m_behaviourLives;
    std::vector<Ref<GameObject>> m_destroyObjects;
    std::vector<Ref<Component>> m_destroyComponents;
    std::vector<Camera*> m_cameras;
    bool m_behavioursDirty = false;
};

} // namespace sneak
