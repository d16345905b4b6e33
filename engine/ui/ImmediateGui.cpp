/*
 * Records the labels, boxes and buttons drawn between beginPass and endPass, then turns them into
 * draw items and keeps them as the layout that presses are tested against. A finished click waits
 * in m_queued until the next beginPass moves it to m_pending, where the matching button() call
 * takes it and returns true. A button is known from pass to pass by its rectangle and text
 * together, so one that moves or changes its text in between loses its click.
 */
#include "engine/ui/ImmediateGui.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace sneak {

// Slots are reused from earlier passes, so their old values are overwritten here. The returned
// reference holds only until the next record(), which may grow m_current.
ImmediateGui::Control& ImmediateGui::record(ControlKind kind, const Rect& rect, std::string_view text) {
    if (m_currentCount == m_current.size()) m_current.emplace_back();
    Control& c = m_current[m_currentCount++];
    c.kind = kind;
    c.rect = rect;
    c.text.assign(text);
    c.color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    c.fontSize = 0.0f;
    c.align = TextAlign::UpperLeft;
    return c;
}

void ImmediateGui::label(const Rect& rect, std::string_view text) { label(rect, text, 0.0f, TextAlign::UpperLeft); }

void ImmediateGui::label(const Rect& rect, std::string_view text, float fontSize, TextAlign align) {
    if (!m_open) {
        // The flag is shared with box() and button(), so after one error further stray calls stay
        // silent.
        if (!m_warnedOutsidePass) logError("ImmediateGui: label() called outside onGui; nothing is drawn");
        m_warnedOutsidePass = true;
        return;
    }
    Control& c = record(ControlKind::Label, rect, text);
    c.fontSize = fontSize;
    c.align = align;
}

void ImmediateGui::box(const Rect& rect, Color color) {
    if (!m_open) {
        if (!m_warnedOutsidePass) logError("ImmediateGui: box() called outside onGui; nothing is drawn");
        m_warnedOutsidePass = true;
        return;
    }
    record(ControlKind::Box, rect, {}).color = color;
}

bool ImmediateGui::button(const Rect& rect, std::string_view text, float fontSize) {
    if (!m_open) {
        if (!m_warnedOutsidePass) logError("ImmediateGui: button() called outside onGui; it never reports a click");
        m_warnedOutsidePass = true;
        return false;
    }
    record(ControlKind::Button, rect, text).fontSize = fontSize;
    auto it = std::find_if(m_pending.begin(), m_pending.end(),
                           [&](const Click& c) { return c.rect == rect && c.text == text; });
    if (it == m_pending.end()) return false;
    // Taking out one entry makes a click count once; of two identical buttons the first one drawn
    // gets it.
    m_pending.erase(it);
    return true;
}

// Searches the controls of the last finished pass. True means only that the click is queued;
// button() can report it in the next pass.
bool ImmediateGui::press(std::string_view text) {
    for (size_t i = 0; i < m_lastCount; ++i) {
        const Control& c = m_last[i];
        if (c.kind == ControlKind::Button && c.text == text) {
            m_queued.push_back({c.rect, c.text});
            return true;
        }
    }
    return false;
}

void ImmediateGui::beginPass() {
    m_open = true;
    m_currentCount = 0;
    // Clicks made since the last pass are reported by this one; older ones were dropped.
    m_pending.clear();
    std::swap(m_pending, m_queued);
}

void ImmediateGui::endPass(std::vector<UIDrawItem>& out) {
    m_open = false;
    // A click whose button was not drawn this pass is lost, as a press on a vanished control.
    m_pending.clear();
    // Swapping keeps the storage of both buffers for reuse. Entries of m_last from m_lastCount on
    // are stale and must not be read.
    std::swap(m_current, m_last);
    m_lastCount = m_currentCount;
    m_currentCount = 0;
    for (size_t i = 0; i < m_lastCount; ++i) {
        const Control& c = m_last[i];
        UIDrawItem& item = out.emplace_back();
        item.rect = c.rect;
        item.text = c.text;
        item.align = TextAlign::MiddleCenter;
        if (c.kind == ControlKind::Label) {
            item.kind = UIDrawKind::GuiLabel;
            item.align = c.align;
            item.fontSize = c.fontSize;
        } else if (c.kind == ControlKind::Box) {
            item.kind = UIDrawKind::Image;
            item.color = c.color;
        } else {
            item.kind = UIDrawKind::GuiButton;
            item.fontSize = c.fontSize;
            item.pressed = isHeld(c.rect, c.text);
        }
    }
}

bool ImmediateGui::isHeld(const Rect& rect, std::string_view text) const {
    return std::any_of(m_holds.begin(), m_holds.end(), [&](const Hold& h) { return h.rect == rect && h.text == text; });
}

bool ImmediateGui::pointerDown(PointerId id, Vec2 position) {
    // Later controls draw on top, so they are tested first.
    for (size_t i = m_lastCount; i-- > 0;) {
        const Control& c = m_last[i];
        if (!c.rect.contains(position)) continue;
        if (c.kind == ControlKind::Button) {
            m_holds.push_back({id, c.rect, c.text});
            return true;
        }
        // A box stops the press without holding it, while a label lets it through to what lies
        // below.
        if (c.kind == ControlKind::Box) return true;
    }
    return false;
}

void ImmediateGui::pointerUp(PointerId id, Vec2 position) {
    auto it = std::find_if(m_holds.begin(), m_holds.end(), [&](const Hold& h) { return h.id == id; });
    if (it == m_holds.end()) return;
    // A release outside the pressed rectangle ends the hold without a click.
    if (it->rect.contains(position)) m_queued.push_back({it->rect, std::move(it->text)});
    m_holds.erase(it);
}

} // namespace sneak
