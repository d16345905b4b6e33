/*
 * Exercises HttpClient over real loopback sockets against LocalHttpServer, covering answers,
 * address rules, size limits, redirects, release and timeouts. A test starts a server with a
 * canned reply or a handler, calls get(), and drives the transfer from its own thread with
 * finish() or poll(). The outcome is then read from the request handle: `failed` with an error
 * text for refused, cut off or broken transfers, or a status and body for an answer. Nothing here
 * needs an outside host, since the foreign addresses are either only checked or refused.
 */
#include "engine/net/HttpClient.h"
#include "tests/engine/net/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace sneak {
namespace {

using test::LocalHttpServer;

// Waits on the sockets (never sleeps) until the request is done; gives up after `rounds`.
bool finish(HttpClient& http, const HttpRequest& request, int rounds = 200) {
    // done() is tested before each wait, so a request that is already finished costs no round.
    // Running out of rounds returns false, which turns a stuck transfer into a failed assertion
    // instead of a hung test run.
    for (int i = 0; i < rounds && !request.done(); ++i) http.waitForActivity(25);
    return request.done();
}

TEST(HttpClientTest, AnswersCarryTheStatusAndTheBodyErrorStatusesIncluded) {
    struct Case {
        int status;
        std::string body;
        bool chunked;
    };
    const Case cases[] = {
        {200, "off", false},               // plain answer with a Content-Length
        {200, "line one\nline two", true}, // chunked answer, no Content-Length
        {404, "<h1>missing</h1>", false},  // an error status is still an answer
        {200, "", false},                  // empty body
    };
    for (const Case& c : cases) {
        // The server is declared before the client and the request, so it is destroyed last, after
        // both have let go of their connection.
        LocalHttpServer server(LocalHttpServer::Reply{c.status, c.body, {}, c.chunked, false});
        HttpClient http;
        HttpRequest request = http.get(server.url("/switch"));
        ASSERT_TRUE(finish(http, request)) << c.body;
        // `failed` covers transport and policy errors only. The 404 case must leave it false and
        // deliver its body like a 200.
        EXPECT_FALSE(request.result().failed) << request.result().error;
        EXPECT_EQ(request.result().status, c.status);
        EXPECT_EQ(request.result().body, c.body);
    }
}

TEST(HttpClientTest, OnlyHttpsOrPlainHttpToThisMachineIsFetched) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.org/switch.txt", true},
        {"http://127.0.0.1:8080/", true},
        {"http://127.45.6.7/", true}, // the whole 127/8 block is loopback
        {"http://[::1]:9000/x", true},
        {"http://LocalHost/", true},
        {"http://example.org/", false}, // plain http to another host
        {"http://127.0.0.1.example.org/", false},
        {"http://[::2]/", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
        {"", false},
    };
    for (auto [url, allowed] : cases) {
        std::string why;
        EXPECT_EQ(isFetchAllowed(url, why), allowed) << url;
        // The reason is filled in exactly when the address is turned down, so an allowed address
        // must leave `why` empty.
        EXPECT_EQ(why.empty(), allowed) << url;
    }
    HttpClient http;
    HttpRequest refused = http.get("http://example.org/off");
    // No poll or wait comes before this check: a refused address has to be finished when get()
    // returns, without ever counting as in flight.
    ASSERT_TRUE(refused.done());
    EXPECT_TRUE(refused.result().failed);
    EXPECT_NE(refused.result().error.find("refused"), std::string::npos);
    EXPECT_EQ(http.requestsInFlight(), 0u);
}

TEST(HttpClientTest, NoServerFailsAtTheNetworkLevelWithCurlsText) {
    HttpClient http;
    int port = LocalHttpServer::closedPort();
    HttpRequest request = http.get("http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(finish(http, request));
    EXPECT_TRUE(request.result().failed);
    // The port is part of the expected text, which shows that the error comes from connecting to
    // this very address. The wording is libcurl's own, so the test depends on it.
    EXPECT_NE(request.result().error.find("Failed to connect to 127.0.0.1 port " + std::to_string(port)),
              std::string::npos)
        << request.result().error;
}

TEST(HttpClientTest, BodiesLongerThanTheLimitAreCutOffAndFail) {
    // Taken from the default settings, which the clients below also use, so the boundary cases
    // follow along if the default changes.
    const size_t limit = HttpSettings{}.maxBodyBytes;
    struct Case {
        size_t size;
        bool chunked;
        bool fails;
    };
    const Case cases[] = {
        {limit, false, false},                             // exactly the limit passes
        {limit, true, false},    {limit + 1, false, true}, // Content-Length over the limit
        {limit + 1, true, true},                           // no Content-Length: the write callback cuts it off
        {1 << 20, true, true},                             // 1 MiB
    };
    for (const Case& c : cases) {
        LocalHttpServer server(LocalHttpServer::Reply{200, std::string(c.size, 'a'), {}, c.chunked, false});
        HttpClient http;
        HttpRequest request = http.get(server.url());
        ASSERT_TRUE(finish(http, request));
        EXPECT_EQ(request.result().failed, c.fails) << c.size << (c.chunked ? " chunked" : "");
        if (c.fails) {
            // A body that was cut off is dropped entirely; callers never get the part that arrived
            // before the limit.
            EXPECT_TRUE(request.result().body.empty());
            EXPECT_NE(request.result().error.find("cut off"), std::string::npos) << request.result().error;
        } else {
            EXPECT_EQ(request.result().body.size(), c.size);
        }
    }
}

TEST(HttpClientTest, FollowsThreeRedirectsAndFailsOnTheFourth) {
    // "/hop/N" redirects to "/hop/N-1"; "/hop/0" answers.
    LocalHttpServer server([](const std::string& path) {
        // substr(5) strips "/hop/", so "/hop/3" gives 3. A path without a number after that prefix
        // would make stoi throw on the server thread, so the tests must request only such paths.
        int n = std::stoi(path.substr(5));
        if (n == 0) return LocalHttpServer::Reply{200, "arrived", {}, false, false};
        return LocalHttpServer::Reply{302, "", {"Location: /hop/" + std::to_string(n - 1)}, false, false};
    });
    HttpClient http;
    // 3 to 2, 2 to 1 and 1 to 0 make three redirects, the most that is followed.
    HttpRequest three = http.get(server.url("/hop/3"));
    ASSERT_TRUE(finish(http, three));
    EXPECT_FALSE(three.result().failed) << three.result().error;
    EXPECT_EQ(three.result().body, "arrived");

    // Here the step from 1 to 0 would be the fourth redirect, so the transfer fails although
    // "/hop/0" would have answered.
    HttpRequest four = http.get(server.url("/hop/4"));
    ASSERT_TRUE(finish(http, four));
    EXPECT_TRUE(four.result().failed);
    EXPECT_NE(four.result().error.find("redirects"), std::string::npos);
}

TEST(HttpClientTest, RedirectsPassTheAddressRuleToo) {
    // The first address is loopback and passes; only the redirect target breaks the rule. Checking
    // the address in get() alone would miss this, hence the separate "redirect refused" text.
    LocalHttpServer server(LocalHttpServer::Reply{301, "", {"Location: http://example.org/off"}, false, false});
    HttpClient http;
    HttpRequest request = http.get(server.url());
    ASSERT_TRUE(finish(http, request));
    EXPECT_TRUE(request.result().failed);
    EXPECT_NE(request.result().error.find("redirect refused"), std::string::npos) << request.result().error;
}

TEST(HttpClientTest, ARequestReleasedMidFlightStopsAndLeavesNothingBehind) {
    LocalHttpServer server(LocalHttpServer::Reply{200, "", {}, false, true});
    HttpClient http;
    {
        HttpRequest request = http.get(server.url());
        // Polling without waiting gets the transfer going, and the silent server guarantees that
        // it cannot finish before the handle is released.
        for (int i = 0; i < 20; ++i) http.poll();
        EXPECT_FALSE(request.done());
        EXPECT_EQ(http.requestsInFlight(), 1u);
    }
    // Leaving the scope released the only handle, and the count must drop right then, before
    // another poll. The poll that follows must cope with the transfer being gone.
    EXPECT_EQ(http.requestsInFlight(), 0u);
    http.poll();

    // A handle that outlives its client reads as failed and releases safely.
    auto client = std::make_unique<HttpClient>();
    HttpRequest orphan = client->get(server.url());
    // The client is destroyed first on purpose, while its request is still unanswered.
    client.reset();
    EXPECT_TRUE(orphan.done());
    EXPECT_TRUE(orphan.result().failed);
}

TEST(HttpClientTest, ASilentServerRunsIntoTheTotalTimeout) {
    LocalHttpServer server(LocalHttpServer::Reply{200, "", {}, false, true});
    HttpSettings settings;
    // Short enough to expire well before finish() gives up, so the failure comes from the client's
    // own timeout and not from the test's limit.
    settings.totalTimeoutMs = 150;
    HttpClient http(settings);
    HttpRequest request = http.get(server.url());
    ASSERT_TRUE(finish(http, request));
    EXPECT_TRUE(request.result().failed);
    EXPECT_NE(request.result().error.find("timed out"), std::string::npos) << request.result().error;
}

} // namespace
} // namespace sneak
