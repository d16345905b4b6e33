// What the ear hears: the loopback device's mixed output, measured, for sounds placed in space.
#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace sneak {
namespace {

/// Loudness of each ear and how bright the sound is.
struct Heard {
    double left = 0.0;
    double right = 0.0;
    /// RMS of the sample-to-sample change over RMS of the signal: high frequencies raise it.
    double brightness = 0.0;
    double both() const { return std::sqrt((left * left + right * right) / 2.0); }
};

Heard measure(const std::vector<int16_t>& stereo) {
    double l = 0, r = 0, d = 0, all = 0;
    const size_t frames = stereo.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        const double a = stereo[2 * i], b = stereo[2 * i + 1];
        l += a * a;
        r += b * b;
        all += (a + b) * (a + b);
        if (i > 0) {
            const double prev = stereo[2 * i - 2] + stereo[2 * i - 1];
            d += (a + b - prev) * (a + b - prev);
        }
    }
    Heard h;
    h.left = std::sqrt(l / frames);
    h.right = std::sqrt(r / frames);
    h.brightness = all > 0 ? std::sqrt(d / all) : 0.0;
    return h;
}

/// White noise at the loopback rate: every frequency, so a low-pass shows.
std::shared_ptr<AudioClip> noise() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-8000, 8000);
    std::vector<int16_t> samples(OpenAlDevice::kLoopbackRate);
    for (int16_t& s : samples) s = static_cast<int16_t>(sample(random));
    return std::make_shared<AudioClip>("Noise", std::move(samples), OpenAlDevice::kLoopbackRate, 1);
}

class MixerOutputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(device.open(true), AudioOutput::Loopback); }

    /// Plays the noise looping with `params` (spatial, at the listener's origin facing +z) and
    /// returns a quarter second of what the ear hears, after the voice has settled.
    Heard hear(VoiceParams params) {
        params.loop = true;
        const uint32_t voice = device.createVoice();
        device.play(voice, *clip, params);
        device.render(0.05);
        std::vector<int16_t> out;
        device.setCapture(&out);
        device.render(0.25);
        device.setCapture(nullptr);
        device.destroyVoice(voice);
        return measure(out);
    }
    static VoiceParams at(Vec3 position) {
        VoiceParams p;
        p.spatial = true;
        p.position = position;
        p.minDistance = 1.0f;
        p.maxDistance = 50.0f;
        return p;
    }

    OpenAlDevice device;
    std::shared_ptr<AudioClip> clip = noise();
};

TEST_F(MixerOutputTest, LevelFallsWithDistance) {
    const Heard near = hear(at({0, 0, 2}));
    const Heard far = hear(at({0, 0, 8}));
    // Inverse distance from 1 m: a quarter of the level at four times the distance.
    EXPECT_NEAR(far.both() / near.both(), 0.25, 0.05);
    EXPECT_GT(far.both(), 0.0);
}

TEST_F(MixerOutputTest, EachEarHearsTheSideTheSoundIsOn) {
    struct Case {
        Vec3 position;
        bool louderRight;
    };
    const Case cases[] = {
        {{3, 0, 0}, true},   // to the right (+x)
        {{-3, 0, 0}, false}, // to the left
        {{2, 0, -2}, true},  // behind on the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position.x);
        const Heard h = hear(at(c.position));
        const double louder = c.louderRight ? h.right : h.left;
        const double quieter = c.louderRight ? h.left : h.right;
        EXPECT_GT(louder, 2.0 * quieter);
    }
    // Straight ahead both ears hear the same.
    const Heard ahead = hear(at({0, 0, 3}));
    EXPECT_NEAR(ahead.left / ahead.right, 1.0, 0.05);
}

TEST_F(MixerOutputTest, ThroughALowPassTheSoundIsQuieterAndDuller) {
    const Heard open = hear(at({0, 0, 3}));
    VoiceParams walled = at({0, 0, 3});
    walled.lowPassGain = 0.6f;
    walled.lowPassHighGain = 0.15f;
    const Heard muffled = hear(walled);
    EXPECT_LT(muffled.both(), 0.6 * open.both());
    if (device.hasLowPass()) {
        EXPECT_LT(muffled.brightness, 0.75 * open.brightness);
    }
    // Lifting the filter gives the open sound back.
    const Heard again = hear(at({0, 0, 3}));
    EXPECT_NEAR(again.both() / open.both(), 1.0, 0.05);
}

TEST_F(MixerOutputTest, LowPassChangesAPlayingVoice) {
    VoiceParams params = at({0, 0, 2});
    params.loop = true;
    const uint32_t voice = device.createVoice();
    device.play(voice, *clip, params);
    std::vector<int16_t> before, after;
    device.setCapture(&before);
    device.render(0.2);
    params.lowPassGain = 0.3f;
    params.lowPassHighGain = 0.3f;
    device.setLowPass(voice, params);
    device.render(0.05);
    device.setCapture(&after);
    device.render(0.2);
    device.setCapture(nullptr);
    if (!device.hasLowPass()) GTEST_SKIP() << "no EFX filters in this OpenAL";
    EXPECT_LT(measure(after).both(), 0.5 * measure(before).both());
}

} // namespace
} // namespace sneak
