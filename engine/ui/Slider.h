#pragma once
// A horizontal value slider.

#include "engine/core/FieldCodec.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace sneak {

class TypeRegistry;

/// Holds a value between minValue and maxValue; dragging across it sets the value from the
/// pointer's x (minimum at the left edge). Every change runs the change handlers.
class Slider : public Selectable {
public:
    /// Handlers bound in the scene file, run after every change ("onValueChanged").
    std::vector<Binding> onValueChanged;
    /// Colour of the filled part.
    Color color{1.0f, 1.0f, 1.0f, 1.0f};

    float value() const { return m_value; }
    /// Sets the value, clamped to minValue..maxValue; runs the handlers when it changed.
    void setValue(float value);
    float minValue() const { return m_min; }
    float maxValue() const { return m_max; }
    /// Changing a limit clamps the value into the new range (running the handlers if it moved).
    /// A maximum below the minimum is raised to it.
    void setMinValue(float min);
    void setMaxValue(float max);
    /// The value as a fraction of the range, 0..1 (0 for an empty range).
    float normalizedValue() const;

    /// Adds a run-time change handler; it gets the new value.
    void addListener(std::function<void(float)> handler);
    void removeAllRuntimeListeners() { m_runtime.clear(); }

    void pointerDown(const PointerEvent& event) override;
    void pointerDrag(const PointerEvent& event) override;
    void appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const override;

    static void registerType(TypeRegistry& registry);

protected:
    void awake() override;

private:
    void setFromPointer(const PointerEvent& event);
    void changed();

    float m_min = 0.0f;
    float m_max = 1.0f;
    float m_value = 0.0f;
    std::vector<std::function<void(float)>> m_runtime;
};

} // namespace sneak
