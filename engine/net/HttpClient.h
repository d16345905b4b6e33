#pragma once
// Non-blocking HTTP GETs on libcurl's multi interface, polled once a frame on the main thread.
//
//   HttpRequest page = http.get("https://example.org/switch.txt");
//   co_await waitUntil([&] { return page.done(); });
//   if (!page.result().failed) use(page.result().body);
//
// No thread of ours and no blocking call: each frame's poll runs one curl_multi_perform and
// drains the finished transfers. (curl starts its own short-lived resolver thread for a name
// look-up.) The first TLS connection loads the CA bundle inside one poll (tens of ms), so the
// first request should be made where a hitch does not show, such as the splash.

#include "engine/core/EngineService.h"
#include "engine/net/HttpRequest.h"

#include <cstddef>
#include <memory>
#include <string>

namespace sneak {

struct HttpSettings {
    /// Longest wait for the connection to be made. In ms, above 0.
    long connectTimeoutMs = 5000;
    /// Longest time for the whole request, redirects included. In ms, above 0.
    long totalTimeoutMs = 15000;
    /// Redirects followed before the request fails. At least 0.
    int maxRedirects = 3;
    /// Longest body accepted; a longer answer is cut off and the request fails. In bytes, above 0.
    size_t maxBodyBytes = 64 * 1024;
    /// Longest header block of one answer; a longer one fails the request. Below libcurl's own
    /// limit, so the message names the headers rather than memory. In bytes, above 0.
    size_t maxHeaderBytes = 32 * 1024;
};

/// Whether `url` may be fetched: https to any host, plain http only to this machine
/// (127.0.0.0/8, ::1, localhost). On refusal `why` tells the reason. Every redirect is checked too.
bool isFetchAllowed(const std::string& url, std::string& why);

/// The engine's HTTP client. Requests are answered during poll(), which the frame loop calls at
/// the start of each frame (beginFrame).
class HttpClient : public EngineService {
public:
    explicit HttpClient(HttpSettings settings = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a GET of `url`; returns at once. A refused address gives a request that is already
    /// done and failed. TLS certificates and host names are verified.
    HttpRequest get(const std::string& url);

    /// Moves every transfer on without waiting and finishes the ones that are done.
    void poll();
    void beginFrame(float /*unscaledDt*/) override { poll(); }

    /// Waits up to `timeoutMs` for socket activity of the requests in flight, then polls.
    /// For tests and tools only: the game's frame never waits.
    void waitForActivity(int timeoutMs);

    size_t requestsInFlight() const;
    /// Duration of the longest poll so far (the TLS set-up shows here). [Units: s]
    double longestPollSeconds() const;
    const HttpSettings& settings() const { return m_settings; }

private:
    HttpSettings m_settings;
    std::shared_ptr<net_detail::HttpMulti> m_multi;
};

} // namespace sneak
