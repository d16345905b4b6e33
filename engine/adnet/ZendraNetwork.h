#pragma once
// Zendra, the first ad network: initialised with a game id; interstitial, rewarded and banner
// ads addressed by placement name; results reported to listener interfaces.
//
// Every answer comes later on the main thread (a frame or more after the call), never inside the
// call. The listener notification names are the network's own (OnZendraAdsAdLoaded, ...).

#include "engine/adnet/AdReceiver.h"

#include <functional>
#include <string>

namespace sneak {

enum class ZendraInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class ZendraLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ZendraShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
};
/// How a full-screen ad ended.
enum class ZendraShowCompletionState { Completed, Skipped, Unknown };

/// The error code names as the network writes them ("NO_FILL").
const char* zendraErrorName(ZendraInitializationError e);
const char* zendraErrorName(ZendraLoadError e);
const char* zendraErrorName(ZendraShowError e);
const char* zendraStateName(ZendraShowCompletionState s);

/// Where the Zendra banner sits. Stored as 0..6 in this order.
enum class ZendraBannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

class ZendraInitializationListener : public AdReceiver {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(ZendraInitializationError error, const std::string& message) = 0;
};

class ZendraLoadListener : public AdReceiver {
public:
    virtual void OnZendraAdsAdLoaded(const std::string& placementId) = 0;
    virtual void OnZendraAdsFailedToLoad(const std::string& placementId, ZendraLoadError error,
                                         const std::string& message) = 0;
};

class ZendraShowListener : public AdReceiver {
public:
    virtual void OnZendraAdsShowFailure(const std::string& placementId, ZendraShowError error,
                                        const std::string& message) = 0;
    virtual void OnZendraAdsShowStart(const std::string& placementId) = 0;
    virtual void OnZendraAdsShowClick(const std::string& placementId) = 0;
    virtual void OnZendraAdsShowComplete(const std::string& placementId, ZendraShowCompletionState state) = 0;
};

/// Handlers of a banner load. A handler that captures its owner must check that it still lives.
struct ZendraBannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

/// Handlers of a banner show.
struct ZendraBannerOptions {
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
    std::function<void()> clickCallback;
};

class ZendraNetwork {
public:
    virtual ~ZendraNetwork() = default;

    /// Starts the network; `listener` hears how it went. Loads asked for before the start has
    /// finished wait for it.
    virtual void initialize(const std::string& gameId, bool testMode, ZendraInitializationListener* listener) = 0;

    /// Loads the full-screen ad of a placement.
    virtual void load(const std::string& placementId, ZendraLoadListener* listener) = 0;
    /// Shows a loaded full-screen ad (which uses it up: load again for the next show).
    virtual void show(const std::string& placementId, ZendraShowListener* listener) = 0;

    /// Where the banner shows; applies to the next show and to a banner on screen.
    virtual void setBannerPosition(ZendraBannerPosition position) = 0;
    virtual void loadBanner(const std::string& placementId, ZendraBannerLoadOptions options) = 0;
    /// Shows the loaded banner; without one nothing shows.
    virtual void showBanner(const std::string& placementId, ZendraBannerOptions options) = 0;
    /// Takes the banner off the screen; it stays loaded unless `destroy`.
    virtual void hideBanner(bool destroy = false) = 0;
    virtual bool isBannerLoaded() const = 0;
};

} // namespace sneak
