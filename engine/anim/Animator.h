#pragma once
// An animation state machine on a scene object: parameters drive transitions between states,
// and each state's transform clip poses objects below it.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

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
class Animator : public Component {
public:
    /// Overall playback rate. [Limit: >= 0]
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
};

} // namespace sneak
