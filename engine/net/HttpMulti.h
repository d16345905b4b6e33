#pragma once
// Inside of the HTTP client: the curl multi handle and the transfers in flight. Shared by the
// client and its request handles, so a handle that outlives the client (or the reverse) is safe.

#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace sneak::net_detail {

/// One GET: its curl handle while in flight, then its result.
struct HttpTransfer {
    std::string url;
    /// The address of the hop in flight (differs from `url` after a redirect).
    std::string currentUrl;
    HttpResult result;
    bool done = false;
    CURL* easy = nullptr;
    /// Cap on the body (copied from the settings so the write callback needs nothing else).
    size_t maxBodyBytes = 0;
    bool cutOff = false;
    size_t maxHeaderBytes = 0;
    size_t headerBytes = 0;
    bool headersTooLong = false;
    int redirects = 0;
    std::chrono::steady_clock::time_point started;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

class HttpMulti {
public:
    explicit HttpMulti(const HttpSettings& settings);
    ~HttpMulti();
    HttpMulti(const HttpMulti&) = delete;
    HttpMulti& operator=(const HttpMulti&) = delete;

    /// Starts `transfer` (its url is set); on a set-up failure it is finished as failed.
    void start(const std::shared_ptr<HttpTransfer>& transfer);
    /// Stops a transfer in flight and forgets it. Nothing happens for a finished one.
    void release(HttpTransfer& transfer);
    void poll();
    void wait(int timeoutMs);

    size_t inFlight() const { return m_active.size(); }
    double longestPollSeconds() const { return m_longestPoll; }

private:
    /// Points the easy handle at `transfer.currentUrl` with every option; false on failure.
    bool configure(HttpTransfer& transfer);
    void onDone(HttpTransfer& transfer, CURLcode code);
    /// Follows a redirect; false when the request has been finished instead.
    bool follow(HttpTransfer& transfer, const char* location);
    void finishFailed(HttpTransfer& transfer, std::string error);
    void finishAnswered(HttpTransfer& transfer, long status);
    void detach(HttpTransfer& transfer);

    HttpSettings m_settings;
    CURLM* m_multi = nullptr;
    std::vector<std::shared_ptr<HttpTransfer>> m_active;
    double m_longestPoll = 0.0;
};

} // namespace sneak::net_detail
