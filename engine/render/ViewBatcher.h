#pragma once
// What one view draws, in the order it draws best: culls the world's shapes to the view, leaves
// out what its big boxes (walls, floors, roofs) hide (OcclusionBuffer) and what would show under
// a pixel (ViewScale), picks each model's level of detail, and groups the rest into one
// InstanceList, a group per draw call, each group near to far. Also picks the point lights that
// reach into the view. Shapes no point light reaches go into groups of their own and draw with
// the cheaper programs. GL-free itself; the mesh cache it reads must be filled.

#include "engine/core/Math.h"
#include "engine/render/InstanceDrawer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionBuffer.h"

#include <utility>
#include <vector>

namespace sneak {

class GpuMeshCache;
class Light;
class RenderWorld;
struct RenderStats;
struct ViewScale;

class ViewBatcher {
public:
    /// Groups of the code-made meshes: reached by a point light or not × pattern × mesh kind.
    /// The model primitives' groups follow: reached or not × model slot.
    static constexpr int kShapeGroupCount = 2 * kSurfacePatternCount * kMeshKindCount;
    /// A model primitive goes into a view's depth pass when it has this many triangles or more
    /// and the square of its bounding sphere's radius on screen reaches this many pixels per
    /// triangle. A few dozen are enough to overlap: the fences' first hedge (44 triangles at its
    /// far level) crossed itself, and drawn in front of a garden its panels shaded many pixels
    /// twice (about 5 % of the level 7 start view's frame).
    static constexpr int kDepthFirstMinTriangles = 32;
    static constexpr float kDepthFirstPixelsPerTriangle = 16.0f;

    /// The shapes big boxes hide count into `stats`.
    ViewBatcher(const GpuMeshCache& meshes, RenderStats& stats) : m_meshes(meshes), m_stats(stats) {}

    /// Lists the view of `viewProj` from `eye`, a picture `aspect` wide over high at `scale`;
    /// `time` (seconds) pulses the highlights.
    void build(const RenderWorld& world, const Mat4& viewProj, Vec3 eye, float aspect, const ViewScale& scale,
               double time);
    const InstanceList& visible() const { return m_visible; }
    /// The point lights of the view, nearest reach first at most shaders::kMaxViewPointLights:
    /// distance key and light.
    const std::vector<std::pair<float, const Light*>>& pointLights() const { return m_lights; }

    int groupCount() const;
    static int shapeGroup(bool reached, int pattern, int mesh) {
        return ((reached ? kSurfacePatternCount : 0) + pattern) * kMeshKindCount + mesh;
    }
    /// The group of model slot `modelSlot` (counted from the first model slot).
    int modelGroup(bool reached, int modelSlot) const;
    /// The mesh slot a group draws.
    int slotOfGroup(int group) const;

    /// How strongly the renderer's shape glows as a hunted thing seen from `eye` at `time`: 0
    /// beyond its highlight range, fading in over the last metre, pulsing.
    static float highlightStrength(const MeshRenderer& renderer, Vec3 eye, double time);

private:
    void gatherPointLights(const RenderWorld& world, const Mat4& viewProj, Vec3 eye);
    /// Draws the big boxes in view into m_occlusion and marks them in m_occluders.
    void addOccluders(const std::vector<MeshRenderer*>& renderers, const Mat4& viewProj, float aspect);
    /// Fills m_visible from the sorted buckets.
    void fillList(const std::vector<MeshRenderer*>& renderers, Vec3 eye, const ViewScale& scale, double time);

    const GpuMeshCache& m_meshes;
    RenderStats& m_stats;
    // Reused every view so listing allocates nothing once warm.
    InstanceList m_visible;
    OcclusionBuffer m_occlusion;
    /// Per renderer index: drawn into m_occlusion this view (so never tested against it).
    std::vector<unsigned char> m_occluders;
    std::vector<std::pair<float, const Light*>> m_lights;
    /// Distance key and renderer index of each listed shape, per group.
    using BucketEntry = std::pair<float, int>;
    std::vector<std::vector<BucketEntry>> m_buckets;
};

} // namespace sneak
