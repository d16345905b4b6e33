/*
 * Looks up the audio system in awake, then joins its list of listeners while enabled and leaves it
 * when disabled; without that system nothing happens.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

void AudioListener::registerType(TypeRegistry& registry) { registry.add<AudioListener>("AudioListener"); }

void AudioListener::awake() { m_system = engine().service<AudioSystem>(); }

void AudioListener::onEnable() {
    if (m_system) m_system->addListener(*this);
}

void AudioListener::onDisable() {
    if (m_system) m_system->removeListener(*this);
}

} // namespace sneak
