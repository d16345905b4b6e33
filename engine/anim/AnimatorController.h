#pragma once
// The data of an animation state machine: parameters, clips, states and transitions.
//
// Written in data/animations/<name>.json (or inline in a scene's Animator), e.g.
//
//   {"parameters": [{"name": "OpenDoor", "type": "bool", "default": false}],
//    "clips": [{"name": "Opening", "length": 1, "smooth": true, "tracks": [...]}, ...],
//    "states": [{"name": "Closed"}, {"name": "Opening", "clip": "Opening"}, ...],
//    "entry": "Closed",
//    "transitions": [{"from": "Closed", "to": "Opening", "when": "OpenDoor", "blend": 0.1}, ...]}
//
// A condition reads "OpenDoor", "!OpenDoor", "WalkSpeed > 0.1", "WalkSpeed < 0.1", "Mode == 2" or
// "Mode != 2"; "when" takes one condition or a list that must all hold. "from": "*" leaves any
// state. "exitTime" (normalised time of the state so far) holds a transition back until the
// state has played that far; "mirrorTime" starts the new state at 1 - the old state's normalised
// time, so a door that reverses mid-swing moves back from where it is.
//
// States of a skinned figure play the skeletal clips of its model by name: "modelClip": "Idle",
// or a blend of two or more clips by a float parameter,
//   "modelBlend": {"parameter": "WalkSpeed", "matchSpeed": true,
//                  "clips": [{"clip": "Walk", "at": 2}, {"clip": "Run", "at": 4}]}
// which at WalkSpeed 3 plays Walk and Run half and half, kept in step. "matchSpeed" makes the
// playback rate parameter / blended "at", so a clip made for a pace keeps its feet planted at any
// pace. "loop" (default true) says whether model clips repeat or hold their last pose.

#include "engine/anim/TransformClip.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/LoadResult.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sneak {

struct BlockDesc;

enum class ParameterType { Bool, Float, Int };

struct AnimatorParameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    /// Starting value (bools 0 or 1, ints whole).
    float defaultValue = 0.0f;
};

enum class ConditionOp { IsTrue, IsFalse, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
    int parameter = -1;
    ConditionOp op = ConditionOp::IsTrue;
    float threshold = 0.0f;
};

/// A skeletal clip of the object's model, by name, with the parameter value it is made for.
struct ModelClipRef {
    std::string clip;
    /// Parameter value at which this clip plays alone (blends only).
    float at = 0.0f;
};

/// Two neighbouring clips of a blend and the weight of the second; below the first "at" the
/// first clip plays alone, above the last the last one.
struct BlendPick {
    int a = 0;
    int b = 0;
    float weight = 0.0f;
};
BlendPick pickBlend(const std::vector<ModelClipRef>& clips, float value);

struct AnimatorState {
    std::string name;
    /// Index into clips, or -1: the animated objects hold their bind-time pose.
    int clip = -1;
    /// Playback rate; negative plays backwards.
    float speed = 1.0f;
    /// Float parameter multiplied into the rate, or -1.
    int speedParameter = -1;
    /// Skeletal clips: none, one, or two and more blended by `blendParameter`, "at" increasing.
    std::vector<ModelClipRef> modelClips;
    int blendParameter = -1;
    /// Rate multiplied by the blend parameter over the blended "at".
    bool matchSpeed = false;
    bool loop = true;
};

struct AnimatorTransition {
    /// Source state, or -1 for any state.
    int from = -1;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    /// Cross-fade time (s).
    float blend = 0.1f;
    /// Normalised time the source state must have reached, or a negative number for none.
    float exitTime = -1.0f;
    bool mirrorTime = false;
};

/// Transparent string hashing so look-ups by string_view make no string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

/// Immutable once parsed; shared by every Animator using it.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<TransformClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int entryState = 0;

    /// Reads a controller through its description; every problem goes to `ctx`, named by its key
    /// below the context's field. Null when there was any.
    static std::shared_ptr<AnimatorController> read(const nlohmann::json& doc, const std::string& name,
                                                    LoadContext& ctx);
    /// Reads a controller file's document; `source` names it in the sentences of `result`.
    static std::shared_ptr<AnimatorController> parse(const nlohmann::json& doc, const std::string& name,
                                                     const std::string& source, LoadResult& result);
    /// The keys of a controller file with their limits and units (the reader's and `--settings`').
    static std::shared_ptr<const BlockDesc> description();

    /// Index of the parameter or state of that name, or -1.
    int findParameter(std::string_view name) const;
    int findState(std::string_view name) const;
    /// Transitions to test while in `state`: the any-state ones first, then the state's own.
    const std::vector<int>& transitionsFrom(int state) const { return m_transitionsFrom[static_cast<size_t>(state)]; }

private:
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> m_parameterIndex;
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> m_stateIndex;
    std::vector<std::vector<int>> m_transitionsFrom;
};

/// An Animator's controller in scene data: an asset name ("AnimatedDoor", loaded from
/// data/animations/) or the controller written inline as an object.
struct AnimatorControllerRef {
    std::string name;
    std::shared_ptr<const AnimatorController> controller;
    explicit operator bool() const { return static_cast<bool>(controller); }
};

template <> struct FieldCodec<AnimatorControllerRef> {
    static const char* kind() { return "animator controller (asset name or inline object)"; }
    static void read(AnimatorControllerRef& out, const nlohmann::json& v, LoadContext& ctx);
};

} // namespace sneak
