#pragma once
// What the whole run knows about its ad manager: which one is in use, where its switch page is,
// and whether that page turned ads off. One per engine, reached as an engine service.

#include "engine/core/EngineService.h"

#include <string>
#include <utility>

namespace sneak {

class ADSControl;

/// The ad manager's state shared with the menu and the levels. It outlives scene loads (the
/// engine owns it) and has no frame hooks. ADSControl writes it; the rest of the game reads it:
/// `engine().service<AdManagerState>()`, looked up once (null in an engine without the game's
/// services, where nothing asks for ads).
class AdManagerState : public EngineService {
public:
    /// `switchPageAddress`: the run's --switch-page, or empty for the ad settings' address.
    explicit AdManagerState(std::string switchPageAddress = {}) : SwitchPageAddress(std::move(switchPageAddress)) {}

    /// The manager in use; none until the first manager's first frame, and none once it is gone.
    ADSControl* Instance = nullptr;
    /// Address of the remote switch page for this run (https; plain http only to this machine),
    /// set by the --switch-page flag; empty: the address of the ad settings (data/adnet.json,
    /// "switchPage"), and when that is empty too no page is asked for and ads stay on.
    std::string SwitchPageAddress;
    /// True once the switch page said "off": no banners, and callers skip their interstitials.
    bool AdsSwitchedOff = false;
};

} // namespace sneak
