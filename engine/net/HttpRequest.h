#pragma once
// One HTTP GET with a text body, made by HttpClient and answered during its polls.

#include <memory>
#include <string>

namespace sneak {

namespace net_detail {
struct HttpTransfer;
class HttpMulti;
} // namespace net_detail

/// What came back for a GET.
struct HttpResult {
    /// True when no answer came back: a refused address, no connection, a time-out, a TLS failure,
    /// too many redirects, or an answer longer than the body limit (cut off).
    bool failed = false;
    /// What went wrong, when `failed` (curl's own text where it has one).
    std::string error;
    /// HTTP status of the answer (0 when failed). Error statuses are answers too.
    long status = 0;
    /// The body as received (empty when failed).
    std::string body;
};

/// Handle of one GET in flight or done. Move-only; dropping it releases the transfer, also while
/// it is still in flight (nothing more is received, no callback runs later).
class HttpRequest {
public:
    HttpRequest() = default;
    HttpRequest(HttpRequest&& other) noexcept;
    HttpRequest& operator=(HttpRequest&& other) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    /// A request that has already failed with `error` (e.g. no HTTP client in this engine).
    static HttpRequest failedWith(std::string error);

    /// True when this handle holds a request.
    bool valid() const { return static_cast<bool>(m_transfer); }
    /// True once the result is final. False for an empty handle.
    bool done() const;
    /// The result; meaningful once done().
    const HttpResult& result() const;
    /// The address first asked for.
    const std::string& url() const;

    /// Releases the request now (as the destructor does).
    void release();

private:
    friend class HttpClient;
    HttpRequest(std::shared_ptr<net_detail::HttpTransfer> transfer, std::weak_ptr<net_detail::HttpMulti> multi);

    std::shared_ptr<net_detail::HttpTransfer> m_transfer;
    std::weak_ptr<net_detail::HttpMulti> m_multi;
};

} // namespace sneak
