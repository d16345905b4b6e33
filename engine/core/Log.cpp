/*
 * Turns each message into one escaped line and hands it to a single destination: the newest live
 * LogCapture if there is one, otherwise a lazily created spdlog logger on stderr. The console
 * level filters only in that logger, so captures receive lines of every level. Captures form a
 * chain through g_capture and m_previous, and a capture that ends passes its lines to the one it
 * replaced. The chain has no locking.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdint>

namespace sneak {
namespace {

// Newest live capture, not owned; null sends lines to the console.
LogCapture* g_capture = nullptr;

spdlog::logger& consoleLogger() {
    // Messages go to stderr so that stdout stays for the results a run prints.
    static std::shared_ptr<spdlog::logger> logger = [] {
        // spdlog registers the logger under its name and throws on a second registration, so
        // creation sits in a static initialiser that runs once. The _st sink takes no lock.
        auto l = spdlog::stderr_color_st("sneak");
        l->set_pattern("[%^%l%$] %v");
        l->set_level(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: return spdlog::level::off;
    }
    return spdlog::level::info;
}

/// Length of the well-formed UTF-8 sequence at the start of `s` and its code point; 0 when the
/// first byte does not start one (stray continuation, overlong form, surrogate, past U+10FFFF).
size_t decodeUtf8(std::string_view s, char32_t& cp) {
    const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    size_t len = 0;
    // Smallest code point that needs this sequence length. A smaller result is an overlong form:
    // C0 80 decodes to 0, below 0x80, and is rejected.
    char32_t min = 0;
    if (c < 0x80) return cp = c, 1;
    if ((c & 0xe0) == 0xc0)
        len = 2, cp = c & 0x1f, min = 0x80;
    else if ((c & 0xf0) == 0xe0)
        len = 3, cp = c & 0x0f, min = 0x800;
    else if ((c & 0xf8) == 0xf0)
        len = 4, cp = c & 0x07, min = 0x10000;
    else
        return 0;
    if (s.size() < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six low bits. E2 82 AC goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b(i) & 0x3f);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

/// Code points that reorder or break the text around them in a viewer.
bool isLayoutControl(char32_t cp) {
    return (cp >= 0x80 && cp <= 0x9f) ||                   // C1 controls (CSI 0x9b among them)
           cp == 0x2028 || cp == 0x2029 ||                 // line and paragraph separators
           cp == 0x061c || cp == 0x200e || cp == 0x200f || // bidirectional marks
           (cp >= 0x202a && cp <= 0x202e) ||               // embeddings and overrides
           (cp >= 0x2066 && cp <= 0x2069);                 // isolates
}

} // namespace

std::string escapeForLog(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        char32_t cp = 0;
        size_t len = decodeUtf8(text, cp);
        if (len == 0) {
            out += fmt::format("\\x{:02x}", c);
            // Skip just the bad byte, so the loop moves on and decoding can resume at the very
            // next one.
            len = 1;
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7f) {
            out += fmt::format("\\x{:02x}", c);
        } else if (isLayoutControl(cp)) {
            // Four digits are enough, as every code point isLayoutControl accepts is below
            // 0x10000.
            out += fmt::format("\\u{:04x}", static_cast<uint32_t>(cp));
        } else {
            out.append(text.data(), len);
        }
        text.remove_prefix(len);
    }
    return out;
}

void logMessage(LogLevel level, std::string_view text) {
    // Off is a threshold, not a message level, so such a message reaches neither a capture nor the
    // console.
    if (level == LogLevel::Off) return;
    std::string line = escapeForLog(text);
    // A capture (tests) takes the line instead of the console.
    if (g_capture) {
        g_capture->m_lines.push_back({level, std::move(line)});
        return;
    }
    // The line goes in as an argument, not as the format string, so braces in it are printed and
    // not parsed.
    consoleLogger().log(toSpd(level), "{}", line);
}

void setConsoleLogLevel(LogLevel level) { consoleLogger().set_level(toSpd(level)); }

// Matching is case-sensitive, and `out` keeps its value when the result is false.
bool parseLogLevel(std::string_view text, LogLevel& out) {
    if (text == "debug")
        out = LogLevel::Debug;
    else if (text == "info")
        out = LogLevel::Info;
    else if (text == "warning" || text == "warn")
        out = LogLevel::Warning;
    else if (text == "error")
        out = LogLevel::Error;
    else if (text == "off")
        out = LogLevel::Off;
    else
        return false;
    return true;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
    }
    return "?";
}

LogCapture::LogCapture() : m_previous(g_capture) { g_capture = this; }
// Restores the previous capture, so nested captures must end in reverse order of creation. The
// lines are appended to the outer one here, which means it sees them only after the inner one
// ends, and not at all if they were cleared.
LogCapture::~LogCapture() {
    g_capture = m_previous;
    if (m_previous) m_previous->m_lines.insert(m_previous->m_lines.end(), m_lines.begin(), m_lines.end());
}

int LogCapture::count(std::string_view text) const {
    int n = 0;
    for (const auto& l : m_lines) n += l.text == text;
    return n;
}
int LogCapture::count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& l : m_lines) n += (l.level == level && l.text == text);
    return n;
}
int LogCapture::countContaining(std::string_view part) const {
    int n = 0;
    for (const auto& l : m_lines) n += l.text.find(part) != std::string::npos;
    return n;
}

} // namespace sneak
