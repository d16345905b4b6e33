#pragma once
// An engine service (physics, navigation, audio, input, UI, ...) plugged into the frame loop.

namespace sneak {

class Scene;

/// Hooks the frame loop calls on every service, in the order the services were added.
/// All on the main thread. Services that need none of a hook leave it empty.
class EngineService {
public:
    virtual ~EngineService() = default;

    /// Start of a frame, before the pending scene load: input is read here.
    virtual void beginFrame(float /*unscaledDt*/) {}
    /// A scene's objects exist and its first creation step (awake, onEnable) has run; before any
    /// start(). The navigation mesh is baked here.
    virtual void sceneReady(Scene& /*scene*/) {}
    /// The scene is about to be destroyed (its objects still exist).
    virtual void sceneUnloading(Scene& /*scene*/) {}
    /// After fixedUpdate of every behaviour in one fixed step: the physics step and trigger reports.
    virtual void fixedStep(float /*fixedDt*/) {}
    /// After update of every behaviour: navigation agents advance, animators sample.
    virtual void afterUpdate(float /*dt*/) {}
    /// After lateUpdate and the delayed destroys: audio renders, cameras settle.
    virtual void afterLateUpdate(float /*dt*/) {}
    /// The UI pass, after the behaviours' onGui.
    virtual void guiPass() {}
    /// Last thing in a frame.
    virtual void endFrame() {}
};

} // namespace sneak
