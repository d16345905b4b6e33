#pragma once
// An animation state machine on a scene object: parameters drive transitions between states;
// each state's transform clip poses objects below it, and its model clips pose the skeleton of
// the object's skinned model (see SkinnedMesh).

#include "engine/anim/AnimatorController.h"
#include "engine/anim/SkeletalClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

class AnimationSystem;
class TypeRegistry;

/// Plays an AnimatorController. Advanced by the AnimationSystem after update, with scaled time
/// (so it stands still at time scale 0). Each frame, in order: the first transition of the
/// current state whose conditions hold starts (one per frame), the state's time moves on, and
/// the pose is written to the animated objects' local transforms. A transition cross-fades from
/// the pose seen when it started to the new state over its blend time.
///
/// Parameter calls with a name the controller lacks (or of another type) do nothing and log a
/// warning once per name. For every-frame calls, parameterId() once and the id overloads.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Animator : public Component {
public:
    /// Overall playback rate.
    float speed = 1.0f;

    void setBool(std::string_view name, bool value) { setBool(lookUp(name, ParameterType::Bool), value); }
    void setFloat(std::string_view name, float value) { setFloat(lookUp(name, ParameterType::Float), value); }
    void setInt(std::string_view name, int value) { setInt(lookUp(name, ParameterType::Int), value); }
    bool getBool(std::string_view name) const { return getBool(lookUp(name, ParameterType::Bool)); }
    float getFloat(std::string_view name) const { return getFloat(lookUp(name, ParameterType::Float)); }
    int getInt(std::string_view name) const { return getInt(lookUp(name, ParameterType::Int)); }

    /// Index of a parameter for the id overloads, or -1.
    int parameterId(std::string_view name) const;
    void setBool(int id, bool value);
    void setFloat(int id, float value);
    void setInt(int id, int value);
    bool getBool(int id) const;
    float getFloat(int id) const;
    int getInt(int id) const;

    /// Name of the current state (the one being blended to during a transition).
    const std::string& currentStateName() const;
    bool isInState(std::string_view state) const;
    bool isInTransition() const { return m_blendLength > 0.0f && m_blendElapsed < m_blendLength; }
    /// Time in the current state over its clip length, counting loops (1.5 = one and a half).
    float normalizedTime() const;
    /// Jumps to a state at its start, without a blend. False for an unknown name.
    bool play(std::string_view state);

    /// Replaces the controller: parameters take its defaults, the entry state starts.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return m_controller.controller.get(); }

    /// The skeleton and clips of the object's skinned model, given by its skinned mesh renderer.
    /// States name their model clips; a name the rig lacks warns once and holds the rest pose.
    /// Root motion is off: a root joint's horizontal translation stays at rest, since the
    /// object's own movement (a navigation agent) carries the figure.
    void setRig(std::shared_ptr<const Rig> rig);
    const Rig* rig() const { return m_rig.get(); }
    /// The joints' pose and skinning matrices after the last advance (empty without a rig).
    const Pose& jointPose() const { return m_skelPose; }
    const std::vector<Mat4>& skinMatrices() const { return m_skinMatrices; }

    /// Moves the machine on by `dt` seconds and poses the objects. Called by AnimationSystem.
    void advance(float dt);

    static void registerType(TypeRegistry& registry);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimationSystem;
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    /// One animated object, and its pose channels.
    struct Binding {
        Ref<GameObject> target;
        bool position = false;
        bool rotation = false;
        Vec3 restPosition{0.0f};
        Quat restRotation = identityQuat();
        Vec3 posePosition{0.0f};
        Quat poseRotation = identityQuat();
        Vec3 fromPosition{0.0f};
        Quat fromRotation = identityQuat();
    };

    int lookUp(std::string_view name, ParameterType type) const;
    void reset();
    void bind();
    void enterState(int state, float normalizedStart);
    bool testTransitions();
    bool conditionHolds(const AnimatorCondition& c) const;
    float stateRate() const;
    float stateNormalized() const;
    void pose(float blendWeight);
    void resolveRigClips();
    /// Advances the model-clip phase of the current state and writes its pose into m_skelPose.
    void poseSkeleton(float dt, float blendWeight);
    /// The rig clip of the current state's model clip `entry`, or null.
    const SkeletalClip* stateClip(int entry) const;

    AnimatorControllerRef m_controller;
    std::vector<Value> m_values;
    std::vector<Binding> m_bindings;
    /// Per clip, per track: the binding it poses, or -1.
    std::vector<std::vector<int>> m_trackBindings;
    bool m_bound = false;
    int m_state = -1;
    float m_stateTime = 0.0f;
    float m_blendElapsed = 0.0f;
    float m_blendLength = 0.0f;
    AnimationSystem* m_system = nullptr;
    size_t m_systemIndex = 0;
    mutable std::vector<std::string> m_warned;

    std::shared_ptr<const Rig> m_rig;
    /// Per state, per model clip: the rig's clip index, or -1.
    std::vector<std::vector<int>> m_stateRigClips;
    /// Laps of the current state's model clips (0.5 = half way through).
    float m_phase = 0.0f;
    Pose m_skelPose, m_skelFrom, m_sampleA, m_sampleB;
    std::vector<Mat4> m_jointGlobals, m_skinMatrices;
};

} // namespace sneak
