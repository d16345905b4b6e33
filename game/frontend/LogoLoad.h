#pragma once
// The splash screen's timer: moves on to the menu a fixed time after the splash starts.

#include "engine/core/Behaviour.h"

namespace sneak {

class TypeRegistry;

/// Sits on an object of the splash scene. 2.5 s of game time after the scene starts it loads
/// "LevelSelect"; it takes no input and nothing cancels or repeats the call.
class LogoLoad : public Behaviour {
public:
    static void registerType(TypeRegistry& registry);

protected:
    void start() override;

private:
    void LoadMenu();
};

} // namespace sneak
