#pragma once
// Base of the on-screen controls that feed a virtual input manager.

#include "engine/core/FieldCodec.h"
#include "engine/ui/UIElement.h"

namespace sneak {

class VirtualInput;

/// Which manager a control feeds; scene files name it by its class name.
enum class VirtualInputKind { CrossPlatform, Touch };

/// "CrossPlatformInputManager" or "TouchInputManager".
template <> struct FieldCodec<VirtualInputKind> {
    static const char* kind() { return "input manager name"; }
    static void read(VirtualInputKind& out, const nlohmann::json& v, LoadContext& ctx);
};
const char* virtualInputName(VirtualInputKind kind);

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
