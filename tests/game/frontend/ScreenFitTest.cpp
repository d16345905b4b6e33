// Every screen of the game on the four screens it is played on: a portrait and a landscape phone,
// a tablet and a desktop window. Nothing a player presses may be smaller than a thumb, stick out
// of the safe area, crowd another control or lie under the banner; nothing drawn may be cut by
// the screen's edge.

#include "engine/adnet/StandInAds.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/TouchPad.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UIElement.h"
#include "engine/ui/UISystem.h"
#include "game/PrefKeys.h"
#include "game/frontend/LevelSelect.h"
#include "game/level/DesktopControls.h"
#include "game/level/FirstPersonController.h"
#include "game/level/TurnPhonePrompt.h"
#include "tests/game/frontend/MenuFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace sneak::testing {
namespace {

struct Shape {
    const char* name;
    /// The screen in points (CSS px).
    Vec2 points;
    float pixelsPerPoint;
    bool mobile;
    /// What a notch and the system's bars cover: left, top, right, bottom. [Units: pt]
    Vec4 insets{0.0f};
};

constexpr Shape kShapes[] = {
    {"portrait phone", {412, 915}, 2.625f, true, {0, 36, 0, 24}},
    {"landscape phone", {915, 412}, 2.625f, true, {36, 0, 36, 20}},
    {"tablet", {1280, 800}, 2.0f, true},
    {"desktop window", {1280, 720}, 1.0f, false},
};

/// A thumb's target and the room between two of them. [Units: pt]
constexpr float kMinTarget = 48.0f;
constexpr float kMinGap = 8.0f;

struct Target {
    std::string name;
    GameObject* object;
    Rect rect;
};

std::string path(const GameObject& o) {
    std::string p = o.name();
    for (const GameObject* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
    return p;
}

std::string show(const Rect& r, float ppp) {
    return fmt::format("({:.0f}, {:.0f}) {:.0f} x {:.0f} pt", r.x / ppp, r.y / ppp, r.width / ppp, r.height / ppp);
}

class ScreenFitTest : public MenuFixture {
protected:
    void use(const Shape& shape) {
        m_shape = shape;
        fx->app().setScreenSize(shape.points * shape.pixelsPerPoint);
        fx->app().setPixelsPerPoint(shape.pixelsPerPoint);
        fx->app().setMobile(shape.mobile);
        fx->app().setSafeInsets(shape.insets * shape.pixelsPerPoint);
    }

    /// Lays the screen out and records everything wrong with it, under `screen`'s name.
    void audit(const std::string& screen) {
        fx->step();
        UISystem& ui = *engine().service<UISystem>();
        ui.layout();
        const float ppp = m_shape.pixelsPerPoint;
        const Vec2 size = m_shape.points * ppp;
        const Rect whole{0.0f, 0.0f, size.x, size.y};
        auto inside = [](const Rect& r, const Rect& area) {
            constexpr float kSlack = 0.5f;
            return r.x >= area.x - kSlack && r.y >= area.y - kSlack && r.x + r.width <= area.x + area.width + kSlack &&
                   r.y + r.height <= area.y + area.height + kSlack;
        };
        auto report = [&](const std::string& what) {
            m_problems.push_back(fmt::format("{} / {}: {}", m_shape.name, screen, what));
        };

        auto related = [](const GameObject* a, const GameObject* b) {
            for (const GameObject* o = a; o; o = o->parent())
                if (o == b) return true;
            for (const GameObject* o = b; o; o = o->parent())
                if (o == a) return true;
            return false;
        };
        // Drawn under a panel that covers it whole (a screen behind the one shown): not seen.
        auto hidden = [&](const GameObject& o, const Rect& r) {
            GameObject* top = ui.objectAt(r.center());
            if (!top || related(top, &o)) return false;
            const UIElement* cover = top->getComponent<UIElement>();
            return cover && inside(r, cover->screenRect());
        };

        std::vector<Target> targets;
        for (Scene* scene : {&engine().activeScene(), &engine().persistentScene()})
            for (const auto& object : scene->objects()) {
                if (!object->activeInHierarchy()) continue;
                bool cut = false;
                for (const auto& c : object->components()) {
                    auto* e = dynamic_cast<UIElement*>(c.get());
                    if (!e || !e->uiSystem()) continue;
                    const Rect& r = e->screenRect();
                    if (r.width <= 0.0f || r.height <= 0.0f) continue;
                    if (!cut && !inside(r, whole) && !hidden(*object, r)) {
                        cut = true;
                        report(fmt::format("{} is cut by the screen's edge: {}", path(*object), show(r, ppp)));
                    }
                    // A look pad is the surface behind the buttons, not a target of its own.
                    if (!e->handlesPointer() || dynamic_cast<TouchPad*>(e)) continue;
                    targets.push_back({path(*object), object.get(), r});
                    break;
                }
            }

        // Both networks put a standard 320 x 50 pt banner in the screen's bottom left corner, over
        // whatever the game draws there.
        const bool bannerUp = ads.zendra.bannerVisible || ads.kestro.liveBannerViews > 0;
        AdBannerStrip strip;
        strip.anchor = AdAnchor::BottomLeft;
        strip.size = {320.0f, 50.0f};
        const AdRect placed = StandInAds::bannerRect(strip, size, ppp);
        const Rect banner{placed.x, placed.y, placed.width, placed.height};

        std::vector<Target> reachable;
        for (const Target& t : targets) {
            // A control under a panel is out of play; one that a panel or picture covers in part is
            // a fault: a thumb at its edge presses something else.
            const Rect& r = t.rect;
            const Vec2 inset{std::min(2.0f, r.width / 4), std::min(2.0f, r.height / 4)};
            const Vec2 corners[] = {r.center(),
                                    {r.x + inset.x, r.y + inset.y},
                                    {r.x + r.width - inset.x, r.y + inset.y},
                                    {r.x + inset.x, r.y + r.height - inset.y},
                                    {r.x + r.width - inset.x, r.y + r.height - inset.y}};
            if (ui.pressTargetAt(corners[0]) != t.object) continue;
            reachable.push_back(t);
            for (const Vec2& p : corners) {
                GameObject* at = ui.pressTargetAt(p);
                GameObject* blocker = ui.objectAt(p);
                if (at != t.object) {
                    report(fmt::format("{} is partly covered by {}", t.name, blocker ? path(*blocker) : "nothing"));
                    break;
                }
            }
            if (r.width < kMinTarget * ppp - 0.5f || r.height < kMinTarget * ppp - 0.5f)
                report(fmt::format("{} is below a thumb: {}", t.name, show(r, ppp)));
            Vec4 s = fx->app().safeArea();
            if (!inside(r, Rect{s.x, s.y, s.z, s.w}))
                report(fmt::format("{} lies outside the safe area: {}", t.name, show(r, ppp)));
            const bool underBanner = r.x < banner.x + banner.width && banner.x < r.x + r.width &&
                                     r.y < banner.y + banner.height && banner.y < r.y + r.height;
            if (bannerUp && underBanner) report(fmt::format("{} lies under the banner: {}", t.name, show(r, ppp)));
        }
        for (size_t i = 0; i < reachable.size(); ++i)
            for (size_t j = i + 1; j < reachable.size(); ++j) {
                const Rect& a = reachable[i].rect;
                const Rect& b = reachable[j].rect;
                float gapX = std::max(a.x - (b.x + b.width), b.x - (a.x + a.width));
                float gapY = std::max(a.y - (b.y + b.height), b.y - (a.y + a.height));
                float gap = std::max(gapX, gapY) / ppp;
                if (gap < kMinGap - 0.01f)
                    report(fmt::format("{} and {} are {:.1f} pt apart", reachable[i].name, reachable[j].name, gap));
            }
        ++m_screens;
    }

    void expectFits() {
        EXPECT_GT(m_screens, 0);
        std::string all;
        for (const std::string& p : m_problems) all += "\n  " + p;
        EXPECT_TRUE(m_problems.empty()) << m_problems.size() << " problems:" << all;
    }

    void setShown(const std::string& name, bool shown) {
        GameObject* o = fx->find(name);
        ASSERT_NE(o, nullptr) << name;
        o->setActive(shown);
    }

    Shape m_shape = kShapes[0];
    std::vector<std::string> m_problems;
    int m_screens = 0;
};

TEST_F(ScreenFitTest, EveryMenuScreenFitsEveryShape) {
    for (const Shape& shape : kShapes) {
        restart();
        use(shape);
        // Through the splash, as a player comes: it starts the ad manager, and so the banner.
        enter("Splash");
        enter("LevelSelect");
        auto& menu = on<LevelSelect>("LevelSelect");
        audit("main menu");
        menu.OpenSettings();
        audit("settings");
        menu.OpenCredits();
        audit("credits");
        menu.CloseCredits();
        menu.CloseSettings();
        // The interstitial that closing the settings asks for.
        audit("ad card");
        menu.OpenLevelSelect();
        menu.ShowLockedMessage();
        audit("level select");
    }
    expectFits();
}

TEST_F(ScreenFitTest, EveryLevelScreenFitsEveryShapeInBothSchemes) {
    for (const Shape& shape : kShapes)
        for (int scheme : {0, 1}) {
            restart();
            use(shape);
            prefs().setInt(prefkeys::kControlType, scheme);
            prefs().setInt(prefkeys::kDesktopHintShown, 1);
            // In portrait a level first asks to turn the phone; the player here plays upright.
            prefs().setInt(prefkeys::kPlayUpright, 1);
            enter("Splash");
            enter("1");
            fx->step(2);
            const std::string name = scheme == 0 ? "swipe" : "joystick";
            auto& player = on<FirstPersonController>("Player");
            setShown("DoorButton", true);
            setShown("GasCanIcon", true);
            setShown("ScissorsIcon", true);
            setShown("MoneyIcon", true);
            audit(name + " play");
            setShown("DoorButton", false);
            setShown("BurnCarButton", true);
            audit(name + " play at the car");
            setShown("BurnCarButton", false);
            player.OpenTasks();
            audit(name + " task panel");
            player.CloseTasks();
            on<DesktopControls>("Player").TogglePause();
            audit(name + " pause panel");
            on<DesktopControls>("Player").Resume();
            setShown("WinPanel", true);
            audit(name + " win panel");
            setShown("WinPanel", false);
            setShown("GameOverPanel", true);
            audit(name + " game over panel");
        }
    expectFits();
}

TEST_F(ScreenFitTest, APhoneHeldUprightIsAskedToTurnUntilThePlayerChoosesToPlayUpright) {
    use(kShapes[0]);
    prefs().setInt(prefkeys::kDesktopHintShown, 1);
    enter("1");
    fx->step(2);
    GameObject* card = fx->find("TurnPhoneCard");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->activeSelf());
    EXPECT_EQ(engine().timeScale(), 0.0f);
    audit("turn the phone");

    // Turned on its side: the card goes and play runs.
    use(kShapes[1]);
    fx->step();
    EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(engine().timeScale(), 1.0f);

    // Upright again, and the player chooses to play so: stored, and the card stays away.
    use(kShapes[0]);
    fx->step();
    EXPECT_TRUE(card->activeSelf());
    on<TurnPhonePrompt>("Hud").PlayUpright();
    fx->step();
    EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(engine().timeScale(), 1.0f);
    EXPECT_EQ(prefs().getInt(prefkeys::kPlayUpright), 1);
    expectFits();
}

TEST_F(ScreenFitTest, AStandingPhoneDoesNotRestartTimeThatThePausePanelStopped) {
    use(kShapes[1]);
    prefs().setInt(prefkeys::kDesktopHintShown, 1);
    enter("1");
    fx->step(2);
    on<DesktopControls>("Player").TogglePause();
    use(kShapes[0]);
    fx->step();
    use(kShapes[1]);
    fx->step();
    EXPECT_TRUE(on<DesktopControls>("Player").paused());
    EXPECT_EQ(engine().timeScale(), 0.0f);
}

} // namespace
} // namespace sneak::testing
