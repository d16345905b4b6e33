#pragma once
// What the Renderer is told (RendererSettings) and what it tells back about the last frame
// (RenderStats). A header of their own: every pass counts into the same RenderStats.

#include "engine/render/GlShader.h"

#include <cstdint>
#include <string>

namespace sneak {

struct RendererSettings {
    /// Side of the sun's shadow map. In texels, 256 to 8192.
    int shadowMapSize = 1024;
    /// Side of the square textures that texture cameras draw into at a textureScale of 1.
    /// In px, 16 to 4096.
    int renderTextureSize = 512;
    /// Share of the screen's width and height the screen cameras draw at; the screen's picture
    /// is then scaled up to the screen, and the UI drawn over it stays sharp. 0 picks by the GL
    /// driver: 0.7 on a software renderer, where shading every pixel is most of a frame, else 1.
    /// A share of the screen's side: 0, or 0.25 to 1.
    float renderScale = 0.0f;
    /// Share of renderTextureSize the texture cameras' textures have. 0 picks by the GL driver:
    /// 0.5 on a software renderer, else 1 (the minimap shows 200 px of a 720-line screen: 256
    /// texels still cover them, and it is drawn in a quarter of the pixels).
    /// A share of the texture's side: 0, or 0.25 to 1.
    float textureScale = 0.0f;
    /// Most pixels the screen cameras' view may have; a larger screen draws it at a lower render
    /// scale (the UI stays at the screen's size). 0: no cap. In pixels, at least 0.
    int maxScenePixels = 0;
    /// Texture cameras (the minimap) draw every this many frames; in between their textures keep
    /// the last picture. 0 picks by the GL driver: 2 on a software renderer, where every pixel
    /// shaded counts, else 1 (every frame). In frames, 0 to 4.
    int textureCameraInterval = 0;
    /// Draw the DebugDraw lines over the screen cameras' views (--debug-draw).
    bool debugLines = false;
    /// Dialect of the shaders: desktop GL 3.3 core or GLES 3.0.
    GlslTarget glsl = GlslTarget::Desktop330;
    /// Folder of the images the "texture" surface pattern names (the data folder's textures/).
    /// Empty: those surfaces are drawn plain.
    std::string textureDirectory;
};

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int shapesDrawn = 0;
    int shadowCasters = 0;
    int cameras = 0;
    /// Shapes of the colour passes left out because big boxes hide them (OcclusionBuffer).
    int shapesOccluded = 0;
    /// Triangles of the screen and texture cameras' colour passes (not the depth passes).
    int64_t triangles = 0;
};

} // namespace sneak
