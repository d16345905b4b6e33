#pragma once
// Where cameras draw other than straight onto the screen: the square textures of texture cameras
// (the minimap), by texture name, made the first time a camera names one; and the scaled view,
// the colour and depth the screen cameras draw into below full scale, stretched over the screen
// afterwards so the UI drawn over it keeps the screen's own sharpness. Needs a current GL context.

#include "engine/core/Math.h"
#include "engine/render/GlShader.h"

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace sneak {

struct RenderStats;

/// A framebuffer with a colour texture and a depth buffer.
struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    /// A camera drew into it at least once.
    bool drawn = false;
};

class RenderTargets {
public:
    /// The stretch's draw call counts into `stats`.
    explicit RenderTargets(RenderStats& stats) : m_stats(stats) {}
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    /// Builds the program that stretches the scaled view. False with `error`.
    bool init(GlslTarget glsl, std::string& error);

    /// The texture target of `name`, made `side` texels square the first time it is named.
    RenderTarget& textureTarget(const std::string& name, int side);
    /// The colour texture of the texture target `name`, or 0 before a camera first drew into it.
    GLuint texture(const std::string& name) const;

    /// The scaled view's target, sized for `screen` at `renderScale` and at most `maxPixels`
    /// pixels (0: no cap); null when the view is drawn at the screen's full size.
    const RenderTarget* sceneTarget(Vec2 screen, float renderScale, int maxPixels);
    /// Stretches the scaled view's colour over the default framebuffer of `screen` pixels.
    void drawScaledScene(Vec2 screen);

private:
    RenderStats& m_stats;
    std::unordered_map<std::string, RenderTarget> m_textures;
    RenderTarget m_scene;
    GlShader m_sceneCopy;
    /// The stretch's vertex array: it holds no buffers (the shader makes its corners).
    GLuint m_sceneCopyVao = 0;
};

} // namespace sneak
