#pragma once
// The engine log: one line per message, levels debug / info / warning / error. spdlog underneath.
// Tests capture the lines with a LogCapture.

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// Debug: how the game was started and set up (folders, files, the run's length), for whoever
/// runs it from a terminal; Info: what the game does; Warning: problems it works round; Error:
/// what fails.
enum class LogLevel { Debug, Info, Warning, Error, Off };

/// Writes one line at the given level. The text passes through escapeForLog first, so nothing a
/// message quotes (a page body, a header, a name from a data file) can move the cursor, recolour
/// the console, start a new line or reorder what a reader sees.
void logMessage(LogLevel level, std::string_view text);

/// `text` with everything that could change how a console or log viewer shows it written as an
/// escape: C0 controls and DEL (\n, \r, \t, \xNN), C1 controls, U+2028, U+2029 and the
/// bidirectional controls (\u0085, \u202e, ...), and bytes that are not UTF-8 (\xNN). Other text,
/// printable UTF-8 included, is kept. The result contains nothing it would escape again.
std::string escapeForLog(std::string_view text);

template <class... A> void logDebug(fmt::format_string<A...> f, A&&... a) {
    logMessage(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logInfo(fmt::format_string<A...> f, A&&... a) {
    logMessage(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logWarning(fmt::format_string<A...> f, A&&... a) {
    logMessage(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
}
template <class... A> void logError(fmt::format_string<A...> f, A&&... a) {
    logMessage(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
}

/// Lowest level printed to the console (default Warning; `--log info` lowers it).
void setConsoleLogLevel(LogLevel level);
/// Parses "debug", "info", "warning"/"warn", "error", "off".
/// False when the text is none of them.
bool parseLogLevel(std::string_view text, LogLevel& out);
const char* logLevelName(LogLevel level);

/// One captured message.
struct LogLine {
    LogLevel level;
    std::string text;
};

/// Records every message written while it lives (all levels, whatever the console level), in
/// place of printing it.
/// Captures nest; the newest sees everything. Main thread only.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return m_lines; }
    /// Number of lines whose text equals `text` exactly (at any level, or at `level`).
    int count(std::string_view text) const;
    int count(LogLevel level, std::string_view text) const;
    /// Number of lines whose text contains `part`.
    int countContaining(std::string_view part) const;
    bool contains(std::string_view part) const { return countContaining(part) > 0; }
    void clear() { m_lines.clear(); }

private:
    friend void logMessage(LogLevel, std::string_view);
    std::vector<LogLine> m_lines;
    LogCapture* m_previous = nullptr;
};

} // namespace sneak
