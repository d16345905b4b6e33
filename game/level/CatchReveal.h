#pragma once
// Holds a screen shown at the catch clear for a moment, so the player first sees who caught him:
// the catch screen and its veil come up at once, as the level flow shows them, but their images
// and texts stay fully transparent for `Delay` and then fade in.

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace sneak {

class Image;
class Text;
class TypeRegistry;

/// On a HUD object the level flow shows at the catch (its catch screen, its catch view). From each
/// time the object is shown, every Image and Text on it and under it is held at alpha 0 for
/// `Delay` seconds of game time, then fades to its own alpha over `FadeTime`. Game time, so the
/// task panel holds it as it holds the game-over countdown.
/// Limits and units of its settings are given once, in its registration.
class CatchReveal : public Behaviour {
public:
    /// Time the screen stays clear after it is shown.
    float Delay = 0.8f;
    /// Time it then takes to fade in.
    float FadeTime = 0.25f;

    /// How far faded in the screen is now: 0 clear, 1 as authored.
    float shown() const;

    static void registerType(TypeRegistry& registry);

protected:
    void onEnable() override;
    void lateUpdate() override;

private:
    void apply() const;

    std::vector<std::pair<Ref<Image>, float>> m_images;
    std::vector<std::pair<Ref<Text>, float>> m_texts;
    bool m_gathered = false;
    float m_elapsed = 0.0f;
};

} // namespace sneak
