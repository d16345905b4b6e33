/*
 * Picks the shapes and models a view should draw and lays them out as one instance array, grouped
 * so that each group shares a mesh. build() gathers the point lights in view, draws big boxes into
 * an occlusion buffer, then culls each renderer and puts it into a bucket by mesh, surface pattern
 * and whether a light reaches it. fillList() sorts the buckets and flattens them into m_visible,
 * with a start and count per group. Lights, occluder flags and buckets are members refilled on
 * each build, so the steps depend on that order.
 */
#include "engine/render/ViewBatcher.h"

#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Light.h"
#include "engine/render/Model.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/ViewScale.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sneak {

namespace {

void setColor(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

} // namespace

// Shape groups come first, then the model slots twice: once for models no point light reaches,
// once for reached ones.
int ViewBatcher::groupCount() const { return kShapeGroupCount + 2 * m_meshes.modelSlotCount(); }

// With 5 model slots, slot 2 is the third group after the shapes when unreached and the eighth
// when reached.
int ViewBatcher::modelGroup(bool reached, int modelSlot) const {
    return kShapeGroupCount + (reached ? m_meshes.modelSlotCount() : 0) + modelSlot;
}

// The inverse of the group numbering, dropping pattern and light: mesh kind must be the
// fastest-changing part of a shape group's number. The max avoids a modulo by zero when there are
// no models.
int ViewBatcher::slotOfGroup(int group) const {
    if (group < kShapeGroupCount) return group % kMeshKindCount;
    return kMeshKindCount + (group - kShapeGroupCount) % std::max(1, m_meshes.modelSlotCount());
}

// Keeps lit point lights whose sphere of reach touches the view. Sorting by distance minus range
// puts a light 3 away with range 10 (-7) ahead of one 20 away with range 5 (15).
void ViewBatcher::gatherPointLights(const RenderWorld& world, const Mat4& viewProj, Vec3 eye) {
    Frustum frustum(viewProj);
    m_lights.clear();
    for (const Light* l : world.lights()) {
        if (l->settings.kind != LightKind::Point || l->settings.intensity <= 0.0f) continue;
        Vec3 p = l->transform().position();
        if (!frustum.touchesSphere(p, l->settings.range)) continue;
        // Nearest reach first: a light the camera stands in counts before a far one.
        m_lights.push_back({glm::length(p - eye) - l->settings.range, l});
    }
    if (static_cast<int>(m_lights.size()) > shaders::kMaxViewPointLights) {
        // A partial ordering is enough to find the nearest ones; those kept are in no particular
        // order. Lights cut here also stop counting as reaching a shape in build().
        std::nth_element(m_lights.begin(), m_lights.begin() + shaders::kMaxViewPointLights, m_lights.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_lights.resize(shaders::kMaxViewPointLights);
    }
}

// Only plain, unskinned boxes can serve, because the buffer takes a box and a model's outline may
// not fill one. Flags are indexed like `renderers`.
void ViewBatcher::addOccluders(const std::vector<MeshRenderer*>& renderers, const Mat4& viewProj, float aspect) {
    Frustum frustum(viewProj);
    m_occlusion.begin(viewProj, aspect);
    m_occluders.assign(renderers.size(), 0);
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer& r = *renderers[i];
        if (!r.settings.model.empty() || r.skin || r.settings.mesh != MeshKind::Box) continue;
        const Mat4 box = r.shapeToWorld();
        // The lengths of the first three matrix columns are the box's scale along its own axes,
        // whatever its rotation.
        if (!OcclusionBuffer::occluderSized(
                Vec3(glm::length(Vec3(box[0])), glm::length(Vec3(box[1])), glm::length(Vec3(box[2])))))
            continue;
        Vec3 centre;
        float radius;
        r.worldBounds(centre, radius);
        if (!frustum.touchesSphere(centre, radius)) continue;
        m_occlusion.addBox(box);
        // build() skips the occlusion test for these, as they would be tested against a buffer
        // holding their own box.
        m_occluders[i] = 1;
    }
}

// The cheap sphere and size tests come before the occlusion test. The resulting list refers to the
// world as it is now, so it must be built again once things or the camera move.
void ViewBatcher::build(const RenderWorld& world, const Mat4& viewProj, Vec3 eye, float aspect, const ViewScale& scale,
                        double time) {
    gatherPointLights(world, viewProj, eye);
    Frustum frustum(viewProj);
    const std::vector<MeshRenderer*>& renderers = world.renderers();
    const int groups = groupCount();
    // The bucket array only grows, and clearing keeps each bucket's memory for the next frame.
    if (m_buckets.size() < static_cast<size_t>(groups)) m_buckets.resize(static_cast<size_t>(groups));
    for (int g = 0; g < groups; ++g) m_buckets[static_cast<size_t>(g)].clear();
    // The big boxes in view first (walls, floors, roofs): the shapes they hide are left out.
    addOccluders(renderers, viewProj, aspect);
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer& r = *renderers[i];
        const GpuModel* model = m_meshes.uploaded(r);
        // A model that is named but not uploaded is left out instead of being drawn as its mesh
        // kind. Skinned renderers are left out too.
        if ((!r.settings.model.empty() && !model) || r.skin) continue;
        Vec3 centre;
        float radius;
        r.worldBounds(centre, radius);
        if (!frustum.touchesSphere(centre, radius)) continue;
        const float distance = glm::length(centre - eye);
        // A range of 0 can never exceed a distance, so it means no highlight. Highlighted things
        // skip the minimum size test but can still be culled or occluded.
        const bool highlighted = distance < r.settings.highlightRange;
        const float radiusPixels = scale.radiusInPixels(radius, distance);
        if (!highlighted && radiusPixels < ViewScale::kMinRadiusPixels) continue;
        if (!m_occluders[i]) {
            Vec3 lo, hi;
            r.localBounds(lo, hi);
            if (m_occlusion.hidden(lo, hi, r.transform().localToWorld())) {
                ++m_stats.shapesOccluded;
                continue;
            }
        }
        // Spheres are compared, so this may say yes for a shape just out of reach but does not
        // miss one inside its bounds. One light is enough.
        bool reached = false;
        for (const auto& [key, light] : m_lights)
            if (glm::length(light->transform().position() - centre) < light->settings.range + radius) {
                reached = true;
                break;
            }
        // Distance to the near side of the bounding sphere; negative when the eye is inside it,
        // which sorts it first.
        float key = distance - radius;
        if (model) {
            const GpuModel::Level& level = GpuMeshCache::levelFor(*model, radiusPixels);
            // Level slots are numbered after the mesh kinds, hence the subtraction. The parts take
            // consecutive groups: a level starting at model slot 4 with 2 parts adds this renderer
            // to slots 4 and 5.
            const int base = modelGroup(reached, level.first - kMeshKindCount);
            for (int p = 0; p < level.count; ++p)
                m_buckets[static_cast<size_t>(base + p)].push_back({key, static_cast<int>(i)});
        } else {
            // Clamped because both values index the buckets.
            int mesh = std::clamp(static_cast<int>(r.settings.mesh), 0, kMeshKindCount - 1);
            int pattern = std::clamp(static_cast<int>(r.settings.pattern), 0, kSurfacePatternCount - 1);
            m_buckets[static_cast<size_t>(shapeGroup(reached, pattern, mesh))].push_back({key, static_cast<int>(i)});
        }
    }
    fillList(renderers, eye, scale, time);
}

// Sizes the instance array from the bucket totals, then writes the groups back to back: buckets of
// 3, 0 and 2 start at 0, 3 and 3.
void ViewBatcher::fillList(const std::vector<MeshRenderer*>& renderers, Vec3 eye, const ViewScale& scale, double time) {
    const int groups = groupCount();
    InstanceList& list = m_visible;
    size_t total = 0;
    for (int g = 0; g < groups; ++g) {
        auto& b = m_buckets[static_cast<size_t>(g)];
        total += b.size();
        // Near shapes first, so the depth test spares the shading of what they hide.
        std::sort(b.begin(), b.end(), [](const BucketEntry& x, const BucketEntry& y) { return x.first < y.first; });
    }
    list.data.resize(total);
    list.first.assign(static_cast<size_t>(groups), 0);
    list.count.assign(static_cast<size_t>(groups), 0);
    list.depthFirst.assign(static_cast<size_t>(groups), 0);
    int at = 0;
    for (int g = 0; g < groups; ++g) {
        const std::vector<BucketEntry>& bucket = m_buckets[static_cast<size_t>(g)];
        list.first[static_cast<size_t>(g)] = at;
        list.count[static_cast<size_t>(g)] = static_cast<int>(bucket.size());
        const GpuMesh& mesh = m_meshes.mesh(slotOfGroup(g));
        const Color tint = mesh.baseColor;
        // A detailed model near the eye overlaps itself and its neighbours (a bush's clumps, a
        // sofa's cushions): its depth first pays once each triangle covers enough pixels. The
        // group goes near to far, so those are its first instances.
        const int triangles = mesh.indexCount / 3;
        // (Not a cut-out one: its depth would hide what shows through its holes.)
        bool depthFirst = g >= kShapeGroupCount && triangles >= kDepthFirstMinTriangles && mesh.alphaCutoff == 0.0f;
        for (const BucketEntry& entry : bucket) {
            const MeshRenderer& r = *renderers[static_cast<size_t>(entry.second)];
            // The flag stays off after the first instance that fails, so depthFirst counts an
            // unbroken run from the group's start. The test compares squared pixel radius with the
            // triangle count.
            if (depthFirst) {
                Vec3 centre;
                float radius;
                r.worldBounds(centre, radius);
                const float pixels = scale.radiusInPixels(radius, glm::length(centre - eye));
                depthFirst = pixels * pixels >= kDepthFirstPixelsPerTriangle * static_cast<float>(triangles);
                if (depthFirst) ++list.depthFirst[static_cast<size_t>(g)];
            }
            InstanceData& d = list.data[static_cast<size_t>(at++)];
            Mat4 model = r.shapeToWorld();
            std::memcpy(d.model, glm::value_ptr(model), sizeof(d.model));
            const Color c = r.settings.color;
            // The mesh's base colour multiplies the renderer's own, so a white renderer shows the
            // model's colour unchanged.
            setColor(d.color, Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
            d.surface[0] = r.settings.patternScale;
            d.surface[1] = r.settings.patternContrast;
            d.surface[2] = r.settings.emission;
            // The fourth value is the surface image's layer for a textured surface, else the
            // highlight's strength: hunted things are models, never house surfaces.
            d.surface[3] = r.settings.pattern == SurfacePattern::Texture ? static_cast<float>(r.surfaceLayer)
                                                                         : highlightStrength(r, eye, time);
        }
    }
}

float ViewBatcher::highlightStrength(const MeshRenderer& renderer, Vec3 eye, double time) {
    const float range = renderer.settings.highlightRange;
    // Written as a negation so that a NaN range gives 0 as well.
    if (!(range > 0.0f)) return 0.0f;
    Vec3 centre;
    float radius;
    renderer.worldBounds(centre, radius);
    // Fades in over the last unit of distance: with range 10, 9.6 away gives 0.4, and 9 or nearer
    // gives 1. The pulse then scales it by 0.4 to 1.
    const float fadeIn = std::clamp(range - glm::length(centre - eye), 0.0f, 1.0f);
    // A slow breath (about 1.3 s), never quite out, so the eye catches it without it flashing.
    const float pulse = 0.7f + 0.3f * std::sin(static_cast<float>(time) * 4.8f);
    return fadeIn * pulse;
}

} // namespace sneak
