#pragma once
// The engine service through which the game reaches its two ad networks.
//
// A game run uses the local stand-ins (configured by data/adnet.json); tests point the service at
// recording fakes with use(). The stand-ins are moved on at the start of each frame by unscaled
// time, so their answers and countdowns go on while the game is paused.

#include "engine/adnet/AdNetConfig.h"
#include "engine/adnet/KestroNetwork.h"
#include "engine/adnet/StandInAds.h"
#include "engine/adnet/ZendraNetwork.h"
#include "engine/core/EngineService.h"

#include <functional>
#include <memory>
#include <string>

namespace sneak {

class Engine;
class Input;
class StandInAdsOverlay;
class UISystem;
class StandInKestro;
class StandInZendra;

class AdNetworks : public EngineService {
public:
    /// Networks that live elsewhere (recording fakes in tests).
    AdNetworks(ZendraNetwork& zendra, KestroNetwork& kestro);
    /// The local stand-ins. While a full-screen ad is up they hold `engine`'s time scale at 0.
    AdNetworks(Engine& engine, AdNetConfig config, StandInAds::Settings settings = {});
    ~AdNetworks() override;

    /// The stand-ins configured by the file at `configPath` (empty: data/adnet.json of the
    /// engine's data folder). A file that cannot be read is logged and the defaults are used.
    /// Headless, full-screen ads close by themselves when their countdown ends; with a window the
    /// player presses their close button (drawn through the UI service).
    static std::unique_ptr<AdNetworks> makeStandIns(Engine& engine, const std::string& configPath, bool headless);

    ZendraNetwork& zendra() const { return *m_zendra; }
    KestroNetwork& kestro() const { return *m_kestro; }
    /// Points the service at other networks; the stand-ins, if any, go quiet.
    void use(ZendraNetwork& zendra, KestroNetwork& kestro);

    /// What the stand-ins put on screen, for the renderer and UI; null without stand-ins.
    StandInAds* standIns() const { return m_standIns.get(); }
    const AdNetConfig& config() const { return m_config; }
    /// Where the stand-ins' card reads the language it speaks (an index 0..6); without one it
    /// speaks English. The game sets it to its stored language.
    void setCardLanguage(std::function<int()> language) { m_cardLanguage = std::move(language); }

    /// Moves the stand-ins on. While a card is up it takes Escape and a phone's back button from
    /// the game behind it, and closes on either once its close button is there.
    void beginFrame(float unscaledDt) override;
    /// Draws the stand-ins' card and banners into the UI's immediate-mode pass, which is open
    /// here because this service comes before the UI service.
    void guiPass() override;

private:
    AdNetConfig m_config;
    // Declared first so that it is destroyed last: the networks reach it until they go.
    std::unique_ptr<StandInAds> m_standIns;
    std::unique_ptr<StandInZendra> m_standInZendra;
    std::unique_ptr<StandInKestro> m_standInKestro;
    ZendraNetwork* m_zendra = nullptr;
    KestroNetwork* m_kestro = nullptr;
    Engine* m_engine = nullptr;
    std::unique_ptr<StandInAdsOverlay> m_overlay;
    UISystem* m_ui = nullptr;
    bool m_uiLookedUp = false;
    Input* m_input = nullptr;
    int m_escapeKey = -1;
    int m_backKey = -1;
    bool m_inputLookedUp = false;
    std::function<int()> m_cardLanguage;
};

} // namespace sneak
