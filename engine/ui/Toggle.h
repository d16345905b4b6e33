#pragma once
// An on/off switch.

#include "engine/core/FieldCodec.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace sneak {

class TypeRegistry;

/// A click flips it; every change runs the change handlers.
class Toggle : public Selectable {
public:
    /// Handlers bound in the scene file, run after every change ("onValueChanged").
    std::vector<Binding> onValueChanged;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    bool isOn() const { return m_isOn; }
    /// Sets the state; runs the handlers when it changed.
    void setIsOn(bool on);
    /// Flips it as a click does (tests); false when not interactable or not live.
    bool press();

    /// Adds a run-time change handler; it gets the new state.
    void addListener(std::function<void(bool)> handler);
    void removeAllRuntimeListeners() { m_runtime.clear(); }

    void appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const override;

    static void registerType(TypeRegistry& registry);

protected:
    void clicked() override { press(); }

private:
    bool m_isOn = false;
    std::vector<std::function<void(bool)>> m_runtime;
};

} // namespace sneak
