#pragma once
// The preference keys of the game, and typed helpers over the store, so that no key string
// is written twice in the game. Absent keys read 0 / 0.0, which is a fresh installation's state.

#include "engine/prefs/PrefsStore.h"

namespace sneak::prefkeys {

/// 1 once the menu has stored the first-run defaults; 0 before.
inline constexpr const char* kFirst = "First";
/// UI language 0..6: English, Russian, Spanish, German, Italian, Chinese, Japanese.
inline constexpr const char* kLanguage = "Language";
/// Music volume 0..1 (float).
inline constexpr const char* kMusic = "Music";
/// 1: muted; any other value: not muted.
inline constexpr const char* kMute = "Mute";
/// 0: swipe scheme ("DualTouchControls"); any other value: joystick scheme ("MobileJoystick1").
inline constexpr const char* kControlType = "ControlType";
/// Highest level won, 1..10; 0 none. Never decreases.
inline constexpr const char* kCompletedLevels = "CompletedLevels";
/// Nonzero: the guarded ad entries show nothing. Only read by the game.
inline constexpr const char* kAdsRemoved = "AdsRemoved";
/// Mouse look speed on a desktop, a factor on the standard turn per pixel (float); absent: 1.
inline constexpr const char* kMouseSensitivity = "MouseSensitivity";
inline constexpr float kMouseSensitivityDefault = 1.0f;
inline constexpr float kMouseSensitivityMin = 0.2f;
inline constexpr float kMouseSensitivityMax = 3.0f;
/// 1 once the desktop controls card has been shown in a level; 0 before.
inline constexpr const char* kDesktopHintShown = "DesktopHintShown";

/// 1: the player chose to play levels with the phone upright, and no level asks to turn it.
inline constexpr const char* kPlayUpright = "PlayUpright";

/// The setting "Sound cues": 1 shows the marks of what is heard (SoundCue), 0 hides them.
inline constexpr const char* kSoundCues = "SoundCues";

/// Language indices as stored under "Language".
enum Language : int { English = 0, Russian = 1, Spanish = 2, German = 3, Italian = 4, Chinese = 5, Japanese = 6 };
inline constexpr int kLanguageCount = 7;

inline bool isJoystickScheme(const PrefsStore& prefs) { return prefs.getInt(kControlType) != 0; }
inline bool isMuted(const PrefsStore& prefs) { return prefs.getInt(kMute) == 1; }

/// The stored mouse sensitivity held to its limits; the default when none is stored.
inline float mouseSensitivity(const PrefsStore& prefs) {
    if (!prefs.hasKey(kMouseSensitivity)) return kMouseSensitivityDefault;
    float value = prefs.getFloat(kMouseSensitivity);
    if (!(value >= kMouseSensitivityMin)) return kMouseSensitivityMin; // NaN too
    return value > kMouseSensitivityMax ? kMouseSensitivityMax : value;
}

/// Whether "Sound cues" is on: as stored, or, never set, on when the game is muted or has no
/// sound device to be heard on (`soundHeard` false).
inline bool soundCuesOn(const PrefsStore& prefs, bool soundHeard) {
    if (prefs.hasKey(kSoundCues)) return prefs.getInt(kSoundCues) != 0;
    return isMuted(prefs) || !soundHeard;
}

/// Stores `level` under "CompletedLevels" only when it is greater than the stored value.
inline void recordCompletedLevel(PrefsStore& prefs, int level) {
    if (level > prefs.getInt(kCompletedLevels)) prefs.setInt(kCompletedLevels, level);
}

} // namespace sneak::prefkeys
