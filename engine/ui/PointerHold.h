#pragma once
// Press and release handlers for hold buttons (the run button).

#include "engine/core/FieldCodec.h"
#include "engine/ui/UIElement.h"

#include <vector>

namespace sneak {

class TypeRegistry;

/// Runs onPointerDown when a pointer goes down on it and onPointerUp when that pointer comes up,
/// wherever it is then. Hiding the object while it is held also runs onPointerUp, so a held run
/// button never stays stuck down behind a closed panel.
class PointerHold : public UIElement {
public:
    std::vector<Binding> onPointerDown;
    std::vector<Binding> onPointerUp;

    /// Pointers down on it now.
    bool isHeld() const { return m_holds > 0; }
    /// Press and release from code (tests, autopilot); each returns false when it changed nothing.
    bool press();
    bool release();

    bool handlesPointer() const override { return true; }
    void pointerDown(const PointerEvent& event) override;
    void pointerUp(const PointerEvent& event, bool releasedOver) override;

    static void registerType(TypeRegistry& registry);

protected:
    void onDisable() override;

private:
    int m_holds = 0;
};

} // namespace sneak
