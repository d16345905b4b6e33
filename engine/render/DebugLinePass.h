#pragma once
// The DebugDraw lines over a screen view (--debug-draw), drawn through walls: they are there to
// be seen. One streamed buffer, refilled each frame it draws. Needs a current GL context.

#include "engine/core/Math.h"
#include "engine/render/GlShader.h"

#include <string>
#include <vector>

namespace sneak {

class DebugDraw;
struct RenderStats;

class DebugLinePass {
public:
    /// Draw calls count into `stats`.
    explicit DebugLinePass(RenderStats& stats) : m_stats(stats) {}
    ~DebugLinePass();
    DebugLinePass(const DebugLinePass&) = delete;
    DebugLinePass& operator=(const DebugLinePass&) = delete;

    bool init(GlslTarget glsl, std::string& error);
    void draw(const DebugDraw& lines, const Mat4& viewProj);

private:
    RenderStats& m_stats;
    GlShader m_shader;
    GLint m_viewProj = -1;
    GLuint m_vao = 0;
    GLuint m_buffer = 0;
    /// Position and colour of each line's ends, reused.
    std::vector<float> m_vertices;
};

} // namespace sneak
