#include "engine/adnet/AdNetworks.h"

#include "engine/adnet/StandInAdsOverlay.h"
#include "engine/adnet/StandInKestro.h"
#include "engine/adnet/StandInZendra.h"
#include "engine/core/DataDocument.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace sneak {

// Both networks must outlive this object or be replaced through use(). m_standIns stays null here,
// so beginFrame and guiPass return before they reach the null m_engine.
AdNetworks::AdNetworks(ZendraNetwork& zendra, KestroNetwork& kestro) : m_zendra(&zendra), m_kestro(&kestro) {}

AdNetworks::AdNetworks(Engine& engine, AdNetConfig config, StandInAds::Settings settings)
    : m_config(std::move(config)), m_engine(&engine), m_overlay(std::make_unique<StandInAdsOverlay>()) {
    // A phone pauses the app behind a full-screen ad. The time scale the game had is given back
    // when the ad closes, unless the game set a new one meanwhile.
    auto saved = std::make_shared<float>(1.0f);
    m_standIns = std::make_unique<StandInAds>(settings, [&engine, saved](bool paused) {
        if (paused) {
            *saved = engine.timeScale();
            engine.setTimeScale(0.0f);
        } else if (engine.timeScale() == 0.0f) {
            // A game at scale 0.5 saves 0.5, runs at 0 and gets 0.5 back. One already at 0 saves 0
            // and so stays paused.
            engine.setTimeScale(*saved);
        }
    });
    m_standIns->setFrequencyCap(m_config.frequencyCap);
    m_standInZendra = std::make_unique<StandInZendra>(*m_standIns, m_config);
    m_standInKestro = std::make_unique<StandInKestro>(*m_standIns, m_config);
    m_zendra = m_standInZendra.get();
    m_kestro = m_standInKestro.get();
}

std::unique_ptr<AdNetworks> AdNetworks::makeStandIns(Engine& engine, const std::string& configPath, bool headless) {
    std::string path = configPath.empty() ? engine.config().dataDirectory + "/adnet.json" : configPath;
    engine.registry().addDocument(AdNetConfig::document(path));
    AdNetConfig config;
    LoadResult result;
    if (!AdNetConfig::loadFile(path, config, result)) {
        for (const std::string& problem : result.errors) logError("ad networks: {}", problem);
        logError("ad networks: the stand-ins use their defaults");
        // Drops whatever the failed load left in config, so the networks start from the defaults
        // alone.
        config = AdNetConfig{};
    }
    StandInAds::Settings settings;
    settings.closeByThemselves = headless;
    return std::make_unique<AdNetworks>(engine, std::move(config), settings);
}

AdNetworks::~AdNetworks() {
    m_standInKestro.reset();
    m_standInZendra.reset();
}

void AdNetworks::use(ZendraNetwork& zendra, KestroNetwork& kestro) {
    m_zendra = &zendra;
    m_kestro = &kestro;
}

void AdNetworks::beginFrame(float unscaledDt) {
    if (!m_standIns) return;
    // Ticking before the key check lets a countdown that ends in this frame be closed by a key
    // pressed in this frame.
    m_standIns->tick(unscaledDt);
    if (!m_inputLookedUp) {
        m_inputLookedUp = true;
        m_input = m_engine->service<Input>();
        if (m_input) {
            m_escapeKey = m_input->keyCode("escape");
            m_backKey = m_input->keyCode("back");
        }
    }
    // The input service comes first, so this frame's keys are in; the game reads them later.
    if (m_input && m_standIns->card().up) {
        bool back = false;
        for (int key : {m_escapeKey, m_backKey})
            if (m_input->getKeyDown(key)) {
                // The key is consumed even while the card cannot close yet; pressClose does the
                // refusing, so the game behind still does not see the press.
                m_input->consumeKeyDown(key);
                back = true;
            }
        if (back) m_standIns->pressClose();
    }
}

void AdNetworks::guiPass() {
    if (!m_standIns) return;
    if (!m_uiLookedUp) {
        m_uiLookedUp = true;
        m_ui = m_engine->service<UISystem>();
        // Without a UI nobody could press a close button: the cards close by themselves.
        if (!m_ui) m_standIns->setCloseByThemselves(true);
    }
    if (m_ui && m_ui->gui().passOpen()) {
        int language = m_cardLanguage ? m_cardLanguage() : 0;
        const AppServices& app = m_engine->app();
        m_overlay->draw(*m_standIns, m_ui->gui(), app.screenSize(), app.pixelsPerPoint(), app.safeArea(), language);
    }
}

} // namespace sneak
