/*
 * Turns a JSON document into a checked AnimatorController, and picks the clip pair and weight for
 * a model-clip blend. The document is first read into plain structs that still refer to things by
 * name; a second pass swaps those names for indexes, with -1 where nothing matched. That pass goes
 * through parameters, clips, states, entry and transitions in this order, since the later ones
 * look up the earlier ones. Problems are collected through one load context rather than stopping
 * at the first, and a controller with any problem is never handed out. Standalone documents come
 * in through parse, while a component field comes in through the field codec, which also accepts
 * an asset name.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/DataDocument.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace sneak {
namespace {

// Text made up of whitespace alone gives an empty string, as the first loop then runs up to b. The
// unsigned char casts are needed because isspace is undefined for negative values, which a plain
// char can hold for non-ASCII bytes.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

const char* typeName(ParameterType t) {
    switch (t) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can still
    // warn when a new type is not handled.
    return "?";
}

// Parses one condition such as "speed > 0.5", "!grounded" or "grounded == false". The controller's
// parameters must already be filled in, since both the name and its type are checked against them.
// On failure `out` may be half written, so the caller must drop it and use `error`.
bool parseCondition(const AnimatorController& c, const std::string& text, AnimatorCondition& out, std::string& error) {
    const std::string s = trim(text);
    static const std::pair<const char*, ConditionOp> kOps[] = {{"==", ConditionOp::Equals},
                                                               {"!=", ConditionOp::NotEquals},
                                                               {">", ConditionOp::Greater},
                                                               {"<", ConditionOp::Less}};
    size_t opAt = std::string::npos, opLen = 0;
    // The operators are tried in table order, not by their place in the text, and the first one
    // found wins. There is no ">=" or "<=": "n >= 3" splits at ">", leaving "= 3", which is then
    // refused as not a number.
    for (auto& [sym, op] : kOps)
        if (size_t at = s.find(sym); at != std::string::npos) {
            opAt = at;
            opLen = std::char_traits<char>::length(sym);
            out.op = op;
            break;
        }
    std::string name;
    if (opAt == std::string::npos) {
        out.op = ConditionOp::IsTrue;
        name = s;
        // The leading "!" is handled only when no operator was found. In "!grounded == true" it
        // stays part of the name, so the lookup is for "!grounded".
        if (!name.empty() && name[0] == '!') {
            out.op = ConditionOp::IsFalse;
            name = trim(name.substr(1));
        }
    } else {
        name = trim(s.substr(0, opAt));
    }
    out.parameter = c.findParameter(name);
    // The comma expression stores the message first and then yields false as the return value; the
    // other failures below do the same.
    if (out.parameter < 0) return error = "unknown parameter '" + name + "' in '" + s + "'", false;
    const ParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;

    if (opAt == std::string::npos) {
        // A bare name is a truth test, so it makes sense for a bool only; a float or int has to
        // say what it is compared with.
        if (type != ParameterType::Bool)
            return error = "'" + s + "' needs a comparison: '" + name + "' is a " + typeName(type), false;
        return true;
    }
    const std::string rhs = trim(s.substr(opAt + opLen));
    if (type == ParameterType::Bool) {
        if (out.op != ConditionOp::Equals && out.op != ConditionOp::NotEquals)
            return error = "'" + s + "': a bool is compared with == or != only", false;
        if (rhs != "true" && rhs != "false") return error = "'" + s + "': compare a bool with true or false", false;
        // Folds the four bool spellings into IsTrue or IsFalse, so no bool comparison is left for
        // run time. For "x != false" both sides of the middle == are false, which makes wantTrue
        // true and gives IsTrue.
        const bool wantTrue = (rhs == "true") == (out.op == ConditionOp::Equals);
        out.op = wantTrue ? ConditionOp::IsTrue : ConditionOp::IsFalse;
        return true;
    }
    char* end = nullptr;
    out.threshold = std::strtof(rhs.c_str(), &end);
    // The empty check is needed because strtof stops at once on "", where *end is already the
    // terminator. Trailing text such as "3x" fails on *end, and "inf", "nan" or an overflowing
    // number fails on isfinite.
    if (rhs.empty() || *end != '\0' || !std::isfinite(out.threshold))
        return error = "'" + s + "': '" + rhs + "' is not a number", false;
    // Exact equality is refused for floats, as a computed value rarely hits a threshold exactly.
    // An int may use all four operators, and its threshold may have a fraction: "n > 2.5" is
    // accepted.
    if (type == ParameterType::Float && out.op != ConditionOp::Greater && out.op != ConditionOp::Less)
        return error = "'" + s + "': a float is compared with > or < only", false;
    return true;
}

/// A parameter as the file writes it.
struct ParameterData {
    std::string name;
    /// Unset when the file's "type" is missing or wrong (reported there).
    std::optional<ParameterType> type;
    // One float carries the default of all three types; a bool is stored as 1 or 0.
    float defaultValue = 0.0f;
};

struct ModelBlendData {
    std::string parameter;
    bool matchSpeed = false;
    std::vector<ModelClipRef> clips;
};

/// A state as the file writes it: clips and parameters by name.
struct StateData {
    std::string name;
    /// Names are "" when absent or wrong (reported where they are read).
    std::string clip;
    float speed = 1.0f;
    std::string speedParameter;
    std::string modelClip;
    // Tells whether the state uses `modelClip`. Together with `hasModelBlend` it lets the
    // resolving pass refuse a state that gives both.
    bool hasModelClip = false;
    ModelBlendData modelBlend;
    bool hasModelBlend = false;
    bool loop = true;
};

// A transition with its states still as names and its conditions as raw text; `from` may also be
// "*" for any state.
struct TransitionData {
    std::string from;
    std::string to;
    /// The conditions' texts; `whenIsList` when the file gave a list.
    std::vector<std::string> when;
    bool whenIsList = false;
    float blend = 0.1f;
    // Negative means no exit time, and such a transition must then have at least one condition.
    float exitTime = -1.0f;
    bool mirrorTime = false;
};

struct ControllerData {
    std::vector<ParameterData> parameters;
    std::vector<TransformClipData> clips;
    std::vector<StateData> states;
    std::string entry;
    std::vector<TransitionData> transitions;
};

// Checks the default against the parameter's declared type, so the type has to be read before it.
// The match is strict for ints, where 2.0 is refused, while a float also takes a whole number such
// as 2.
void readDefault(ParameterData& p, const nlohmann::json& d, LoadContext& ctx) {
    if (!p.type) return; // the type's own problem is reported at "type"
    if (*p.type == ParameterType::Bool && d.is_boolean())
        p.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
    else if (*p.type == ParameterType::Int && d.is_number_integer())
        p.defaultValue = d.get<float>();
    else if (*p.type == ParameterType::Float && d.is_number())
        p.defaultValue = d.get<float>();
    else
        ctx.fail(std::string("must be ") + (*p.type == ParameterType::Int ? "an " : "a ") + typeName(*p.type) +
                 ", as the parameter's type says");
}

// Accepts a single string or a list of strings and stores both as a list. A list entry that isn't
// a string is reported under its index and left out, and reading goes on with the next. An empty
// list leaves no conditions, just as if the key were absent.
void readWhen(TransitionData& t, const nlohmann::json& v, LoadContext& ctx) {
    t.when.clear();
    t.whenIsList = v.is_array();
    if (v.is_string()) return t.when.push_back(v.get<std::string>());
    if (!v.is_array())
        return ctx.fail("expected a condition or a list of them, got " + std::string(codec_detail::typeName(v)));
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].is_string())
            t.when.push_back(v[i].get<std::string>());
        else
            failAt(ctx, entryPath("", i),
                   "expected a condition string, got " + std::string(codec_detail::typeName(v[i])));
    }
}

// Ties each key of the file to a member of the structs above, along with its checks and units.
// Only rules that concern a single key belong here; those that compare keys or resolve names are
// checked in read and buildModelBlend.
void describeController(DocumentBuilder<ControllerData>& b) {
    b.list("parameters", &ControllerData::parameters,
           [](DocumentBuilder<ParameterData>& p) {
               p.field("name", &ParameterData::name)
                   .required()
                   .nonEmpty()
                   .word("type", &ParameterData::type,
                         std::vector<std::pair<std::string, ParameterType>>{{"bool", ParameterType::Bool},
                                                                            {"float", ParameterType::Float},
                                                                            {"int", ParameterType::Int}})
                   .required()
                   .custom("default", "bool, number or integer, as the type says", readDefault);
           })
        .list("clips", &ControllerData::clips, TransformClipData::describe)
        .list(
            "states", &ControllerData::states,
            [](DocumentBuilder<StateData>& s) {
                s.field("name", &StateData::name)
                    .required()
                    .nonEmpty()
                    .field("clip", &StateData::clip)
                    .nonEmpty()
                    .field("speed", &StateData::speed, Limit::unitOnly("times; negative plays backwards"))
                    .field("speedParameter", &StateData::speedParameter)
                    .nonEmpty()
                    .field("modelClip", &StateData::modelClip)
                    .nonEmpty()
                    .present(&StateData::hasModelClip)
                    .block("modelBlend", &StateData::modelBlend,
                           [](DocumentBuilder<ModelBlendData>& m) {
                               m.field("parameter", &ModelBlendData::parameter)
                                   .required()
                                   .nonEmpty()
                                   .field("matchSpeed", &ModelBlendData::matchSpeed)
                                   .list(
                                       "clips", &ModelBlendData::clips,
                                       [](DocumentBuilder<ModelClipRef>& c) {
                                           c.field("clip", &ModelClipRef::clip)
                                               .required()
                                               .nonEmpty()
                                               .field("at", &ModelClipRef::at, Limit::unitOnly("parameter value"))
                                               .required();
                                       },
                                       2)
                                   .required();
                           })
                    .present(&StateData::hasModelBlend)
                    .field("loop", &StateData::loop);
            },
            1)
        .required()
        .field("entry", &ControllerData::entry)
        .nonEmpty()
        .list("transitions", &ControllerData::transitions, [](DocumentBuilder<TransitionData>& t) {
            t.field("from", &TransitionData::from)
                .required()
                .nonEmpty()
                .field("to", &TransitionData::to)
                .required()
                .nonEmpty()
                .custom("when", "condition or list of conditions", readWhen)
                .field("blend", &TransitionData::blend, Limit::atLeast(0).in("s"))
                .field("exitTime", &TransitionData::exitTime, Limit::unitOnly("normalised time; negative for none"))
                .field("mirrorTime", &TransitionData::mirrorTime);
        });
}

/// Checks a state's blend of model clips and copies it into the state; problems name their key.
void buildModelBlend(const AnimatorController& c, const ModelBlendData& m, AnimatorState& s, LoadContext& ctx) {
    // An empty name also gives -1 but gets no message here, because the key is declared required
    // and non-empty and is reported by that rule.
    s.blendParameter = c.findParameter(m.parameter);
    if (!m.parameter.empty() &&
        (s.blendParameter < 0 || c.parameters[static_cast<size_t>(s.blendParameter)].type != ParameterType::Float))
        failAt(ctx, "parameter", "must name a float parameter");
    s.matchSpeed = m.matchSpeed;
    for (size_t i = 0; i < m.clips.size(); ++i) {
        const ModelClipRef& ref = m.clips[i];
        const std::string at = entryPath("clips", i);
        // Positions must rise strictly, as pickBlend divides by the distance between neighbours:
        // two clips at the same value would make that zero.
        if (i > 0 && !(ref.at > m.clips[i - 1].at))
            failAt(ctx, joinPath(at, "at"), "must be greater than the clip before");
        if (s.matchSpeed && !(ref.at > 0.0f)) failAt(ctx, joinPath(at, "at"), "must be above 0 with 'matchSpeed'");
        s.modelClips.push_back(ref);
    }
}
} // namespace

// Finds the two neighbouring clips around `value` and the weight of the second. Clips must be
// sorted by rising `at`. Values outside the range are held at the end clips, and a list of fewer
// than two clips gives the default pick.
BlendPick pickBlend(const std::vector<ModelClipRef>& clips, float value) {
    if (clips.size() < 2 || value <= clips.front().at) return {};
    const int last = static_cast<int>(clips.size()) - 1;
    if (value >= clips.back().at) return {last, last, 0.0f};
    // The checks above leave `value` strictly between the first and last positions, so the search
    // can start at 1 and needs no bounds test. With clips at 0, 2 and 6 and a value of 3, b stops
    // at 2 and the result is {1, 2, 0.25}.
    int b = 1;
    while (clips[static_cast<size_t>(b)].at < value) ++b;
    const float lo = clips[static_cast<size_t>(b - 1)].at, hi = clips[static_cast<size_t>(b)].at;
    return {b - 1, b, (value - lo) / (hi - lo)};
}

int AnimatorController::findParameter(std::string_view n) const {
    auto it = m_parameterIndex.find(n);
    return it == m_parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::findState(std::string_view n) const {
    auto it = m_stateIndex.find(n);
    return it == m_stateIndex.end() ? -1 : it->second;
}

// Everything of the file is read before the names are resolved, so a state may name a clip or a
// parameter written after it, and every problem is reported, each at its key.
std::shared_ptr<AnimatorController> AnimatorController::read(const nlohmann::json& doc, const std::string& name,
                                                             LoadContext& outer) {
    CountingContext ctx(outer);
    ControllerData data;
    // Fills `data` even when some keys are faulty, so the steps below must cope with empty names
    // and unset types.
    document_detail::readBlock(&data, *description(), doc, ctx);

    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    for (size_t i = 0; i < data.parameters.size(); ++i) {
        const ParameterData& p = data.parameters[i];
        // A duplicate keeps the first index in the map but is still added to the list, so list
        // positions go on matching the indexes stored for later names.
        if (!c->m_parameterIndex.emplace(p.name, static_cast<int>(i)).second)
            failAt(ctx, joinPath(entryPath("parameters", i), "name"), "'" + p.name + "' is listed twice");
        // Float merely stands in for a type that could not be read, so that checking can go on.
        c->parameters.push_back({p.name, p.type.value_or(ParameterType::Float), p.defaultValue});
    }
    for (size_t i = 0; i < data.clips.size(); ++i) {
        TransformClip clip = data.clips[i].build();
        for (const TransformClip& other : c->clips)
            if (other.name == clip.name)
                failAt(ctx, joinPath(entryPath("clips", i), "name"), "clip '" + clip.name + "' is listed twice");
        c->clips.push_back(std::move(clip));
    }
    for (size_t i = 0; i < data.states.size(); ++i) {
        const StateData& d = data.states[i];
        const std::string at = entryPath("states", i);
        AnimatorState s;
        s.name = d.name;
        if (!d.clip.empty()) {
            // Stops at the first clip with the name, as a found index ends the loop condition.
            for (size_t k = 0; k < c->clips.size() && s.clip < 0; ++k)
                if (c->clips[k].name == d.clip) s.clip = static_cast<int>(k);
            if (s.clip < 0) failAt(ctx, joinPath(at, "clip"), "no clip named '" + d.clip + "'");
        }
        s.speed = d.speed;
        if (!d.speedParameter.empty()) {
            s.speedParameter = c->findParameter(d.speedParameter);
            if (s.speedParameter < 0 ||
                c->parameters[static_cast<size_t>(s.speedParameter)].type != ParameterType::Float)
                failAt(ctx, joinPath(at, "speedParameter"), "must name a float parameter");
        }
        if (d.hasModelClip) {
            // A single model clip becomes a blend list of one entry, so both forms share one
            // representation. Its position 0 has no effect on the choice, since pickBlend ignores
            // positions in a list this short.
            s.modelClips.push_back({d.modelClip, 0.0f});
        }
        if (d.hasModelBlend) {
            if (d.hasModelClip) failAt(ctx, at, "has both 'modelClip' and 'modelBlend'");
            // buildModelBlend reports keys relative to the blend, so the path is extended for the
            // call, giving for example "states[2].modelBlend.clips[1].at". It must be put back
            // afterwards, or later problems would be reported below this state.
            const std::string base = ctx.fieldPath();
            ctx.setFieldPath(joinPath(base, joinPath(at, "modelBlend")));
            buildModelBlend(*c, d.modelBlend, s, ctx);
            ctx.setFieldPath(base);
        }
        s.loop = d.loop;
        if (!c->m_stateIndex.emplace(s.name, static_cast<int>(i)).second)
            failAt(ctx, joinPath(at, "name"), "'" + s.name + "' is listed twice");
        c->states.push_back(std::move(s));
    }
    // Without an entry in the file, `entryState` keeps the default it was constructed with.
    if (!data.entry.empty()) {
        c->entryState = c->findState(data.entry);
        if (c->entryState < 0) failAt(ctx, "entry", "must name a state");
    }
    for (size_t i = 0; i < data.transitions.size(); ++i) {
        const TransitionData& d = data.transitions[i];
        const std::string at = entryPath("transitions", i);
        AnimatorTransition t;
        // -1 stands for any state, but an unknown name gives -1 too; the check below tells them
        // apart by the text. A state that is itself named "*" can therefore be a target but never
        // a specific source.
        t.from = d.from == "*" ? -1 : c->findState(d.from);
        t.to = c->findState(d.to);
        if (!d.from.empty() && d.from != "*" && t.from < 0)
            failAt(ctx, joinPath(at, "from"), "must name a state or be \"*\"");
        if (!d.to.empty() && t.to < 0) failAt(ctx, joinPath(at, "to"), "must name a state");
        for (size_t k = 0; k < d.when.size(); ++k) {
            AnimatorCondition cond;
            std::string why;
            if (parseCondition(*c, d.when[k], cond, why))
                t.conditions.push_back(cond);
            else
                failAt(ctx, d.whenIsList ? joinPath(at, entryPath("when", k)) : joinPath(at, "when"), why);
        }
        t.blend = d.blend;
        t.exitTime = d.exitTime;
        t.mirrorTime = d.mirrorTime;
        // Tests the texts as read, not the parsed conditions, so a condition that failed to parse
        // does not cause a second message here. An exit time of 0 counts as given.
        if (d.when.empty() && t.exitTime < 0.0f)
            failAt(ctx, at, "needs a 'when' or an 'exitTime', or it would fire at once");
        c->transitions.push_back(std::move(t));
    }
    // Must come before the table below is built: past this point the names have resolved, and a
    // negative `from` can only mean "*".
    if (ctx.problems() > 0) return nullptr;

    c->m_transitionsFrom.resize(c->states.size());
    // Lists, for each state, the transitions that can leave it: the "*" ones first, then its own,
    // both in file order. Order matters, as the first one whose conditions hold is taken. A "*"
    // transition is left out for its own target, so it cannot keep restarting that state, though
    // an explicit one from a state to itself is kept. With 0: A to B and 1: * to C, A gets {1, 0},
    // B gets {1} and C gets none.
    for (size_t s = 0; s < c->states.size(); ++s) {
        for (size_t i = 0; i < c->transitions.size(); ++i)
            if (c->transitions[i].from < 0 && c->transitions[i].to != static_cast<int>(s))
                c->m_transitionsFrom[s].push_back(static_cast<int>(i));
        for (size_t i = 0; i < c->transitions.size(); ++i)
            if (c->transitions[i].from == static_cast<int>(s)) c->m_transitionsFrom[s].push_back(static_cast<int>(i));
    }
    return c;
}

// Reads a whole document, with its problems going to `result` under the name `source`. Returns
// null unless `result` is ok at the end.
std::shared_ptr<AnimatorController> AnimatorController::parse(const nlohmann::json& doc, const std::string& name,
                                                              const std::string& source, LoadResult& result) {
    std::shared_ptr<AnimatorController> c;
    DocumentContext ctx(source, result);
    ctx.run([&](LoadContext& context) { c = read(doc, name, context); });
    return result.ok() ? c : nullptr;
}

std::shared_ptr<const BlockDesc> AnimatorController::description() {
    DocumentBuilder<ControllerData> b;
    describeController(b);
    return b.done();
}

// Null clears the reference, a string loads a shared asset by name, and an object is built on the
// spot for this field alone. Any other kind of value is reported and leaves `out` as it was.
void FieldCodec<AnimatorControllerRef>::read(AnimatorControllerRef& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return void(out = {});
    if (v.is_string()) {
        out.name = v.get<std::string>();
        // The cast checks nothing at run time; it relies on the loader returning an
        // AnimatorController for this typeid. A null asset stays null, with the name still
        // recorded.
        out.controller =
            std::static_pointer_cast<const AnimatorController>(ctx.loadAsset(typeid(AnimatorController), out.name));
        return;
    }
    if (v.is_object()) {
        // Problems inside name their key below this field ("controller.states[2].clip").
        out.name = "(inline)";
        // Null when the inline object has problems, so users of the reference must check the
        // pointer and not the name.
        out.controller = AnimatorController::read(v, out.name, ctx);
        return;
    }
    ctx.fail(std::string("expected a controller name or an inline controller object, got ") +
             codec_detail::typeName(v));
}

} // namespace sneak
