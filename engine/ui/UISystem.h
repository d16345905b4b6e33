#pragma once
// The UI service: lays out the widget trees, routes pointers to widgets, runs the immediate-mode
// pass and keeps the draw list that the renderer draws.

#include "engine/core/EngineService.h"
#include "engine/core/Ref.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/PointerSource.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIDrawItem.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sneak {

class Engine;
class GameObject;
class Canvas;
class UIElement;

/// Frame by frame:
/// - beginFrame (after the input service): the control under a hovering mouse is found (it is
///   drawn hovered in this frame's pass); presses are hit-tested front to back against a fresh
///   layout (immediate controls first, then the widget trees from the top canvas down, later
///   siblings over earlier ones); the nearest object at or above the hit that handles pointers
///   gets pointerDown, and pointerDrag every frame until the pointer comes up (pointerUp).
///   Each pointer is routed on its own, so two thumbs work two controls at once.
/// - afterLateUpdate: the immediate-mode pass opens (behaviours' onGui draws into gui()).
/// - guiPass: the pass closes and the draw list is rebuilt: every live widget in draw order, then
///   the immediate controls.
/// Widget trees: each root object that holds live UI elements, ordered by its Canvas's
/// sortOrder and then by when it was first shown; inside a tree, depth first in child order.
class UISystem : public EngineService {
public:
    explicit UISystem(Engine& engine);
    ~UISystem() override;

    /// Where pointers come from (the input service). Null: no pointer routing, only presses from code.
    void setPointerSource(PointerSource* source) { m_source = source; }
    ImmediateGui& gui() { return m_gui; }

    /// What the last UI pass drew, back to front. Valid until the next frame.
    const std::vector<UIDrawItem>& drawList() const { return m_drawList; }
    /// Lays every widget tree out now; the UI pass and presses do this themselves.
    void layout();
    /// The topmost object under `point` (screen px, top left) that blocks pointers, by the last
    /// layout; null when none does.
    GameObject* objectAt(Vec2 point) const;
    /// The object whose controls a press at `point` reaches: the blocking object found by
    /// objectAt or its nearest ancestor with a control; null when a press there reaches no control.
    GameObject* pressTargetAt(Vec2 point) const;

    void beginFrame(float unscaledDt) override;
    void afterLateUpdate(float dt) override;
    void guiPass() override;
    /// Forgets the layout: it points at the scene's objects.
    void sceneUnloading(Scene& scene) override;

    /// Used by UIElement::onEnable / onDisable.
    void add(UIElement& element);
    void remove(UIElement& element);

private:
    struct Root {
        GameObject* object;
        int sortOrder;
        uint64_t serial;
    };
    struct Hit {
        Rect rect;
        GameObject* object;
    };
    struct Capture {
        PointerId id;
        Ref<GameObject> target;
        Vec2 pressPosition;
    };

    void collectRoots();
    /// What a layout walk carries down a tree: the scale, the screen's shape and its safe area.
    struct Frame {
        float scale;
        bool upright;
        /// The safe area in reference pixels of the current canvas.
        Rect safeRef;
    };
    void layoutObject(GameObject& object, const Rect& parentRef, const Frame& frame, const GameObject* root,
                      const Rect* cellRef = nullptr);
    bool isOtherRoot(const GameObject& object, const GameObject* root) const;
    static Rect toReference(const Rect& screen, float scale);
    /// The live elements of `object` in component order, kept until one of them comes or goes.
    const std::vector<UIElement*>& elementsOn(const GameObject& object);
    Canvas* canvasOn(const GameObject& object) const;
    void routePointers();
    /// Calls `f(element)` for every live pointer-handling element on the object.
    template <class F> static void forEachHandler(GameObject& object, F&& f);
    static bool hasHandler(const GameObject& object);

    Engine& m_engine;
    PointerSource* m_source = nullptr;
    ImmediateGui m_gui;
    std::vector<UIElement*> m_elements;
    /// The live canvases, to find tree roots without looking at components.
    std::vector<Canvas*> m_canvases;
    /// Each laid-out object's live elements (empty for the plain objects of a tree), so that a
    /// layout need not cast every component of every object. An element that comes or goes drops
    /// its object's entry; a scene unload clears them all.
    std::unordered_map<const GameObject*, std::vector<UIElement*>> m_elementsOf;
    uint64_t m_nextSerial = 1;
    std::vector<Root> m_roots;
    std::vector<Hit> m_hits;
    std::vector<UIDrawItem> m_drawList;
    std::vector<Capture> m_captures;
    /// Screen size during a layout. [Units: px]
    Vec2 m_screen{0.0f};
    /// The safe area during a layout (x, y, width, height). [Units: px]
    Rect m_safe;
    float m_pixelsPerPoint = 1.0f;
    /// The control a hovering mouse would press, by the last layout; null when none.
    const GameObject* m_hovered = nullptr;
};

} // namespace sneak
