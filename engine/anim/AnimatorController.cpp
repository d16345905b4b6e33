#include "engine/anim/AnimatorController.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace sneak {
namespace {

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
    return "?";
}

bool parseCondition(const AnimatorController& c, const std::string& text, AnimatorCondition& out, std::string& error) {
    const std::string s = trim(text);
    static const std::pair<const char*, ConditionOp> kOps[] = {{"==", ConditionOp::Equals},
                                                               {"!=", ConditionOp::NotEquals},
                                                               {">", ConditionOp::Greater},
                                                               {"<", ConditionOp::Less}};
    size_t opAt = std::string::npos, opLen = 0;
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
        if (!name.empty() && name[0] == '!') {
            out.op = ConditionOp::IsFalse;
            name = trim(name.substr(1));
        }
    } else {
        name = trim(s.substr(0, opAt));
    }
    out.parameter = c.findParameter(name);
    if (out.parameter < 0) return error = "unknown parameter '" + name + "' in '" + s + "'", false;
    const ParameterType type = c.parameters[static_cast<size_t>(out.parameter)].type;

    if (opAt == std::string::npos) {
        if (type != ParameterType::Bool)
            return error = "'" + s + "' needs a comparison: '" + name + "' is a " + typeName(type), false;
        return true;
    }
    const std::string rhs = trim(s.substr(opAt + opLen));
    if (type == ParameterType::Bool) {
        if (out.op != ConditionOp::Equals && out.op != ConditionOp::NotEquals)
            return error = "'" + s + "': a bool is compared with == or != only", false;
        if (rhs != "true" && rhs != "false") return error = "'" + s + "': compare a bool with true or false", false;
        const bool wantTrue = (rhs == "true") == (out.op == ConditionOp::Equals);
        out.op = wantTrue ? ConditionOp::IsTrue : ConditionOp::IsFalse;
        return true;
    }
    char* end = nullptr;
    out.threshold = std::strtof(rhs.c_str(), &end);
    if (rhs.empty() || *end != '\0' || !std::isfinite(out.threshold))
        return error = "'" + s + "': '" + rhs + "' is not a number", false;
    if (type == ParameterType::Float && out.op != ConditionOp::Greater && out.op != ConditionOp::Less)
        return error = "'" + s + "': a float is compared with > or < only", false;
    return true;
}

template <class F> bool readOptional(const nlohmann::json& j, const char* key, F&& read) {
    auto it = j.find(key);
    return it == j.end() || read(*it);
}

/// The string under `key`, "" when absent; false when present with another JSON type.
bool readString(const nlohmann::json& j, const char* key, std::string& out) {
    out.clear();
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool parseModelBlend(const AnimatorController& c, const nlohmann::json& v, AnimatorState& s, const std::string& where,
                     std::string& error) {
    const std::string at = where + "'modelBlend': ";
    if (!v.is_object()) return error = at + "must be an object", false;
    std::string param;
    if (!readString(v, "parameter", param) || (s.blendParameter = c.findParameter(param)) < 0 ||
        c.parameters[static_cast<size_t>(s.blendParameter)].type != ParameterType::Float)
        return error = at + "'parameter' must name a float parameter", false;
    if (auto m = v.find("matchSpeed"); m != v.end()) {
        if (!m->is_boolean()) return error = at + "'matchSpeed' must be true or false", false;
        s.matchSpeed = m->get<bool>();
    }
    auto clips = v.find("clips");
    if (clips == v.end() || !clips->is_array() || clips->size() < 2)
        return error = at + "'clips' must list at least two clips", false;
    for (size_t i = 0; i < clips->size(); ++i) {
        const nlohmann::json& e = (*clips)[i];
        const std::string entry = at + "clip " + std::to_string(i + 1) + ": ";
        ModelClipRef ref;
        if (!e.is_object() || !readString(e, "clip", ref.clip) || ref.clip.empty())
            return error = entry + "needs a 'clip' name", false;
        auto a = e.find("at");
        if (a == e.end() || !a->is_number() || !std::isfinite(a->get<float>()))
            return error = entry + "needs an 'at' number", false;
        ref.at = a->get<float>();
        if (!s.modelClips.empty() && !(ref.at > s.modelClips.back().at))
            return error = entry + "'at' must be greater than the clip before", false;
        if (s.matchSpeed && !(ref.at > 0.0f)) return error = entry + "'at' must be above 0 with 'matchSpeed'", false;
        s.modelClips.push_back(std::move(ref));
    }
    return true;
}

} // namespace

BlendPick pickBlend(const std::vector<ModelClipRef>& clips, float value) {
    if (clips.size() < 2 || value <= clips.front().at) return {};
    const int last = static_cast<int>(clips.size()) - 1;
    if (value >= clips.back().at) return {last, last, 0.0f};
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

// Every value is type-checked before it is read, so a wrong JSON type is a sentence naming the
// field, never an exception.
std::shared_ptr<AnimatorController> AnimatorController::parse(const nlohmann::json& doc, const std::string& name,
                                                              std::string& error) {
    if (!doc.is_object()) return error = "a controller must be a JSON object", nullptr;
    auto c = std::make_shared<AnimatorController>();
    c->name = name;

    if (auto params = doc.find("parameters"); params != doc.end()) {
        if (!params->is_array()) return error = "'parameters' must be a list", nullptr;
        for (size_t i = 0; i < params->size(); ++i) {
            const nlohmann::json& pj = (*params)[i];
            const std::string at = "parameter " + std::to_string(i + 1) + ": ";
            AnimatorParameter p;
            if (!pj.is_object() || !pj.contains("name") || !pj["name"].is_string() ||
                pj["name"].get<std::string>().empty())
                return error = at + "needs a 'name'", nullptr;
            p.name = pj["name"].get<std::string>();
            std::string type;
            if (!readString(pj, "type", type))
                return error = at + "'type' of '" + p.name + "' must be a string", nullptr;
            if (type == "bool")
                p.type = ParameterType::Bool;
            else if (type == "float")
                p.type = ParameterType::Float;
            else if (type == "int")
                p.type = ParameterType::Int;
            else
                return error = at + "'" + p.name + "' needs a 'type' of bool, float or int", nullptr;
            if (auto d = pj.find("default"); d != pj.end()) {
                if (p.type == ParameterType::Bool && d->is_boolean())
                    p.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
                else if (p.type == ParameterType::Int && d->is_number_integer())
                    p.defaultValue = d->get<float>();
                else if (p.type == ParameterType::Float && d->is_number())
                    p.defaultValue = d->get<float>();
                else
                    return error = at + "'default' of '" + p.name + "' must be a " + typeName(p.type), nullptr;
            }
            if (!c->m_parameterIndex.emplace(p.name, static_cast<int>(i)).second)
                return error = at + "'" + p.name + "' is listed twice", nullptr;
            c->parameters.push_back(std::move(p));
        }
    }

    if (auto clips = doc.find("clips"); clips != doc.end()) {
        if (!clips->is_array()) return error = "'clips' must be a list", nullptr;
        for (const nlohmann::json& cj : *clips) {
            TransformClip clip;
            if (!TransformClip::parse(cj, clip, error)) return nullptr;
            for (const TransformClip& other : c->clips)
                if (other.name == clip.name) return error = "clip '" + clip.name + "' is listed twice", nullptr;
            c->clips.push_back(std::move(clip));
        }
    }

    auto states = doc.find("states");
    if (states == doc.end() || !states->is_array() || states->empty())
        return error = "'states' must be a list of at least one state", nullptr;
    for (size_t i = 0; i < states->size(); ++i) {
        const nlohmann::json& sj = (*states)[i];
        const std::string at = "state " + std::to_string(i + 1) + ": ";
        if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || sj["name"].get<std::string>().empty())
            return error = at + "needs a 'name'", nullptr;
        AnimatorState s;
        s.name = sj["name"].get<std::string>();
        const std::string where = "state '" + s.name + "': ";
        bool ok = readOptional(sj, "clip", [&](const nlohmann::json& v) {
            if (!v.is_string()) return error = where + "'clip' must be a clip name", false;
            for (size_t k = 0; k < c->clips.size(); ++k)
                if (c->clips[k].name == v.get<std::string>()) return s.clip = static_cast<int>(k), true;
            return error = where + "no clip named '" + v.get<std::string>() + "'", false;
        });
        ok = ok && readOptional(sj, "speed", [&](const nlohmann::json& v) {
                 if (!v.is_number()) return error = where + "'speed' must be a number", false;
                 return s.speed = v.get<float>(), true;
             });
        ok = ok && readOptional(sj, "speedParameter", [&](const nlohmann::json& v) {
                 s.speedParameter = v.is_string() ? c->findParameter(v.get<std::string>()) : -1;
                 if (s.speedParameter < 0 ||
                     c->parameters[static_cast<size_t>(s.speedParameter)].type != ParameterType::Float)
                     return error = where + "'speedParameter' must name a float parameter", false;
                 return true;
             });
        ok = ok && readOptional(sj, "modelClip", [&](const nlohmann::json& v) {
                 if (!v.is_string() || v.get<std::string>().empty())
                     return error = where + "'modelClip' must name a clip of the model", false;
                 return s.modelClips.push_back({v.get<std::string>(), 0.0f}), true;
             });
        ok = ok && readOptional(sj, "modelBlend", [&](const nlohmann::json& v) {
                 if (!s.modelClips.empty()) return error = where + "has both 'modelClip' and 'modelBlend'", false;
                 return parseModelBlend(*c, v, s, where, error);
             });
        ok = ok && readOptional(sj, "loop", [&](const nlohmann::json& v) {
                 if (!v.is_boolean()) return error = where + "'loop' must be true or false", false;
                 return s.loop = v.get<bool>(), true;
             });
        if (!ok) return nullptr;
        if (!c->m_stateIndex.emplace(s.name, static_cast<int>(i)).second)
            return error = at + "'" + s.name + "' is listed twice", nullptr;
        c->states.push_back(std::move(s));
    }

    if (auto entry = doc.find("entry"); entry != doc.end()) {
        c->entryState = entry->is_string() ? c->findState(entry->get<std::string>()) : -1;
        if (c->entryState < 0) return error = "'entry' must name a state", nullptr;
    }

    if (auto transitions = doc.find("transitions"); transitions != doc.end()) {
        if (!transitions->is_array()) return error = "'transitions' must be a list", nullptr;
        for (size_t i = 0; i < transitions->size(); ++i) {
            const nlohmann::json& tj = (*transitions)[i];
            std::string at = "transition " + std::to_string(i + 1) + ": ";
            if (!tj.is_object()) return error = at + "must be an object", nullptr;
            AnimatorTransition t;
            std::string from, to;
            if (!readString(tj, "from", from)) return error = at + "'from' must name a state or be \"*\"", nullptr;
            if (!readString(tj, "to", to)) return error = at + "'to' must name a state", nullptr;
            t.from = from == "*" ? -1 : c->findState(from);
            t.to = c->findState(to);
            if (from != "*" && t.from < 0) return error = at + "'from' must name a state or be \"*\"", nullptr;
            if (t.to < 0) return error = at + "'to' must name a state", nullptr;
            at = "transition " + std::to_string(i + 1) + " (" + from + " -> " + to + "): ";
            auto when = tj.find("when");
            if (when != tj.end()) {
                std::vector<std::string> texts;
                if (when->is_string())
                    texts.push_back(when->get<std::string>());
                else if (when->is_array())
                    for (const nlohmann::json& w : *when) {
                        if (!w.is_string()) return error = at + "'when' must hold condition strings", nullptr;
                        texts.push_back(w.get<std::string>());
                    }
                else
                    return error = at + "'when' must be a condition or a list of them", nullptr;
                for (const std::string& text : texts) {
                    AnimatorCondition cond;
                    std::string why;
                    if (!parseCondition(*c, text, cond, why)) return error = at + why, nullptr;
                    t.conditions.push_back(cond);
                }
            }
            bool ok = readOptional(tj, "blend", [&](const nlohmann::json& v) {
                if (!v.is_number() || v.get<float>() < 0.0f)
                    return error = at + "'blend' must be 0 or more seconds", false;
                return t.blend = v.get<float>(), true;
            });
            ok = ok && readOptional(tj, "exitTime", [&](const nlohmann::json& v) {
                     if (!v.is_number()) return error = at + "'exitTime' must be a number", false;
                     return t.exitTime = v.get<float>(), true;
                 });
            ok = ok && readOptional(tj, "mirrorTime", [&](const nlohmann::json& v) {
                     if (!v.is_boolean()) return error = at + "'mirrorTime' must be true or false", false;
                     return t.mirrorTime = v.get<bool>(), true;
                 });
            if (!ok) return nullptr;
            if (t.conditions.empty() && t.exitTime < 0.0f)
                return error = at + "needs a 'when' or an 'exitTime', or it would fire at once", nullptr;
            c->transitions.push_back(std::move(t));
        }
    }

    c->m_transitionsFrom.resize(c->states.size());
    for (size_t s = 0; s < c->states.size(); ++s) {
        for (size_t i = 0; i < c->transitions.size(); ++i)
            if (c->transitions[i].from < 0 && c->transitions[i].to != static_cast<int>(s))
                c->m_transitionsFrom[s].push_back(static_cast<int>(i));
        for (size_t i = 0; i < c->transitions.size(); ++i)
            if (c->transitions[i].from == static_cast<int>(s)) c->m_transitionsFrom[s].push_back(static_cast<int>(i));
    }
    return c;
}

void FieldCodec<AnimatorControllerRef>::read(AnimatorControllerRef& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) return void(out = {});
    if (v.is_string()) {
        out.name = v.get<std::string>();
        out.controller =
            std::static_pointer_cast<const AnimatorController>(ctx.loadAsset(typeid(AnimatorController), out.name));
        return;
    }
    if (v.is_object()) {
        std::string error;
        out.name = "(inline)";
        out.controller = AnimatorController::parse(v, out.name, error);
        if (!out.controller) ctx.fail(error);
        return;
    }
    ctx.fail(std::string("expected a controller name or an inline controller object, got ") +
             codec_detail::typeName(v));
}

} // namespace sneak
