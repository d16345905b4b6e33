/*
 * Emits one draw item for a label and registers the label's settings.
 */
#include "engine/ui/Text.h"

#include "engine/core/TypeRegistry.h"

namespace sneak {

void Text::appendDrawItems(std::vector<UIDrawItem>& out, const UIDrawState& state) const {
    UIDrawItem& item = out.emplace_back();
    item.kind = UIDrawKind::Text;
    item.rect = screenRect();
    item.color = color;
    // The item only views m_text, so the string must stay unchanged until the item has been drawn.
    item.text = m_text;
    // Scales the height from reference pixels to screen pixels.
    item.fontSize = fontSize * state.scale;
    item.align = alignment;
    item.object = &gameObject();
}

void Text::registerType(TypeRegistry& registry) {
    registry.add<Text>("Text")
        .field("text", &Text::m_text)
        .field("fontSize", &Text::fontSize, Limit::above(0).in("reference px"))
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget);
}

} // namespace sneak
