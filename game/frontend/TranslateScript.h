#pragma once
// A UI text that follows the chosen language.

#include "engine/core/Behaviour.h"

#include <string>

namespace sneak {

class PrefsStore;
class Text;
class TypeRegistry;

/// Sits on the object of a UI text and shows that text in the language stored under "Language".
/// It polls the preference every 4 s (the first time when the scene starts), so a language chosen
/// in the menu reaches every localised text within one period, not at once. A "Language" outside
/// 0..6 leaves the text as it is; an empty string shows an empty text.
///
/// The object must hold a Text: a scene whose TranslateScript has none fails to load.
///
/// Any scene can use it, the level HUD included. The template "UiLabel" is a localised label and
/// "UiButton" a localised button; an instance sets its place and its strings by overrides:
///
///   {"template": "UiLabel", "id": "hud.win", "name": "WinLabel",
///    "overrides": [
///      {"component": "RectLayout", "settings": {"anchorMin": [0.5, 0.3], "anchorMax": [0.5, 0.3],
///                                               "size": [600, 80]}},
///      {"component": "Text", "settings": {"text": "You made it!", "fontSize": 48}},
///      {"component": "TranslateScript", "settings": {"English": "You made it!", "Spanish": "...",
///        "Russian": "...", "German": "...", "Italian": "...", "Chinese": "...", "Japanese": "..."}}]}
///
/// Give the Text the English string too: it is what shows for a "Language" outside 0..6.
class TranslateScript : public Behaviour {
public:
    /// Text for language 0.
    std::string English;
    /// Text for language 2.
    std::string Spanish;
    /// Text for language 1.
    std::string Russian;
    /// Text for language 3.
    std::string German;
    /// Text for language 4.
    std::string Italian;
    /// Text for language 5.
    std::string Chinese;
    /// Text for language 6.
    std::string Japanese;

    /// Shows the string of the stored language (also when it already shows); any other stored
    /// value changes nothing.
    void UpdateLanguage();

    /// The string of a language index 0..6, or null for any other value.
    const std::string* stringFor(int language) const;
    /// The text this behaviour drives (null before the scene starts).
    Text* targetText() const { return TargetText.get(); }

    static void registerType(TypeRegistry& registry);

protected:
    /// Takes the own object's Text and starts polling: now, then every 4 s.
    void start() override;

private:
    Ref<Text> TargetText;
    PrefsStore* m_prefs = nullptr;
};

} // namespace sneak
