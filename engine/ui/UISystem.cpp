/*
 * Turns live UI elements into screen rectangles, a back-to-front draw list and a matching list of
 * pointer-blocking areas, then sends presses to the controls found there. Elements enter and leave
 * through add and remove, which also drop stale entries of the per-object cache. A layout collects
 * and sorts the tree roots, then walks down from each, filling m_drawList and m_hits in the same
 * order, so hit tests read m_hits from its end. beginFrame routes pointers and then finds the
 * hovered control; the layout in guiPass reads it to mark that control. Captures tie a pointer to
 * the object it pressed.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIElement.h"

#include <algorithm>

namespace sneak {

namespace {
/// The layout that widgets with no canvas above them are written for.
constexpr Vec2 kDefaultReference{1280.0f, 720.0f};
constexpr float kDefaultMatch = 0.5f;
} // namespace

UISystem::UISystem(Engine& engine) : m_engine(engine) {}

UISystem::~UISystem() {
    // Elements outliving the service must not call back into it from their onDisable.
    for (UIElement* e : m_elements) e->m_ui = nullptr;
}

// An element that is already registered is left alone. Its slot is its index in m_elements, which
// lets remove find it without a search.
void UISystem::add(UIElement& element) {
    if (element.m_ui) return;
    element.m_ui = this;
    element.m_slot = m_elements.size();
    // Serial 0 means never registered, as m_nextSerial starts at 1. The number survives remove, so
    // a widget that is hidden and shown again keeps its place in the tree order.
    if (element.m_serial == 0) element.m_serial = m_nextSerial++;
    m_elements.push_back(&element);
    if (Canvas* canvas = element.asCanvas()) m_canvases.push_back(canvas);
    m_elementsOf.erase(&element.gameObject());
}

// Fills the gap with the last element instead of shifting the rest: taking slot 1 out of four
// moves the element of slot 3 to slot 1 and updates its m_slot. m_elements is therefore not in
// registration order.
void UISystem::remove(UIElement& element) {
    if (element.m_ui != this) return;
    size_t slot = element.m_slot;
    m_elements[slot] = m_elements.back();
    m_elements[slot]->m_slot = slot;
    m_elements.pop_back();
    if (Canvas* canvas = element.asCanvas()) std::erase(m_canvases, canvas);
    element.m_ui = nullptr;
    m_elementsOf.erase(&element.gameObject());
}

// The returned reference stays good while other objects get entries, but add or remove of an
// element on this object erases the list it refers to.
const std::vector<UIElement*>& UISystem::elementsOn(const GameObject& object) {
    // An empty list is stored too, so an object without elements has its components cast once and
    // not in every layout.
    auto [it, made] = m_elementsOf.try_emplace(&object);
    if (made)
        for (const auto& c : object.components())
            if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->m_ui == this) it->second.push_back(e);
    return it->second;
}

Canvas* UISystem::canvasOn(const GameObject& object) const {
    for (Canvas* c : m_canvases)
        if (&c->gameObject() == &object) return c;
    return nullptr;
}

void UISystem::collectRoots() {
    m_roots.clear();
    const GameObject* previous = nullptr;
    for (UIElement* e : m_elements) {
        // Elements of one object register one after another: its root is already known.
        if (&e->gameObject() == previous) continue;
        previous = &e->gameObject();
        // A tree starts at the topmost canvas above the element, or, with none, at its scene root.
        GameObject* top = &e->gameObject();
        // Overwritten at each canvas on the way up, so the last one found wins: for a text under
        // canvas B under canvas A it is first B, then A.
        GameObject* canvasRoot = nullptr;
        for (GameObject* o = top; o; o = o->parent()) {
            if (!m_canvases.empty() && canvasOn(*o)) canvasRoot = o;
            top = o;
        }
        GameObject* root = canvasRoot ? canvasRoot : top;
        auto it = std::find_if(m_roots.begin(), m_roots.end(), [root](const Root& r) { return r.object == root; });
        if (it != m_roots.end()) {
            // The tree takes the smallest serial of its elements, because the swap in remove can
            // put a later element ahead of an earlier one in m_elements.
            it->serial = std::min(it->serial, e->m_serial);
            continue;
        }
        Canvas* canvas = canvasOn(*root);
        m_roots.push_back({root, canvas ? canvas->sortOrder : 0, e->m_serial});
    }
    // Ascending order puts a tree with a higher sortOrder later in the walk, so it is drawn over
    // the others and hit before them.
    std::sort(m_roots.begin(), m_roots.end(), [](const Root& a, const Root& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.serial < b.serial;
    });
}

// This happens when a widget on a plain scene root has a canvas below it: both objects are roots,
// and the walk from the scene root must stop at the canvas or its tree would be laid out twice.
bool UISystem::isOtherRoot(const GameObject& object, const GameObject* root) const {
    if (&object == root) return false;
    return std::any_of(m_roots.begin(), m_roots.end(), [&](const Root& r) { return r.object == &object; });
}

void UISystem::layout() {
    m_hits.clear();
    m_drawList.clear();
    // The roots and the screen fields below must be set before the walk: layoutObject reads
    // m_roots through isOtherRoot, and m_screen, m_safe and m_pixelsPerPoint at each canvas.
    collectRoots();
    const AppServices& app = m_engine.app();
    m_screen = app.screenSize();
    m_pixelsPerPoint = app.pixelsPerPoint();
    Vec4 safe = app.safeArea();
    m_safe = {safe.x, safe.y, safe.z, safe.w};
    float scale = Canvas::physicalScaleFor(m_screen, m_pixelsPerPoint, kDefaultReference, kDefaultMatch,
                                           Canvas::kMinPointsPerUnit, Canvas::kMaxPointsPerUnit);
    Frame frame{scale, m_screen.y > m_screen.x, toReference(m_safe, scale)};
    // The whole screen in reference pixels: 1920 by 1080 at scale 1.5 gives 1280 by 720.
    // layoutObject multiplies by the scale again to get screen pixels.
    Rect screenRef{0.0f, 0.0f, m_screen.x / scale, m_screen.y / scale};
    for (const Root& root : m_roots) layoutObject(*root.object, screenRef, frame, root.object);
}

Rect UISystem::toReference(const Rect& screen, float scale) {
    return {screen.x / scale, screen.y / scale, screen.width / scale, screen.height / scale};
}

namespace {
// Rectangles that do not meet give a size of zero, not a negative one: x from 0 to 100 against 150
// to 200 gives x0 150 and x1 100, hence width 0.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
} // namespace

// Finds the object's rectangle in reference pixels, records its draw items and hit area, then
// recurses into its children. A canvas takes precedence over a grid cell, and a cell over the
// object's own RectLayout; with none of them the parent's rectangle is passed on unchanged.
void UISystem::layoutObject(GameObject& object, const Rect& parentRef, const Frame& parentFrame, const GameObject* root,
                            const Rect* cellRef) {
    if (!object.activeInHierarchy()) return;
    // A canvas nested under a widget tree is a tree of its own, drawn in its own turn.
    if (isOtherRoot(object, root)) return;

    const std::vector<UIElement*>& elements = elementsOn(object);
    Canvas* canvas = nullptr;
    RectLayout* rectLayout = nullptr;
    GridLayout* grid = nullptr;
    UIDrawState state;
    Frame frame = parentFrame;
    for (UIElement* e : elements) {
        if (Canvas* cv = e->asCanvas()) canvas = cv;
        if (RectLayout* rl = e->asRectLayout()) rectLayout = rl;
        if (GridLayout* g = e->asGridLayout()) grid = g;
        if (Selectable* sel = e->asSelectable()) {
            state.pressed = state.pressed || sel->isPressed();
            state.disabled = state.disabled || !sel->isInteractable();
            state.selected = state.selected || sel->isSelected();
            // m_hovered is only compared by address here, never followed.
            state.hovered = state.hovered || (&object == m_hovered && sel->isInteractable());
        }
    }

    Rect ref = parentRef;
    if (canvas) {
        // A canvas starts afresh from the full screen and ignores parentRef. Its scale may differ
        // from the parent's, so the safe area has to be converted again.
        frame.scale = canvas->scaleOn(m_screen, m_pixelsPerPoint);
        frame.safeRef = toReference(m_safe, frame.scale);
        ref = {0.0f, 0.0f, m_screen.x / frame.scale, m_screen.y / frame.scale};
    } else if (cellRef) {
        // In a grid the cell decides alone: neither place nor hiddenOn of a RectLayout on the
        // child is asked.
        ref = *cellRef;
    } else if (rectLayout) {
        // Returning here leaves out the whole subtree, from drawing as well as from hit testing.
        if (rectLayout->hiddenOn(frame.upright)) return;
        ref = rectLayout->place(rectLayout->safeArea ? intersect(parentRef, frame.safeRef) : parentRef, frame.upright);
    }
    const float scale = frame.scale;
    state.scale = scale;

    if (!elements.empty()) {
        Rect screen{ref.x * scale, ref.y * scale, ref.width * scale, ref.height * scale};
        bool blocks = false;
        for (UIElement* e : elements) {
            e->m_screenRect = screen;
            e->m_scale = scale;
            e->appendDrawItems(m_drawList, state);
            blocks = blocks || e->isRaycastTarget();
        }
        // One entry per object, however many of its elements block. It is added before the
        // children are visited, so they end up in front of their parent.
        if (blocks) m_hits.push_back({screen, &object});
    }

    if (grid) {
        const auto& children = object.transform().children();
        // Inactive children take no cell: with A and C active and B between them hidden, count is
        // 2, A gets index 0 and C index 1.
        int count = 0;
        for (Transform* child : children) count += child->gameObject().activeInHierarchy() ? 1 : 0;
        int index = 0;
        for (Transform* child : children) {
            if (!child->gameObject().activeInHierarchy()) continue;
            Rect cell = grid->cell(ref, index++, count, frame.upright);
            layoutObject(child->gameObject(), ref, frame, root, &cell);
        }
        return;
    }
    for (Transform* child : object.transform().children()) layoutObject(child->gameObject(), ref, frame, root);
}

GameObject* UISystem::objectAt(Vec2 point) const {
    for (size_t i = m_hits.size(); i-- > 0;)
        if (m_hits[i].rect.contains(point)) return m_hits[i].object;
    return nullptr;
}

bool UISystem::hasHandler(const GameObject& object) {
    for (const auto& c : object.components()) {
        auto* e = dynamic_cast<UIElement*>(c.get());
        if (e && e->m_ui && e->handlesPointer()) return true;
    }
    return false;
}

// Climbs from the blocking object only, so a panel without a control on it or above it gives null
// and does not let the press through to a control behind it.
GameObject* UISystem::pressTargetAt(Vec2 point) const {
    GameObject* o = objectAt(point);
    while (o && !hasHandler(*o)) o = o->parent();
    return o;
}

template <class F> void UISystem::forEachHandler(GameObject& object, F&& f) {
    // By index: a handler may add components to this object.
    const auto& components = object.components();
    // The size is read again on each turn, so a component appended by a handler is visited in the
    // same call.
    for (size_t i = 0; i < components.size(); ++i) {
        auto* e = dynamic_cast<UIElement*>(components[i].get());
        if (e && e->m_ui && e->handlesPointer()) f(*e);
    }
}

void UISystem::beginFrame(float) {
    if (!m_source) return;
    routePointers();
    Vec2 at;
    // Comes after routePointers, so that a press or release in this frame, which lays the screen
    // out anew, also updates what the hover test sees.
    m_hovered = m_source->hoverPosition(at) ? pressTargetAt(at) : nullptr;
}

void UISystem::routePointers() {
    std::span<const PointerState> pointers = m_source->pointers();
    bool anyChange =
        std::any_of(pointers.begin(), pointers.end(), [](const PointerState& p) { return p.pressed || p.released; });
    // Presses and releases are tested against the screen as it is now: objects shown or hidden
    // since the last UI pass count.
    if (anyChange) layout();

    auto findCapture = [this](PointerId id) {
        return std::find_if(m_captures.begin(), m_captures.end(), [id](const Capture& c) { return c.id == id; });
    };

    for (const PointerState& p : pointers) {
        if (p.pressed) {
            if (m_gui.pointerDown(p.id, p.position)) {
                m_source->claimPointer(p.id);
            } else if (GameObject* hit = objectAt(p.position)) {
                // Claimed even when no control is found below, so a press on a plain blocking
                // panel still counts as taken by the UI.
                m_source->claimPointer(p.id);
                GameObject* target = hit;
                while (target && !hasHandler(*target)) target = target->parent();
                if (target) {
                    auto old = findCapture(p.id);
                    // Keeps at most one capture per pointer id, which findCapture relies on as it
                    // returns the first match.
                    if (old != m_captures.end()) m_captures.erase(old);
                    m_captures.push_back({p.id, Ref<GameObject>(target), p.position});
                    PointerEvent event{p.id, p.position, p.delta, p.position};
                    forEachHandler(*target, [&](UIElement& e) { e.pointerDown(event); });
                }
            }
        } else if (p.held) {
            auto it = findCapture(p.id);
            if (it != m_captures.end()) {
                GameObject* target = it->target.get();
                if (!target || !target->activeInHierarchy()) {
                    // Its widgets let go in their onDisable.
                    m_captures.erase(it);
                } else {
                    PointerEvent event{p.id, p.position, p.delta, it->pressPosition};
                    forEachHandler(*target, [&](UIElement& e) { e.pointerDrag(event); });
                }
            }
        }
        // Not an else branch: a pointer pressed and released within one frame gets pointerDown and
        // then pointerUp in this same turn.
        if (p.released) {
            m_gui.pointerUp(p.id, p.position);
            auto it = findCapture(p.id);
            if (it != m_captures.end()) {
                // Copied because the erase invalidates the iterator, and the target and press
                // position are still needed after it.
                Capture capture = *it;
                m_captures.erase(it);
                GameObject* target = capture.target.get();
                if (target && target->activeInHierarchy()) {
                    // Compares the control reached, not the object hit, so a release over a
                    // blocking child without a handler of its own still counts as over its parent
                    // control.
                    bool over = pressTargetAt(p.position) == target;
                    PointerEvent event{p.id, p.position, p.delta, capture.pressPosition};
                    forEachHandler(*target, [&](UIElement& e) { e.pointerUp(event, over); });
                }
            }
        }
    }

    // A pointer that vanished without coming up (the window lost focus) lets go of its control.
    for (size_t i = m_captures.size(); i-- > 0;) {
        // Walking from the end keeps the indexes still to be visited right after an erase.
        PointerId id = m_captures[i].id;
        bool present =
            std::any_of(pointers.begin(), pointers.end(), [id](const PointerState& p) { return p.id == id; });
        if (present) continue;
        Capture capture = m_captures[i];
        m_captures.erase(m_captures.begin() + static_cast<std::ptrdiff_t>(i));
        GameObject* target = capture.target.get();
        if (!target || !target->activeInHierarchy()) continue;
        // There is no current state for this pointer, so the press position stands in with zero
        // motion, and false keeps the release from counting as a click.
        PointerEvent event{capture.id, capture.pressPosition, Vec2{0.0f}, capture.pressPosition};
        forEachHandler(*target, [&](UIElement& e) { e.pointerUp(event, false); });
    }
}

// Captures are kept, since they hold a Ref that is tested before use, while the lists cleared here
// hold or may lead to plain pointers.
void UISystem::sceneUnloading(Scene&) {
    m_hovered = nullptr;
    m_hits.clear();
    m_drawList.clear();
    // Entries of objects without elements are not dropped one by one: the unload drops them.
    m_elementsOf.clear();
}

void UISystem::afterLateUpdate(float) { m_gui.beginPass(); }

void UISystem::guiPass() {
    // Must come before endPass, as layout empties m_drawList and would wipe out the immediate
    // controls added to it.
    layout();
    m_gui.endPass(m_drawList);
}

} // namespace sneak
