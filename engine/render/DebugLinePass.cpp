/*
 * Turns coloured line segments into a single GL_LINES draw. init builds the program and a vertex
 * array that reads from one buffer; draw then flattens the segments into floats, sends them to
 * that buffer and draws them with the depth test off. init has to succeed before draw, which uses
 * the program, uniform location and vertex array made there.
 */
#include "engine/render/DebugLinePass.h"

#include "engine/core/DebugDraw.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/Shaders.h"

#include <glm/gtc/type_ptr.hpp>

namespace sneak {

DebugLinePass::~DebugLinePass() {
    // GL ignores the name 0, so a pass whose init failed or never ran can be destroyed too.
    glDeleteVertexArrays(1, &m_vao);
    glDeleteBuffers(1, &m_buffer);
}

bool DebugLinePass::init(GlslTarget glsl, std::string& error) {
    if (!m_shader.build("lines", shaders::kLineVertex, shaders::kLineFragment, glsl, error)) return false;
    m_viewProj = m_shader.uniform("uViewProj");
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_buffer);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glEnableVertexAttribArray(0);
    // Seven floats a vertex: position at byte 0, colour at byte 12, the next vertex at byte 28.
    // draw must append them in this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void DebugLinePass::draw(const DebugDraw& debugDraw, const Mat4& viewProj) {
    const std::vector<DebugLine>& lines = debugDraw.lines();
    if (lines.empty()) return;
    m_vertices.clear();
    for (const DebugLine& l : lines) {
        for (Vec3 p : {l.from, l.to}) {
            m_vertices.insert(m_vertices.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
        }
    }
    m_shader.use();
    glUniformMatrix4fv(m_viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(float)), m_vertices.data(),
                 GL_STREAM_DRAW);
    // Lines show through walls: they are there to be seen.
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    // The test is switched on rather than put back to what it was, so later passes find it
    // enabled.
    glEnable(GL_DEPTH_TEST);
    ++m_stats.drawCalls;
}

} // namespace sneak
