/*
 * Keeps named axes and buttons in vectors, with hash maps from name to index, so an id is a
 * position that stays valid as more are added. Controls register pointers to their feeds and count
 * holds on buttons; readers go through read and button, which combine that state with a subclass's
 * fallback. Button edges are stored as frame numbers, so beginFrame and endFrame must bracket a
 * frame for down and up to be reported in the right one.
 */
#include "engine/input/VirtualInput.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace sneak {

VirtualInput::VirtualInput(std::string managerName, std::initializer_list<std::string_view> axes,
                           std::initializer_list<std::string_view> buttons)
    : m_name(std::move(managerName)) {
    // Distinct names get ids in list order from 0, with axes and buttons numbered separately.
    for (std::string_view a : axes) axisId(a);
    for (std::string_view b : buttons) buttonId(b);
}

VirtualInput::Id VirtualInput::axisId(std::string_view name) {
    // Looking up first makes repeated names share one entry. A new id is the vector's size before
    // the push: with four axes made, the next gets 4.
    Id id = findAxis(name);
    if (id != kNone) return id;
    id = static_cast<Id>(m_axes.size());
    m_axes.push_back({std::string(name), std::nullopt, {}});
    m_axisIds.emplace(std::string(name), id);
    return id;
}

VirtualInput::Id VirtualInput::buttonId(std::string_view name) {
    Id id = findButton(name);
    if (id != kNone) return id;
    id = static_cast<Id>(m_buttons.size());
    m_buttons.push_back({std::string(name)});
    m_buttonIds.emplace(std::string(name), id);
    return id;
}

VirtualInput::Id VirtualInput::findAxis(std::string_view name) const {
    auto it = m_axisIds.find(name);
    return it == m_axisIds.end() ? kNone : it->second;
}

VirtualInput::Id VirtualInput::findButton(std::string_view name) const {
    auto it = m_buttonIds.find(name);
    return it == m_buttonIds.end() ? kNone : it->second;
}

void VirtualInput::reportUnknown(bool axis, std::string_view name) const {
    NameSet& seen = axis ? m_unknownAxes : m_unknownButtons;
    if (seen.find(name) != seen.end()) return;
    seen.emplace(name);
    logError("{}: no {} named '{}'", m_name, axis ? "axis" : "button", name);
}

float VirtualInput::unknownAxis(std::string_view name, bool) const {
    reportUnknown(true, name);
    return 0.0f;
}

bool VirtualInput::unknownButton(std::string_view name, ButtonQuery) const {
    reportUnknown(false, name);
    return false;
}

float VirtualInput::read(Id id, bool raw) const {
    if (id < 0 || static_cast<size_t>(id) >= m_axes.size()) return 0.0f;
    const Axis& a = m_axes[static_cast<size_t>(id)];
    // An injected value wins even when it is 0, since the optional records presence.
    if (a.injected) return *a.injected;
    const AxisFeed* best = nullptr;
    // An engaged feed counts even at 0, so a held, centred stick still hides the fallback. Size
    // decides, not sign: feeds of 0.3 and -0.8 read -0.8, and on a tie the feed registered first
    // stays.
    for (const AxisFeed* f : a.feeds)
        if (f->engaged && (!best || std::fabs(f->value) > std::fabs(best->value))) best = f;
    if (best) return best->value;
    return fallbackAxis(id, raw);
}

float VirtualInput::getAxis(std::string_view name) const {
    Id id = findAxis(name);
    return id == kNone ? unknownAxis(name, false) : read(id, false);
}

float VirtualInput::getAxisRaw(std::string_view name) const {
    Id id = findAxis(name);
    return id == kNone ? unknownAxis(name, true) : read(id, true);
}

bool VirtualInput::button(Id id, ButtonQuery query) const {
    if (id < 0 || static_cast<size_t>(id) >= m_buttons.size()) return false;
    const Button& b = m_buttons[static_cast<size_t>(id)];
    bool own = false;
    // Stamps start at 0 and m_frame at 1, so an untouched button reports neither edge. A press and
    // release within one frame match both Down and Up, though Held is already false.
    switch (query) {
    case ButtonQuery::Held: own = b.holders > 0; break;
    case ButtonQuery::Down: own = b.downFrame == m_frame; break;
    case ButtonQuery::Up: own = b.upFrame == m_frame; break;
    }
    return own || fallbackButton(id, query);
}

bool VirtualInput::getButton(Id id) const { return button(id, ButtonQuery::Held); }
bool VirtualInput::getButtonDown(Id id) const { return button(id, ButtonQuery::Down); }
bool VirtualInput::getButtonUp(Id id) const { return button(id, ButtonQuery::Up); }

bool VirtualInput::getButton(std::string_view name) const {
    Id id = findButton(name);
    return id == kNone ? unknownButton(name, ButtonQuery::Held) : button(id, ButtonQuery::Held);
}

bool VirtualInput::getButtonDown(std::string_view name) const {
    Id id = findButton(name);
    return id == kNone ? unknownButton(name, ButtonQuery::Down) : button(id, ButtonQuery::Down);
}

bool VirtualInput::getButtonUp(std::string_view name) const {
    Id id = findButton(name);
    return id == kNone ? unknownButton(name, ButtonQuery::Up) : button(id, ButtonQuery::Up);
}

void VirtualInput::addFeed(Id axis, const AxisFeed& feed) {
    if (axis < 0 || static_cast<size_t>(axis) >= m_axes.size()) return;
    auto& feeds = m_axes[static_cast<size_t>(axis)].feeds;
    // The address is kept, not the value, so what the control writes later is seen without another
    // call; the feed must outlive its registration.
    if (std::find(feeds.begin(), feeds.end(), &feed) == feeds.end()) feeds.push_back(&feed);
}

void VirtualInput::removeFeed(Id axis, const AxisFeed& feed) {
    if (axis < 0 || static_cast<size_t>(axis) >= m_axes.size()) return;
    auto& feeds = m_axes[static_cast<size_t>(axis)].feeds;
    feeds.erase(std::remove(feeds.begin(), feeds.end(), &feed), feeds.end());
}

void VirtualInput::pressButton(Id id) {
    if (id < 0 || static_cast<size_t>(id) >= m_buttons.size()) return;
    Button& b = m_buttons[static_cast<size_t>(id)];
    // Only the step from no holders to one stamps the frame. For a press between frames while
    // m_frame is 5 the stamp is 6, which the next beginFrame makes current.
    if (b.holders++ == 0) b.downFrame = eventFrame();
}

void VirtualInput::releaseButton(Id id) {
    if (id < 0 || static_cast<size_t>(id) >= m_buttons.size()) return;
    Button& b = m_buttons[static_cast<size_t>(id)];
    // Without this check the count would go negative and the next press would not start from 0.
    if (b.holders == 0) return;
    if (--b.holders == 0) b.upFrame = eventFrame();
}

void VirtualInput::setAxis(std::string_view name, float value) {
    m_axes[static_cast<size_t>(axisId(name))].injected = value;
}

void VirtualInput::clearAxis(std::string_view name) {
    Id id = findAxis(name);
    if (id != kNone) m_axes[static_cast<size_t>(id)].injected.reset();
}

void VirtualInput::beginFrame(float) {
    ++m_frame;
    m_inFrame = true;
}

void VirtualInput::endFrame() { m_inFrame = false; }

} // namespace sneak
