#pragma once
// A push button with press handlers from the scene and from code.

#include "engine/core/FieldCodec.h"
#include "engine/ui/Selectable.h"

#include <functional>
#include <vector>

namespace sneak {

class TypeRegistry;

/// Runs its handlers when clicked: a press that began on it while interactable and ended over it.
/// The scene-bound handlers run first, then those added at run time, each in the order added.
class Button : public Selectable {
public:
    /// Handlers bound in the scene file: public operations of components ("onClick").
    std::vector<Binding> onClick;

    /// Adds a run-time handler. Adding the same function twice makes it run twice per click.
    void addListener(std::function<void()> handler);
    /// Drops every handler added at run time; the scene-bound ones stay.
    void removeAllRuntimeListeners();
    size_t runtimeListenerCount() const { return m_runtime.size(); }
    /// Adds a handler for a click on the button while it is not interactable (a locked level
    /// says why it does not open).
    void addRefusedListener(std::function<void()> handler);

    /// Clicks the button from code (tests, autopilot). Does nothing and returns false when the
    /// button is not interactable or not live (hidden, disabled).
    bool press();

    static void registerType(TypeRegistry& registry);

protected:
    void clicked() override { press(); }
    void refusedClick() override;

private:
    std::vector<std::function<void()>> m_runtime;
    std::vector<std::function<void()>> m_refused;
};

} // namespace sneak
