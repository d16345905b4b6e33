#pragma once
// Instanced drawing: a pass lists its shapes' InstanceData by group (an InstanceList), uploads
// the list once into one of the frame's instance buffers, and draws each group's slice of it
// with one call over one cached mesh. The buffers are kept from frame to frame (one per upload
// of the busiest frame so far), so a warm frame allocates nothing. Needs a current GL context.

#include "engine/render/InstanceData.h"

#include <epoxy/gl.h>

#include <vector>

namespace sneak {

class GpuMeshCache;
struct RenderStats;

/// Instances of one pass by group: group g spans [first[g], first[g] + count[g]).
struct InstanceList {
    std::vector<InstanceData> data;
    std::vector<int> first;
    std::vector<int> count;
    /// Of a view's model groups: how many of the first instances join the depth pass.
    std::vector<int> depthFirst;
};

class InstanceDrawer {
public:
    /// Draw calls count into `stats`.
    InstanceDrawer(const GpuMeshCache& meshes, RenderStats& stats) : m_meshes(meshes), m_stats(stats) {}
    ~InstanceDrawer();
    InstanceDrawer(const InstanceDrawer&) = delete;
    InstanceDrawer& operator=(const InstanceDrawer&) = delete;

    /// The frame's first upload goes into the first buffer again.
    void beginFrame() { m_nextBuffer = 0; }
    /// Uploads the list; returns the instance buffer it went into (0 for an empty list).
    GLuint upload(const InstanceList& list);
    /// Draws the group's instances over mesh `slot` (only its first `instances` when that is 0
    /// or more).
    void drawGroup(const InstanceList& list, int group, int slot, GLuint buffer, int instances = -1);
    /// Uploads a list grouped by mesh slot and draws every group.
    void drawBySlot(const InstanceList& list);

private:
    const GpuMeshCache& m_meshes;
    RenderStats& m_stats;
    std::vector<GLuint> m_buffers;
    size_t m_nextBuffer = 0;
};

} // namespace sneak
