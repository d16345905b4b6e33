#include "game/frontend/LogoLoad.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

namespace {
/// How long the splash shows. [Units: s of game time]
constexpr float kSplashSeconds = 2.5f;
} // namespace

void LogoLoad::start() { invoke(&LogoLoad::LoadMenu, kSplashSeconds); }

void LogoLoad::LoadMenu() { engine().loadScene("LevelSelect"); }

void LogoLoad::registerType(TypeRegistry& registry) { registry.add<LogoLoad>("LogoLoad"); }

} // namespace sneak
