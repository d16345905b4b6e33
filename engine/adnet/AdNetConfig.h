#pragma once
// How the local stand-in networks behave: fill, load delay and show outcome per placement or ad
// unit, the frequency cap of full-screen ads, and where the game's remote switch page is; read
// from data/adnet.json (or the file given with --adnet).
//
// {
//   "switchPage": "",
//   "frequencyCap": { "firstAfter": 60, "every": 180 },
//   "zendra": { "initialization": { "succeeds": true, "delay": 0.5 },
//               "default": { "fill": true, "loadDelay": 1.0, "show": "completed", "countdown": 5 },
//               "placements": { "Android_Interstitial": { "capped": true },
//                               "Android_Rewarded": { "show": "skipped" } } },
//   "kestro": { "initialization": { "delay": 0.5 },
//               "default": { ... }, "adUnits": { "<ad unit id>": { "fill": false } } }
// }
// A placement entry starts from "default" and changes only the keys it names. Each key's limit
// and unit is written once, in the description (AdNetConfig.cpp), and listed by `sneak --settings`.

#include "engine/core/LoadResult.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace sneak {

struct BlockDesc;
struct DocumentDesc;

/// How a full-screen ad that opens ends.
enum class AdShowOutcome { Completed, Skipped, Failed };

struct AdPlacementConfig {
    /// Whether a load brings an ad (false: "no fill").
    bool fill = true;
    /// Time from a load to its answer (unscaled time).
    float loadDelay = 1.0f;
    /// What a show does: the player watches to the end, skips, or the ad fails to open.
    AdShowOutcome show = AdShowOutcome::Completed;
    /// Time before the close button of a full-screen ad appears (unscaled time).
    float countdown = 5.0f;
    /// Counts against the frequency cap, as a network's interstitials do: past the cap a load
    /// answers "no fill" and a loaded ad cannot be shown.
    bool capped = false;
};

/// A frequency cap as an ad network is configured with, shared by the capped placements of both
/// networks. Time is the stand-ins' clock: unscaled frame time since the networks came up.
struct AdFrequencyCap {
    /// No capped ad fills or shows before this much time.
    float firstAfter = 0.0f;
    /// Shortest time from the close of one capped ad to the next one.
    float every = 0.0f;
};

struct AdNetConfig {
    struct Zendra {
        /// Whether initialisation succeeds (it also fails for an empty game id).
        bool initializes = true;
        /// Time until initialisation answers (unscaled time).
        float initializationDelay = 0.5f;
        AdPlacementConfig defaults;
        std::map<std::string, AdPlacementConfig, std::less<>> placements;
    };
    struct Kestro {
        /// Time until initialisation completes (unscaled time).
        float initializationDelay = 0.5f;
        AdPlacementConfig defaults;
        std::map<std::string, AdPlacementConfig, std::less<>> adUnits;
    };
    Zendra zendra;
    Kestro kestro;
    AdFrequencyCap frequencyCap;
    /// The address of the remote switch page the ad manager reads once a run (https, or http to
    /// this machine); empty: there is none, and ads stay on.
    std::string switchPageAddress;

    const AdPlacementConfig& zendraPlacement(std::string_view placementId) const;
    const AdPlacementConfig& kestroAdUnit(std::string_view adUnitId) const;

    /// Reads the JSON text through the description; every problem goes to `result` as a sentence
    /// naming `source` and the key ("<source>: field 'zendra.default.show': ..."). `out` changes
    /// only when there is none.
    static bool parse(std::string_view text, const std::string& source, AdNetConfig& out, LoadResult& result);
    /// Reads a file through the shared opener (a 256 KiB budget); sentences start with the path.
    static bool loadFile(const std::string& path, AdNetConfig& out, LoadResult& result);
    /// The keys of the file with their limits and units (the reader's and `--settings`').
    static std::shared_ptr<const BlockDesc> description();
    /// The file at `path` as `--settings` lists it and `--validate` checks it.
    static std::shared_ptr<const DocumentDesc> document(const std::string& path);
};

} // namespace sneak
