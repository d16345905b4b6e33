/*
 * Draws one frame in a fixed order: the 3D view or just its backdrop, then the UI items, then the
 * optional overlay inside the same UI frame.
 */
#include "engine/platform/FrameDrawer.h"

#include "engine/render/Renderer.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/UISystem.h"

#include <backends/imgui_impl_sdl.h>

#include <vector>

namespace sneak {

void drawFrame(Engine& engine, Renderer& renderer, UiRenderer& ui, const UISystem* uiSystem, Vec2 screen, float dt,
               const std::function<void()>& overlay) {
    static const std::vector<UIDrawItem> noItems;
    const std::vector<UIDrawItem>& items = uiSystem ? uiSystem->drawList() : noItems;
    Color backdrop;
    // One index settles both halves: at 0 the scene is rendered and the items are drawn from the
    // first; above 0 the scene is skipped and drawing starts at that item.
    const size_t firstShown = UiRenderer::firstShownItem(items, screen, backdrop);
    if (firstShown > 0)
        renderer.renderBehindBackdrop(engine, screen, backdrop);
    else
        renderer.render(engine, screen);
    ui.prepare(items);
    ImGui_ImplSDL2_NewFrame();
    ui.begin(screen, dt);
    ui.draw(items, firstShown);
    if (overlay) overlay();
    ui.end();
}

} // namespace sneak
