/*
 * Draws the visible emitters in two rounds, covering ones first and additive ones second, with one
 * instanced call each. init must succeed before draw, which sets the shared GL state when it meets
 * the first emitter inside the frustum and after that only the emitters' own uniforms. Once
 * something was drawn, the state is put to fixed values, not to what it was before: depth writes
 * and culling on, blending off, no vertex array bound.
 */
#include "engine/render/ParticlePass.h"

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/render/Frustum.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/Shaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace sneak {

ParticlePass::~ParticlePass() { glDeleteVertexArrays(1, &m_vao); }

bool ParticlePass::init(GlslTarget glsl, std::string& error) {
    if (!m_shader.build("particles", shaders::kParticleVertex, shaders::kParticleFragment, glsl, error)) return false;
    // Filled by position: the order must match the members of m_uniforms in the header.
    m_uniforms = {m_shader.uniform("uViewProj"), m_shader.uniform("uOrigin"),     m_shader.uniform("uRight"),
                  m_shader.uniform("uUp"),       m_shader.uniform("uTime"),       m_shader.uniform("uMotion"),
                  m_shader.uniform("uSize"),     m_shader.uniform("uStartColor"), m_shader.uniform("uEndColor"),
                  m_shader.uniform("uCount"),    m_shader.uniform("uCover")};
    glGenVertexArrays(1, &m_vao);
    return true;
}

void ParticlePass::draw(const RenderWorld& world, const Camera& camera, const Mat4& viewProj, double time) {
    const std::vector<ParticleEmitter*>& emitters = world.emitters();
    if (emitters.empty()) return;
    Frustum frustum(viewProj);
    const Vec3 right = camera.transform().right(), up = camera.transform().up();
    bool started = false;
    // Smoke first, so the flames add their light over it.
    for (int pass = 0; pass < 2; ++pass) {
        for (const ParticleEmitter* e : emitters) {
            const ParticleEmitterSettings& s = e->settings;
            if (s.additive != (pass == 1)) continue;
            Vec3 centre;
            float radius;
            e->worldBounds(centre, radius);
            if (!frustum.touchesSphere(centre, radius)) continue;
            if (!started) {
                started = true;
                m_shader.use();
                glUniformMatrix4fv(m_uniforms.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform3fv(m_uniforms.right, 1, glm::value_ptr(right));
                glUniform3fv(m_uniforms.up, 1, glm::value_ptr(up));
                // The time wraps every few minutes so its float keeps the precision of a frame.
                glUniform1f(m_uniforms.time, static_cast<float>(std::fmod(time, 600.0)));
                glBindVertexArray(m_vao);
                glEnable(GL_BLEND);
                // The shader's colour is added as it is and the background is scaled by 1 - alpha:
                // alpha 0 only adds light, alpha 1 replaces what is behind. One blend function
                // thus serves both rounds.
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // With depth writes on, a nearer quad could cut out particles drawn later behind
                // it.
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
            }
            glUniform1f(m_uniforms.cover, s.additive ? 0.4f : 1.0f);
            const Vec3 origin = e->transform().position();
            glUniform3fv(m_uniforms.origin, 1, glm::value_ptr(origin));
            glUniform4f(m_uniforms.motion, s.lifetime, s.rise, s.spread, s.sway);
            glUniform2f(m_uniforms.size, s.startSize, s.endSize);
            glUniform4f(m_uniforms.startColor, s.startColor.r, s.startColor.g, s.startColor.b, s.startColor.a);
            glUniform4f(m_uniforms.endColor, s.endColor.r, s.endColor.g, s.endColor.b, s.endColor.a);
            // The registration's limits again, since code can set the public `settings` past them,
            // and GL rejects a negative instance count.
            const int count = std::clamp(s.count, 1, 512);
            glUniform1f(m_uniforms.count, static_cast<float>(count));
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            ++m_stats.drawCalls;
        }
    }
    // No emitter was in view, so no GL state was touched and there is none to put back.
    if (!started) return;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

} // namespace sneak
