#pragma once
// Named virtual axes and buttons that on-screen controls feed and game code reads.

#include "engine/core/EngineService.h"
#include "engine/input/NameMap.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sneak {

/// The value one on-screen control writes into a virtual axis. Owned by the control, which
/// registers it while live (addFeed) and removes it before it goes (removeFeed).
struct AxisFeed {
    float value = 0.0f;
    /// A pointer holds the control now.
    bool engaged = false;
};

/// A set of virtual axes and buttons, shared by everything that reads or feeds them. An axis
/// reads, in this order of precedence:
///  1. a value injected with setAxis (tests, the autopilot), until clearAxis;
///  2. the feed of a live control that a pointer holds (the one pushed furthest when several do);
///  3. what the manager falls back to when no control is held (fallbackAxis: 0 here).
/// A visible control that nobody touches does not hide the fallback, so the keyboard still
/// drives "Horizontal" on a desktop while the on-screen stick is shown.
/// A button is held while any control or pressButton holds it, or while the fallback says so;
/// "went down" / "went up" hold for the frame in which it happened (a press between frames counts
/// for the next frame).
/// Look-ups by name are hash look-ups; keep the id from axisId / buttonId to skip even that.
class VirtualInput : public EngineService {
public:
    using Id = int;
    static constexpr Id kNone = -1;

    /// The manager's type name, for messages ("CrossPlatformInputManager").
    const std::string& managerName() const { return m_name; }

    /// The id of an axis or button, made on first use.
    Id axisId(std::string_view name);
    Id buttonId(std::string_view name);
    /// The id, or kNone when nothing has made it.
    Id findAxis(std::string_view name) const;
    Id findButton(std::string_view name) const;
    const std::string& axisName(Id id) const { return m_axes[static_cast<size_t>(id)].name; }
    const std::string& buttonName(Id id) const { return m_buttons[static_cast<size_t>(id)].name; }

    float getAxis(std::string_view name) const;
    /// For axes fed by controls the same as getAxis; for fallbacks the fallback's raw value.
    float getAxisRaw(std::string_view name) const;
    float getAxis(Id id) const { return read(id, false); }
    float getAxisRaw(Id id) const { return read(id, true); }
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    bool getButton(Id id) const;
    bool getButtonDown(Id id) const;
    bool getButtonUp(Id id) const;

    // --- feeding: on-screen controls ------------------------------------------------------------
    void addFeed(Id axis, const AxisFeed& feed);
    void removeFeed(Id axis, const AxisFeed& feed);
    /// One more holder of the button; the first one makes it go down.
    void pressButton(Id button);
    /// One holder fewer; the last one makes it go up. Extra releases do nothing.
    void releaseButton(Id button);
    void pressButton(std::string_view name) { pressButton(buttonId(name)); }
    void releaseButton(std::string_view name) { releaseButton(buttonId(name)); }

    // --- injection: tests and the autopilot -----------------------------------------------------
    /// The axis reads `value` until clearAxis, whatever the controls and the fallback say.
    void setAxis(std::string_view name, float value);
    void clearAxis(std::string_view name);

    void beginFrame(float unscaledDt) override;
    void endFrame() override;

protected:
    enum class ButtonQuery { Held, Down, Up };

    VirtualInput(std::string managerName, std::initializer_list<std::string_view> axes,
                 std::initializer_list<std::string_view> buttons);
    /// What an axis reads when nothing holds it and no value is injected.
    virtual float fallbackAxis(Id /*axis*/, bool /*raw*/) const { return 0.0f; }
    /// Whether the fallback holds the button (or pressed / released it in this frame).
    virtual bool fallbackButton(Id /*button*/, ButtonQuery /*query*/) const { return false; }
    /// An axis or button name that nothing has made. Logged as an error once per name; reads 0.
    virtual float unknownAxis(std::string_view name, bool raw) const;
    virtual bool unknownButton(std::string_view name, ButtonQuery query) const;
    /// Logs "<manager>: no axis named '<name>'" (or button) once per name.
    void reportUnknown(bool axis, std::string_view name) const;

private:
    struct Axis {
        std::string name;
        std::optional<float> injected;
        std::vector<const AxisFeed*> feeds;
    };
    struct Button {
        std::string name;
        int holders = 0;
        uint64_t downFrame = 0;
        uint64_t upFrame = 0;
    };

    float read(Id id, bool raw) const;
    bool button(Id id, ButtonQuery query) const;
    /// The frame an event happening now counts for.
    uint64_t eventFrame() const { return m_inFrame ? m_frame : m_frame + 1; }

    std::string m_name;
    std::vector<Axis> m_axes;
    NameMap<Id> m_axisIds;
    std::vector<Button> m_buttons;
    NameMap<Id> m_buttonIds;
    uint64_t m_frame = 1;
    bool m_inFrame = false;
    /// Unknown names already logged, so a bad name in a per-frame read logs once.
    mutable NameSet m_unknownAxes;
    mutable NameSet m_unknownButtons;
};

} // namespace sneak
