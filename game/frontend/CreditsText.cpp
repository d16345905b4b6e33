/*
 * Reads a text file from the data folder, wraps it into lines, groups the lines into pages and
 * puts one page at a time into the Text on the same object. reload() keeps the raw text in m_text,
 * layOut() turns it into m_lines and m_pageStarts, and showPage() joins the lines between two page
 * starts. When the screen turns, only the last two steps run again, without another read. m_lines
 * and m_pageStarts describe each other, so they are cleared and filled together before a page is
 * shown.
 */
#include "game/frontend/CreditsText.h"

#include "engine/core/AppServices.h"

#include "engine/core/DataFile.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <filesystem>

namespace sneak {

namespace {

/// The list is a few kilobytes; anything far larger is not a credits list. [Units: bytes]
constexpr size_t kMaxCreditsBytes = 256u << 10;

/// A path that stays inside the data folder: relative, no "..", not empty.
bool staysInDataFolder(const std::string& file) {
    // Judges the written path alone, without touching the disk: "a/../b.txt" is refused although
    // it would end up inside the folder.
    if (file.empty()) return false;
    const std::filesystem::path path(file);
    // On Windows "C:list.txt" has a root name and "\list.txt" a root directory, yet neither counts
    // as absolute, so all three tests are needed.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

/// Byte length of the first `count` code points of `s` (all of it when shorter).
size_t prefixBytes(const std::string& s, size_t count) {
    // Each pass steps over one first byte and then over its continuation bytes (10xxxxxx), so the
    // result never splits a character. In "né!" the first two code points take 3 bytes.
    size_t pos = 0;
    for (size_t n = 0; pos < s.size() && n < count; ++n) {
        ++pos;
        while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) ++pos;
    }
    return pos;
}

} // namespace

std::vector<std::vector<std::string>> wrapCreditLines(const std::string& text, int columns) {
    // At least 4, because a continuation starts with a two-space indent. At a width of 2 a hard
    // cut would take the indent alone, leave the line as it was and loop for ever.
    const size_t width = static_cast<size_t>(std::max(columns, 4));
    std::vector<std::vector<std::string>> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;

        std::vector<std::string>& out = entries.emplace_back();
        std::string indent;
        while (true) {
            std::string rest = indent + line;
            const size_t cut = prefixBytes(rest, width);
            if (cut >= rest.size()) {
                out.push_back(std::move(rest));
                break;
            }
            // The search includes the byte at `cut`, so a word that exactly fills the width stays
            // whole: "abcd ef" at width 4 gives "abcd" and then "  ef".
            size_t space = rest.rfind(' ', cut);
            // A break inside the indent would loop: wrap hard instead.
            if (space == std::string::npos || space <= indent.size()) space = cut;
            out.push_back(rest.substr(0, space));
            size_t next = space;
            while (next < rest.size() && rest[next] == ' ') ++next;
            // The spaces at the break are dropped. `next` lies past the indent here, so each pass
            // leaves a shorter line and the loop ends.
            line = rest.substr(next);
            indent = "  ";
        }
    }
    return entries;
}

// Never 0, so an empty or unread list shows as "1 / 1" and showPage() has a valid range to clamp
// to.
int CreditsText::pageCount() const { return std::max(1, static_cast<int>(m_pageStarts.size())); }

void CreditsText::onEnable() { reload(); }

bool CreditsText::screenUpright() const {
    Vec2 screen = engine().app().screenSize();
    return screen.y > screen.x;
}

// Goes back to the first page, since the old page number means nothing once the lines are wrapped
// and paged differently.
void CreditsText::update() {
    if (m_loaded && screenUpright() != m_upright) {
        layOut();
        showPage(0);
    }
}

void CreditsText::layOut() {
    m_lines.clear();
    m_pageStarts.clear();
    // Set before paginate(), which reads it to choose the lines per page; update() compares
    // against it to notice the next turn.
    m_upright = screenUpright();
    int columns = m_upright && PortraitWrapColumns > 0 ? PortraitWrapColumns : WrapColumns;
    paginate(wrapCreditLines(m_text, columns));
}

void CreditsText::reload() {
    m_lines.clear();
    m_pageStarts.clear();
    // Stays false unless the read succeeds; until then update() lays nothing out.
    m_loaded = false;
    m_text.clear();
    std::string text, error;
    if (!staysInDataFolder(File)) {
        logWarning("CreditsText on '{}': the file '{}' is not a path inside the data folder", gameObject().path(),
                   File);
    } else {
        const std::string path = engine().config().dataDirectory + "/" + File;
        // Inside the data folder once every link is followed, too.
        if (readDataFile(path, kMaxCreditsBytes, text, error, engine().config().dataDirectory) == DataFileStatus::Ok) {
            // Must come before layOut(), which wraps m_text.
            m_text = std::move(text);
            layOut();
            m_loaded = true;
        } else {
            logWarning("The credits cannot be shown: {}", error);
        }
    }
    if (GameObject* notice = UnreadableNotice.get()) notice->setActive(!m_loaded);
    showPage(0);
}

void CreditsText::paginate(const std::vector<std::vector<std::string>>& entries) {
    const size_t perPage =
        static_cast<size_t>(std::max(m_upright && PortraitLinesPerPage > 0 ? PortraitLinesPerPage : LinesPerPage, 1));
    // Lines on the current page. With 14 per page and 12 already placed, an entry of 3 would make
    // 15, so it starts a new page at line index 12. An entry of 20 on an empty page is cut into 14
    // and 6.
    size_t onPage = 0;
    for (const std::vector<std::string>& entry : entries) {
        // An entry starts a page when it would not fit whole on this one; one taller than a page
        // is cut where the page is full.
        if (onPage > 0 && onPage + entry.size() > perPage) onPage = 0;
        for (const std::string& line : entry) {
            if (onPage == perPage) onPage = 0;
            // A page start is recorded only when a line arrives for it, so a last page that is
            // exactly full is not followed by an empty one.
            if (onPage == 0) m_pageStarts.push_back(m_lines.size());
            m_lines.push_back(line);
            ++onPage;
        }
    }
}

void CreditsText::showPage(int page) {
    // Clamping lets NextPage() and PreviousPage() ask for a page past either end; the first or
    // last page is then shown again.
    m_page = std::clamp(page, 0, pageCount() - 1);
    const size_t index = static_cast<size_t>(m_page);
    // Without any pages, `first` and `last` are both 0 and the text becomes empty. The last page
    // has no following start and runs to the end of m_lines.
    const size_t first = index < m_pageStarts.size() ? m_pageStarts[index] : m_lines.size();
    const size_t last = index + 1 < m_pageStarts.size() ? m_pageStarts[index + 1] : m_lines.size();
    std::string shown;
    for (size_t i = first; i < last; ++i) {
        if (i > first) shown += '\n';
        shown += m_lines[i];
    }
    if (Text* text = getComponent<Text>()) text->setText(std::move(shown));
    if (Text* label = PageLabel.get()) label->setText(std::to_string(m_page + 1) + " / " + std::to_string(pageCount()));
    if (Button* previous = PreviousButton.get()) previous->setInteractable(m_page > 0);
    if (Button* next = NextButton.get()) next->setInteractable(m_page + 1 < pageCount());
}

void CreditsText::NextPage() { showPage(m_page + 1); }

void CreditsText::PreviousPage() { showPage(m_page - 1); }

void CreditsText::registerType(TypeRegistry& registry) {
    registry.add<CreditsText>("CreditsText")
        .field("File", &CreditsText::File)
        .field("LinesPerPage", &CreditsText::LinesPerPage, Limit::atLeast(1).in("lines"))
        .field("WrapColumns", &CreditsText::WrapColumns, Limit::atLeast(16).in("characters"))
        .field("PortraitLinesPerPage", &CreditsText::PortraitLinesPerPage, Limit::atLeast(0).in("lines"))
        .field("PortraitWrapColumns", &CreditsText::PortraitWrapColumns, Limit::atLeast(0).in("characters"))
        .field("UnreadableNotice", &CreditsText::UnreadableNotice)
        .field("PageLabel", &CreditsText::PageLabel)
        .field("PreviousButton", &CreditsText::PreviousButton)
        .field("NextButton", &CreditsText::NextButton)
        .op("NextPage", &CreditsText::NextPage)
        .op("PreviousPage", &CreditsText::PreviousPage)
        .validate("File a relative path inside the data folder", [](CreditsText& c, Validation& v) {
            if (!c.gameObject().getComponent<Text>())
                v.error("", "needs a Text on the same object to show the list in");
            // The same test as in reload(), which repeats it because File can also be set from
            // code.
            if (!staysInDataFolder(c.File)) v.error("File", "must be a relative path inside the data folder");
        });
}

} // namespace sneak
