#pragma once
// Builds an Engine with every service and every type of the game, for one run of `sneak`.

#include "app/CommandLine.h"
#include "engine/core/Engine.h"

#include <memory>

namespace sneak {

/// The engine of a run: standard services, game types, the run's overrides (switch page, ...).
std::unique_ptr<Engine> makeGameEngine(const CommandLine& cl, bool headless, const std::string& prefsPath);
/// Checks the files the command line names (the ad network configuration) before a run.
bool checkCommandLineFiles(const CommandLine& cl);
/// Loads every scene of the list and prints every problem to stderr. Returns the exit code.
int validateAllScenes(Engine& engine);
/// Prints every setting a scene file can hold: the sections of its "settings" block and every
/// component type, each field with its kind, limit and unit (`sneak --settings`).
void printSceneSettings(Engine& engine);
/// The scene a run starts in: --scene, else position 0 of the list.
std::string startSceneName(Engine& engine, const CommandLine& cl);

} // namespace sneak
