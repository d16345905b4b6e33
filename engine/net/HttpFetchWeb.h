#pragma once
// Inside of the HTTP client in the browser: each GET is the page's fetch(), whose state the glue
// keeps by number (see HttpClientWeb.cpp); the client polls it once a frame.

#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace sneak::net_detail {

struct HttpTransfer {
    std::string url;
    HttpResult result;
    bool done = false;
    /// The page's number for the fetch in flight; 0 when there is none.
    int fetchId = 0;
};

class HttpMulti {
public:
    explicit HttpMulti(const HttpSettings& settings) : m_settings(settings) {}
    ~HttpMulti();
    HttpMulti(const HttpMulti&) = delete;
    HttpMulti& operator=(const HttpMulti&) = delete;

    void start(const std::shared_ptr<HttpTransfer>& transfer);
    void release(HttpTransfer& transfer);
    void poll();
    /// The page cannot wait: a test of the browser build polls frame by frame.
    void wait(int) { poll(); }

    size_t inFlight() const { return m_active.size(); }
    double longestPollSeconds() const { return m_longestPoll; }

private:
    void collect(HttpTransfer& transfer);
    static void finishFailed(HttpTransfer& transfer, std::string error);

    HttpSettings m_settings;
    std::vector<std::shared_ptr<HttpTransfer>> m_active;
    int m_nextId = 1;
    double m_longestPoll = 0.0;
};

} // namespace sneak::net_detail
