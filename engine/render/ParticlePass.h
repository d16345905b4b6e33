#pragma once
// The particle emitters a screen view sees, drawn over it: smoke covering, flames adding light,
// neither writing depth. Each emitter is one instanced call of camera-facing quads whose paths
// the vertex shader works out from the time, so nothing is simulated or uploaded per particle.
// Needs a current GL context.

#include "engine/core/Math.h"
#include "engine/render/GlShader.h"

#include <string>

namespace sneak {

class Camera;
class RenderWorld;
struct RenderStats;

class ParticlePass {
public:
    /// Draw calls count into `stats`.
    explicit ParticlePass(RenderStats& stats) : m_stats(stats) {}
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    bool init(GlslTarget glsl, std::string& error);
    /// Draws the emitters of `world` that `camera` sees through `viewProj`, at `time` seconds.
    void draw(const RenderWorld& world, const Camera& camera, const Mat4& viewProj, double time);

private:
    RenderStats& m_stats;
    GlShader m_shader;
    struct {
        GLint viewProj = -1, origin = -1, right = -1, up = -1, time = -1, motion = -1, size = -1, startColor = -1,
              endColor = -1, count = -1, cover = -1;
    } m_uniforms;
    /// The quads' vertex array: it holds no buffers (the shader makes the corners).
    GLuint m_vao = 0;
};

} // namespace sneak
