// The HTTP client of the browser build: the same interface and rules as the desktop one
// (HttpClient.cpp), on the page's fetch(). The browser follows redirects itself; the page's
// Content-Security-Policy (web/index.html) allows https and loopback http only, for every hop,
// and the final address is checked here again. The body is read as a stream and the fetch is
// aborted once it passes the cap.

#include "engine/net/HttpClient.h"
#include "engine/net/HttpFetchWeb.h"
#include "engine/net/HttpTransport.h"

#include <emscripten.h>
#include <fmt/format.h>

#include <cctype>
#include <chrono>
#include <cstdlib>

// clang-format off
EM_JS(void, sneak_fetch_start, (int id, const char* url, int maxBytes, int timeoutMs), {
    const all = Module.sneakFetches || (Module.sneakFetches = {});
    const control = new AbortController();
    const entry = {done: false, status: 0, body: null, error: "", finalUrl: "", control: control};
    all[id] = entry;
    const finish = (status, body, error) => {
        if (entry.done) return;
        clearTimeout(entry.timer);
        entry.done = true; entry.status = status; entry.body = body; entry.error = error;
    };
    entry.timer = setTimeout(() => { finish(0, null, "Operation timed out after " + timeoutMs + " milliseconds"); control.abort(); }, timeoutMs);
    fetch(UTF8ToString(url), {signal: control.signal, redirect: "follow", credentials: "omit", cache: "no-store"})
        .then(async (answer) => {
            entry.finalUrl = answer.url;
            const chunks = [];
            let size = 0;
            if (answer.body) {
                // The size is checked after each chunk and before it is kept, so no more than
                // maxBytes is ever stored. With a cap of 65536, a body of exactly 65536 bytes
                // passes and one of 65537 is cut.
                const reader = answer.body.getReader();
                for (;;) {
                    const part = await reader.read();
                    if (part.done) break;
                    size += part.value.length;
                    // finish must come before abort. Aborting rejects the pending fetch, and its
                    // catch handler would otherwise record the abort message instead of "cut", the
                    // word collect looks for. Only the first finish counts.
                    if (size > maxBytes) { finish(0, null, "cut"); control.abort(); return; }
                    chunks.push(part.value);
                }
            }
            const body = new Uint8Array(size);
            let at = 0;
            for (const c of chunks) { body.set(c, at); at += c.length; }
            finish(answer.status, body, "");
        })
        .catch((e) => finish(0, null, String((e && e.message) || e || "the fetch failed")));
});

// An id that is not in the table reads as not done.
EM_JS(int, sneak_fetch_done, (int id), {
    const e = Module.sneakFetches && Module.sneakFetches[id];
    return e && e.done ? 1 : 0;
});

// Copies the finished fetch's fields into malloc'd memory the caller frees.
EM_JS(int, sneak_fetch_take, (int id, char** body, int* bodyLength, char** error, char** finalUrl), {
    const e = Module.sneakFetches[id];
    delete Module.sneakFetches[id];
    const n = e.body ? e.body.length : 0;
    const p = _malloc(n + 1);
    if (n) HEAPU8.set(e.body, p);
    HEAPU8[p + n] = 0;
    HEAP32[body >> 2] = p;
    HEAP32[bodyLength >> 2] = n;
    HEAP32[error >> 2] = allocateUTF8(e.error);
    HEAP32[finalUrl >> 2] = allocateUTF8(e.finalUrl);
    return e.status;
});

// The entry leaves the table first. The abort still makes the fetch reject later, but its finish
// then writes to an object that no id leads to. An unknown id does nothing.
EM_JS(void, sneak_fetch_abort, (int id), {
    const e = Module.sneakFetches && Module.sneakFetches[id];
    if (!e) return;
    delete Module.sneakFetches[id];
    clearTimeout(e.timer);
    e.control.abort();
});
// clang-format on

namespace sneak {

namespace {

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

} // namespace

namespace net_detail {

// scheme://[userinfo@]host[:port][/...]: the scheme and the host, or false.
bool splitAddress(const std::string& url, std::string& scheme, std::string& host) {
    // Browsers read a backslash in a web address as a slash, so letting one through could make the
    // host found here differ from the one contacted. The cast keeps UTF-8 bytes, negative as
    // signed chars, from counting as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\') return false;
    size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    scheme = url.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char c : scheme)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    size_t start = colon + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        // The brackets stay on, since isLoopbackHost uses them to tell IPv6 from IPv4. The colons
        // inside them are also why the port cannot simply be cut at the first colon.
        host = authority.substr(0, close + 1);
    } else {
        host = authority.substr(0, authority.find(':'));
    }
    return !host.empty();
}

// Requests still running are marked done and failed, so code waiting on done() through its own
// reference does not wait forever.
HttpMulti::~HttpMulti() {
    for (auto& t : m_active) {
        sneak_fetch_abort(t->fetchId);
        t->fetchId = 0;
        finishFailed(*t, "the HTTP client was shut down");
    }
}

// A refused address finishes the transfer on the spot: it never enters m_active and gets no fetch
// id.
void HttpMulti::start(const std::shared_ptr<HttpTransfer>& transfer) {
    std::string why;
    if (!isFetchAllowed(transfer->url, why)) return finishFailed(*transfer, why);
    transfer->fetchId = m_nextId++;
    sneak_fetch_start(transfer->fetchId, transfer->url.c_str(), static_cast<int>(m_settings.maxBodyBytes),
                      static_cast<int>(m_settings.totalTimeoutMs));
    m_active.push_back(transfer);
}

// The caller must hold its own reference to the transfer, because the erase drops the one in
// m_active and finishFailed writes to it afterwards. A finished transfer is left alone, keeping
// its result.
void HttpMulti::release(HttpTransfer& transfer) {
    if (transfer.done) return;
    sneak_fetch_abort(transfer.fetchId);
    transfer.fetchId = 0;
    std::erase_if(m_active, [&](const std::shared_ptr<HttpTransfer>& t) { return t.get() == &transfer; });
    finishFailed(transfer, "the request was released before it finished");
}

void HttpMulti::poll() {
    if (m_active.empty()) return;
    auto begin = std::chrono::steady_clock::now();
    // collect only sets the done flag. Removal waits until the loop is over, since erasing inside
    // it would invalidate the iteration.
    for (auto& t : m_active)
        if (sneak_fetch_done(t->fetchId)) collect(*t);
    std::erase_if(m_active, [](const std::shared_ptr<HttpTransfer>& t) { return t->done; });
    m_longestPoll = std::max(m_longestPoll, secondsSince(begin));
}

// Taking the fetch removes its entry from the page's table, so this must run once per transfer,
// and only after sneak_fetch_done has returned 1. The three buffers belong to this function and
// are freed as soon as they are copied.
void HttpMulti::collect(HttpTransfer& t) {
    char* body = nullptr;
    char* error = nullptr;
    char* finalUrl = nullptr;
    int length = 0;
    int status = sneak_fetch_take(t.fetchId, &body, &length, &error, &finalUrl);
    t.fetchId = 0;
    // Built from the length, not up to the first zero byte, so a body containing zero bytes
    // arrives whole.
    std::string bodyText(body, static_cast<size_t>(length));
    std::string errorText = error ? error : "";
    std::string landed = finalUrl ? finalUrl : "";
    std::free(body);
    std::free(error);
    std::free(finalUrl);

    std::string why;
    if (errorText == "cut")
        finishFailed(t, fmt::format("the answer from {} is longer than {} bytes and was cut off",
                                    landed.empty() ? t.url : landed, m_settings.maxBodyBytes));
    else if (!errorText.empty())
        finishFailed(t, std::move(errorText));
    else if (!landed.empty() && landed != t.url && !isFetchAllowed(landed, why))
        finishFailed(t, "redirect refused: " + why);
    else {
        // Any HTTP status counts as an answer: a 404 ends here with failed false, its status and
        // its body, so callers must check the status themselves.
        t.result.failed = false;
        t.result.status = status;
        t.result.body = std::move(bodyText);
        t.done = true;
    }
}

// Clears status and body, so a failed result never carries part of an answer. done is set last,
// once the result is complete.
void HttpMulti::finishFailed(HttpTransfer& t, std::string error) {
    t.result.failed = true;
    t.result.error = std::move(error);
    t.result.status = 0;
    t.result.body.clear();
    t.done = true;
}

} // namespace net_detail

} // namespace sneak
