#include "engine/anim/TransformClip.h"

#include <algorithm>
#include <cmath>

namespace sneak {
namespace {

bool readVec3(const nlohmann::json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[static_cast<size_t>(i)].is_number()) return false;
        out[i] = v[static_cast<size_t>(i)].get<float>();
    }
    return isFinite(out);
}

/// Index of the key segment holding `time` and the blend within it.
template <class K> size_t segment(const std::vector<K>& keys, float time, float& t) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float v, const K& k) { return v < k.first; });
    size_t hi = static_cast<size_t>(it - keys.begin());
    if (hi == 0) {
        t = 0.0f;
        return 0;
    }
    if (hi >= keys.size()) {
        t = 1.0f;
        return keys.size() - 2;
    }
    const float span = keys[hi].first - keys[hi - 1].first;
    t = span > 0.0f ? (time - keys[hi - 1].first) / span : 1.0f;
    return hi - 1;
}

} // namespace

bool TransformClip::parse(const nlohmann::json& j, TransformClip& out, std::string& error) {
    if (!j.is_object()) {
        error = "a clip must be an object";
        return false;
    }
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = "a clip needs a 'name'";
        return false;
    }
    out.name = name->get<std::string>();
    const std::string where = "clip '" + out.name + "': ";
    if (auto v = j.find("loop"); v != j.end()) {
        if (!v->is_boolean()) return error = where + "'loop' must be true or false", false;
        out.loop = v->get<bool>();
    }
    if (auto v = j.find("smooth"); v != j.end()) {
        if (!v->is_boolean()) return error = where + "'smooth' must be true or false", false;
        out.smooth = v->get<bool>();
    }
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) return error = where + "'tracks' must be a list", false;
    float lastKey = 0.0f;
    for (size_t ti = 0; ti < tracks->size(); ++ti) {
        const nlohmann::json& tj = (*tracks)[ti];
        const std::string at = where + "track " + std::to_string(ti + 1) + ": ";
        TransformTrack track;
        if (!tj.is_object()) return error = at + "must be an object", false;
        if (auto p = tj.find("path"); p != tj.end()) {
            if (!p->is_string()) return error = at + "'path' must be a string", false;
            track.path = p->get<std::string>();
        }
        if (auto r = tj.find("relative"); r != tj.end()) {
            if (!r->is_boolean()) return error = at + "'relative' must be true or false", false;
            track.relative = r->get<bool>();
        }
        auto keys = tj.find("keys");
        if (keys == tj.end() || !keys->is_array() || keys->empty())
            return error = at + "'keys' must be a list of at least one key", false;
        for (const nlohmann::json& kj : *keys) {
            auto time = kj.find("time");
            if (!kj.is_object() || time == kj.end() || !time->is_number() || time->get<float>() < 0.0f)
                return error = at + "every key needs a 'time' of 0 or more", false;
            const float t = time->get<float>();
            lastKey = std::max(lastKey, t);
            bool any = false;
            if (auto p = kj.find("position"); p != kj.end()) {
                Vec3 v;
                if (!readVec3(*p, v)) return error = at + "'position' must be [x, y, z]", false;
                track.positions.emplace_back(t, v);
                any = true;
            }
            if (auto r = kj.find("rotation"); r != kj.end()) {
                Vec3 e;
                if (!readVec3(*r, e)) return error = at + "'rotation' must be Euler angles [x, y, z] in degrees", false;
                track.rotations.emplace_back(t, fromEuler(e));
                any = true;
            }
            if (!any) return error = at + "a key needs a 'position' or a 'rotation'", false;
        }
        auto byTime = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(track.positions.begin(), track.positions.end(), byTime);
        std::stable_sort(track.rotations.begin(), track.rotations.end(), byTime);
        out.tracks.push_back(std::move(track));
    }
    out.length = lastKey;
    if (auto v = j.find("length"); v != j.end()) {
        if (!v->is_number() || v->get<float>() < 0.0f)
            return error = where + "'length' must be a number of 0 or more", false;
        out.length = v->get<float>();
    }
    return true;
}

float TransformClip::clipTime(float elapsed) const {
    if (length <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(elapsed, 0.0f, length);
    float t = std::fmod(elapsed, length);
    return t < 0.0f ? t + length : t;
}

Vec3 TransformClip::samplePosition(const TransformTrack& track, float time) const {
    const auto& keys = track.positions;
    if (keys.size() == 1) return keys[0].second;
    float t;
    size_t i = segment(keys, time, t);
    if (smooth) t = easeInOut(t);
    return lerp(keys[i].second, keys[i + 1].second, t);
}

Quat TransformClip::sampleRotation(const TransformTrack& track, float time) const {
    const auto& keys = track.rotations;
    if (keys.size() == 1) return keys[0].second;
    float t;
    size_t i = segment(keys, time, t);
    if (smooth) t = easeInOut(t);
    return slerp(keys[i].second, keys[i + 1].second, t);
}

} // namespace sneak
