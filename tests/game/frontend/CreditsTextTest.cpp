#include "game/frontend/CreditsText.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/LevelSelect.h"
#include "tests/game/frontend/MenuFixture.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace sneak {
namespace {

using testing::MenuFixture;

class CreditsTextTest : public MenuFixture {
protected:
    void press(const std::string& button) { EXPECT_TRUE(on<Button>(button).press()) << button; }
    void escape() {
        Input& input = *engine().service<Input>();
        input.keyDown("escape");
        fx->step();
        input.keyUp("escape");
        fx->step();
    }
    bool shown(const std::string& name) { return fx->find(name)->activeInHierarchy(); }
    std::string listText() { return on<Text>("CreditsList").text(); }
    std::string pageLabel() { return on<Text>("CreditsPageLabel").text(); }
    /// The third line of the installed list: its first model.
    static std::string firstModelLine() {
        std::ifstream in(std::string(SNEAK_DATA_DIR) + "/CREDITS.txt");
        std::string line;
        for (int i = 0; i < 3; ++i) std::getline(in, line);
        return line;
    }
};

TEST_F(CreditsTextTest, TheSettingsShowTheInstalledListPageByPageAndBackGoesToTheSettings) {
    enter("LevelSelect");
    CreditsText& credits = on<CreditsText>("CreditsList");
    press("SettingsButton");
    EXPECT_FALSE(shown("CreditsPanel"));
    press("CreditsButton");
    ASSERT_TRUE(shown("CreditsPanel"));
    EXPECT_FALSE(shown("CreditsUnreadable"));

    const std::string model = firstModelLine();
    ASSERT_NE(model.find(" by "), std::string::npos) << model;
    const std::string firstPage = listText();
    EXPECT_NE(firstPage.find(model.substr(0, model.find(" ("))), std::string::npos) << firstPage;
    const int pages = credits.pageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(pageLabel(), "1 / " + std::to_string(pages));
    EXPECT_FALSE(on<Button>("CreditsPreviousButton").isInteractable());

    press("CreditsNextButton");
    EXPECT_EQ(pageLabel(), "2 / " + std::to_string(pages));
    EXPECT_NE(listText(), firstPage);
    EXPECT_EQ(listText().find(model), std::string::npos);
    press("CreditsPreviousButton");
    EXPECT_EQ(listText(), firstPage);

    // A wrapped entry never runs over onto the next page.
    for (int i = 1; i < pages; ++i) {
        press("CreditsNextButton");
        EXPECT_NE(listText().rfind("  ", 0), 0u) << "page " << i + 1 << ":\n" << listText();
    }
    EXPECT_EQ(credits.page(), pages - 1);
    EXPECT_FALSE(on<Button>("CreditsNextButton").isInteractable());

    press("CreditsBackButton");
    EXPECT_FALSE(shown("CreditsPanel"));
    EXPECT_TRUE(shown("SettingsPanel"));

    // Reopened, the list starts again at its first page; Escape leaves it for the settings first.
    press("CreditsButton");
    EXPECT_EQ(listText(), firstPage);
    escape();
    EXPECT_FALSE(shown("CreditsPanel"));
    EXPECT_TRUE(shown("SettingsPanel"));
    escape();
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_EQ(fx->log().countContaining("credits cannot be shown"), 0);
}

TEST_F(CreditsTextTest, TurnedUprightTheListWrapsNarrowerIntoLongerPagesAndBackAgain) {
    enter("LevelSelect");
    CreditsText& credits = on<CreditsText>("CreditsList");
    ASSERT_GT(credits.PortraitWrapColumns, 0);
    ASSERT_GT(credits.PortraitLinesPerPage, credits.LinesPerPage);
    press("SettingsButton");
    press("CreditsButton");
    const std::string wide = listText();
    press("CreditsNextButton");
    auto longestLine = [](const std::string& page) {
        size_t longest = 0, at = 0;
        for (size_t end; (end = page.find('\n', at)) != std::string::npos || at < page.size(); at = end + 1) {
            if (end == std::string::npos) end = page.size();
            longest = std::max(longest, end - at);
        }
        return longest;
    };

    fx->app().setScreenSize({1081, 2402});
    fx->step();
    const std::string narrow = listText();
    EXPECT_EQ(credits.page(), 0) << "a turned list starts again at its first page";
    EXPECT_LE(longestLine(narrow), static_cast<size_t>(credits.PortraitWrapColumns) + 8) << narrow;
    EXPECT_GT(longestLine(wide), static_cast<size_t>(credits.PortraitWrapColumns) + 8) << wide;
    EXPECT_LE(std::count(narrow.begin(), narrow.end(), '\n') + 1, credits.PortraitLinesPerPage);

    fx->app().setScreenSize({2402, 1081});
    fx->step();
    EXPECT_EQ(listText(), wide);
}

TEST_F(CreditsTextTest, AMissingListShowsOneLineAndWarns) {
    enter("LevelSelect");
    CreditsText& credits = on<CreditsText>("CreditsList");
    credits.File = "NoSuchCredits.txt";
    press("SettingsButton");
    press("CreditsButton");
    EXPECT_FALSE(credits.loaded());
    EXPECT_EQ(listText(), "");
    EXPECT_TRUE(shown("CreditsUnreadable"));
    EXPECT_EQ(pageLabel(), "1 / 1");
    EXPECT_FALSE(on<Button>("CreditsPreviousButton").isInteractable());
    EXPECT_FALSE(on<Button>("CreditsNextButton").isInteractable());
    EXPECT_EQ(fx->log().countContaining("NoSuchCredits.txt"), 1);
}

TEST(CreditLineWrap, LongLinesBreakAtASpaceOrHardWithoutSplittingACharacter) {
    using Lines = std::vector<std::vector<std::string>>;
    const struct {
        const char* text;
        int columns;
        Lines expected;
    } cases[] = {
        {"short\r\n\nlast\n", 16, {{"short"}, {""}, {"last"}}},
        {"Bill 50€ by Scopia (Scopia, CC BY)", 20, {{"Bill 50€ by Scopia", "  (Scopia, CC BY)"}}},
        // No space to break at: hard at the column, counted in characters, not bytes.
        {"€€€€€€€€€€", 4, {{"€€€€", "  €€", "  €€", "  €€"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapCreditLines(c.text, c.columns), c.expected) << c.text;
}

} // namespace
} // namespace sneak
