/*
 * Sorts a fetched page body into a verdict and makes such text fit for one log line.
 */
#include "game/ads/SwitchPage.h"

#include <fmt/format.h>

namespace sneak {

SwitchPageVerdict judgeSwitchPage(std::string_view body) {
    // Tested first, since an HTML page would otherwise count as TurnOn.
    if (body.empty() || body.find("!DOCTYPE") != std::string_view::npos ||
        body.find("!doctype") != std::string_view::npos)
        return SwitchPageVerdict::KeepAsIs;
    return body == "off" ? SwitchPageVerdict::TurnOff : SwitchPageVerdict::TurnOn;
}

std::string escapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so UTF-8 bytes from 0x80 up pass through instead of comparing as negative.
    for (unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace sneak
