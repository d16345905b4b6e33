#include "engine/adnet/AdNetConfig.h"

#include "engine/core/DataFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sneak {

namespace {

using nlohmann::json;

struct Reader {
    std::string& error;

    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }
    bool object(const json& v, const std::string& where) { return v.is_object() || fail(where, "expected an object"); }
    bool onlyKeys(const json& v, const std::string& where, std::initializer_list<const char*> keys) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return fail(where, "unknown key '" + it.key() + "'");
        }
        return true;
    }
    bool seconds(const json& v, const char* key, const std::string& where, float& out) {
        if (!v.contains(key)) return true;
        const json& s = v[key];
        if (!s.is_number() || s.get<double>() < 0.0 || s.get<double>() > 3600.0)
            return fail(where + "." + key, "expected seconds from 0 to 3600");
        out = s.get<float>();
        return true;
    }
    bool boolean(const json& v, const char* key, const std::string& where, bool& out) {
        if (!v.contains(key)) return true;
        if (!v[key].is_boolean()) return fail(where + "." + key, "expected true or false");
        out = v[key].get<bool>();
        return true;
    }
    bool placement(const json& v, const std::string& where, AdPlacementConfig& out) {
        if (!object(v, where) || !onlyKeys(v, where, {"fill", "loadDelay", "show", "countdown", "capped"}))
            return false;
        if (!boolean(v, "fill", where, out.fill) || !seconds(v, "loadDelay", where, out.loadDelay) ||
            !seconds(v, "countdown", where, out.countdown) || !boolean(v, "capped", where, out.capped))
            return false;
        if (v.contains("show")) {
            const json& s = v["show"];
            std::string text = s.is_string() ? s.get<std::string>() : "";
            if (text == "completed")
                out.show = AdShowOutcome::Completed;
            else if (text == "skipped")
                out.show = AdShowOutcome::Skipped;
            else if (text == "failed")
                out.show = AdShowOutcome::Failed;
            else
                return fail(where + ".show", "expected \"completed\", \"skipped\" or \"failed\"");
        }
        return true;
    }
    bool table(const json& v, const char* key, const std::string& where, const AdPlacementConfig& defaults,
               std::map<std::string, AdPlacementConfig, std::less<>>& out) {
        if (!v.contains(key)) return true;
        const json& t = v[key];
        std::string here = where + "." + key;
        if (!object(t, here)) return false;
        for (auto it = t.begin(); it != t.end(); ++it) {
            AdPlacementConfig p = defaults;
            if (!placement(it.value(), here + "." + it.key(), p)) return false;
            out[it.key()] = p;
        }
        return true;
    }
};

} // namespace

const AdPlacementConfig& AdNetConfig::zendraPlacement(std::string_view placementId) const {
    auto it = zendra.placements.find(placementId);
    return it == zendra.placements.end() ? zendra.defaults : it->second;
}

const AdPlacementConfig& AdNetConfig::kestroAdUnit(std::string_view adUnitId) const {
    auto it = kestro.adUnits.find(adUnitId);
    return it == kestro.adUnits.end() ? kestro.defaults : it->second;
}

bool AdNetConfig::parse(std::string_view text, AdNetConfig& out, std::string& error) {
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "not valid JSON";
        return false;
    }
    Reader r{error};
    AdNetConfig c;
    if (!r.object(root, "top level") ||
        !r.onlyKeys(root, "top level", {"zendra", "kestro", "frequencyCap", "switchPage"}))
        return false;
    if (root.contains("switchPage")) {
        const json& a = root["switchPage"];
        if (!a.is_string()) return r.fail("switchPage", "expected an address as text (\"\" for none)");
        c.switchPageAddress = a.get<std::string>();
    }
    if (root.contains("frequencyCap")) {
        const json& f = root["frequencyCap"];
        const std::string w = "frequencyCap";
        if (!r.object(f, w) || !r.onlyKeys(f, w, {"firstAfter", "every"}) ||
            !r.seconds(f, "firstAfter", w, c.frequencyCap.firstAfter) ||
            !r.seconds(f, "every", w, c.frequencyCap.every))
            return false;
    }
    if (root.contains("zendra")) {
        const json& z = root["zendra"];
        if (!r.object(z, "zendra") || !r.onlyKeys(z, "zendra", {"initialization", "default", "placements"}))
            return false;
        if (z.contains("initialization")) {
            const json& i = z["initialization"];
            const std::string w = "zendra.initialization";
            if (!r.object(i, w) || !r.onlyKeys(i, w, {"succeeds", "delay"}) ||
                !r.boolean(i, "succeeds", w, c.zendra.initializes) ||
                !r.seconds(i, "delay", w, c.zendra.initializationDelay))
                return false;
        }
        if (z.contains("default") && !r.placement(z["default"], "zendra.default", c.zendra.defaults)) return false;
        if (!r.table(z, "placements", "zendra", c.zendra.defaults, c.zendra.placements)) return false;
    }
    if (root.contains("kestro")) {
        const json& k = root["kestro"];
        if (!r.object(k, "kestro") || !r.onlyKeys(k, "kestro", {"initialization", "default", "adUnits"})) return false;
        if (k.contains("initialization")) {
            const json& i = k["initialization"];
            const std::string w = "kestro.initialization";
            if (!r.object(i, w) || !r.onlyKeys(i, w, {"delay"}) ||
                !r.seconds(i, "delay", w, c.kestro.initializationDelay))
                return false;
        }
        if (k.contains("default") && !r.placement(k["default"], "kestro.default", c.kestro.defaults)) return false;
        if (!r.table(k, "adUnits", "kestro", c.kestro.defaults, c.kestro.adUnits)) return false;
    }
    out = std::move(c);
    return true;
}

bool AdNetConfig::loadFile(const std::string& path, AdNetConfig& out, std::string& error) {
    // A few hundred bytes; a file far larger is not this configuration.
    constexpr size_t kMaxConfigBytes = 256u << 10;
    std::string text, why;
    if (readDataFile(path, kMaxConfigBytes, text, why) != DataFileStatus::Ok) {
        error = why;
        return false;
    }
    if (jsonNestingDepth(text) > kMaxJsonNesting) {
        error = path + ": nests deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return false;
    }
    if (!parse(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace sneak
