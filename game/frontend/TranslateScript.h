#pragma once
// A UI text that follows the chosen language.

#include "engine/core/Behaviour.h"

#include <string>

namespace sneak {

class PrefsStore;
class Text;
class TypeRegistry;

/// Sits on the object of a UI text and shows that text in the language stored under "Language".
/// It sets the text itself when it wakes (its object's first shown frame), so the Text needs no
/// string of its own; then it reads the preference again every 4 s (the first time when the scene
/// starts), so a language chosen in the menu reaches every localised text within one period, not
/// at once. When it wakes, a "Language" outside 0..6 (or no preference store) shows the English
/// string; later reads of such a value leave the text as it is. An empty string shows an empty text.
///
/// The object must hold a Text: a scene whose TranslateScript has none fails to load.
///
/// Any scene can use it, the level HUD included. The template "UiLabel" is a localised label and
/// "UiButton" a localised button; an instance sets its place, its look and its strings by
/// overrides, and the strings only on the TranslateScript:
///
///   {"template": "UiLabel", "id": "hud.win", "name": "WinLabel",
///    "overrides": [
///      {"component": "RectLayout", "settings": {"anchorMin": [0.5, 0.3], "anchorMax": [0.5, 0.3],
///                                               "size": [600, 80]}},
///      {"component": "Text", "settings": {"fontSize": 48}},
///      {"component": "TranslateScript", "settings": {"English": "You made it!", "Spanish": "...",
///        "Russian": "...", "German": "...", "Italian": "...", "Chinese": "...", "Japanese": "..."}}]}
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
    /// The text this behaviour drives (null before it wakes).
    Text* targetText() const { return TargetText.get(); }

    static void registerType(TypeRegistry& registry);

protected:
    /// Takes the own object's Text and shows the stored language's string (English for any
    /// other value).
    void awake() override;
    /// Starts polling: now, then every 4 s.
    void start() override;

private:
    Ref<Text> TargetText;
    PrefsStore* m_prefs = nullptr;
};

} // namespace sneak
