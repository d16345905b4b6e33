#include "engine/render/ContactShadows.h"

#include "engine/core/GameObject.h"
#include "engine/render/Frustum.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shaders.h"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>

namespace sneak {

bool ContactShadows::init(GlslTarget glsl, std::string& error) {
    if (!m_shader.build("contact shadows", shaders::kContactVertex, shaders::kContactFragment, glsl, error))
        return false;
    m_viewProj = m_shader.uniform("uViewProj");
    return true;
}

void ContactShadows::build(const RenderWorld& world, const Mat4& viewProj, Vec3 eye) {
    Frustum frustum(viewProj);
    m_list.data.clear();
    for (const MeshRenderer* r : world.renderers()) {
        if (!r->model() || r->skin || !r->settings.castShadows) continue;
        Vec3 lo, hi;
        r->localBounds(lo, hi);
        // Only what stands on its origin: a window or a lamp shade has none on the floor.
        const Mat4& placement = r->transform().localToWorld();
        const float scaleY = glm::length(Vec3(placement[1]));
        if (std::abs(lo.y) * scaleY > 0.05f || (hi.y - lo.y) * scaleY < 0.15f) continue;
        Vec3 centre;
        float radius;
        r->worldBounds(centre, radius);
        if (glm::length(centre - eye) > kReach + radius || !frustum.touchesSphere(centre, radius)) continue;
        // The footprint in the object's frame (turned about the vertical only, as furniture is).
        const Vec3 mid((lo.x + hi.x) * 0.5f, lo.y + 0.01f, (lo.z + hi.z) * 0.5f);
        const Vec3 axisX = Vec3(placement[0]), axisZ = Vec3(placement[2]);
        const float sx = glm::length(axisX), sz = glm::length(axisZ);
        const float halfX = 0.5f * (hi.x - lo.x) * sx, halfZ = 0.5f * (hi.z - lo.z) * sz;
        const float outX = halfX + kMargin, outZ = halfZ + kMargin;
        Mat4 quad(1.0f);
        quad[0] = Vec4(axisX / sx * (2.0f * outX), 0.0f);
        quad[1] = Vec4(0.0f, 1.0f, 0.0f, 0.0f);
        quad[2] = Vec4(axisZ / sz * (2.0f * outZ), 0.0f);
        quad[3] = placement * Vec4(mid, 1.0f);
        InstanceData d{};
        std::memcpy(d.model, glm::value_ptr(quad), sizeof(d.model));
        d.color[3] = kDarkness;
        // The flat core is the piece's outline; the darkening falls off over the margin round it.
        d.surface[0] = halfX / outX;
        d.surface[1] = halfZ / outZ;
        m_list.data.push_back(d);
    }
    const int slots = m_meshes.meshCount();
    m_list.first.assign(static_cast<size_t>(slots), 0);
    m_list.count.assign(static_cast<size_t>(slots), 0);
    m_list.count[static_cast<size_t>(MeshKind::Plane)] = static_cast<int>(m_list.data.size());
}

void ContactShadows::draw(const RenderWorld& world, const Mat4& viewProj, Vec3 eye) {
    build(world, viewProj, eye);
    if (m_list.data.empty()) return;
    GLuint buffer = m_drawer.upload(m_list);
    m_shader.use();
    glUniformMatrix4fv(m_viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_BLEND);
    // The floor keeps (1 - alpha) of its colour; the depth test keeps the footprint off what
    // stands over it, and the offset above the floor it lies on.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    const int plane = static_cast<int>(MeshKind::Plane);
    m_drawer.drawGroup(m_list, plane, plane, buffer);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

} // namespace sneak
