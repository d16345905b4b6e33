#pragma once
// The ear of the game. Without one the main camera hears.

#include "engine/core/Component.h"

namespace sneak {

class AudioSystem;
class TypeRegistry;

/// Marks the object whose position and facing the listener takes. The first live one wins; with
/// none, the main camera is the ear.
class AudioListener : public Component {
public:
    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    AudioSystem* m_system = nullptr;
};

} // namespace sneak
