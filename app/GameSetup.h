#pragma once
// Builds an Engine with every service and every type of the game, for one run of `sneak`.

#include "app/CommandLine.h"
#include "engine/core/Engine.h"

#include <memory>

namespace sneak {

/// The engine of a run: standard services, game types, the run's overrides (switch page, ...).
std::unique_ptr<Engine> makeGameEngine(const CommandLine& cl, bool headless, const std::string& prefsPath);
/// Checks what the command line names before a run: the scene is in the data folder's list, the
/// preference file can be written where --prefs puts it, the switch page may be fetched, the ad
/// network configuration reads. On the first problem returns false with `error` set (one sentence, values quoted as
/// given).
bool checkCommandLineFiles(const CommandLine& cl, std::string& error);
/// Why the preference file `path` could not be kept there (its folder is missing or not a folder;
/// the path is a folder or not a regular file), or empty when it can.
std::string prefsFileProblem(const std::string& path);
/// Loads every scene of the list, then reads every data file of a registered kind (animator
/// controllers, sound recipes, the ad configuration), and prints every problem to stderr.
/// Returns the exit code.
int validateAllScenes(Engine& engine);
/// Prints every setting a scene file can hold: the sections of its "settings" block and every
/// component type, then every key of the data files beside the scenes, each field with its kind,
/// limit and unit (`sneak --settings`).
void printSceneSettings(Engine& engine);
/// The scene a run starts in: --scene, else position 0 of the list.
std::string startSceneName(Engine& engine, const CommandLine& cl);

} // namespace sneak
