#include "game/neighbour/Sound.h"

#include "engine/audio/AudioSystem.h"
#include "engine/prefs/PrefsStore.h"
#include "game/PrefKeys.h"
#include "game/register.h"
#include "tests/game/neighbour/TestClips.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace sneak;
using sneak::testing::SceneFixture;
using sneak::testing::silentClip;

namespace {

void setUpGame(Engine& e) { registerGameTypes(e.registry()); }

struct SoundTest : ::testing::Test {
    SceneFixture fx{setUpGame};
    AudioSource* source = nullptr;
    Sound* sound = nullptr;
    AssetRef<AudioClip> music = silentClip("Music", 0.5f);
    AssetRef<AudioClip> catchClip = silentClip("Catch", 0.5f);

    PrefsStore& prefs() { return *fx.engine().service<PrefsStore>(); }
    float listenerVolume() { return fx.engine().service<AudioSystem>()->listenerVolume(); }

    /// The player's music child as a level holds it; the scene gives the source volume 0.7.
    void makePlayer() {
        GameObject& player = fx.scene().createObject("Player");
        player.setTag("Player");
        GameObject& holder = fx.scene().createObject("Music", &player);
        source = &holder.addComponent<AudioSource>();
        source->setVolume(0.7f);
        sound = &holder.addComponent<Sound>();
        sound->MusicClip = music;
        sound->CatchClip = catchClip;
        fx.step();
    }
};

} // namespace

TEST_F(SoundTest, SceneStartAppliesTheStoredAudioSettings) {
    struct Case {
        const char* what;
        std::optional<int> first, mute;
        std::optional<float> music;
        float listener, sourceVolume;
    };
    const Case cases[] = {
        // Before the menu ever ran nothing is applied, not even a stored mute.
        {"First missing", std::nullopt, 1, 0.3f, 1.0f, 0.7f},
        // Mute goes through the listener; the source keeps its own volume.
        {"Mute 1", 1, 1, 0.3f, 0.0f, 0.7f},
        // Only exactly 1 mutes.
        {"Mute 2", 1, 2, 0.3f, 1.0f, 0.3f},
        // A missing music volume reads 0.
        {"Music missing", 1, 0, std::nullopt, 1.0f, 0.0f},
        {"Mute missing", 1, std::nullopt, 0.8f, 1.0f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFixture local{setUpGame};
        PrefsStore& store = *local.engine().service<PrefsStore>();
        if (c.first) store.setInt(prefkeys::kFirst, *c.first);
        if (c.mute) store.setInt(prefkeys::kMute, *c.mute);
        if (c.music) store.setFloat(prefkeys::kMusic, *c.music);
        GameObject& holder = local.scene().createObject("Music");
        AudioSource& src = holder.addComponent<AudioSource>();
        src.setVolume(0.7f);
        Sound& s = holder.addComponent<Sound>();
        s.MusicClip = music;
        local.step();
        EXPECT_FLOAT_EQ(local.engine().service<AudioSystem>()->listenerVolume(), c.listener);
        EXPECT_FLOAT_EQ(src.volume(), c.sourceVolume);
        // Muted or not, the clips still switch and play.
        s.PlayMusicSound();
        EXPECT_TRUE(src.isPlaying());
    }
}

TEST_F(SoundTest, NothingPlaysBeforeTheFirstCall) {
    makePlayer();
    fx.step(10);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(sound->musicSource(), source);
}

TEST_F(SoundTest, MusicCalledEveryFramePlaysOnWithoutRestart) {
    makePlayer();
    sound->PlayMusicSound();
    for (int i = 0; i < 24; ++i) {
        fx.step();
        sound->PlayMusicSound();
    }
    // 0.4 s of calls, then 0.13 s more: a restart on any call would still be playing.
    fx.step(8);
    EXPECT_FALSE(source->isPlaying());
    // Once ended, the next call starts it again.
    sound->PlayMusicSound();
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SoundTest, CatchClipReplacesTheMusicAtOnceAndTheMusicRestartsAfterwards) {
    makePlayer();
    sound->PlayMusicSound();
    fx.step(12);
    sound->PlayCatchSound();
    EXPECT_EQ(source->clip(), catchClip.asset);
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 12; ++i) {
        fx.step();
        sound->PlayCatchSound();
    }
    sound->PlayMusicSound();
    EXPECT_EQ(source->clip(), music.asset);
    EXPECT_TRUE(source->isPlaying());
    // From its beginning: 0.45 s later it still plays (resumed, it would have ended after 0.3 s)...
    fx.step(27);
    EXPECT_TRUE(source->isPlaying());
    // ...and it ends once its 0.5 s are through.
    fx.step(4);
    EXPECT_FALSE(source->isPlaying());
}
