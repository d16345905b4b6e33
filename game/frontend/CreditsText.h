#pragma once
// The credits page of the menu's settings: the data folder's credits list, read when it shows.

#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

namespace sneak {

class Button;
class Text;
class TypeRegistry;

/// Sits on the object of a Text and shows the credits list one page at a time. The file is read
/// every time the object is shown, so the menu never shows a list older than the one installed;
/// long lines are wrapped at a word so a page holds at most LinesPerPage lines at any screen size
/// (the text's box must be wide enough for WrapColumns characters at its font size), and a page
/// ends before a wrapped line that would not fit whole.
///
/// A missing, oversized or unreadable file empties the text, shows UnreadableNotice (a localised
/// line saying the list could not be read) and logs a warning; the buttons then have nothing to
/// turn.
class CreditsText : public Behaviour {
public:
    /// The list's file inside the data folder.
    std::string File = "CREDITS.txt";
    /// Lines shown on one page.
    int LinesPerPage = 14;
    /// Longest line before it wraps to the next.
    int WrapColumns = 70;
    /// Lines on a page and the wrap while the screen is taller than wide (a phone held upright),
    /// where the box is narrow; 0 keeps LinesPerPage and WrapColumns. The pages are made again
    /// when the screen turns.
    int PortraitLinesPerPage = 0;
    int PortraitWrapColumns = 0;
    /// Shown in place of the list when the file cannot be read, hidden otherwise; optional.
    Ref<GameObject> UnreadableNotice;
    /// Shows "page / pages"; optional.
    Ref<Text> PageLabel;
    /// Turns back a page; optional, interactable only past the first page.
    Ref<Button> PreviousButton;
    /// Turns on a page; optional, interactable only before the last page.
    Ref<Button> NextButton;

    void NextPage();
    void PreviousPage();

    /// The page shown, 0 first.
    int page() const { return m_page; }
    /// Pages of the list read last (1 when it could not be read).
    int pageCount() const;
    /// Whether the last read found the file.
    bool loaded() const { return m_loaded; }

    static void registerType(TypeRegistry& registry);

protected:
    void update() override;
    /// Reads the file again and shows its first page.
    void onEnable() override;

private:
    void reload();
    /// Wraps and pages the read text for the screen's shape, from the first page.
    void layOut();
    bool screenUpright() const;
    /// Fills m_lines and m_pageStarts from wrapped entries.
    void paginate(const std::vector<std::vector<std::string>>& entries);
    void showPage(int page);

    /// The list's lines after wrapping, the file's blank lines kept.
    std::vector<std::string> m_lines;
    /// Index in m_lines of each page's first line.
    std::vector<size_t> m_pageStarts;
    int m_page = 0;
    bool m_loaded = false;
    bool m_upright = false;
    /// The file as read.
    std::string m_text;
};

/// Splits `text` into lines (\n or \r\n) and wraps each longer than `columns` characters (UTF-8
/// code points) at its last space within them, or hard at `columns` when it has none; the
/// continuation is indented by two spaces. One entry per line of the file, holding its wrapped
/// pieces; a final newline adds no empty line.
std::vector<std::vector<std::string>> wrapCreditLines(const std::string& text, int columns);

} // namespace sneak
