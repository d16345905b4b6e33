#pragma once
// How the local stand-in networks behave: fill, load delay and show outcome per placement or ad
// unit, read from data/adnet.json (or the file given with --adnet).
//
// {
//   "zendra": { "initialization": { "succeeds": true, "delay": 0.5 },
//               "default": { "fill": true, "loadDelay": 1.0, "show": "completed", "countdown": 5 },
//               "placements": { "Android_Rewarded": { "show": "skipped" } } },
//   "kestro": { "initialization": { "delay": 0.5 },
//               "default": { ... }, "adUnits": { "<ad unit id>": { "fill": false } } }
// }
// A placement entry starts from "default" and changes only the keys it names.

#include <map>
#include <string>
#include <string_view>

namespace sneak {

/// How a full-screen ad that opens ends.
enum class AdShowOutcome { Completed, Skipped, Failed };

struct AdPlacementConfig {
    /// Whether a load brings an ad (false: "no fill").
    bool fill = true;
    /// Time from a load to its answer. [Limit: >= 0] [Units: s of unscaled time]
    float loadDelay = 1.0f;
    /// What a show does: the player watches to the end, skips, or the ad fails to open.
    AdShowOutcome show = AdShowOutcome::Completed;
    /// Time before the close button of a full-screen ad appears. [Limit: >= 0] [Units: s of unscaled time]
    float countdown = 5.0f;
};

struct AdNetConfig {
    struct Zendra {
        /// Whether initialisation succeeds (it also fails for an empty game id).
        bool initializes = true;
        /// Time until initialisation answers. [Limit: >= 0] [Units: s of unscaled time]
        float initializationDelay = 0.5f;
        AdPlacementConfig defaults;
        std::map<std::string, AdPlacementConfig, std::less<>> placements;
    };
    struct Kestro {
        /// Time until initialisation completes. [Limit: >= 0] [Units: s of unscaled time]
        float initializationDelay = 0.5f;
        AdPlacementConfig defaults;
        std::map<std::string, AdPlacementConfig, std::less<>> adUnits;
    };
    Zendra zendra;
    Kestro kestro;

    const AdPlacementConfig& zendraPlacement(std::string_view placementId) const;
    const AdPlacementConfig& kestroAdUnit(std::string_view adUnitId) const;

    /// Reads the JSON text; on a mistake returns false and `error` names the key ("zendra.default.show: ...").
    static bool parse(std::string_view text, AdNetConfig& out, std::string& error);
    /// Reads a file; errors start with the path.
    static bool loadFile(const std::string& path, AdNetConfig& out, std::string& error);
};

} // namespace sneak
