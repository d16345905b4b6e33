/*
 * Fades a catch screen in by scaling the alpha of its images and texts. Each enable restarts the
 * clock and applies the first alpha at once; late updates then advance the clock and write the
 * alphas again.
 */
#include "game/level/CatchReveal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace sneak {

void CatchReveal::onEnable() {
    // Gathered on the first enable only: later the colours hold scaled alphas, which would be
    // mistaken for the authored ones.
    if (!m_gathered) {
        std::vector<Image*> images;
        gameObject().getComponentsInChildren<Image>(images, true);
        for (Image* i : images) m_images.emplace_back(Ref<Image>(i), i->color.a);
        std::vector<Text*> texts;
        gameObject().getComponentsInChildren<Text>(texts, true);
        for (Text* t : texts) m_texts.emplace_back(Ref<Text>(t), t->color.a);
        m_gathered = true;
    }
    m_elapsed = 0.0f;
    apply();
}

float CatchReveal::shown() const {
    if (m_elapsed < Delay) return 0.0f;
    // With the defaults, 0.925 s gives (0.925 - 0.8) / 0.25 = 0.5; a FadeTime of 0 skips the
    // division.
    return FadeTime > 0.0f ? std::min(1.0f, (m_elapsed - Delay) / FadeTime) : 1.0f;
}

void CatchReveal::lateUpdate() {
    m_elapsed += time().deltaTime;
    apply();
}

void CatchReveal::apply() const {
    const float f = shown();
    for (const auto& [image, alpha] : m_images)
        if (image) image->color.a = alpha * f;
    for (const auto& [text, alpha] : m_texts)
        if (text) text->color.a = alpha * f;
}

void CatchReveal::registerType(TypeRegistry& registry) {
    registry.add<CatchReveal>("CatchReveal")
        .field("Delay", &CatchReveal::Delay, Limit::atLeast(0).in("s"))
        .field("FadeTime", &CatchReveal::FadeTime, Limit::atLeast(0).in("s"));
}

} // namespace sneak
