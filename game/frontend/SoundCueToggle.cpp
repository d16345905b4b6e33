/*
 * Ties a Toggle to the stored sound cue setting: start() shows the current value first and only
 * then begins storing changes.
 */
#include "game/frontend/SoundCueToggle.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Toggle.h"
#include "game/PrefKeys.h"

namespace sneak {

void SoundCueToggle::start() {
    m_toggle.reset(getComponent<Toggle>());
    PrefsStore* prefs = engine().service<PrefsStore>();
    if (!m_toggle || !prefs) {
        logWarning("SoundCueToggle on '{}': needs a Toggle and the preferences", gameObject().path());
        return;
    }
    // A missing audio service counts the same as having no sound device.
    const AudioSystem* audio = engine().service<AudioSystem>();
    m_toggle->setIsOn(prefkeys::soundCuesOn(*prefs, audio && audio->output() == AudioOutput::Device));
    // Added after setIsOn, so showing a default worked out from mute and device does not store it
    // as the player's choice.
    m_toggle->addListener([prefs](bool on) { prefs->setInt(prefkeys::kSoundCues, on ? 1 : 0); });
}

void SoundCueToggle::registerType(TypeRegistry& registry) {
    registry.add<SoundCueToggle>("SoundCueToggle").validate([](SoundCueToggle& t, Validation& v) {
        if (!t.gameObject().getComponent<Toggle>()) v.error("", "needs a Toggle on the same object");
    });
}

} // namespace sneak
