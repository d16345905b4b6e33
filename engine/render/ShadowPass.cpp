/*
 * Splits the rigid casters within the map's reach into a still and a moving list, and draws both
 * into the shadow map with the skinned figures. draw() places the map first, because culling needs
 * the returned matrix and texelsOf() needs the placement. buildCasterLists() then fills m_still,
 * m_movers and m_movingTexels from the per-renderer history in m_stillness, and draw() hands them
 * to ShadowMap and the drawer. The skinned figures come from the shared SkinnedPass, whose list is
 * rebuilt here, so a list built earlier for another pass is gone afterwards.
 */
#include "engine/render/ShadowPass.h"

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Light.h"
#include "engine/render/Model.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/SkinnedPass.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

namespace sneak {

void ShadowPass::create(int size) {
    m_size = size;
    m_map.create(size);
}

void ShadowPass::draw(const RenderWorld& world, const Light& sun, const Camera& view, const DepthProgram& depth) {
    Mat4 lightViewProj = m_map.place(sun.direction(), view.transform().position(), world.look().shadowDistance);
    buildCasterLists(world, lightViewProj);
    // Assigned, not added, so the count starts afresh here. It counts primitives: a model whose
    // coarsest level has three adds three. Skinned ones are added further down.
    m_stats.shadowCasters = static_cast<int>(m_still.data.size() + m_movers.data.size());

    glViewport(0, 0, m_size, m_size);
    // Planes and open shapes cast from both sides; the offset keeps lit faces from shadowing
    // themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes depth back by twice the polygon's slope plus four of the smallest depth steps. It
    // stays on for the still, moving and skinned draws alike, so that cached and live depth carry
    // the same offset.
    glPolygonOffset(2.0f, 4.0f);
    depth.shader.use();
    glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    if (m_map.stillStale(lightViewProj, m_still.data, m_still.count)) {
        m_map.bindStill();
        m_drawer.drawBySlot(m_still);
        m_map.stillDrawn(lightViewProj, m_still.data, m_still.count);
    }
    // The default for a frame without movers; bindMoving() below switches sampling to the live
    // target.
    m_map.sampleStill();
    m_skinned.build(world, lightViewProj, true);
    // Starts from the rigid movers' texels and grows by the figures', since bindMoving() scissors
    // to this rectangle and would cut off whatever lies outside it.
    TexelRect moving = m_movingTexels;
    for (const SkinnedPass::Draw& draw : m_skinned.draws()) {
        Vec3 centre;
        float radius;
        draw.renderer->worldBounds(centre, radius);
        // A posed figure reaches past its bind-pose box, as SkinnedPass::build allows for.
        moving.add(m_map.texelsOf(centre, radius * 1.5f));
    }
    if (!m_movers.data.empty() || !m_skinned.draws().empty()) {
        m_map.bindMoving(moving);
        if (!m_movers.data.empty()) m_drawer.drawBySlot(m_movers);
        if (!m_skinned.draws().empty()) {
            // Binds the skinned program, so the rigid movers, which rely on the depth program
            // bound above, have to be drawn before it.
            m_skinned.drawDepth(lightViewProj);
            m_stats.shadowCasters += static_cast<int>(m_skinned.draws().size());
        }
        m_map.endMoving();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void ShadowPass::buildCasterLists(const RenderWorld& world, const Mat4& viewProj) {
    Frustum frustum(viewProj);
    const std::vector<MeshRenderer*>& renderers = world.renderers();
    const int slots = m_meshes.meshCount();
    // Only grows, and is matched by index and pointer: when another renderer takes an index, its
    // entry starts over. The stored pointer is compared, never followed.
    if (m_stillness.size() < renderers.size()) m_stillness.resize(renderers.size());
    // One bucket per mesh slot and half. With 10 slots, 0 to 9 hold still casters and 10 to 19
    // movers. Clearing keeps each bucket's memory.
    if (m_buckets.size() < static_cast<size_t>(2 * slots)) m_buckets.resize(static_cast<size_t>(2 * slots));
    for (int g = 0; g < 2 * slots; ++g) m_buckets[static_cast<size_t>(g)].clear();
    m_movingTexels = {};
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer& r = *renderers[i];
        if (!r.settings.castShadows || r.skin) continue;
        const GpuModel* model = m_meshes.uploaded(r);
        // A named model that is not uploaded casts nothing, rather than falling through to the
        // built-in mesh below.
        if (!r.settings.model.empty() && !model) continue;
        Vec3 centre;
        float radius;
        r.worldBounds(centre, radius);
        // Casters out of reach leave their history untouched, so frames spent outside do not count
        // towards standing still.
        if (!frustum.touchesSphere(centre, radius)) continue;
        Stillness& s = m_stillness[i];
        Mat4 placement = r.shapeToWorld();
        // A caster seen for the first time counts as still: a scene's first frames then draw
        // the cached shadow once instead of drawing every caster as a mover for kStillFrames.
        if (s.renderer != &r)
            s = {&r, placement, kStillFrames};
        else if (s.model != placement)
            s = {&r, placement, 0};
        else if (s.frames < kStillFrames)
            ++s.frames;
        // The offset of the caster's half in m_buckets. After a move, frames is 0; the 30th
        // unchanged frame raises it to 30 and the caster changes to the still half.
        const int half = s.frames >= kStillFrames ? 0 : slots;
        if (half != 0) m_movingTexels.add(m_map.texelsOf(centre, radius));
        if (model) {
            // Depth from the sun's side: the coarsest level of detail casts much the same shadow.
            const GpuModel::Level& level = model->levels.back();
            for (int p = 0; p < level.count; ++p)
                m_buckets[static_cast<size_t>(half + level.first + p)].push_back(static_cast<int>(i));
        } else {
            int mesh = std::clamp(static_cast<int>(r.settings.mesh), 0, kMeshKindCount - 1);
            m_buckets[static_cast<size_t>(half + mesh)].push_back(static_cast<int>(i));
        }
    }
    // Flattens each half into one array with a range per slot: bucket sizes 2, 0, 3 give first 0,
    // 2, 2 and count 2, 0, 3. Indices stay in renderer order, so unchanged still casters yield an
    // equal list, which stillStale() depends on.
    for (int half = 0; half < 2; ++half) {
        InstanceList& list = half == 0 ? m_still : m_movers;
        size_t total = 0;
        for (int k = 0; k < slots; ++k) total += m_buckets[static_cast<size_t>(half * slots + k)].size();
        list.data.resize(total);
        list.first.assign(static_cast<size_t>(slots), 0);
        list.count.assign(static_cast<size_t>(slots), 0);
        int at = 0;
        for (int k = 0; k < slots; ++k) {
            const std::vector<int>& bucket = m_buckets[static_cast<size_t>(half * slots + k)];
            list.first[static_cast<size_t>(k)] = at;
            list.count[static_cast<size_t>(k)] = static_cast<int>(bucket.size());
            for (int index : bucket) {
                InstanceData& d = list.data[static_cast<size_t>(at++)];
                // Only the placement counts for depth; the rest is zeroed so lists compare whole.
                d = {};
                // The loop above left this frame's placement here, whether it was stored anew or
                // found equal.
                const Mat4& placement = m_stillness[static_cast<size_t>(index)].model;
                std::memcpy(d.model, glm::value_ptr(placement), sizeof(d.model));
            }
        }
    }
}

} // namespace sneak
