/*
 * Runs a controller's state machine and writes the resulting pose to transforms and, with a rig,
 * to skin matrices. advance is the path of a frame: start and bind if needed, test transitions,
 * move the clock, work out the blend weight, then pose. Parameters set between frames wait in
 * m_values for conditions, speeds and blends to read. A negative m_state means not started; the
 * setters, play and advance start it on demand. Transform clips run on m_stateTime in seconds, rig
 * clips on m_phase in laps.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

const char* typeWord(ParameterType t) {
    switch (t) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    }
    return "?";
}

/// The object at `path` ("A/B") below `root`, or nullptr.
GameObject* findBelow(GameObject& root, const std::string& path) {
    // For "A/B" the first pass looks up "A" and moves `from` to 2, the second looks up "B" and
    // moves it to 4, past the end. An empty path gives the root itself, and a missing child ends
    // the loop with null.
    Transform* at = &root.transform();
    size_t from = 0;
    while (at && from < path.size()) {
        size_t slash = path.find('/', from);
        if (slash == std::string::npos) slash = path.size();
        at = at->findChild(std::string_view(path).substr(from, slash - from));
        from = slash + 1;
    }
    return at ? &at->gameObject() : nullptr;
}

} // namespace

void Animator::registerType(TypeRegistry& registry) {
    registry.add<Animator>("Animator")
        .field("controller", &Animator::m_controller)
        .field("speed", &Animator::speed, Limit::atLeast(0))
        .validate([](Animator& a, Validation& v) {
            if (!a.m_controller) v.error("controller", "is required (an asset name or an inline controller)");
        });
}

void Animator::onEnable() {
    if (!m_system) m_system = engine().service<AnimationSystem>();
    // The system stores a raw pointer to this animator, so each add has to be matched by the
    // remove in onDisable.
    if (m_system)
        m_system->add(*this);
    else
        logWarning("Animator on '{}': the engine has no animation system", gameObject().path());
}

void Animator::onDisable() {
    if (m_system) m_system->remove(*this);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    m_controller.name = controller ? controller->name : std::string();
    m_controller.controller = std::move(controller);
    // The bindings are laid out by the old controller's clips and tracks. Dropping them makes the
    // next advance bind again.
    m_bound = false;
    m_bindings.clear();
    m_trackBindings.clear();
    // Cleared before reset because reset returns early without a controller and would leave an
    // index into the old states.
    m_state = -1;
    reset();
    resolveRigClips();
}

void Animator::setRig(std::shared_ptr<const Rig> rig) {
    m_rig = std::move(rig);
    if (m_rig) {
        m_rig->skeleton.restPose(m_skelPose);
        // Every pose buffer gets the rest pose, so all have the right joint count and a blend that
        // begins before the first frame starts from rest. The skin matrices are filled too, ready
        // before the first advance.
        m_skelFrom = m_sampleA = m_sampleB = m_skelPose;
        m_rig->skeleton.skinMatrices(m_skelPose, m_jointGlobals, m_skinMatrices);
    } else {
        m_skelPose.clear();
        m_skinMatrices.clear();
    }
    // Clip indices belong to one pair of rig and controller, so a change of either resolves them
    // again.
    resolveRigClips();
}

void Animator::resolveRigClips() {
    m_stateRigClips.clear();
    const AnimatorController* c = controller();
    if (!c || !m_rig) return;
    m_stateRigClips.resize(c->states.size());
    for (size_t s = 0; s < c->states.size(); ++s)
        for (const ModelClipRef& ref : c->states[s].modelClips) {
            const int index = m_rig->findClip(ref.clip);
            if (index < 0)
                logWarning("Animator on '{}': state '{}' plays clip '{}', which the model does not have",
                           gameObject().path(), c->states[s].name, ref.clip);
            // A missing clip is stored as -1 instead of being left out, because entries must line
            // up with the state's modelClips; stateClip turns it into null.
            m_stateRigClips[s].push_back(index);
        }
}

void Animator::reset() {
    const AnimatorController* c = controller();
    if (!c) return;
    m_values.assign(c->parameters.size(), Value{});
    for (size_t i = 0; i < c->parameters.size(); ++i) {
        const float d = c->parameters[i].defaultValue;
        // A value is held in all three forms at once: a default of 1.7 becomes 1.7, 2 and true.
        m_values[i] = {d, static_cast<int>(std::lround(d)), d != 0.0f};
    }
    m_state = c->entryState;
    m_stateTime = 0.0f;
    m_blendElapsed = m_blendLength = 0.0f;
}

int Animator::lookUp(std::string_view name, ParameterType type) const {
    const AnimatorController* c = controller();
    const int id = c ? c->findParameter(name) : -1;
    const bool wrongType = id >= 0 && c->parameters[static_cast<size_t>(id)].type != type;
    if (id >= 0 && !wrongType) return id;
    // Each name is warned about once per animator, so a lookup repeated every frame does not flood
    // the log. The return value is still -1 each time.
    if (std::find(m_warned.begin(), m_warned.end(), name) == m_warned.end()) {
        m_warned.emplace_back(name);
        if (!c)
            logWarning("Animator on '{}': no controller, so no parameter '{}'", gameObject().path(), name);
        else if (wrongType)
            logWarning("Animator on '{}': parameter '{}' is a {}, not a {}", gameObject().path(), name,
                       typeWord(c->parameters[static_cast<size_t>(id)].type), typeWord(type));
        else
            logWarning("Animator on '{}': no parameter '{}' in controller '{}'", gameObject().path(), name, c->name);
    }
    return -1;
}

// Unlike lookUp, this neither tests the type nor warns.
int Animator::parameterId(std::string_view name) const {
    const AnimatorController* c = controller();
    return c ? c->findParameter(name) : -1;
}

void Animator::setBool(int id, bool value) {
    // Starting fills m_values with defaults, so it must come before the write; otherwise the first
    // advance would overwrite the new value.
    if (m_state < 0) reset();
    // An id of -1 from a failed lookup is ignored here, as is any id while there is no controller.
    if (id < 0 || static_cast<size_t>(id) >= m_values.size()) return;
    m_values[static_cast<size_t>(id)] = {value ? 1.0f : 0.0f, value ? 1 : 0, value};
}

void Animator::setFloat(int id, float value) {
    if (m_state < 0) reset();
    // NaN and infinity are dropped, since they would spread into the clock and the poses through
    // speed and blend parameters.
    if (id < 0 || static_cast<size_t>(id) >= m_values.size() || !std::isfinite(value)) return;
    m_values[static_cast<size_t>(id)] = {value, static_cast<int>(value), value != 0.0f};
}

void Animator::setInt(int id, int value) {
    if (m_state < 0) reset();
    if (id < 0 || static_cast<size_t>(id) >= m_values.size()) return;
    m_values[static_cast<size_t>(id)] = {static_cast<float>(value), value, value != 0};
}

bool Animator::getBool(int id) const {
    if (id < 0) return false;
    if (static_cast<size_t>(id) < m_values.size()) return m_values[static_cast<size_t>(id)].b;
    // Before the start m_values is empty and a const getter cannot fill it, so the controller's
    // default answers instead.
    return controller() && static_cast<size_t>(id) < controller()->parameters.size() &&
           controller()->parameters[static_cast<size_t>(id)].defaultValue != 0.0f;
}

float Animator::getFloat(int id) const {
    if (id < 0) return 0.0f;
    if (static_cast<size_t>(id) < m_values.size()) return m_values[static_cast<size_t>(id)].f;
    return controller() && static_cast<size_t>(id) < controller()->parameters.size()
               ? controller()->parameters[static_cast<size_t>(id)].defaultValue
               : 0.0f;
}

// Rounds the float form, so a float parameter of 2.7 reads as 3.
int Animator::getInt(int id) const { return static_cast<int>(std::lround(getFloat(id))); }

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    const AnimatorController* c = controller();
    if (!c) return kNone;
    // Before the start the entry state is reported, as that is where the first advance begins.
    const int s = m_state < 0 ? c->entryState : m_state;
    return c->states[static_cast<size_t>(s)].name;
}

bool Animator::isInState(std::string_view state) const { return controller() && currentStateName() == state; }

float Animator::stateNormalized() const {
    const AnimatorController* c = controller();
    if (!c || m_state < 0) return 0.0f;
    // Rig clips count in laps already. This takes precedence when a state has both kinds of clip.
    if (!c->states[static_cast<size_t>(m_state)].modelClips.empty()) return m_phase;
    const int clip = c->states[static_cast<size_t>(m_state)].clip;
    // A state without a clip counts as finished, so an exit time of up to 1 is met at once.
    if (clip < 0) return 1.0f;
    const float length = c->clips[static_cast<size_t>(clip)].length;
    // 1.5 s into a 2 s clip gives 0.75. For a looping clip the time keeps growing, so 5 s gives
    // 2.5.
    return length > 0.0f ? m_stateTime / length : 1.0f;
}

float Animator::normalizedTime() const { return stateNormalized(); }

bool Animator::play(std::string_view state) {
    const AnimatorController* c = controller();
    const int s = c ? c->findState(state) : -1;
    if (s < 0) {
        logWarning("Animator on '{}': no state '{}'", gameObject().path(), state);
        return false;
    }
    // Starting first sets the parameters to their defaults; the entry state it picks is replaced
    // on the next line.
    if (m_state < 0) reset();
    enterState(s, 0.0f);
    // A blend length of 0 makes advance use full weight, so the state appears without a fade, even
    // when a blend was under way.
    m_blendLength = m_blendElapsed = 0.0f;
    return true;
}

void Animator::bind() {
    const AnimatorController* c = controller();
    m_bindings.clear();
    m_trackBindings.assign(c->clips.size(), {});
    for (size_t ci = 0; ci < c->clips.size(); ++ci) {
        const TransformClip& clip = c->clips[ci];
        for (const TransformTrack& track : clip.tracks) {
            GameObject* target = findBelow(gameObject(), track.path);
            if (!target) {
                logWarning("Animator on '{}': clip '{}' animates '{}', which is not below it", gameObject().path(),
                           clip.name, track.path);
                // Keeps this list in step with the clip's tracks; pose skips negative entries.
                m_trackBindings[ci].push_back(-1);
                continue;
            }
            // Tracks from different clips that move the same object share one binding, so it has a
            // single rest pose and is written once per frame.
            auto it = std::find_if(m_bindings.begin(), m_bindings.end(),
                                   [&](const Binding& b) { return b.target.get() == target; });
            if (it == m_bindings.end()) {
                Binding b;
                b.target.reset(target);
                // The rest pose is whatever the object holds at this moment, so binding has to
                // happen before a clip has moved it. Relative tracks and states that leave the
                // object alone build on it.
                b.restPosition = b.posePosition = b.fromPosition = target->transform().localPosition();
                b.restRotation = b.poseRotation = b.fromRotation = target->transform().localRotation();
                m_bindings.push_back(b);
                it = m_bindings.end() - 1;
            }
            // Gathered over all clips: if one clip moves the object, its position is written in
            // every state and returns to rest where no track drives it.
            it->position = it->position || !track.positions.empty();
            it->rotation = it->rotation || !track.rotations.empty();
            // An index, not a pointer, because m_bindings may reallocate while it grows.
            m_trackBindings[ci].push_back(static_cast<int>(it - m_bindings.begin()));
        }
    }
    m_bound = true;
}

void Animator::enterState(int state, float normalizedStart) {
    // Freezes the pose last worked out, even one halfway through a blend, as the start of the next
    // blend. An interrupted transition therefore goes on without a jump.
    for (Binding& b : m_bindings) {
        b.fromPosition = b.posePosition;
        b.fromRotation = b.poseRotation;
    }
    m_skelFrom = m_skelPose;
    m_phase = normalizedStart;
    m_state = state;
    const int clip = controller()->states[static_cast<size_t>(state)].clip;
    const float length = clip < 0 ? 0.0f : controller()->clips[static_cast<size_t>(clip)].length;
    // A start of 0.25 in a 2 s clip gives 0.5 s; a state without a clip starts at 0. The same
    // fraction has gone into m_phase for rig clips.
    m_stateTime = normalizedStart * length;
}

bool Animator::conditionHolds(const AnimatorCondition& c) const {
    // The index is not checked here: m_values must have one entry per controller parameter, which
    // advance ensures before it tests transitions.
    const Value& v = m_values[static_cast<size_t>(c.parameter)];
    switch (controller()->parameters[static_cast<size_t>(c.parameter)].type) {
    case ParameterType::Bool: return c.op == ConditionOp::IsTrue ? v.b : !v.b;
    // For a float parameter, any operator other than Greater is treated as Less.
    case ParameterType::Float: return c.op == ConditionOp::Greater ? v.f > c.threshold : v.f < c.threshold;
    case ParameterType::Int:
        switch (c.op) {
        case ConditionOp::Greater: return static_cast<float>(v.i) > c.threshold;
        case ConditionOp::Less: return static_cast<float>(v.i) < c.threshold;
        // Compared as floats, which is exact for integers up to 16777216.
        case ConditionOp::Equals: return static_cast<float>(v.i) == c.threshold;
        case ConditionOp::NotEquals: return static_cast<float>(v.i) != c.threshold;
        default: return false;
        }
    }
    return false;
}

bool Animator::testTransitions() {
    const AnimatorController* c = controller();
    // The first transition in list order that passes wins, and at most one is taken per call.
    for (int ti : c->transitionsFrom(m_state)) {
        const AnimatorTransition& t = c->transitions[static_cast<size_t>(ti)];
        const float n = stateNormalized();
        // A negative exit time means there is none. With 0.9, a state at 0.85 is passed over and
        // tried again next frame.
        if (t.exitTime >= 0.0f && n < t.exitTime) continue;
        // An empty condition list holds, so such a transition depends on its exit time alone.
        if (!std::all_of(t.conditions.begin(), t.conditions.end(),
                         [this](const AnimatorCondition& cond) { return conditionHolds(cond); }))
            continue;
        // How far through its clip the old state is; a looping one counts its current lap only.
        const float through = n <= 1.0f ? std::max(n, 0.0f) : n - std::floor(n);
        // With mirrored time, a door that is 0.3 through opening starts its closing clip at 0.7,
        // where the two poses match if one clip is the reverse of the other.
        enterState(t.to, t.mirrorTime ? 1.0f - through : 0.0f);
        m_blendLength = t.blend;
        m_blendElapsed = 0.0f;
        return true;
    }
    return false;
}

float Animator::stateRate() const {
    const AnimatorState& s = controller()->states[static_cast<size_t>(m_state)];
    float rate = speed * s.speed;
    // The parameter multiplies the other two factors: speed 1, state speed 2 and a parameter of
    // 0.5 give 1. A negative value plays backwards.
    if (s.speedParameter >= 0) rate *= m_values[static_cast<size_t>(s.speedParameter)].f;
    return rate;
}

void Animator::advance(float dt) {
    const AnimatorController* c = controller();
    if (!c) return;
    // Also restarts when the stored values no longer match the controller's parameter count, since
    // later code indexes them unchecked.
    if (m_state < 0 || m_values.size() != c->parameters.size()) reset();
    if (!m_bound) bind();
    // Tested before time moves, so parameters set since the last frame act now and a newly entered
    // state already advances by this frame.
    testTransitions();

    const AnimatorState& state = c->states[static_cast<size_t>(m_state)];
    m_stateTime += dt * stateRate();
    if (state.clip >= 0) {
        const TransformClip& clip = c->clips[static_cast<size_t>(state.clip)];
        // Held at both ends, so a clip played backwards stops at 0. A looping clip's time is left
        // to grow, and testTransitions counts laps from it.
        if (!clip.loop) m_stateTime = std::clamp(m_stateTime, 0.0f, clip.length);
    }
    float weight = 1.0f;
    if (m_blendLength > 0.0f) {
        // The blend follows the animator's speed but not the state's. With a length of 0.2 s and
        // 0.05 s passed the weight is 0.25; at speed 0 the blend stands still.
        m_blendElapsed = std::min(m_blendLength, m_blendElapsed + dt * speed);
        weight = m_blendElapsed / m_blendLength;
    }
    pose(weight);
    if (m_rig) poseSkeleton(dt, weight);
}

void Animator::pose(float weight) {
    const AnimatorController* c = controller();
    for (Binding& b : m_bindings) {
        // Every object starts from rest, so one that the current clip has no track for goes back
        // there.
        b.posePosition = b.restPosition;
        b.poseRotation = b.restRotation;
    }
    const int clipIndex = c->states[static_cast<size_t>(m_state)].clip;
    if (clipIndex >= 0) {
        const TransformClip& clip = c->clips[static_cast<size_t>(clipIndex)];
        const float t = clip.clipTime(m_stateTime);
        const std::vector<int>& bindingOf = m_trackBindings[static_cast<size_t>(clipIndex)];
        for (size_t k = 0; k < clip.tracks.size(); ++k) {
            if (bindingOf[k] < 0) continue;
            const TransformTrack& track = clip.tracks[k];
            Binding& b = m_bindings[static_cast<size_t>(bindingOf[k])];
            if (!track.positions.empty()) {
                const Vec3 p = clip.samplePosition(track, t);
                // With a rest height of 1, a relative key of 0.5 gives 1.5; an absolute key
                // replaces the rest value.
                b.posePosition = track.relative ? b.restPosition + p : p;
            }
            if (!track.rotations.empty()) {
                const Quat q = clip.sampleRotation(track, t);
                // Multiplying on the right turns the object about its own rest axes, not those of
                // its parent.
                b.poseRotation = track.relative ? b.restRotation * q : q;
            }
        }
    }
    for (Binding& b : m_bindings) {
        if (weight < 1.0f) {
            // The blended pose is stored even if nothing is written below, because enterState
            // takes it as the start of the next blend.
            b.posePosition = lerp(b.fromPosition, b.posePosition, weight);
            b.poseRotation = slerp(b.fromRotation, b.poseRotation, weight);
        }
        GameObject* target = b.target.get();
        if (!target) continue;
        // Unchanged poses are not written, so a door at rest does not look moved every frame.
        Transform& tr = target->transform();
        // A channel that no clip animates is left alone, so other code can drive it.
        if (b.position && tr.localPosition() != b.posePosition) tr.setLocalPosition(b.posePosition);
        if (b.rotation && tr.localRotation() != b.poseRotation) tr.setLocalRotation(b.poseRotation);
    }
}

// `entry` is a position in the current state's modelClips, so the state must have at least one.
// Null stands for a clip the rig does not have.
const SkeletalClip* Animator::stateClip(int entry) const {
    const std::vector<int>& rigClips = m_stateRigClips[static_cast<size_t>(m_state)];
    const int index = rigClips[static_cast<size_t>(entry)];
    return index < 0 ? nullptr : &m_rig->clips[static_cast<size_t>(index)];
}

void Animator::poseSkeleton(float dt, float weight) {
    const AnimatorState& state = controller()->states[static_cast<size_t>(m_state)];
    const Skeleton& skeleton = m_rig->skeleton;
    // A state without model clips, or whose clips are missing from the rig, shows this rest pose.
    skeleton.restPose(m_sampleA);
    if (!state.modelClips.empty()) {
        BlendPick pick;
        float value = 0.0f;
        if (state.blendParameter >= 0) {
            value = m_values[static_cast<size_t>(state.blendParameter)].f;
            pick = pickBlend(state.modelClips, value);
        }
        const SkeletalClip* a = stateClip(pick.a);
        // The second clip is used only if it differs from the first and has some weight.
        const SkeletalClip* b = pick.b != pick.a && pick.weight > 0.0f ? stateClip(pick.b) : nullptr;
        // Blended clips share one phase, so a walk and a run of different lengths stay in step.
        const float length = lerp(a ? a->length : 0.0f, b ? b->length : (a ? a->length : 0.0f), pick.weight);
        if (length > 0.0f) {
            float rate = stateRate();
            // Scales playback by how far the parameter is from the speed the picked clips were
            // made for: 3 between clips at 2 and 4 with weight 0.5 gives 1, while 6 with just the
            // clip at 4 gives 1.5.
            if (state.matchSpeed)
                rate *= value / lerp(state.modelClips[static_cast<size_t>(pick.a)].at,
                                     state.modelClips[static_cast<size_t>(pick.b)].at, pick.weight);
            m_phase += dt * rate / length;
            if (!state.loop) m_phase = std::clamp(m_phase, 0.0f, 1.0f);
        }
        // floor wraps backward play as well: a phase of -0.25 becomes lap 0.75.
        const float lap = state.loop ? m_phase - std::floor(m_phase) : m_phase;
        // The lap is scaled by each clip's own length: lap 0.5 samples the 1 s walk at 0.5 s and
        // the 0.6 s run at 0.3 s.
        if (a) a->sample(lap * a->length, m_sampleA);
        if (b) {
            skeleton.restPose(m_sampleB);
            b->sample(lap * b->length, m_sampleB);
            blendPoses(m_sampleA, m_sampleB, pick.weight, m_sampleA);
        }
    }
    // Root motion off: the agent moves the object; the clip only bobs and turns the root.
    for (size_t j = 0; j < skeleton.joints.size(); ++j)
        if (skeleton.joints[j].parent < 0) {
            // Only joints without a parent are held to their rest x and z; height and rotation
            // still come from the clip.
            m_sampleA[j].translation.x = skeleton.joints[j].rest.translation.x;
            m_sampleA[j].translation.z = skeleton.joints[j].rest.translation.z;
        }
    // Fades from the pose frozen by enterState, with the same weight as the transforms, so both
    // finish together.
    if (weight < 1.0f)
        blendPoses(m_skelFrom, m_sampleA, weight, m_skelPose);
    else
        m_skelPose = m_sampleA;
    // Has to come last, as the skin matrices are derived from the finished pose.
    skeleton.skinMatrices(m_skelPose, m_jointGlobals, m_skinMatrices);
}

} // namespace sneak
