/*
 * Streams per-instance data to the GPU and issues instanced draws. upload copies a list into a
 * buffer from a pool that grows on demand, and drawGroup points a mesh's instance attributes at
 * one group's slice of that buffer before drawing it. drawBySlot joins the two for lists whose
 * group number is the mesh slot.
 */
#include "engine/render/InstanceDrawer.h"

#include "engine/render/GpuMeshCache.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/VertexAttributes.h"

#include <algorithm>
#include <cstddef>

namespace sneak {

InstanceDrawer::~InstanceDrawer() {
    if (!m_buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(m_buffers.size()), m_buffers.data());
}

GLuint InstanceDrawer::upload(const InstanceList& list) {
    if (list.data.empty()) return 0;
    // m_nextBuffer walks the pool, so each upload here takes the next buffer, and a new one is
    // made only when the pool is used up.
    if (m_nextBuffer == m_buffers.size()) {
        GLuint b = 0;
        glGenBuffers(1, &b);
        m_buffers.push_back(b);
    }
    GLuint buffer = m_buffers[m_nextBuffer++];
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLsizeiptr bytes = static_cast<GLsizeiptr>(list.data.size() * sizeof(InstanceData));
    // Orphan the old store so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.data.data());
    return buffer;
}

void InstanceDrawer::drawGroup(const InstanceList& list, int group, int slot, GLuint buffer, int instances) {
    // A negative instances draws the whole group; otherwise it caps the group's count.
    int count = instances >= 0 ? std::min(instances, list.count[static_cast<size_t>(group)])
                               : list.count[static_cast<size_t>(group)];
    if (count == 0) return;
    const GpuMesh& m = m_meshes.mesh(slot);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The slice is chosen by byte offset: an instance is 96 bytes, so a group starting at instance
    // 3 has base 288, and the third vec4 (c = 2) of its matrix sits at 320.
    size_t base = static_cast<size_t>(list.first[static_cast<size_t>(group)]) * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(attribute::kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
    glVertexAttribPointer(attribute::kColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(attribute::kSurface, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, surface)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, m.indexType, nullptr, count);
    ++m_stats.drawCalls;
}

void InstanceDrawer::drawBySlot(const InstanceList& list) {
    GLuint buffer = upload(list);
    for (int slot = 0; slot < m_meshes.meshCount(); ++slot) drawGroup(list, slot, slot, buffer);
}

} // namespace sneak
