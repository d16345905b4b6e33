/*
 * Runs HTTP GETs side by side on one libcurl multi handle. start checks the address, makes an easy
 * handle, has configure set its options and adds it to the multi handle; poll then moves the
 * transfers on and hands each finished one to onDone, which ends it as failed or answered, or
 * passes a redirect to follow. A transfer is marked done only when its easy handle is gone. The
 * curl callbacks reach their transfer through a raw pointer, so the shared pointers in m_active
 * have to outlive the easy handles.
 */
#include "engine/net/HttpMulti.h"

#include "engine/net/HttpTransport.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace sneak::net_detail {

namespace {

// curl's one-time global set-up, done once before the first multi handle (thread-safe static).
bool curlReady() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<HttpTransfer*>(user);
    size_t n = size * count;
    // curl's own file-size limit needs a Content-Length; the cap is kept here for every answer.
    if (t.result.body.size() + n > t.maxBodyBytes) {
        // Returning fewer bytes than curl offered aborts the transfer, and the flag tells onDone
        // why. With a cap of 100 and 90 bytes stored, a chunk of 10 still fits and one of 11 ends
        // the transfer.
        t.cutOff = true;
        return 0;
    }
    t.result.body.append(data, n);
    return n;
}

size_t countHeader(char* data, size_t size, size_t count, void* user) {
    (void)data;
    auto& t = *static_cast<HttpTransfer*>(user);
    size_t n = size * count;
    // Adds up over the header lines of one hop; configure sets it back to zero for the next.
    t.headerBytes += n;
    if (t.headerBytes > t.maxHeaderBytes) {
        t.headersTooLong = true;
        return 0;
    }
    return n;
}

long msSince(std::chrono::steady_clock::time_point t) {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - t).count());
}

} // namespace

HttpMulti::HttpMulti(const HttpSettings& settings) : m_settings(settings) {
    // If curl's set-up failed, m_multi stays null: start then fails each request, and poll and
    // wait return at once.
    if (curlReady()) m_multi = curl_multi_init();
}

HttpMulti::~HttpMulti() {
    // Easy handles have to leave the multi handle before it is cleaned up. An HttpRequest may
    // still share a transfer, so each one gets a final result; otherwise its holder would wait for
    // ever.
    for (auto& t : m_active) {
        detach(*t);
        t->done = true;
        t->result = HttpResult{true, "the HTTP client was shut down", 0, {}};
    }
    m_active.clear();
    if (m_multi) curl_multi_cleanup(m_multi);
}

void HttpMulti::start(const std::shared_ptr<HttpTransfer>& transfer) {
    HttpTransfer& t = *transfer;
    t.currentUrl = t.url;
    t.maxBodyBytes = m_settings.maxBodyBytes;
    t.maxHeaderBytes = m_settings.maxHeaderBytes;
    t.started = std::chrono::steady_clock::now();
    std::string why;
    // A failure from here on leaves the transfer out of m_active, so poll never meets it and the
    // caller finds it done straight away.
    if (!isFetchAllowed(t.url, why)) return finishFailed(t, why);
    if (!m_multi) return finishFailed(t, "the HTTP library could not be initialised");
    t.easy = curl_easy_init();
    if (!t.easy) return finishFailed(t, "the HTTP library could not make a request");
    if (!configure(t)) return;
    if (curl_multi_add_handle(m_multi, t.easy) != CURLM_OK) {
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
        return finishFailed(t, "the HTTP library could not start the request");
    }
    m_active.push_back(transfer);
}

bool HttpMulti::configure(HttpTransfer& t) {
    // The time limit spans the whole chain of redirects, since started is set once, in start. With
    // a limit of 10000 ms and 4000 ms used, the next hop gets 6000. Zero is caught here because
    // curl reads a timeout of 0 as no limit.
    long remaining = m_settings.totalTimeoutMs - msSince(t.started);
    if (remaining <= 0) {
        detach(t);
        finishFailed(t, fmt::format("Operation timed out after {} milliseconds", m_settings.totalTimeoutMs));
        return false;
    }
    CURL* e = t.easy;
    bool ok = true;
    auto set = [&ok](CURLcode c) { ok = ok && c == CURLE_OK; };
    // A redirect reuses the transfer, so what the last hop left is cleared. Otherwise its body
    // would stand in front of the final answer and its header bytes would count against the new
    // hop.
    t.errorBuffer[0] = '\0';
    t.result.body.clear();
    t.cutOff = false;
    t.headerBytes = 0;
    t.headersTooLong = false;
    set(curl_easy_setopt(e, CURLOPT_URL, t.currentUrl.c_str()));
    set(curl_easy_setopt(e, CURLOPT_PRIVATE, static_cast<void*>(&t)));
    set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer));
    set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &writeBody));
    set(curl_easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(&t)));
    set(curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &countHeader));
    set(curl_easy_setopt(e, CURLOPT_HEADERDATA, static_cast<void*>(&t)));
    // The address rule judges where a request goes: a proxy named by http_proxy, https_proxy or
    // ALL_PROXY in the environment would carry it somewhere else. No proxy, for every host.
    set(curl_easy_setopt(e, CURLOPT_PROXY, ""));
    set(curl_easy_setopt(e, CURLOPT_NOPROXY, "*"));
    set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    // Redirects are followed here, one hop at a time, so every hop passes the address rule.
    set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, m_settings.connectTimeoutMs));
    set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, remaining));
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_settings.maxBodyBytes)));
    set(curl_easy_setopt(e, CURLOPT_USERAGENT, "Sneak/0.1"));
    // Releasing a request mid-flight must not wait for curl's name look-up thread to finish.
    set(curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L));
    if (!ok) {
        detach(t);
        finishFailed(t, "the HTTP library refused the request options");
    }
    return ok;
}

void HttpMulti::release(HttpTransfer& transfer) {
    if (transfer.done) return;
    detach(transfer);
    auto it = std::find_if(m_active.begin(), m_active.end(), [&](auto& p) { return p.get() == &transfer; });
    // This drops only the list's share of the transfer. The caller must hold its own, because the
    // transfer is still written to below.
    if (it != m_active.end()) m_active.erase(it);
    transfer.done = true;
    transfer.result = HttpResult{true, "the request was released before it finished", 0, {}};
}

void HttpMulti::poll() {
    if (m_active.empty() || !m_multi) return;
    auto begin = std::chrono::steady_clock::now();
    int running = 0;
    curl_multi_perform(m_multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* user = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &user);
        // The result code is passed by value because msg is no longer valid once onDone removes
        // the easy handle.
        if (user) onDone(*static_cast<HttpTransfer*>(user), msg->data.result);
    }
    // onDone works on transfers by reference and the list keeps them alive, so finished ones are
    // dropped only after the loop. A redirected one is not done and stays for the next poll.
    std::erase_if(m_active, [](const std::shared_ptr<HttpTransfer>& t) { return t->done; });
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    m_longestPoll = std::max(m_longestPoll, took);
}

void HttpMulti::wait(int timeoutMs) {
    if (m_active.empty() || !m_multi) return;
    int fds = 0;
    // Sleeps until a socket has activity or the timeout passes; the poll that follows does the
    // actual work.
    curl_multi_poll(m_multi, nullptr, 0, timeoutMs, &fds);
    poll();
}

void HttpMulti::onDone(HttpTransfer& t, CURLcode code) {
    // Checked before the general error branch, where a stop made by writeBody would show only as
    // curl's write error.
    if (t.cutOff || code == CURLE_FILESIZE_EXCEEDED) {
        detach(t);
        return finishFailed(t, fmt::format("the answer from {} is longer than {} bytes and was cut off", t.currentUrl,
                                           m_settings.maxBodyBytes));
    }
    if (t.headersTooLong || code == CURLE_OUT_OF_MEMORY) {
        // libcurl reports its own header-size limit as running out of memory.
        detach(t);
        return finishFailed(t, fmt::format("the answer from {} has headers longer than {} bytes and was refused",
                                           t.currentUrl, m_settings.maxHeaderBytes));
    }
    if (code != CURLE_OK) {
        std::string error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
        detach(t);
        return finishFailed(t, std::move(error));
    }
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;
    // As curl does not follow redirects itself here, it gives the absolute address it would have
    // gone to. A 3xx without a target, such as a 304, counts as an ordinary answer.
    if (status >= 300 && status < 400) curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location);
    if (location && *location) {
        follow(t, location);
        return;
    }
    finishAnswered(t, status);
}

bool HttpMulti::follow(HttpTransfer& t, const char* location) {
    // Copied first because location belongs to the easy handle and does not survive its clean-up.
    std::string next = location;
    // A handle cannot be added to a multi handle twice, so it is taken out before it is set up
    // again for the next hop.
    curl_multi_remove_handle(m_multi, t.easy);
    // redirects counts the hops already followed: with a limit of 3, the third redirect passes at
    // 2 and a fourth fails at 3.
    if (t.redirects >= m_settings.maxRedirects) {
        detach(t);
        finishFailed(t, fmt::format("Maximum ({}) redirects followed", m_settings.maxRedirects));
        return false;
    }
    std::string why;
    if (!isFetchAllowed(next, why)) {
        detach(t);
        finishFailed(t, "redirect refused: " + why);
        return false;
    }
    ++t.redirects;
    t.currentUrl = std::move(next);
    if (!configure(t)) return false;
    if (curl_multi_add_handle(m_multi, t.easy) != CURLM_OK) {
        detach(t);
        finishFailed(t, "the HTTP library could not follow the redirect");
        return false;
    }
    return true;
}

void HttpMulti::finishFailed(HttpTransfer& t, std::string error) {
    t.result.failed = true;
    // Error texts quote addresses and headers from the answer, and libcurl's own words: outside
    // text, escaped before anyone shows or logs it.
    t.result.error = escapeForLog(error);
    t.result.status = 0;
    t.result.body.clear();
    t.done = true;
}

void HttpMulti::finishAnswered(HttpTransfer& t, long status) {
    detach(t);
    t.result.failed = false;
    // The body is already in place, gathered by writeBody. Error statuses such as 404 end here
    // too.
    t.result.status = status;
    t.done = true;
}

void HttpMulti::detach(HttpTransfer& t) {
    if (!t.easy) return;
    // Removing a handle that is not in the multi is harmless (it reports an error we ignore).
    curl_multi_remove_handle(m_multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
}

bool splitAddress(const std::string& url, std::string& scheme, std::string& host) {
    // libcurl's own parser: the address rule sees the host exactly as the transfer will.
    CURLU* u = curl_url();
    if (!u) return false;
    char* s = nullptr;
    char* h = nullptr;
    const bool parsed = curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
                        curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK &&
                        curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK;
    // The parser's strings are copied because they are freed below. After a failed parse either
    // pointer may be null, which gives an empty string.
    scheme = s ? s : "";
    host = h ? h : "";
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    curl_free(s);
    curl_free(h);
    curl_url_cleanup(u);
    return parsed;
}

} // namespace sneak::net_detail
