#include "engine/net/HttpClient.h"

#include "engine/net/HttpMulti.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <cctype>

namespace sneak {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isLoopbackHost(const std::string& host) {
    std::string h = lower(host);
    if (h == "localhost") return true;
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
        in6_addr a6{};
        return inet_pton(AF_INET6, h.substr(1, h.size() - 2).c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
    }
    in_addr a4{};
    if (inet_pton(AF_INET, h.c_str(), &a4) != 1) return false;
    return (ntohl(a4.s_addr) >> 24) == 127;
}

} // namespace

bool isFetchAllowed(const std::string& url, std::string& why) {
    CURLU* u = curl_url();
    if (!u) {
        why = "the HTTP library could not read addresses";
        return false;
    }
    char* scheme = nullptr;
    char* host = nullptr;
    bool parsed = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                  curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                  curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK;
    std::string s = scheme ? lower(scheme) : std::string();
    std::string h = host ? std::string(host) : std::string();
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(u);
    if (!parsed || h.empty()) {
        why = "'" + url + "' is not a web address";
        return false;
    }
    if (s == "https") return true;
    if (s == "http" && isLoopbackHost(h)) return true;
    why = "'" + url + "' is refused: only https addresses (or http to this machine) are fetched";
    return false;
}

HttpClient::HttpClient(HttpSettings settings)
    : m_settings(settings), m_multi(std::make_shared<net_detail::HttpMulti>(m_settings)) {}

HttpClient::~HttpClient() = default;

HttpRequest HttpClient::get(const std::string& url) {
    auto transfer = std::make_shared<net_detail::HttpTransfer>();
    transfer->url = url;
    m_multi->start(transfer);
    return HttpRequest(std::move(transfer), m_multi);
}

void HttpClient::poll() { m_multi->poll(); }

void HttpClient::waitForActivity(int timeoutMs) { m_multi->wait(timeoutMs); }

size_t HttpClient::requestsInFlight() const { return m_multi->inFlight(); }

double HttpClient::longestPollSeconds() const { return m_multi->longestPollSeconds(); }

} // namespace sneak
