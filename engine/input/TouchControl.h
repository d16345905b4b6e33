#pragma once
// Base of the on-screen controls that feed a virtual input manager.

#include "engine/core/FieldCodec.h"
#include "engine/ui/UIElement.h"

namespace sneak {

class VirtualInput;

/// Which manager a control feeds; scene files name it by its class name.
enum class VirtualInputKind { CrossPlatform, Touch };

template <> struct EnumWords<VirtualInputKind> {
    static constexpr EnumWord<VirtualInputKind> table[] = {
        {VirtualInputKind::CrossPlatform, "CrossPlatformInputManager"},
        {VirtualInputKind::Touch, "TouchInputManager"},
    };
};

/// A UI element that finds its manager in onEnable and joins it (connect), and leaves it in
/// onDisable (disconnect), so a hidden control set feeds nothing and lets go of what it held.
class TouchControl : public UIElement {
public:
    /// The manager fed ("manager").
    VirtualInputKind manager = VirtualInputKind::CrossPlatform;

    bool handlesPointer() const override { return true; }
    /// The manager while live, else null.
    VirtualInput* input() const { return m_input; }

protected:
    void onEnable() override;
    void onDisable() override;
    virtual void connect(VirtualInput& input) = 0;
    virtual void disconnect(VirtualInput& input) = 0;

private:
    VirtualInput* m_input = nullptr;
};

} // namespace sneak
