#pragma once
// What the remote switch page's body means, and how it is written to the log. The body is
// outside input: anything a server sends must leave the game running and the log readable.

#include <string>
#include <string_view>

namespace sneak {

enum class SwitchPageVerdict {
    /// The body is exactly "off": banners and asked-for interstitials stop.
    TurnOff,
    /// Any other answer: ads stay on.
    TurnOn,
    /// An empty body or an HTML page (a portal, an error page): the switch stays as it was.
    KeepAsIs,
};

/// Judges a page body. Only the exact bytes "off" turn ads off ("Off", "off\n" and " off" do not).
SwitchPageVerdict judgeSwitchPage(std::string_view body);

/// The body with control characters written as escapes (\n, \r, \t, \xNN), so that a page can
/// neither forge log lines nor upset a terminal.
std::string escapeControlCharacters(std::string_view text);

} // namespace sneak
