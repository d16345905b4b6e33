#pragma once
// One frame on screen, the same in the window and in the page: the 3D view, then the UI on top.

#include "engine/core/Math.h"

#include <functional>

namespace sneak {

class Engine;
class Renderer;
class UiRenderer;
class UISystem;

/// Draws the frame at `screen` pixels. When a menu's opaque full-screen backdrop hides the 3D view,
/// only the clear behind it is drawn. `overlay`, when set, draws into the same UI frame after the
/// game's UI (the desktop's development panel).
void drawFrame(Engine& engine, Renderer& renderer, UiRenderer& ui, const UISystem* uiSystem, Vec2 screen, float dt,
               const std::function<void()>& overlay = {});

} // namespace sneak
