/*
 * Checks how the credits list is read, wrapped, split into pages and shown. One group of tests
 * walks through the real menu scene with the installed list, pressing buttons by name and reading
 * the texts back. Another calls wrapCreditLines directly, and the last writes small lists into a
 * data folder of its own and shows them with a bare CreditsText. The list is read when its object
 * becomes active, so a test that changes File does so before the panel opens or switches the
 * object off and on again.
 */
#include "game/frontend/CreditsText.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/LevelSelect.h"
#include "tests/game/frontend/MenuFixture.h"

#include "engine/setup/StandardServices.h"
#include "game/register.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace sneak {
namespace {

using testing::MenuFixture;

class CreditsTextTest : public MenuFixture {
protected:
    // A disabled button refuses the press, which fails the test here under the button's name.
    void press(const std::string& button) { EXPECT_TRUE(on<Button>(button).press()) << button; }
    // Key down and key up get a frame each, so the menu sees one complete press and a second call
    // counts as a new one.
    void escape() {
        Input& input = *engine().service<Input>();
        input.keyDown("escape");
        fx->step();
        input.keyUp("escape");
        fx->step();
    }
    // Looks at the whole chain of parents, so an active object inside a closed panel counts as
    // hidden.
    bool shown(const std::string& name) { return fx->find(name)->activeInHierarchy(); }
    std::string listText() { return on<Text>("CreditsList").text(); }
    std::string pageLabel() { return on<Text>("CreditsPageLabel").text(); }
    /// The third line of the installed list: its first model.
    static std::string firstModelLine() {
        std::ifstream in(std::string(SNEAK_DATA_DIR) + "/CREDITS.txt");
        std::string line;
        // Each read overwrites the one before, which leaves the third line. With the file missing
        // the result is empty, and the search for " by " in the test then stops it.
        for (int i = 0; i < 3; ++i) std::getline(in, line);
        return line;
    }
};

TEST_F(CreditsTextTest, TheSettingsShowTheInstalledListPageByPageAndBackGoesToTheSettings) {
    enter("LevelSelect");
    // The component is looked up while its panel is still closed, and the reference stays good for
    // the whole test.
    CreditsText& credits = on<CreditsText>("CreditsList");
    press("SettingsButton");
    EXPECT_FALSE(shown("CreditsPanel"));
    press("CreditsButton");
    ASSERT_TRUE(shown("CreditsPanel"));
    EXPECT_FALSE(shown("CreditsUnreadable"));

    const std::string model = firstModelLine();
    ASSERT_NE(model.find(" by "), std::string::npos) << model;
    const std::string firstPage = listText();
    // Only the part before the opening bracket is searched for, because wrapping may put the
    // bracket on a line of its own.
    EXPECT_NE(firstPage.find(model.substr(0, model.find(" ("))), std::string::npos) << firstPage;
    const int pages = credits.pageCount();
    // The page turning below needs a second page, so a list that fits on one page ends the test
    // here.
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
        // Lines continuing a wrapped entry start with two spaces. rfind with position 0 tests just
        // the start of the text, so a page that begins with this indent would begin in the middle
        // of an entry.
        EXPECT_NE(listText().rfind("  ", 0), 0u) << "page " << i + 1 << ":\n" << listText();
    }
    // page() counts from 0 while the label counts from 1.
    EXPECT_EQ(credits.page(), pages - 1);
    EXPECT_FALSE(on<Button>("CreditsNextButton").isInteractable());

    press("CreditsBackButton");
    EXPECT_FALSE(shown("CreditsPanel"));
    EXPECT_TRUE(shown("SettingsPanel"));

    // Reopened, the list starts again at its first page; Escape leaves it for the settings first.
    press("CreditsButton");
    // The panel was closed on the last page, so this shows that opening it resets the page.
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
    // Leaves the first page, so that the return to page 0 after turning the screen is a real
    // change.
    press("CreditsNextButton");
    auto longestLine = [](const std::string& page) {
        size_t longest = 0, at = 0;
        // Also handles a last line without a line break. For "ab\ncde" the first round measures 2
        // and moves to 3, the second takes the end of the text and measures 3, and then at is past
        // the size and the loop stops.
        for (size_t end; (end = page.find('\n', at)) != std::string::npos || at < page.size(); at = end + 1) {
            if (end == std::string::npos) end = page.size();
            longest = std::max(longest, end - at);
        }
        return longest;
    };

    // Higher than wide, which selects the portrait columns and lines. The step after it lets the
    // list notice the new size.
    fx->app().setScreenSize({1081, 2402});
    fx->step();
    const std::string narrow = listText();
    EXPECT_EQ(credits.page(), 0) << "a turned list starts again at its first page";
    // The lengths here are bytes while columns count characters, and a character such as € takes
    // three bytes. The 8 extra leave room for that.
    EXPECT_LE(longestLine(narrow), static_cast<size_t>(credits.PortraitWrapColumns) + 8) << narrow;
    // The landscape page breaks the portrait limit, so the check above could not pass without a
    // new wrap.
    EXPECT_GT(longestLine(wide), static_cast<size_t>(credits.PortraitWrapColumns) + 8) << wide;
    // There is no line break after the last line, hence one more line than breaks.
    EXPECT_LE(std::count(narrow.begin(), narrow.end(), '\n') + 1, credits.PortraitLinesPerPage);

    fx->app().setScreenSize({2402, 1081});
    fx->step();
    EXPECT_EQ(listText(), wide);
}

TEST_F(CreditsTextTest, AMissingListShowsOneLineAndWarns) {
    enter("LevelSelect");
    CreditsText& credits = on<CreditsText>("CreditsList");
    // Set before the panel first opens, so the list looks for this name when it is shown.
    credits.File = "NoSuchCredits.txt";
    press("SettingsButton");
    press("CreditsButton");
    EXPECT_FALSE(credits.loaded());
    EXPECT_EQ(listText(), "");
    EXPECT_TRUE(shown("CreditsUnreadable"));
    // A list that could not be read still counts as one page, so both page buttons are off.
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
    // In the first case the carriage return is dropped, the blank line stays as an entry and the
    // final line break adds none. In the second, 18 characters fit into 20 columns and the bracket
    // moves down whole. In the third the indent uses two of the four columns, so ten characters
    // split into 4, 2, 2 and 2.
    for (const auto& c : cases) EXPECT_EQ(wrapCreditLines(c.text, c.columns), c.expected) << c.text;
}

/// A credits list of the test's own in a data folder of its own, shown by a bare CreditsText.
class CreditsFileTest : public ::testing::Test {
protected:
    // Process id and test name keep test runs at the same time out of each other's folders. It is
    // static because it fills root while the fixture is still being constructed.
    static std::filesystem::path testFolder() {
        return std::filesystem::temp_directory_path() /
               ("sneak-credits-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    CreditsFileTest() {
        // A run that was broken off may have left a folder of the same name, and its files would
        // mix with this test's.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data");
        installStandardServices(engine, {});
        registerGameTypes(engine.registry());
    }
    ~CreditsFileTest() override { std::filesystem::remove_all(root); }
    void write(const std::string& relative, const std::string& text) {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        std::ofstream(root / "data" / relative, std::ios::binary) << text;
    }
    /// Shows `file` with three lines a page, 16 columns wide.
    CreditsText* show(const std::string& file) {
        LoadResult r = engine.loadSceneFromJson(R"({"objects": [{"name": "List", "components": [{"type": "Text"},
            {"type": "CreditsText", "LinesPerPage": 3, "WrapColumns": 16}]}]})",
                                                "Credits");
        EXPECT_TRUE(r.ok()) << r.message();
        GameObject& list = *engine.activeScene().objects().front();
        CreditsText* credits = list.getComponent<CreditsText>();
        // Set after the load, which would refuse a path out of the folder. Switching the object
        // off and on makes the component read its file again under the new name.
        credits->File = file;
        list.setActive(false);
        list.setActive(true);
        engine.step(1.0f / 60.0f);
        return credits;
    }
    std::vector<std::string> pages(CreditsText& credits) {
        std::vector<std::string> out;
        for (int i = 0; i < credits.pageCount(); ++i) {
            // Reads the page before turning it. The last round asks for a page past the end, but
            // its text is no longer read.
            out.push_back(engine.activeScene().objects().front()->getComponent<Text>()->text());
            credits.NextPage();
        }
        return out;
    }

    // Members are constructed in this order: the engine's configuration needs root, and the log is
    // there before the engine starts.
    std::filesystem::path root = testFolder();
    LogCapture log;
    Engine engine{EngineConfig{(root / "data").string()}};
};

TEST_F(CreditsFileTest, AnEntryThatFillsAPageExactlyStaysOnItAndOneThatDoesNotFitStartsTheNext) {
    // "Chair by Ann Smith" wraps to two lines: with "Lamp" it fills the three lines of the first page.
    write("list.txt", "Lamp\nChair by Ann Smith\nTable by Bo\nBed by Cy Dee Eff\n");
    CreditsText* credits = show("list.txt");
    ASSERT_TRUE(credits->loaded());
    // The last entry would be 17 characters long and so wraps at 16 columns. Its two lines and the
    // single one before it fill the second page.
    EXPECT_EQ(pages(*credits),
              (std::vector<std::string>{"Lamp\nChair by Ann\n  Smith", "Table by Bo\nBed by Cy Dee\n  Eff"}));
}

TEST_F(CreditsFileTest, AListOutsideTheDataFolderALinkOutOfItOrOverTheBudgetIsNotShown) {
    // The file really exists, so the refusals below come from where it lies and not from a failed
    // read.
    std::ofstream(root / "outside.txt") << "Not the game's list\n";
    // A relative link is resolved from the folder it stands in, so this leads out of data to the
    // file just written.
    std::filesystem::create_symlink("../outside.txt", root / "data" / "linked.txt");
    // 300 KiB is over the budget of 256 KiB and the 200 KiB of the next file is under it.
    write("big.txt", std::string(300u << 10, 'x'));
    write("fits.txt", std::string(200u << 10, 'x'));
    const struct {
        std::string file;
        bool shown;
        const char* logged;
    } cases[] = {
        {"../outside.txt", false, "is not a path inside the data folder"},
        {(root / "outside.txt").string(), false, "is not a path inside the data folder"},
        {"linked.txt", false, "lies outside"},
        {"big.txt", false, "larger than the 256 KiB file budget"},
        {"fits.txt", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case counts its own messages, so those of the earlier ones have to go first.
        log.clear();
        CreditsText* credits = show(c.file);
        EXPECT_EQ(credits->loaded(), c.shown);
        if (!c.shown) {
            EXPECT_EQ(log.countContaining(c.logged), 1);
        }
    }
    // Written in a scene, a path out of the folder fails the load, naming the field.
    for (const std::string& file : {std::string("../outside.txt"), (root / "outside.txt").string()}) {
        LoadResult r = engine.loadSceneFromJson(
            R"({"objects": [{"name": "List", "components": [{"type": "Text"}, {"type": "CreditsText", "File": ")" +
                file + R"("}]}]})",
            "Credits");
        EXPECT_FALSE(r.ok()) << file;
        EXPECT_NE(r.message().find("field 'File': must be a relative path inside the data folder"), std::string::npos)
            << r.message();
    }
}

} // namespace
} // namespace sneak
