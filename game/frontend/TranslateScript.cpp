#include "game/frontend/TranslateScript.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Text.h"
#include "game/PrefKeys.h"

namespace sneak {

namespace {
/// Seconds between two reads of the stored language.
constexpr float kPollPeriod = 4.0f;
} // namespace

void TranslateScript::awake() {
    TargetText.reset(getComponent<Text>());
    m_prefs = engine().service<PrefsStore>();
    // The first string is shown before anything draws, whatever the Text held; English stands in
    // for a language the game does not have.
    const std::string* s = m_prefs ? stringFor(m_prefs->getInt(prefkeys::kLanguage)) : nullptr;
    if (Text* text = TargetText.get()) text->setText(s ? *s : English);
}

void TranslateScript::start() { invokeRepeating(&TranslateScript::UpdateLanguage, 0.0f, kPollPeriod); }

const std::string* TranslateScript::stringFor(int language) const {
    switch (language) {
    case prefkeys::English: return &English;
    case prefkeys::Russian: return &Russian;
    case prefkeys::Spanish: return &Spanish;
    case prefkeys::German: return &German;
    case prefkeys::Italian: return &Italian;
    case prefkeys::Chinese: return &Chinese;
    case prefkeys::Japanese: return &Japanese;
    default: return nullptr;
    }
}

void TranslateScript::UpdateLanguage() {
    // The Text is checked when the scene loads; it can still be removed at run time.
    Text* text = TargetText.get();
    if (!text || !m_prefs) return;
    if (const std::string* s = stringFor(m_prefs->getInt(prefkeys::kLanguage))) text->setText(*s);
}

void TranslateScript::registerType(TypeRegistry& registry) {
    registry.add<TranslateScript>("TranslateScript")
        .field("English", &TranslateScript::English)
        .field("Spanish", &TranslateScript::Spanish)
        .field("Russian", &TranslateScript::Russian)
        .field("German", &TranslateScript::German)
        .field("Italian", &TranslateScript::Italian)
        .field("Chinese", &TranslateScript::Chinese)
        .field("Japanese", &TranslateScript::Japanese)
        .op("UpdateLanguage", &TranslateScript::UpdateLanguage)
        .validate([](TranslateScript& t, Validation& v) {
            if (!t.gameObject().getComponent<Text>())
                v.error("", "needs a Text on the same object to show its strings in");
        });
}

} // namespace sneak
