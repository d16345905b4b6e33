// The HTTP client against its surroundings: proxy settings in the environment do not carry a
// request around the address rule, and what an answer says about itself (a giant header block,
// escape sequences in a Location) comes back as an accurate, printable error.

#include "engine/net/HttpClient.h"
#include "tests/engine/net/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace sneak {
namespace {

using test::LocalHttpServer;

bool finish(HttpClient& http, HttpRequest& request, int rounds = 400) {
    for (int i = 0; i < rounds && !request.done(); ++i) http.waitForActivity(25);
    return request.done();
}

/// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                ::setenv(it->first, it->second->c_str(), 1);
            else
                ::unsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(HttpProxyTest, ProxySettingsInTheEnvironmentAreNotUsed) {
    LocalHttpServer page(LocalHttpServer::Reply{200, "on", {}});
    // A listener of the test's own standing in for a proxy: it would answer "off" to anything.
    LocalHttpServer proxy(LocalHttpServer::Reply{200, "off", {}});
    const char* variables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
    for (const char* variable : variables) {
        SCOPED_TRACE(variable);
        ScopedEnv env;
        env.set(variable, proxy.url());
        env.set("no_proxy", "");
        env.set("NO_PROXY", "");
        HttpClient http;
        HttpRequest request = http.get(page.url("/switch.txt"));
        ASSERT_TRUE(finish(http, request));
        ASSERT_FALSE(request.result().failed) << request.result().error;
        EXPECT_EQ(request.result().body, "on");
    }
    EXPECT_EQ(proxy.requests(), 0);
    EXPECT_EQ(page.requests(), 6);
}

TEST(HttpAnswerTest, WhatAnAnswerSaysAboutItselfGivesAnAccuratePrintableError) {
    struct Case {
        const char* what;
        LocalHttpServer::Reply reply;
        const char* expected; // part of the error
    };
    const Case cases[] = {
        {"a 1 MiB header", {200, "on", {"X-Big: " + std::string(1u << 20, 'a')}}, "headers longer than"},
        {"a header block over the limit in many lines",
         {200, "on", std::vector<std::string>(2000, "X-Line: " + std::string(40, 'b'))},
         "headers longer than"},
        {"escape sequences in a redirect's Location",
         {302,
          "",
          {"Location: http://192.0.2.1/\x1b[2J\x1b]0;owned\x07\xc2\x9b"
           "31m\xe2\x80\xae"}},
         "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server(c.reply);
        HttpClient http;
        HttpRequest request = http.get(server.url("/switch.txt"));
        ASSERT_TRUE(finish(http, request));
        ASSERT_TRUE(request.result().failed);
        const std::string& error = request.result().error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(error.find("Out of memory"), std::string::npos) << error;
        for (unsigned char ch : error) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f && ch != 0xc2) << error;
        EXPECT_EQ(error.find("\xe2\x80\xae"), std::string::npos) << error;
    }
}

} // namespace
} // namespace sneak
