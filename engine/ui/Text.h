#pragma once
// A text label.

#include "engine/ui/TextAlign.h"
#include "engine/ui/UIElement.h"

#include <string>

namespace sneak {

class TypeRegistry;

/// Draws a string in its object's rectangle.
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
class Text : public UIElement {
public:
    /// Height of the letters.
    float fontSize = 14.0f;
    Color color{0.2f, 0.2f, 0.2f, 1.0f};
    TextAlign alignment = TextAlign::MiddleCenter;
    /// Blocks presses behind the text. Off by default so labels over controls let presses through.
    bool raycastTarget = false;

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }

    bool isRaycastTarget() const override { return raycastTarget; }
    void appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const override;

    static void registerType(TypeRegistry& registry);

private:
    std::string m_text;
};

} // namespace sneak
