/*
 * Lets a caller read and drop one GET. The handle shares ownership of the transfer, so a result
 * stays readable after the HttpMulti is gone, but it holds the HttpMulti weakly and does not keep
 * it alive.
 */
#include "engine/net/HttpRequest.h"

#include "engine/net/HttpTransport.h"

namespace sneak {

HttpRequest::HttpRequest(std::shared_ptr<net_detail::HttpTransfer> transfer, std::weak_ptr<net_detail::HttpMulti> multi)
    : m_transfer(std::move(transfer)), m_multi(std::move(multi)) {}

HttpRequest::HttpRequest(HttpRequest&& other) noexcept
    : m_transfer(std::move(other.m_transfer)), m_multi(std::move(other.m_multi)) {}

HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        // The request held so far is stopped first; overwriting the pointers alone would leave it
        // running in the HttpMulti.
        release();
        m_transfer = std::move(other.m_transfer);
        m_multi = std::move(other.m_multi);
    }
    return *this;
}

HttpRequest::~HttpRequest() { release(); }

HttpRequest HttpRequest::failedWith(std::string error) {
    auto t = std::make_shared<net_detail::HttpTransfer>();
    t->done = true;
    t->result.failed = true;
    t->result.error = std::move(error);
    // With an empty weak pointer, release has nothing to stop and just lets go of the transfer.
    return HttpRequest(std::move(t), {});
}

bool HttpRequest::done() const { return m_transfer && m_transfer->done; }

const HttpResult& HttpRequest::result() const {
    static const HttpResult kNone{true, "no request", 0, {}};
    return m_transfer ? m_transfer->result : kNone;
}

const std::string& HttpRequest::url() const {
    static const std::string kNone;
    return m_transfer ? m_transfer->url : kNone;
}

void HttpRequest::release() {
    if (!m_transfer) return;
    // m_transfer is reset only afterwards, so the reference stays valid while the HttpMulti drops
    // its own share.
    if (auto multi = m_multi.lock()) multi->release(*m_transfer);
    m_transfer.reset();
    m_multi.reset();
}

} // namespace sneak
