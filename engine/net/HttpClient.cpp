/*
 * A thin front over a shared HttpMulti, which does the work. Each get makes one transfer object,
 * held by both the multi and the returned request, so the result written during a poll is visible
 * to the caller.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/HttpTransport.h"

namespace sneak {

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
