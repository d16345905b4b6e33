/*
 * Compares each frame whether the card is wanted with whether it is up, and acts only on a change,
 * so a panel that stops time in between is not overruled. wanted weighs the device, the screen's
 * shape, the state of play and the stored choice; show switches the card and the time scale
 * together.
 */
#include "game/level/TurnPhonePrompt.h"

#include "engine/core/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "game/PrefKeys.h"
#include "game/level/DesktopControls.h"
#include "game/level/FirstPersonController.h"

namespace sneak {

void TurnPhonePrompt::start() {
    // A card left active in the scene must be hidden here: m_shown is already false, so update
    // would see no change.
    if (Card) Card->setActive(false);
    update();
}

bool TurnPhonePrompt::wanted() const {
    const AppServices& app = engine().app();
    Vec2 screen = app.screenSize();
    if (!app.isMobile() || screen.y <= screen.x) return false;
    if (Player && Player->playEnded()) return false;
    const PrefsStore* prefs = engine().service<PrefsStore>();
    // Without a preferences store no choice can be known, so the prompt still appears.
    return !prefs || prefs->getInt(prefkeys::kPlayUpright) != 1;
}

void TurnPhonePrompt::update() {
    bool want = wanted();
    if (want != m_shown) show(want);
}

void TurnPhonePrompt::show(bool shown) {
    m_shown = shown;
    if (Card) Card->setActive(shown);
    if (shown) {
        engine().setTimeScale(0.0f);
        return;
    }
    bool paused = Controls && Controls->paused();
    bool tasks = Player && Player->m_TaskPanel && Player->m_TaskPanel->activeSelf();
    if (!paused && !tasks) engine().setTimeScale(1.0f);
}

void TurnPhonePrompt::PlayUpright() {
    if (PrefsStore* prefs = engine().service<PrefsStore>()) prefs->setInt(prefkeys::kPlayUpright, 1);
    if (m_shown) show(false);
}

void TurnPhonePrompt::registerType(TypeRegistry& registry) {
    using T = TurnPhonePrompt;
    registry.add<T>("TurnPhonePrompt")
        .field("Card", &T::Card)
        .field("Player", &T::Player)
        .field("Controls", &T::Controls)
        .op("PlayUpright", &T::PlayUpright)
        .validate([](T& t, Validation& v) {
            if (!t.Card) v.error("Card", "the prompt needs its card");
        });
}

} // namespace sneak
