#pragma once

#include <string>

namespace sneak {
class Engine;
class TypeRegistry;
/// Registers every behaviour type of the game, one line each, so scene files can name them.
void registerGameTypes(TypeRegistry& registry);
/// Adds the game's own services to an engine that has the standard ones: the ad manager's state
/// (AdManagerState), with the run's switch page address (--switch-page; empty: the ad settings').
void installGameServices(Engine& engine, const std::string& switchPageAddress = {});
} // namespace sneak
