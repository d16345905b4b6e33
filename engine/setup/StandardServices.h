#pragma once
// Wires every engine service and engine component type into an Engine, in frame-hook order.
// The app and the test fixture both start from here, so a game run and a test see the same engine.

#include "engine/net/HttpClient.h"

#include <optional>
#include <string>

namespace sneak {

class Engine;

struct ServiceOptions {
    /// No window, no GPU, no sound card: the audio renders the loopback device by game time.
    bool headless = true;
    /// Preference file; empty keeps the store in memory.
    std::string prefsPath;
    /// Configuration of the stand-in ad networks; empty uses data/adnet.json.
    std::string adnetConfigPath;
    /// Folder of the navigation mesh cache; unset: the per-user cache folder; empty: no cache.
    std::optional<std::string> navCacheDirectory;
    /// Time-outs and limits of the HTTP client (tests shorten the time-outs).
    HttpSettings http;
};

/// Registers the engine's component types and adds its services (input first, physics, navigation,
/// animation, audio, UI, preferences, ...). Game types are registered separately (game/register.h).
void installStandardServices(Engine& engine, const ServiceOptions& options);

} // namespace sneak
