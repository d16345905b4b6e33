// A switch page served by a hostile server must neither hold up the frame loop nor turn ads off.
// This is the one test that reads a clock: only to bound how long a frame and a poll take.

#include "engine/net/HttpClient.h"
#include "game/ads/ADSControl.h"
#include "game/ads/AdManagerState.h"
#include "tests/hardening/HostileHttpServer.h"
#include "tests/support/RecordingAdNetworks.h"
#include "tests/support/SceneFixture.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <sys/resource.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <memory>
#include <string>

namespace sneak {
namespace {

using test::HostileHttpServer;
using Mode = HostileHttpServer::Mode;

// A frame must come back well inside one 60 Hz frame; a client that waited on the socket would
// take the drip interval (1 s) or the whole time-out. Frames that were preempted are left out.
constexpr double kFrameBudgetSeconds = 0.005;
constexpr double kPollBackstopSeconds = 0.05;
// Frames before the test gives up: far more than the time-out needs at the pace below.
constexpr int kMaxFrames = 3000;

// Times this thread was preempted so far.
long involuntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

struct Case {
    const char* what;
    Mode mode;
    /// Part of the error text the manager logs.
    const char* error;
    /// Connections the client should make (the redirect loop makes one per hop).
    int connections;
    /// Frames that must run while the request is pending (the drips last 1.5 s of real time).
    int minPendingFrames;
};

class ADSControlHardeningTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ServiceOptions options;
        // The time-out is shortened so that the dripping server is given up in 1.5 s, not 15 s.
        options.http.connectTimeoutMs = 1000;
        options.http.totalTimeoutMs = 1500;
        fixture = std::make_unique<testing::SceneFixture>(
            [this](Engine& e) {
                ADSControl::registerType(e.registry());
                e.addService(std::make_unique<AdManagerState>());
                ads.install(e);
            },
            options);
    }
    void TearDown() override { fixture.reset(); }

    testing::RecordingAdNetworks ads; // outlives the fixture's engine
    std::unique_ptr<testing::SceneFixture> fixture;
};

TEST_P(ADSControlHardeningTest, AHostileSwitchPageKeepsFramesShortAndAdsOn) {
    const Case& c = GetParam();
    HostileHttpServer::Settings settings;
    settings.mode = c.mode;
    settings.dripIntervalMs = 1000;
    settings.maxConnections = 8;
    settings.lifetimeMs = 20000;
    HostileHttpServer server(settings);
    Engine& engine = fixture->engine();
    AdManagerState& state = *engine.service<AdManagerState>();
    state.SwitchPageAddress = server.url();
    HttpClient& http = *engine.service<HttpClient>();
    ASSERT_EQ(http.settings().totalTimeoutMs, 1500);
    ADSControl& manager = engine.activeScene().createObject("Ads").addComponent<ADSControl>();

    double longestFrame = 0.0;
    int framesPreempted = 0;
    int frames = 0;
    int framesSwitchedOff = 0;
    int framesPending = 0;
    bool answered = false;
    for (; frames < kMaxFrames; ++frames) {
        long preemptionsBefore = involuntarySwitches();
        auto begin = std::chrono::steady_clock::now();
        fixture->step();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        // A frame the scheduler took the core from says nothing about the frame's own cost.
        if (involuntarySwitches() != preemptionsBefore)
            ++framesPreempted;
        else
            longestFrame = std::max(longestFrame, took);
        if (state.AdsSwitchedOff) ++framesSwitchedOff;
        if (http.requestsInFlight() > 0) {
            ++framesPending;
        } else if (fixture->log().contains(c.error)) {
            answered = true;
            break;
        }
        // Let real time pass between frames without spinning; the frame itself never waits.
        http.waitForActivity(10);
    }
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(answered) << "the request was still pending after " << frames << " frames";
    EXPECT_EQ(framesSwitchedOff, 0);
    EXPECT_LT(longestFrame, kFrameBudgetSeconds);
    // On a loaded machine every frame of a short run may be preempted; then only the poll
    // timing below speaks for the frames.
    // Polls are timed by the client itself, preempted or not: a wider margin, still far below the
    // drip interval and the time-out that a waiting client would show.
    EXPECT_LT(http.longestPollSeconds(), kPollBackstopSeconds);
    EXPECT_GE(framesPending, c.minPendingFrames);
    EXPECT_EQ(server.connections(), c.connections);
    EXPECT_EQ(fixture->log().count("Break"), 0);

    // Ads are on: an interstitial request reaches the network.
    manager.ShowSimpleAd();
    EXPECT_EQ(ads.zendra.count("show Android_Interstitial"), 1);
}

const Case kCases[] = {
    // 10 MiB with a Content-Length: refused once the length is read.
    {"flood", Mode::Flood, "cut off", 1, 0},
    // 10 MiB chunked: cut off at the body limit.
    {"chunked flood", Mode::FloodChunked, "cut off", 1, 0},
    // One byte a second after the headers: the total time-out ends it.
    {"drip body", Mode::DripBody, "timed out", 1, 50},
    // One byte a second of the headers themselves.
    {"drip headers", Mode::DripHeaders, "timed out", 1, 50},
    // "off" and then a reset before the promised 100 bytes.
    {"reset mid-body", Mode::ResetMidBody, "reset", 1, 0},
    // A reset before any answer.
    {"reset at once", Mode::ResetAtOnce, "reset", 1, 0},
    // 302 to itself: the first hop and three redirects, then the client gives up.
    {"redirect loop", Mode::RedirectLoop, "Maximum (3) redirects followed", 4, 0},
};

INSTANTIATE_TEST_SUITE_P(HostileServers, ADSControlHardeningTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                             std::string name = param.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
                             return name;
                         });

TEST(HostileHttpServerTest, StopsByItselfAfterItsLifetime) {
    HostileHttpServer::Settings settings;
    settings.mode = Mode::DripBody;
    settings.lifetimeMs = 200;
    HostileHttpServer server(settings);
    HttpClient http(HttpSettings{1000, 5000, 3, 64 * 1024});
    HttpRequest request = http.get(server.url());
    for (int i = 0; i < 400 && !request.done(); ++i) http.waitForActivity(25);
    // The server gave up dripping at 200 ms and closed: a short body, not a client time-out.
    ASSERT_TRUE(request.done());
    EXPECT_TRUE(request.result().failed);
    EXPECT_EQ(request.result().error.find("timed out"), std::string::npos) << request.result().error;
    // The client may see the closed connection a moment before the server thread has ended:
    // wait for that, two seconds at the most.
    for (int i = 0; i < 200 && !server.stopped(); ++i) ::poll(nullptr, 0, 10);
    EXPECT_TRUE(server.stopped());
}

} // namespace
} // namespace sneak
