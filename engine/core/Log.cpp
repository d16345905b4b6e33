#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace sneak {
namespace {

LogCapture* g_capture = nullptr;

spdlog::logger& consoleLogger() {
    // Messages go to stderr so that stdout stays for the results a run prints.
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = spdlog::stderr_color_st("sneak");
        l->set_pattern("[%^%l%$] %v");
        l->set_level(spdlog::level::warn);
        return l;
    }();
    return *logger;
}

spdlog::level::level_enum toSpd(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    case LogLevel::Off: return spdlog::level::off;
    }
    return spdlog::level::info;
}

} // namespace

void logMessage(LogLevel level, std::string_view text) {
    if (level == LogLevel::Off) return;
    // A capture (tests) takes the line instead of the console.
    if (g_capture) {
        g_capture->m_lines.push_back({level, std::string(text)});
        return;
    }
    consoleLogger().log(toSpd(level), "{}", text);
}

void setConsoleLogLevel(LogLevel level) { consoleLogger().set_level(toSpd(level)); }

bool parseLogLevel(std::string_view text, LogLevel& out) {
    // Nothing is written below info, so "debug" (what testers reach for) prints every line.
    if (text == "debug" || text == "info") out = LogLevel::Info;
    else if (text == "warning" || text == "warn") out = LogLevel::Warning;
    else if (text == "error") out = LogLevel::Error;
    else if (text == "off") out = LogLevel::Off;
    else return false;
    return true;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Off: return "off";
    }
    return "?";
}

LogCapture::LogCapture() : m_previous(g_capture) { g_capture = this; }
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
