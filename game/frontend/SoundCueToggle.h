#pragma once
// The menu's switch for the setting "Sound cues".

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace sneak {

class Toggle;
class TypeRegistry;

/// Sits on a Toggle of the settings panel. When the scene starts the toggle shows the setting
/// (stored under "SoundCues"; never set, it reads on while the game is muted or has no sound
/// device); every change of the toggle is stored at once. A level reads it when it starts.
class SoundCueToggle : public Behaviour {
public:
    static void registerType(TypeRegistry& registry);

protected:
    void start() override;

private:
    Ref<Toggle> m_toggle;
};

} // namespace sneak
