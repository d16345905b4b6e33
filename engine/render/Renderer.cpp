#include "engine/render/Renderer.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Shaders.h"
#include "engine/render/VertexAttributes.h"
#include "engine/render/ViewScale.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sneak {

namespace {

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

// The GL view matrix of a camera: our cameras look along +z with +x to the right; GL looks along
// −z, so the view mirrors z (and triangles wind the other way on screen).
Mat4 glViewMatrix(const Camera& camera) {
    const Transform& t = camera.transform();
    Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

} // namespace

Renderer::Renderer(RendererSettings settings)
    : m_settings(std::move(settings)), m_meshes(m_settings.textureDirectory), m_drawer(m_meshes, m_stats),
      m_skinned(m_meshes, m_drawer, m_stats), m_shadow(m_meshes, m_drawer, m_skinned, m_stats),
      m_batcher(m_meshes, m_stats), m_targets(m_stats), m_contacts(m_meshes, m_drawer), m_particles(m_stats),
      m_lines(m_stats) {}

bool Renderer::init(std::string& error) {
    m_settings.shadowMapSize = std::clamp(m_settings.shadowMapSize, 256, 8192);
    m_settings.renderTextureSize = std::clamp(m_settings.renderTextureSize, 16, 4096);
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string driver = name ? name : "";
    const bool software = driver.find("llvmpipe") != std::string::npos ||
                          driver.find("softpipe") != std::string::npos || driver.find("swrast") != std::string::npos;
    if (!(m_settings.renderScale > 0.0f)) m_settings.renderScale = software ? 0.65f : 1.0f;
    m_settings.renderScale = std::clamp(m_settings.renderScale, 0.25f, 1.0f);
    if (!(m_settings.textureScale > 0.0f)) m_settings.textureScale = software ? 0.5f : 1.0f;
    m_settings.textureScale = std::clamp(m_settings.textureScale, 0.25f, 1.0f);
    if (m_settings.textureCameraInterval <= 0) m_settings.textureCameraInterval = software ? 2 : 1;
    m_settings.textureCameraInterval = std::clamp(m_settings.textureCameraInterval, 1, 4);
    const GlslTarget glsl = m_settings.glsl;
    for (unsigned variant = 0; variant < LitProgram::kVariantCount; ++variant) {
        for (int p = 0; p < kSurfacePatternCount; ++p)
            if (!m_lit[static_cast<size_t>(p)][variant].build(p, variant, 0, false, glsl, error)) return false;
        if (!m_litTextured[variant].build(0, variant, 1, false, glsl, error)) return false;
        if (!m_litCutOut[variant].build(0, variant, 2, false, glsl, error)) return false;
    }
    if (!m_depth.build("depth", shaders::kDepthVertex, shaders::kDepthFragment, glsl, error)) return false;
    m_depthViewProj = m_depth.uniform("uViewProj");
    if (!m_targets.init(glsl, error) || !m_contacts.init(glsl, error) || !m_particles.init(glsl, error) ||
        !m_skinned.init(glsl, error))
        return false;

    m_meshes.createShapeMeshes();
    // The code-made meshes have no vertex colours: their arrays leave the attribute off, and
    // the shader reads this constant white.
    glVertexAttrib4f(attribute::kVertexColor, 1.0f, 1.0f, 1.0f, 1.0f);
    m_shadow.create(m_settings.shadowMapSize);
    if (!m_lines.init(glsl, error)) return false;

    GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "GL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

const Light* Renderer::findSun() const {
    for (const Light* l : m_world->lights())
        if (l->settings.kind == LightKind::Directional) return l;
    return nullptr;
}

void Renderer::render(Engine& engine, Vec2 screen) { renderCameras(engine, screen, true); }

void Renderer::renderBehindBackdrop(Engine& engine, Vec2 screen, Color backdrop) {
    renderCameras(engine, screen, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    glClearColor(backdrop.r, backdrop.g, backdrop.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::renderCameras(Engine& engine, Vec2 screen, bool screenCameras) {
    if (!m_world) m_world = engine.service<RenderWorld>();
    if (m_world) m_meshes.uploadNewModels(*m_world);
    m_stats = {};
    m_drawer.beginFrame();
    m_time = engine.time().unscaledTime;
    const bool textureCamerasDue = m_frame++ % static_cast<uint64_t>(m_settings.textureCameraInterval) == 0;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);

    m_cameraOrder.assign(engine.cameras().begin(), engine.cameras().end());
    // Texture cameras first, so the screen (and the UI after it) can show what they drew.
    std::stable_sort(m_cameraOrder.begin(), m_cameraOrder.end(), [](const Camera* a, const Camera* b) {
        bool ta = !a->settings.targetTexture.empty(), tb = !b->settings.targetTexture.empty();
        if (ta != tb) return ta;
        return a->settings.depth < b->settings.depth;
    });

    const Light* sun = m_world ? findSun() : nullptr;
    Camera* view = engine.mainCamera();
    if (!view)
        for (Camera* c : m_cameraOrder)
            if (c->settings.targetTexture.empty()) view = c;
    bool shadows = screenCameras && m_world && sun && sun->settings.castShadows && view;
    if (shadows) m_shadow.draw(*m_world, *sun, *view, DepthProgram{m_depth, m_depthViewProj});

    const RenderTarget* scene = screenCameras && m_world
                                    ? m_targets.sceneTarget(screen, m_settings.renderScale, m_settings.maxScenePixels)
                                    : nullptr;
    const Vec2 scenePixels = scene ? Vec2(static_cast<float>(scene->width), static_cast<float>(scene->height)) : screen;
    const int textureSide = std::max(
        16, static_cast<int>(std::lround(static_cast<float>(m_settings.renderTextureSize) * m_settings.textureScale)));
    bool screenCleared = false;
    for (Camera* camera : m_cameraOrder) {
        if (!m_world) break;
        bool toTexture = !camera->settings.targetTexture.empty();
        if (!toTexture && !screenCameras) continue;
        Vec2 pixels = scenePixels;
        if (toTexture) {
            RenderTarget& t = m_targets.textureTarget(camera->settings.targetTexture, textureSide);
            // A texture camera's first picture is drawn at once, then one frame in the interval.
            if (t.drawn && !textureCamerasDue) continue;
            t.drawn = true;
            glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
            pixels = Vec2(static_cast<float>(t.width));
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, scene ? scene->framebuffer : 0);
        }
        // Later screen cameras draw over the first one (clearing only depth).
        drawCamera(*camera, pixels, toTexture || !screenCleared, shadows, sun, engine);
        if (!toTexture) screenCleared = true;
        ++m_stats.cameras;
    }
    // Scale the view up to the screen; the UI then draws over it at the screen's own size.
    if (scene && screenCleared) m_targets.drawScaledScene(screen);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!screenCleared && screenCameras) {
        glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindVertexArray(0);
}

void Renderer::drawCamera(Camera& camera, Vec2 pixels, bool clearColor, bool sunShadows, const Light* sun,
                          Engine& engine) {
    glViewport(0, 0, static_cast<GLsizei>(pixels.x), static_cast<GLsizei>(pixels.y));
    Color bg = camera.settings.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear((clearColor ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

    Mat4 viewProj = camera.projectionMatrix() * glViewMatrix(camera);
    Vec3 eye = camera.transform().position();
    m_batcher.build(*m_world, viewProj, eye, pixels.x / std::max(1.0f, pixels.y),
                    ViewScale::of(camera.projectionMatrix(), pixels.y), m_time);
    const InstanceList& visible = m_batcher.visible();
    m_stats.shapesDrawn += static_cast<int>(visible.data.size());
    GLuint buffer = m_drawer.upload(visible);
    setViewUniforms(viewProj, eye, sun);
    glActiveTexture(GL_TEXTURE0 + shaders::kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, sunShadows ? m_shadow.map().sampled() : m_shadow.map().anyTexture());

    // The view mirrors z, so outward faces wind clockwise on screen.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // Depth first, colour second: each pixel is then shaded once, for the surface that shows.
    // Shading is where a software renderer spends its time; drawing twice costs far less. Models
    // mostly stay out of the depth pass: furniture hides little of the rooms, and its many small
    // triangles would cost more to draw twice than the few pixels of overdraw they spare; only
    // the detailed ones large on screen join it (InstanceList::depthFirst).
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    m_depth.use();
    glUniformMatrix4fv(m_depthViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    for (int g = 0; g < ViewBatcher::kShapeGroupCount; ++g)
        m_drawer.drawGroup(visible, g, m_batcher.slotOfGroup(g), buffer);
    for (int g = ViewBatcher::kShapeGroupCount; g < m_batcher.groupCount(); ++g)
        if (visible.depthFirst[static_cast<size_t>(g)] > 0)
            m_drawer.drawGroup(visible, g, m_batcher.slotOfGroup(g), buffer,
                               visible.depthFirst[static_cast<size_t>(g)]);
    m_skinned.build(*m_world, viewProj, false);
    m_skinned.drawDepth(viewProj);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    const unsigned shadowBit = sunShadows ? LitProgram::kShadows : 0u;
    drawModelGroups(buffer, shadowBit);
    drawShapeGroups(buffer, shadowBit);
    m_skinned.drawLit(m_view, shadowBit);
    glActiveTexture(GL_TEXTURE0);
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LESS);

    if (camera.settings.targetTexture.empty()) {
        m_contacts.draw(*m_world, viewProj, eye);
        m_particles.draw(*m_world, camera, viewProj, m_time);
    }
    if (m_settings.debugLines && camera.settings.targetTexture.empty()) m_lines.draw(engine.debugDraw(), viewProj);
}

void Renderer::setViewUniforms(const Mat4& viewProj, Vec3 eye, const Light* sun) {
    const SceneLook& look = m_world->look();
    ViewUniforms& v = m_view;
    v.viewProj = viewProj;
    v.eye = eye;
    v.sunDir = sun ? glm::normalize(sun->direction()) : Vec3(0.0f, -1.0f, 0.0f);
    v.sunColor = sun ? rgb(sun->settings.color) * sun->settings.intensity : Vec3(0.0f);
    v.sky = rgb(look.ambientSky);
    v.ground = rgb(look.ambientGround);
    v.fog = rgb(look.fogColor);
    v.fogRange = look.fog ? Vec2(look.fogStart, look.fogEnd) : Vec2(1e9f, 2e9f);
    v.shadowFade = Vec2(look.shadowDistance * 0.8f, look.shadowDistance);
    v.shadowMatrix = m_shadow.map().sampleMatrix();
    v.shadowNormalOffset = 1.5f * m_shadow.map().metresPerTexel();
    v.shadowTexel = 0.75f / static_cast<float>(m_settings.shadowMapSize);
    // Unused slots: no colour, and a reach that keeps the maths finite.
    v.pointPos.fill(Vec4(0.0f, -1e4f, 0.0f, 1.0f));
    v.pointColor.fill(Vec4(0.0f));
    const auto& lights = m_batcher.pointLights();
    v.pointLights = !lights.empty();
    for (size_t i = 0; i < lights.size(); ++i) {
        const LightSettings& ls = lights[i].second->settings;
        v.pointPos[i] = Vec4(lights[i].second->transform().position(), 1.0f / (ls.range * ls.range));
        v.pointColor[i] = Vec4(rgb(ls.color) * ls.intensity, 1.0f);
    }
}

void Renderer::countTriangles(int group) {
    m_stats.triangles += static_cast<int64_t>(m_batcher.visible().count[static_cast<size_t>(group)]) *
                         (m_meshes.mesh(m_batcher.slotOfGroup(group)).indexCount / 3);
}

void Renderer::drawModelGroups(GLuint buffer, unsigned shadowBit) {
    // Model primitives come before the shapes: the depth pass leaves what a wall hides of them
    // unshaded; drawn first, they in turn spare the shading of the floor, the grass and the walls
    // behind them (a hedge or a sofa can cover a fifth of the view).
    const InstanceList& visible = m_batcher.visible();
    const int modelSlots = m_meshes.modelSlotCount();
    glActiveTexture(GL_TEXTURE0 + shaders::kBaseColorUnit);
    // Kinds: plain, textured, cut out (leaf cards, last: the others have filled the depth by then).
    auto kindOf = [](const GpuMesh& m) { return m.texture == 0 ? 0 : m.alphaCutoff > 0.0f ? 2 : 1; };
    for (int textured = 0; textured < 3; ++textured) {
        for (int reached = 0; reached < 2; ++reached) {
            const unsigned variant = shadowBit | (reached && m_view.pointLights ? LitProgram::kPointLights : 0u);
            const LitProgram& lp = textured == 2   ? m_litCutOut[variant]
                                   : textured == 1 ? m_litTextured[variant]
                                                   : m_lit[0][variant];
            bool programSet = false;
            for (int s = 0; s < modelSlots; ++s) {
                const int g = m_batcher.modelGroup(reached != 0, s);
                const GpuMesh& m = m_meshes.mesh(kMeshKindCount + s);
                if (visible.count[static_cast<size_t>(g)] == 0 || kindOf(m) != textured) continue;
                if (!programSet) {
                    lp.useFor(m_view);
                    programSet = true;
                }
                if (textured) glBindTexture(GL_TEXTURE_2D, m.texture);
                if (textured == 2) glUniform1f(lp.alphaCutoff, m.alphaCutoff);
                if (m.doubleSided) glDisable(GL_CULL_FACE);
                m_drawer.drawGroup(visible, g, kMeshKindCount + s, buffer);
                if (m.doubleSided) glEnable(GL_CULL_FACE);
                countTriangles(g);
            }
        }
    }
}

void Renderer::drawShapeGroups(GLuint buffer, unsigned shadowBit) {
    const InstanceList& visible = m_batcher.visible();
    // The surface images' array has a unit of its own; the skinned models after the shapes bind
    // their textures on the base-colour unit, which stays the active one.
    glActiveTexture(GL_TEXTURE0 + shaders::kSurfaceUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_meshes.surfaces().texture());
    glActiveTexture(GL_TEXTURE0 + shaders::kBaseColorUnit);
    for (int reached = 0; reached < 2; ++reached) {
        for (int p = 0; p < kSurfacePatternCount; ++p) {
            int instances = 0;
            for (int k = 0; k < kMeshKindCount; ++k)
                instances += visible.count[static_cast<size_t>(ViewBatcher::shapeGroup(reached != 0, p, k))];
            if (instances == 0) continue;
            // Uniforms belong to a program: set the frame's on each program this view uses.
            m_lit[static_cast<size_t>(p)][shadowBit | (reached && m_view.pointLights ? LitProgram::kPointLights : 0u)]
                .useFor(m_view);
            for (int k = 0; k < kMeshKindCount; ++k) {
                const int g = ViewBatcher::shapeGroup(reached != 0, p, k);
                m_drawer.drawGroup(visible, g, k, buffer);
                countTriangles(g);
            }
        }
    }
}

bool Renderer::readScreen(int width, int height, std::vector<unsigned char>& rgba) const {
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL's rows start at the bottom; pictures start at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> tmp(row);
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = rgba.data() + static_cast<size_t>(y) * row;
        unsigned char* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace sneak
