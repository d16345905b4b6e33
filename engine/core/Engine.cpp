/*
 * Drives the game loop: a frame advances the clock, does a waiting scene load, wakes and starts
 * new components, then runs behaviour callbacks and service hooks in a fixed order. New components
 * wait in a queue until runCreationStep; after that componentActivationChanged turns them live or
 * not as their state changes. Destruction has two phases: destroyTree runs the callbacks and marks
 * objects dead, and compactDestroyed frees them for the whole batch. Behaviours sit in two arrays
 * matched by index, pointer and life token, where dead entries keep their place until
 * compactBehaviours.
 */
#include "engine/core/Engine.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/DataFile.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sneak {

// Members are initialised in the order the class declares them, so m_config is ready when the
// template path is built from it (the parameter has been moved from by then), and m_time exists
// before the scheduler that refers to it.
Engine::Engine(EngineConfig config)
    : m_config(std::move(config)), m_registry(std::make_unique<TypeRegistry>()),
      m_templates(std::make_unique<TemplateLibrary>(m_config.dataDirectory + "/templates")), m_scheduler(m_time),
      m_app(std::make_unique<HeadlessAppServices>()) {
    // Index -1 stands for a scene that has no place in the list. Both scenes exist from here on,
    // so activeScene() and persistentScene() can be dereferenced before any load.
    m_persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    m_active = std::make_unique<Scene>(*this, "", -1);
    std::string error;
    std::string listPath = m_config.dataDirectory + "/scenes/list.json";
    // Only whether something stands there: the list's own reader refuses what is not a file.
    std::error_code ec;
    // An absent list is no error. symlink_status does not follow links, so a dangling link counts
    // as present and loadFile gets to report it.
    if (std::filesystem::symlink_status(listPath, ec).type() != std::filesystem::file_type::not_found && !ec &&
        !m_sceneList.loadFile(listPath, error))
        logError("{}", error);
}

// Scenes are unloaded while the scheduler and the services still exist, because onDisable and
// onDestroy run in here and may use them.
Engine::~Engine() {
    unloadScene(*m_active);
    unloadScene(*m_persistent);
    m_scheduler.clear();
    // Services go last, in reverse order of adding.
    while (!m_services.empty()) m_services.pop_back();
}

// runFrame reads the scale once, at the start of a frame, so a change made by a callback first
// shows in the next frame's delta.
void Engine::setTimeScale(float scale) { m_time.timeScale = scale < 0.0f ? 0.0f : scale; }

bool Engine::setFixedDeltaTime(float dt) {
    // A step of no length would never pay off a frame's scaled time; one that is not a number
    // never compares.
    if (!(dt > 0.0f) || !std::isfinite(dt)) {
        logError("Engine: a fixed step of {} s is refused (it must be greater than 0); the step stays {} s", dt,
                 m_time.fixedDeltaTime);
        return false;
    }
    // Time already owed in m_fixedAccumulator is kept and will be paid off in steps of the new
    // length.
    m_time.fixedDeltaTime = dt;
    return true;
}

// --- component life cycle ---------------------------------------------------------------------

namespace {
/// Runs one callback of a component; an exception is logged with the component's name and stops
/// there, so that no exception crosses a frame boundary and the other objects go on.
template <class F> void guarded(Component& c, const char* what, F&& f) {
    // The handlers read c after f has thrown, so c must outlive the callback. Engine::destroy only
    // queues, so a component that destroys itself this way is still there to be named in the log.
    try {
        f();
    } catch (const std::exception& e) {
        logError("{}: {}.{} failed: {}", c.gameObject().path(), c.typeName(), what, e.what());
    } catch (...) {
        logError("{}: {}.{} failed with an unknown exception", c.gameObject().path(), c.typeName(), what);
    }
}

/// One of the frame's behaviour callbacks, with the name a failure of it is logged under.
struct FrameCallback {
    const char* name;
    // A call through this pointer still dispatches virtually, so a component's own override runs.
    void (Behaviour::*method)();
};
} // namespace

// Call this once the component is fully constructed: inside a base constructor the cast would not
// find the Behaviour part yet. The life token is shared, so it can still be asked after the
// behaviour itself has been freed.
void Engine::componentAdded(Component& component) {
    component.m_queued = true;
    m_newComponents.emplace_back(&component);
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        m_behaviours.push_back(b);
        m_behaviourLives.push_back(b->lifeToken());
    }
}

// Brings m_live in line with the wanted state: enabled, not being destroyed, and active in the
// hierarchy. A call that finds no difference does nothing, so it may follow any change of these. A
// component that is inactive from the start gets its awake only when it first becomes active.
void Engine::componentActivationChanged(Component& c) {
    if (c.m_queued) return; // the creation step decides
    bool shouldBeLive = c.m_enabled && !c.m_destroying && c.gameObject().activeInHierarchy();
    if (shouldBeLive && !c.m_live) {
        if (!c.m_awoken) {
            // Set before the call, so that an activation change made from inside awake cannot run
            // awake a second time.
            c.m_awoken = true;
            guarded(c, "awake", [&] { c.awake(); });
            // awake may have disabled or destroyed its own component or object, so the state is
            // asked again; onEnable then waits for a later activation.
            shouldBeLive = c.m_enabled && !c.m_destroying && c.gameObject().activeInHierarchy();
            if (!shouldBeLive) return;
        }
        // Set before onEnable, so that a component which disables itself there is seen as live and
        // gets its matching onDisable.
        c.m_live = true;
        guarded(c, "onEnable", [&] { c.onEnable(); });
    } else if (!shouldBeLive && c.m_live) {
        c.m_live = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
        // Stopped after onDisable, so that sequences started by that callback end too. Cancelling
        // the delayed calls (cancelCalls) is asked for only on destruction.
        if (auto* b = dynamic_cast<Behaviour*>(&c)) m_scheduler.stopAllOf(*b);
    }
}

void Engine::runCreationStep() {
    // Components made while this step runs (by an awake) are handled in the same step.
    for (size_t i = 0; i < m_newComponents.size(); ++i) {
        // Indexing and reading the size anew each round matter: an awake can append to the vector
        // and move its storage. Empty entries are components destroyed before their turn or
        // dropped by discardScene.
        Component* c = m_newComponents[i].get();
        if (!c) continue;
        // Must be cleared first, as componentActivationChanged returns at once for a queued
        // component.
        c->m_queued = false;
        componentActivationChanged(*c);
    }
    m_newComponents.clear();
}

template <class F> void Engine::forEachLiveBehaviour(F&& f) {
    // Behaviours made during this pass wait for the next one (they have not started yet).
    size_t count = m_behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        // The token is asked before the pointer is used, since the behaviour may have been freed
        // since the last compaction. Entries are read by index because callbacks can append to
        // both arrays.
        if (!m_behaviourLives[i]->alive) continue;
        Behaviour* b = m_behaviours[i];
        if (b->m_live && b->m_started) guarded(*b, f.name, [&] { (b->*f.method)(); });
    }
}

void Engine::runStarts() {
    size_t count = m_behaviours.size();
    for (size_t i = 0; i < count; ++i) {
        if (!m_behaviourLives[i]->alive) continue;
        Behaviour* b = m_behaviours[i];
        if (b->m_live && !b->m_started) {
            // Set before the call, so a start that throws is logged once and not tried again each
            // frame. Behaviours not live now are started in the first later frame that finds them
            // live.
            b->m_started = true;
            guarded(*b, "start", [&] { b->start(); });
        }
    }
}

void Engine::runFixedSteps(float scaledDt) {
    const double step = m_time.fixedDeltaTime;
    // The cap limits what one frame adds, so a long stall cannot demand an endless run of steps.
    // With a step of 0.02 s and 0.05 s added to an empty accumulator, two steps run and 0.01 s
    // carries over to the next frame.
    m_fixedAccumulator += std::min<double>(scaledDt, m_time.maximumDeltaTime);
    float frameDelta = m_time.deltaTime;
    // The tolerance lets a step run when rounding has left the sum a hair below a full step;
    // otherwise it would slip to the next frame.
    while (m_fixedAccumulator >= step - 1e-9) {
        m_fixedAccumulator -= step;
        m_time.fixedTime += step;
        m_time.inFixedStep = true;
        // Callbacks that read deltaTime inside a fixed step get the step's length; the frame's own
        // value is put back after the loop.
        m_time.deltaTime = m_time.fixedDeltaTime;
        forEachLiveBehaviour(FrameCallback{"fixedUpdate", &Behaviour::fixedUpdate});
        for (auto& s : m_services) s->fixedStep(m_time.fixedDeltaTime);
        m_time.inFixedStep = false;
    }
    m_time.deltaTime = frameDelta;
}

// --- the frame --------------------------------------------------------------------------------

void Engine::step(float dt) {
    // Behaviour callbacks are guarded one by one; this catches what a service lets out, so the
    // frame loop survives even that.
    try {
        // An exception that gets this far ends the rest of this frame's phases; the next call
        // begins a new frame from the top.
        runFrame(dt);
    } catch (const std::exception& e) {
        logError("frame {} failed: {}", m_time.frameCount, e.what());
    } catch (...) {
        logError("frame {} failed with an unknown exception", m_time.frameCount);
    }
}

void Engine::runFrame(float dt) {
    // Written as a negated comparison so that a dt which is not a number becomes 0 as well as a
    // negative one.
    if (!(dt >= 0.0f)) dt = 0.0f;
    m_time.unscaledDeltaTime = dt;
    m_time.unscaledTime += dt;
    ++m_time.frameCount;
    m_debugDraw.clear();

    // The frame's clock is advanced first, so that what awake and start schedule counts from this
    // frame's time, like everything the frame's updates schedule.
    const float scaled = dt * m_time.timeScale;
    m_time.deltaTime = scaled;
    m_time.time += scaled;
    m_time.timeSinceLevelLoad += scaled;

    for (auto& s : m_services) s->beginFrame(dt);
    // A refused load stays pending and the gate is asked again next frame. Loading comes before
    // the creation step and the starts, so the new scene's behaviours get start and update in this
    // same frame.
    if (m_pendingLoad && (!m_loadGate || m_loadGate(*m_pendingLoad))) performPendingLoad();
    runCreationStep();
    runStarts();
    runFixedSteps(scaled);

    forEachLiveBehaviour(FrameCallback{"update", &Behaviour::update});
    for (auto& s : m_services) s->afterUpdate(scaled);
    m_scheduler.resume();
    forEachLiveBehaviour(FrameCallback{"lateUpdate", &Behaviour::lateUpdate});
    // Delayed destroys that came due in resume() are carried out here too. A destroy requested
    // from onGui or later in the frame stays queued until this point of the next frame.
    flushDestroys();
    for (auto& s : m_services) s->afterLateUpdate(scaled);
    forEachLiveBehaviour(FrameCallback{"onGui", &Behaviour::onGui});
    for (auto& s : m_services) s->guiPass();
    for (auto& s : m_services) s->endFrame();
    // Done last, when no pass is walking the behaviour arrays by index.
    compactBehaviours();
}

void Engine::compactBehaviours() {
    if (!m_behavioursDirty) return;
    size_t w = 0;
    for (size_t r = 0; r < m_behaviours.size(); ++r) {
        // Keeps the order of the living: from A, dead B and C, A stays at 0, C moves to 1 and both
        // arrays shrink to 2. While nothing has been dropped yet, w equals r and the token is
        // moved onto itself, which shared_ptr leaves intact.
        if (!m_behaviourLives[r]->alive) continue;
        m_behaviours[w] = m_behaviours[r];
        m_behaviourLives[w] = std::move(m_behaviourLives[r]);
        ++w;
    }
    m_behaviours.resize(w);
    m_behaviourLives.resize(w);
    m_behavioursDirty = false;
}

// --- destruction ------------------------------------------------------------------------------

template <class T> void Engine::queueDestroy(T* target, float delay, std::vector<Ref<T>>& queue) {
    if (!target) return;
    // Asking twice for the same target is harmless: the later entry finds an empty reference or an
    // object already marked as being destroyed.
    if (delay <= 0.0f) return void(queue.emplace_back(target));
    // A target gone by then (destroyed some other way) is skipped.
    m_scheduler.addEngineCall(
        [&queue, ref = Ref<T>(target)] {
            if (ref) queue.push_back(ref);
        },
        delay);
}

void Engine::destroy(GameObject* object, float delay) { queueDestroy(object, delay, m_destroyObjects); }
void Engine::destroy(Component* component, float delay) { queueDestroy(component, delay, m_destroyComponents); }

void Engine::destroyComponentNow(Component& c, bool inBatch) {
    // Stops re-entry from the component's own callbacks, and a second pass when its object is
    // destroyed later in the same batch.
    if (c.m_destroying) return;
    c.m_destroying = true;
    c.m_queued = false;
    if (c.m_live) {
        c.m_live = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // A single component is freed by its caller right after this, so its sequences and calls
        // must end now. In a batch they end together in releaseDeadOwners, before anything is
        // freed.
        if (!inBatch) {
            m_scheduler.stopAllOf(*b);
            m_scheduler.cancelCalls(*b);
        }
        m_behavioursDirty = true;
    }
    // onDestroy pairs with awake: a component that was never woken, as in a failed load, goes
    // without a callback. Marking it destroyed comes last, so references to it still resolve while
    // the callbacks run.
    if (c.m_awoken) guarded(c, "onDestroy", [&] { c.onDestroy(); });
    c.markDestroyed();
}

void Engine::destroyNow(GameObject& root) {
    destroyTree(root);
    compactDestroyed();
}

void Engine::destroyTree(GameObject& root) {
    if (root.m_destroying) return;
    // Children first, deepest last in the list so that parents outlive their children's callbacks.
    std::vector<GameObject*> subtree;
    // Parents enter the list before their children. For R with children A and B, and A1 under A,
    // the list is R, B, A, A1, and walking it backwards gives A1, A, B, R.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        subtree.push_back(o);
        for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    // The whole subtree is marked before the first callback, so a callback that destroys a
    // relative in it returns at once, and nothing in it can become live again.
    for (GameObject* o : subtree) o->m_destroying = true;
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        for (size_t i = 0; i < (*it)->m_components.size(); ++i) destroyComponentNow(*(*it)->m_components[i], true);
    // Marked only after all callbacks of the subtree, so that they can still reach each other's
    // objects through references.
    for (GameObject* o : subtree) o->markDestroyed();
    Scene* scene = &root.scene();
    // The flag puts a scene on the list once per batch, however many trees in it die.
    if (!scene->m_hasDead) m_scenesWithDead.push_back(scene);
    scene->m_hasDead = true;
}

void Engine::compactDestroyed() {
    // Sequences and calls of the batch's behaviours end before the behaviours are freed.
    m_scheduler.releaseDeadOwners();
    auto scenes = std::move(m_scenesWithDead);
    m_scenesWithDead.clear();
    for (Scene* s : scenes) s->removeDestroyed();
}

void Engine::flushDestroys() {
    // A destroy callback may destroy more: loop until nothing is left.
    while (!m_destroyObjects.empty() || !m_destroyComponents.empty()) {
        // The queue is taken over whole, so requests made by callbacks go into the member for the
        // next round instead of changing the list being walked. A moved-from vector has no
        // promised content, hence the clear.
        auto components = std::move(m_destroyComponents);
        m_destroyComponents.clear();
        for (auto& ref : components) {
            Component* c = ref.get();
            if (!c) continue;
            // Fetched before the component goes, since erasing it from the owner's list frees it;
            // afterwards c serves only as an address to compare.
            GameObject& owner = c->gameObject();
            destroyComponentNow(*c);
            auto& list = owner.m_components;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        auto objects = std::move(m_destroyObjects);
        m_destroyObjects.clear();
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) destroyTree(*o);
        compactDestroyed();
    }
}

// --- scenes -----------------------------------------------------------------------------------

std::string Engine::scenePath(const std::string& name) const {
    return m_config.dataDirectory + "/scenes/" + name + ".json";
}

void Engine::loadScene(const std::string& name) {
    if (m_sceneList.indexOf(name) < 0) {
        logError("Scene '{}' couldn't be loaded because it is not in the scene list", name);
        return;
    }
    // Only the name is stored; a later request before the next frame replaces it, so the last one
    // wins.
    m_pendingLoad = name;
}

void Engine::loadScene(int listIndex) {
    auto name = m_sceneList.nameAt(listIndex);
    if (!name) {
        logError("Scene at list position {} couldn't be loaded: the scene list has {} scenes", listIndex,
                 m_sceneList.count());
        return;
    }
    m_pendingLoad = *name;
}

void Engine::performPendingLoad() {
    // Copied and cleared before loading, so that an awake in the new scene can request another
    // load without losing it, and a load that fails is not repeated every frame. Errors were
    // already logged by loadSceneNow.
    std::string name = *m_pendingLoad;
    m_pendingLoad.reset();
    LoadResult r = loadSceneNow(name);
    (void)r;
}

/// The scene file's text, or false with a message naming the file and what is in the way.
static bool readSceneFile(const std::string& path, std::string& out, std::string& error) {
    std::string why;
    // A link out of the scenes folder is refused like any other file that is not a scene.
    if (readDataFile(path, kMaxDataFileBytes, out, why, std::filesystem::path(path).parent_path().string()) ==
        DataFileStatus::Ok)
        return true;
    error = why + " (the scene file)";
    return false;
}

LoadResult Engine::loadSceneNow(const std::string& name) {
    LoadResult result;
    int index = m_sceneList.indexOf(name);
    if (index < 0) {
        result.errors.push_back("Scene '" + name + "' couldn't be loaded because it is not in the scene list");
        logError("{}", result.message());
        return result;
    }
    std::string path = scenePath(name);
    std::string text, error;
    if (!readSceneFile(path, text, error)) {
        result.errors.push_back(error);
        logError("{}", result.message());
        return result;
    }
    // The new scene is built beside the active one, which is touched only after the load has
    // succeeded.
    auto scene = std::make_unique<Scene>(*this, name, index);
    scene->setSourcePath(path);
    SceneLoader loader(*this);
    result = loader.load(*scene, text, path);
    if (!result.ok()) {
        for (auto& e : result.errors) logError("{}", e);
        logError("Scene '{}' was not loaded; the current scene stays", name);
        discardScene(std::move(scene));
        return result;
    }
    replaceActiveScene(std::move(scene));
    return result;
}

// Needs no entry in the scene list. The scene name, or "<scene>" when it is empty, stands in for
// the file path in messages.
LoadResult Engine::loadSceneFromJson(const std::string& text, const std::string& sceneName, int listIndex) {
    auto scene = std::make_unique<Scene>(*this, sceneName, listIndex);
    SceneLoader loader(*this);
    LoadResult result = loader.load(*scene, text, sceneName.empty() ? std::string("<scene>") : sceneName);
    if (!result.ok()) {
        for (auto& e : result.errors) logError("{}", e);
        discardScene(std::move(scene));
        return result;
    }
    replaceActiveScene(std::move(scene));
    return result;
}

LoadResult Engine::validateSceneFile(const std::string& name) {
    LoadResult result;
    std::string path = scenePath(name);
    std::string text, error;
    if (!readSceneFile(path, text, error)) {
        result.errors.push_back(error);
        return result;
    }
    // The name need not be in the list: indexOf then gives a negative index. Errors are returned
    // and not logged here, and the objects are freed without being woken.
    auto scene = std::make_unique<Scene>(*this, name, m_sceneList.indexOf(name));
    SceneLoader loader(*this);
    result = loader.load(*scene, text, path);
    discardScene(std::move(scene));
    return result;
}

// Entries are emptied in place, not erased, and runCreationStep skips them. Compaction follows
// because loading had already registered the scene's behaviours.
void Engine::discardScene(std::unique_ptr<Scene> scene) {
    // The objects were never woken: drop their queued creation and free them without callbacks.
    for (auto& ref : m_newComponents)
        if (Component* c = ref.get(); c && &c->scene() == scene.get()) ref.reset();
    unloadScene(*scene);
    compactBehaviours();
}

void Engine::replaceActiveScene(std::unique_ptr<Scene> scene) {
    // Services hear of the unload while the old objects still exist.
    for (auto& s : m_services) s->sceneUnloading(*m_active);
    unloadScene(*m_active);
    m_active = std::move(scene);
    m_time.timeSinceLevelLoad = 0.0;
    // Runs after m_active is switched and the level clock is zeroed, so awake finds the new
    // scene's objects and reads a level time of 0. sceneReady follows because it promises that
    // awake and onEnable have run.
    runCreationStep();
    for (auto& s : m_services) s->sceneReady(*m_active);
    compactBehaviours();
}

void Engine::unloadScene(Scene& scene) {
    // Requests for objects of this scene are dropped, since all of them go now; those for objects
    // in the other scene stay queued.
    for (auto& ref : m_destroyObjects)
        if (GameObject* o = ref.get(); o && &o->scene() == &scene) ref.reset();
    std::vector<GameObject*> roots = scene.roots();
    for (GameObject* r : roots) destroyTree(*r);
    compactDestroyed();
    scene.m_objects.clear();
    m_behavioursDirty = true;
}

void Engine::keepAcrossLoads(GameObject& object) {
    // Given a child, this moves the whole tree from its root down. A tree already kept is left
    // alone.
    GameObject& root = object.transform().root().gameObject();
    if (&root.scene() == m_persistent.get()) return;
    m_persistent->adoptTree(root.scene(), root);
}

GameObject* Engine::findObject(std::string_view name) const {
    if (GameObject* o = m_active->find(name)) return o;
    return m_persistent->find(name);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    if (GameObject* o = m_active->findWithTag(tag)) return o;
    return m_persistent->findWithTag(tag);
}

// --- objects ----------------------------------------------------------------------------------

GameObject* Engine::instantiate(const std::string& templateName, Transform* parent) {
    return instantiateTemplate(templateName, parent, nullptr);
}

GameObject* Engine::instantiate(const std::string& templateName, Vec3 position, Quat rotation, Transform* parent) {
    const std::pair<Vec3, Quat> pose{position, rotation};
    return instantiateTemplate(templateName, parent, &pose);
}

GameObject* Engine::instantiateTemplate(const std::string& templateName, Transform* parent,
                                        const std::pair<Vec3, Quat>* pose) {
    SceneLoader loader(*this);
    LoadResult result;
    // With a parent, the instance belongs to the parent's scene, so one made under a kept object
    // survives loads as well.
    Scene& target = parent ? parent->gameObject().scene() : *m_active;
    const size_t before = target.objects().size();
    GameObject* root = loader.instantiate(target, templateName, parent, result);
    // A load stopped part way hands back no root: the first object it made is the partial tree's.
    if (!root && target.objects().size() > before) root = target.objects()[before].get();
    if (!result.ok()) {
        for (auto& e : result.errors) logError("{}", e);
        // Its components were never woken: destroying them frees them without callbacks.
        if (root) destroyNow(*root);
        return nullptr;
    }
    root->setName(templateName + "(Clone)");
    // The pose is set before the creation step so that awake sees it.
    if (pose) root->transform().setPositionAndRotation(pose->first, pose->second);
    // Handles all queued components, not just this instance's. Under an inactive parent, awake
    // waits until the object becomes active.
    runCreationStep();
    return root;
}

bool Engine::callOperation(Component& component, const std::string& op) {
    const TypeDesc* type = component.typeDesc();
    const OpDesc* desc = type ? type->findOp(op) : nullptr;
    if (!desc) {
        logError("{}: component '{}' has no operation '{}'", component.gameObject().path(), component.typeName(), op);
        return false;
    }
    // Not run through guarded(): an exception from the operation reaches the caller.
    desc->call(component);
    return true;
}

// --- cameras ----------------------------------------------------------------------------------

Camera* Engine::mainCamera() const {
    // When several cameras qualify, the one added first wins; with none the result is nullptr, so
    // callers must check.
    for (Camera* c : m_cameras)
        if (c->gameObject().compareTag("MainCamera") && c->settings.targetTexture.empty()) return c;
    return nullptr;
}

void Engine::addCamera(Camera* camera) {
    if (std::find(m_cameras.begin(), m_cameras.end(), camera) == m_cameras.end()) m_cameras.push_back(camera);
}

void Engine::removeCamera(Camera* camera) {
    // Removing a camera that is not in the list does nothing. The list does not own its cameras,
    // so each must be removed before it is freed.
    m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), camera), m_cameras.end());
}

} // namespace sneak
