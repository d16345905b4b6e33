#include "engine/render/Renderer.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/GltfChecks.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Model.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SceneResolution.h"
#include "engine/render/Shaders.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace sneak {

namespace {

constexpr GLuint kAttrModel = 2;
constexpr GLuint kAttrColor = 6;
constexpr GLuint kAttrSurface = 7;
constexpr GLuint kAttrUv = 8;
constexpr GLuint kAttrVertexColor = 9;
// A caster joins the cached shadow after standing still this long, so a door that stops for a
// frame does not cost two redraws of the cache.
constexpr int kStillFrames = 30;

// Makes one mesh's vertex array with its vertex and index buffers filled and its position (0) and
// normal (1) attributes set, and leaves it bound for the attributes the vertex type adds.
// Returns the index count.
template <class Vertex, class Index>
GLsizei fillMeshBuffers(GLuint& vao, GLuint& vertexBuffer, GLuint& indexBuffer, const std::vector<Vertex>& vertices,
                        const std::vector<Index>& indices) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(Index)), indices.data(),
                 GL_STATIC_DRAW);
    return static_cast<GLsizei>(indices.size());
}
// A coarser level of detail stands in for a model while its error shows smaller than this. The
// errors are the farthest any sampled point lies off (most of the surface lies far closer, and
// a software renderer cannot afford every leaf of a hedge panel ten metres away).
constexpr float kLevelErrorPixels = 8.0f;
// A model primitive goes into a view's depth pass when it has this many triangles or more and
// the square of its bounding sphere's radius on screen reaches this many pixels per triangle.
// A few dozen are enough to overlap: the hedge's 44 cross each other, and drawn in front of a
// garden its panels shaded many pixels twice (about 5 % of the level 7 start view's frame).
constexpr int kDepthFirstMinTriangles = 32;
constexpr float kDepthFirstPixelsPerTriangle = 16.0f;

// The six planes of a view-projection, each (n, d) with n·p + d >= 0 inside.
struct Frustum {
    std::array<Vec4, 6> planes;

    explicit Frustum(const Mat4& m) {
        auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool touchesSphere(Vec3 c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

void setColor(float* out, Color c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

} // namespace

Mat4 glViewMatrix(const Camera& camera) {
    const Transform& t = camera.transform();
    Mat4 world = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Renderer::Renderer(RendererSettings settings) : m_surfaces(settings.textureDirectory), m_settings(settings) {}

Renderer::~Renderer() {
    for (MeshBuffers& m : m_meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    if (!m_textures.empty()) glDeleteTextures(static_cast<GLsizei>(m_textures.size()), m_textures.data());
    if (!m_skinBuffers.empty()) glDeleteBuffers(static_cast<GLsizei>(m_skinBuffers.size()), m_skinBuffers.data());
    glDeleteTextures(1, &m_whiteTexture);
    if (!m_instanceBuffers.empty())
        glDeleteBuffers(static_cast<GLsizei>(m_instanceBuffers.size()), m_instanceBuffers.data());
    glDeleteVertexArrays(1, &m_lineVao);
    glDeleteBuffers(1, &m_lineBuffer);
    for (auto& [name, t] : m_targets) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    glDeleteFramebuffers(1, &m_scene.framebuffer);
    glDeleteTextures(1, &m_scene.color);
    glDeleteRenderbuffers(1, &m_scene.depth);
    glDeleteVertexArrays(1, &m_sceneCopyVao);
}

namespace {

// One lit program: `variant` bit 0 the sun's shadow, bit 1 point lights.
// `textured` 0 none, 1 a model's texture, 2 one whose alpha cuts the shape out (a program of its
// own: a discard anywhere in a shader costs a software renderer its early depth test).
bool buildLit(GlShader& shader, int pattern, int variant, int textured, GlslTarget glsl, std::string& error) {
    std::string defines = "#define PATTERN " + std::to_string(pattern) + "\n#define SHADOWS " +
                          std::to_string(variant & 1) + "\n#define POINT_LIGHTS " + std::to_string(variant >> 1) +
                          "\n#define TEXTURED " + std::to_string(textured) + "\n";
    return shader.build(textured == 2 ? "lit-cut-out"
                        : textured    ? "lit-textured"
                                      : "lit",
                        shaders::kLitVertex, shaders::kLitFragment, glsl, error, defines);
}

} // namespace

bool Renderer::init(std::string& error) {
    m_settings.shadowMapSize = std::clamp(m_settings.shadowMapSize, 256, 8192);
    m_settings.renderTextureSize = std::clamp(m_settings.renderTextureSize, 16, 4096);
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string driver = name ? name : "";
    const bool software = driver.find("llvmpipe") != std::string::npos ||
                          driver.find("softpipe") != std::string::npos || driver.find("swrast") != std::string::npos;
    if (!(m_settings.renderScale > 0.0f)) m_settings.renderScale = software ? 0.7f : 1.0f;
    m_settings.renderScale = std::clamp(m_settings.renderScale, 0.25f, 1.0f);
    if (!(m_settings.textureScale > 0.0f)) m_settings.textureScale = software ? 0.5f : 1.0f;
    m_settings.textureScale = std::clamp(m_settings.textureScale, 0.25f, 1.0f);
    if (m_settings.textureCameraInterval <= 0) m_settings.textureCameraInterval = software ? 2 : 1;
    m_settings.textureCameraInterval = std::clamp(m_settings.textureCameraInterval, 1, 4);
    auto locate = [](LitProgram& lp) {
        const GlShader& sh = lp.shader;
        lp.viewProj = sh.uniform("uViewProj");
        lp.shadowMatrix = sh.uniform("uShadowMatrix");
        lp.shadowNormalOffset = sh.uniform("uShadowNormalOffset");
        lp.shadowTexel = sh.uniform("uShadowTexel");
        lp.cameraPos = sh.uniform("uCameraPos");
        lp.sunDir = sh.uniform("uSunDir");
        lp.sunColor = sh.uniform("uSunColor");
        lp.ambientSky = sh.uniform("uAmbientSky");
        lp.ambientGround = sh.uniform("uAmbientGround");
        lp.fogColor = sh.uniform("uFogColor");
        lp.fogRange = sh.uniform("uFogRange");
        lp.shadowFade = sh.uniform("uShadowFade");
        lp.shadowMap = sh.uniform("uShadowMap");
        lp.pointPos = sh.uniform("uPointPos");
        lp.pointColor = sh.uniform("uPointColor");
        lp.baseColor = sh.uniform("uBaseColor");
        lp.alphaCutoff = sh.uniform("uAlphaCutoff");
        lp.jointRows = sh.uniform("uJointRows");
        lp.surfaces = sh.uniform("uSurfaces");
    };
    for (int variant = 0; variant < 4; ++variant) {
        for (int p = 0; p < kSurfacePatternCount; ++p) {
            LitProgram& lp = m_lit[static_cast<size_t>(p)][static_cast<size_t>(variant)];
            if (!buildLit(lp.shader, p, variant, 0, m_settings.glsl, error)) return false;
            locate(lp);
        }
        LitProgram& textured = m_litTextured[static_cast<size_t>(variant)];
        if (!buildLit(textured.shader, 0, variant, 1, m_settings.glsl, error)) return false;
        locate(textured);
        LitProgram& cutOut = m_litCutOut[static_cast<size_t>(variant)];
        if (!buildLit(cutOut.shader, 0, variant, 2, m_settings.glsl, error)) return false;
        locate(cutOut);
    }
    if (!m_depth.build("depth", shaders::kDepthVertex, shaders::kDepthFragment, m_settings.glsl, error)) return false;
    if (!m_lines.build("lines", shaders::kLineVertex, shaders::kLineFragment, m_settings.glsl, error)) return false;
    if (!m_sceneCopy.build("scene copy", shaders::kSceneCopyVertex, shaders::kSceneCopyFragment, m_settings.glsl,
                           error))
        return false;
    // The copy's one texture is always on unit 0.
    m_sceneCopy.use();
    glUniform1i(m_sceneCopy.uniform("uScene"), 0);
    glGenVertexArrays(1, &m_sceneCopyVao);
    if (!m_contact.build("contact shadows", shaders::kContactVertex, shaders::kContactFragment, m_settings.glsl, error))
        return false;
    m_contactViewProj = m_contact.uniform("uViewProj");
    if (!m_particles.build("particles", shaders::kParticleVertex, shaders::kParticleFragment, m_settings.glsl, error))
        return false;
    m_particleUniforms = {
        m_particles.uniform("uViewProj"), m_particles.uniform("uOrigin"),     m_particles.uniform("uRight"),
        m_particles.uniform("uUp"),       m_particles.uniform("uTime"),       m_particles.uniform("uMotion"),
        m_particles.uniform("uSize"),     m_particles.uniform("uStartColor"), m_particles.uniform("uEndColor"),
        m_particles.uniform("uCount"),    m_particles.uniform("uCover")};
    m_depthViewProj = m_depth.uniform("uViewProj");
    m_lineViewProj = m_lines.uniform("uViewProj");
    if (!initSkinning(locate, error)) return false;

    createMeshes();
    // The code-made meshes have no vertex colours: their arrays leave the attribute off, and
    // the shader reads this constant white.
    glVertexAttrib4f(kAttrVertexColor, 1.0f, 1.0f, 1.0f, 1.0f);
    m_shadow.create(m_settings.shadowMapSize);
    glGenVertexArrays(1, &m_lineVao);
    glGenBuffers(1, &m_lineBuffer);
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);

    GLenum status = glGetError();
    if (status != GL_NO_ERROR) {
        error = "GL error " + std::to_string(status) + " while setting up the renderer";
        return false;
    }
    return true;
}

namespace {

// Points the instance attributes (locations 2..7) of the bound vertex array at the instance buffer.
void enableInstanceAttributes() {
    for (GLuint a = kAttrModel; a <= kAttrSurface; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
}

} // namespace

void Renderer::createMeshes() {
    m_meshes.assign(kMeshKindCount, MeshBuffers{});
    for (int k = 0; k < kMeshKindCount; ++k) {
        MeshData data = MeshBuilder::build(static_cast<MeshKind>(k));
        MeshBuffers& m = m_meshes[static_cast<size_t>(k)];
        m.indexCount = fillMeshBuffers(m.vao, m.vertices, m.indices, data.vertices, data.indices);
        enableInstanceAttributes();
    }
    glBindVertexArray(0);
}

void Renderer::uploadNewModels() {
    if (m_modelsCheckedStamp == m_world->membershipStamp()) return;
    m_modelsCheckedStamp = m_world->membershipStamp();
    for (MeshRenderer* r : m_world->renderers()) {
        if (r->settings.pattern == SurfacePattern::Texture) r->surfaceLayer = m_surfaces.layer(r->settings.surface);
        const ModelData* model = r->model();
        if (!model) continue;
        if (model->id < m_modelSlots.size() && m_modelSlots[model->id].model == model) continue;
        uploadModel(*model);
        if (r->skin) attachSkin(*r);
    }
    m_surfaces.upload();
    const size_t groups = static_cast<size_t>(std::max(viewGroupCount(), 2 * static_cast<int>(m_meshes.size())));
    if (m_buckets.size() < groups) m_buckets.resize(groups);
}

GLuint Renderer::uploadTexture(const ModelData& model, int texture) {
    if (texture < 0 || texture >= static_cast<int>(model.textures.size())) return 0;
    const ModelTexture& t = model.textures[static_cast<size_t>(texture)];
    int width = 0, height = 0, channels = 0;
    // The loader refused models whose pictures state a size over the limit; checked again here,
    // where the decoding happens.
    std::string why;
    stbi_uc* pixels =
        gltf::checkImageHeader(t.encoded.data(), t.encoded.size(), why)
            ? stbi_load_from_memory(t.encoded.data(), static_cast<int>(t.encoded.size()), &width, &height, &channels, 4)
            : nullptr;
    if (!pixels) {
        logWarning("model '{}': texture {} does not decode ({}); drawn in its base colour", model.name, texture,
                   stbi_failure_reason());
        return 0;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    // The nearer mip level, not a blend of two: on a software renderer the blend doubles the cost
    // of every textured pixel, and furniture seen from a room's width shows no seam.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_textures.push_back(id);
    return id;
}

void Renderer::uploadModel(const ModelData& model) {
    if (m_modelSlots.size() <= model.id) m_modelSlots.resize(model.id + 1);
    std::vector<GLuint> textures(model.textures.size(), 0);
    for (size_t t = 0; t < textures.size(); ++t) textures[t] = uploadTexture(model, static_cast<int>(t));
    ModelSlots& slots = m_modelSlots[model.id];
    slots.model = &model;
    slots.first = static_cast<int>(m_meshes.size());
    slots.count = static_cast<int>(model.primitives.size());
    slots.levels.clear();
    const float radius = std::max(0.5f * glm::length(model.boundsSize()), 1e-6f);
    int next = slots.first;
    for (size_t k = 0; k < model.levelCount(); ++k) {
        const int count = static_cast<int>(model.level(k).size());
        slots.levels.push_back({next, count, model.levelError(k) / radius});
        next += count;
    }
    for (size_t k = 0; k < model.levelCount(); ++k)
        for (const ModelPrimitive& p : model.level(k)) {
            MeshBuffers m;
            m.indexCount = fillMeshBuffers(m.vao, m.vertices, m.indices, p.vertices, p.indices);
            glEnableVertexAttribArray(kAttrUv);
            glVertexAttribPointer(kAttrUv, 2, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                                  reinterpret_cast<void*>(offsetof(ModelVertex, uv)));
            glEnableVertexAttribArray(kAttrVertexColor);
            glVertexAttribPointer(kAttrVertexColor, 3, GL_FLOAT, GL_FALSE, sizeof(ModelVertex),
                                  reinterpret_cast<void*>(offsetof(ModelVertex, color)));
            m.indexType = GL_UNSIGNED_INT;
            enableInstanceAttributes();
            if (p.material >= 0 && p.material < static_cast<int>(model.materials.size())) {
                const ModelMaterial& mat = model.materials[static_cast<size_t>(p.material)];
                m.baseColor = mat.baseColor;
                if (mat.baseColorTexture >= 0 && mat.baseColorTexture < static_cast<int>(textures.size()))
                    m.texture = textures[static_cast<size_t>(mat.baseColorTexture)];
                if (m.texture) m.alphaCutoff = mat.alphaCutoff;
                m.doubleSided = mat.doubleSided;
            }
            m_meshes.push_back(m);
        }
    glBindVertexArray(0);
}

const Renderer::ModelSlots::Level& Renderer::levelFor(const ModelSlots& slots, float radiusPixels) {
    size_t k = 0;
    while (k + 1 < slots.levels.size() && slots.levels[k + 1].errorPerRadius * radiusPixels <= kLevelErrorPixels) ++k;
    return slots.levels[k];
}

int Renderer::slotOfViewGroup(int group) const {
    if (group < kShapeGroupCount) return group % kMeshKindCount;
    return kMeshKindCount + (group - kShapeGroupCount) % std::max(1, modelSlotCount());
}

int Renderer::firstModelSlot(const MeshRenderer& renderer) const {
    const ModelData* model = renderer.model();
    if (!model || model->id >= m_modelSlots.size() || m_modelSlots[model->id].model != model) return -1;
    return m_modelSlots[model->id].first;
}

Renderer::RenderTarget& Renderer::targetFor(const std::string& name) {
    RenderTarget& t = m_targets[name];
    if (t.framebuffer) return t;
    t.size = std::max(
        16, static_cast<int>(std::lround(static_cast<float>(m_settings.renderTextureSize) * m_settings.textureScale)));
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.size, t.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.size, t.size);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
}

const Renderer::RenderTarget* Renderer::sceneTarget(Vec2 screen) {
    const SceneResolution size = sceneResolution(screen, m_settings.renderScale, m_settings.maxScenePixels);
    if (!size.reduced) return nullptr;
    const int width = size.width, height = size.height;
    if (m_scene.framebuffer && width == m_sceneWidth && height == m_sceneHeight) return &m_scene;
    if (!m_scene.framebuffer) {
        glGenFramebuffers(1, &m_scene.framebuffer);
        glGenTextures(1, &m_scene.color);
        glGenRenderbuffers(1, &m_scene.depth);
    }
    // The colour is a texture that drawScaledScene stretches over the screen: on a software
    // renderer a textured rectangle costs a good deal less than glBlitFramebuffer's scaling
    // (the blit took about a fifth of a frame at 1280 × 720).
    glBindTexture(GL_TEXTURE_2D, m_scene.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, m_scene.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, m_scene.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_scene.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_scene.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_sceneWidth = width;
    m_sceneHeight = height;
    return &m_scene;
}

GLuint Renderer::texture(const std::string& name) const {
    auto it = m_targets.find(name);
    return it == m_targets.end() ? 0 : it->second.color;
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
    if (m_world) uploadNewModels();
    m_stats = {};
    m_nextInstanceBuffer = 0;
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
    if (shadows) drawShadowMap(*sun, *view);

    const RenderTarget* scene = screenCameras && m_world ? sceneTarget(screen) : nullptr;
    const Vec2 scenePixels = scene ? Vec2(static_cast<float>(m_sceneWidth), static_cast<float>(m_sceneHeight)) : screen;
    bool screenCleared = false;
    for (Camera* camera : m_cameraOrder) {
        if (!m_world) break;
        bool toTexture = !camera->settings.targetTexture.empty();
        if (!toTexture && !screenCameras) continue;
        Vec2 pixels = scenePixels;
        if (toTexture) {
            RenderTarget& t = targetFor(camera->settings.targetTexture);
            // A texture camera's first picture is drawn at once, then one frame in the interval.
            if (t.drawn && !textureCamerasDue) continue;
            t.drawn = true;
            glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
            pixels = Vec2(static_cast<float>(t.size));
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, scene ? scene->framebuffer : 0);
        }
        // Later screen cameras draw over the first one (clearing only depth).
        drawCamera(*camera, pixels, toTexture || !screenCleared, shadows, sun, engine);
        if (!toTexture) screenCleared = true;
        ++m_stats.cameras;
    }
    // Scale the view up to the screen; the UI then draws over it at the screen's own size.
    if (scene && screenCleared) drawScaledScene(screen);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!screenCleared && screenCameras) {
        glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
        glClearColor(0.08f, 0.08f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glBindVertexArray(0);
}

void Renderer::drawScaledScene(Vec2 screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
    // Every pixel is written: nothing to test, blend or cull.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    m_sceneCopy.use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_scene.color);
    glBindVertexArray(m_sceneCopyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++m_stats.drawCalls;
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::drawShadowMap(const Light& sun, const Camera& view) {
    Mat4 lightViewProj = m_shadow.place(sun.direction(), view.transform().position(), m_world->look().shadowDistance);
    buildCasterLists(lightViewProj);
    m_stats.shadowCasters = static_cast<int>(m_casters.data.size() + m_movers.data.size());

    glViewport(0, 0, m_settings.shadowMapSize, m_settings.shadowMapSize);
    // Planes and open shapes cast from both sides; the offset keeps lit faces from shadowing
    // themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    m_depth.use();
    glUniformMatrix4fv(m_depthViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    if (m_shadow.stillStale(lightViewProj, m_casters.data, m_casters.count)) {
        m_shadow.bindStill();
        drawCasters(m_casters);
        m_shadow.stillDrawn(lightViewProj, m_casters.data, m_casters.count);
    }
    m_shadow.sampleStill();
    buildSkinnedList(lightViewProj, true);
    TexelRect moving = m_movingTexels;
    for (const SkinnedDraw& draw : m_skinnedDraws) {
        Vec3 centre;
        float radius;
        draw.renderer->worldBounds(centre, radius);
        // A posed figure reaches past its bind-pose box, as buildSkinnedList allows for.
        moving.add(m_shadow.texelsOf(centre, radius * 1.5f));
    }
    if (!m_movers.data.empty() || !m_skinnedDraws.empty()) {
        m_shadow.bindMoving(moving);
        if (!m_movers.data.empty()) drawCasters(m_movers);
        if (!m_skinnedDraws.empty()) {
            drawSkinned(lightViewProj, true, 0);
            m_stats.shadowCasters += static_cast<int>(m_skinnedDraws.size());
        }
        m_shadow.endMoving();
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::drawCasters(const InstanceList& list) {
    GLuint buffer = upload(list);
    for (int slot = 0; slot < static_cast<int>(m_meshes.size()); ++slot) drawGroup(list, slot, slot, buffer);
}

void Renderer::buildCasterLists(const Mat4& viewProj) {
    Frustum frustum(viewProj);
    const std::vector<MeshRenderer*>& renderers = m_world->renderers();
    const int slots = static_cast<int>(m_meshes.size());
    if (m_stillness.size() < renderers.size()) m_stillness.resize(renderers.size());
    for (int g = 0; g < 2 * slots; ++g) m_buckets[static_cast<size_t>(g)].clear();
    m_movingTexels = {};
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer& r = *renderers[i];
        if (!r.settings.castShadows || r.skin) continue;
        const int firstModel = firstModelSlot(r);
        if (!r.settings.model.empty() && firstModel < 0) continue;
        Vec3 centre;
        float radius;
        r.worldBounds(centre, radius);
        if (!frustum.touchesSphere(centre, radius)) continue;
        Stillness& s = m_stillness[i];
        Mat4 model = r.shapeToWorld();
        // A caster seen for the first time counts as still: a scene's first frames then draw
        // the cached shadow once instead of drawing every caster as a mover for kStillFrames.
        if (s.renderer != &r)
            s = {&r, model, kStillFrames};
        else if (s.model != model)
            s = {&r, model, 0};
        else if (s.frames < kStillFrames)
            ++s.frames;
        const int half = s.frames >= kStillFrames ? 0 : slots;
        if (half != 0) m_movingTexels.add(m_shadow.texelsOf(centre, radius));
        if (firstModel >= 0) {
            // Depth from the sun's side: the coarsest level of detail casts much the same shadow.
            const ModelSlots::Level& level = m_modelSlots[r.model()->id].levels.back();
            for (int p = 0; p < level.count; ++p)
                m_buckets[static_cast<size_t>(half + level.first + p)].push_back({0.0f, static_cast<int>(i)});
        } else {
            int mesh = std::clamp(static_cast<int>(r.settings.mesh), 0, kMeshKindCount - 1);
            m_buckets[static_cast<size_t>(half + mesh)].push_back({0.0f, static_cast<int>(i)});
        }
    }
    for (int half = 0; half < 2; ++half) {
        InstanceList& list = half == 0 ? m_casters : m_movers;
        size_t total = 0;
        for (int k = 0; k < slots; ++k) total += m_buckets[static_cast<size_t>(half * slots + k)].size();
        list.data.resize(total);
        list.first.assign(static_cast<size_t>(slots), 0);
        list.count.assign(static_cast<size_t>(slots), 0);
        int at = 0;
        for (int k = 0; k < slots; ++k) {
            const std::vector<BucketEntry>& bucket = m_buckets[static_cast<size_t>(half * slots + k)];
            list.first[static_cast<size_t>(k)] = at;
            list.count[static_cast<size_t>(k)] = static_cast<int>(bucket.size());
            for (const BucketEntry& entry : bucket) {
                InstanceData& d = list.data[static_cast<size_t>(at++)];
                // Only the placement counts for depth; the rest is zeroed so lists compare whole.
                d = {};
                Mat4 model = m_stillness[static_cast<size_t>(entry.second)].model;
                std::memcpy(d.model, glm::value_ptr(model), sizeof(d.model));
            }
        }
    }
}

void Renderer::gatherPointLights(const Mat4& viewProj, Vec3 eye) {
    Frustum frustum(viewProj);
    m_viewLights.clear();
    for (const Light* l : m_world->lights()) {
        if (l->settings.kind != LightKind::Point || l->settings.intensity <= 0.0f) continue;
        Vec3 p = l->transform().position();
        if (!frustum.touchesSphere(p, l->settings.range)) continue;
        // Nearest reach first: a light the camera stands in counts before a far one.
        m_viewLights.push_back({glm::length(p - eye) - l->settings.range, l});
    }
    if (static_cast<int>(m_viewLights.size()) > shaders::kMaxViewPointLights) {
        std::nth_element(m_viewLights.begin(), m_viewLights.begin() + shaders::kMaxViewPointLights, m_viewLights.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        m_viewLights.resize(shaders::kMaxViewPointLights);
    }
}

void Renderer::buildList(InstanceList& list, const Mat4& viewProj, Vec3 eye, float aspect, const ViewScale& scale) {
    Frustum frustum(viewProj);
    const std::vector<MeshRenderer*>& renderers = m_world->renderers();
    const int groups = viewGroupCount();
    const int modelSlots = modelSlotCount();
    for (int g = 0; g < groups; ++g) m_buckets[static_cast<size_t>(g)].clear();
    // The big boxes in view first (walls, floors, roofs): the shapes they hide are left out.
    m_occlusion.begin(viewProj, aspect);
    m_occluders.assign(renderers.size(), 0);
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer& r = *renderers[i];
        if (!r.settings.model.empty() || r.skin || r.settings.mesh != MeshKind::Box) continue;
        const Mat4 box = r.shapeToWorld();
        if (!OcclusionBuffer::occluderSized(
                Vec3(glm::length(Vec3(box[0])), glm::length(Vec3(box[1])), glm::length(Vec3(box[2])))))
            continue;
        Vec3 centre;
        float radius;
        r.worldBounds(centre, radius);
        if (!frustum.touchesSphere(centre, radius)) continue;
        m_occlusion.addBox(box);
        m_occluders[i] = 1;
    }
    for (size_t i = 0; i < renderers.size(); ++i) {
        const MeshRenderer& r = *renderers[i];
        const int firstModel = firstModelSlot(r);
        if ((!r.settings.model.empty() && firstModel < 0) || r.skin) continue;
        Vec3 centre;
        float radius;
        r.worldBounds(centre, radius);
        if (!frustum.touchesSphere(centre, radius)) continue;
        const float distance = glm::length(centre - eye);
        const bool highlighted = distance < r.settings.highlightRange;
        const float radiusPixels = scale.radiusInPixels(radius, distance);
        if (!highlighted && radiusPixels < ViewScale::kMinRadiusPixels) {
            ++m_stats.shapesTooSmall;
            continue;
        }
        if (!m_occluders[i]) {
            Vec3 lo, hi;
            r.localBounds(lo, hi);
            if (m_occlusion.hidden(lo, hi, r.transform().localToWorld())) {
                ++m_stats.shapesOccluded;
                continue;
            }
        }
        bool reached = false;
        for (const auto& [key, light] : m_viewLights)
            if (glm::length(light->transform().position() - centre) < light->settings.range + radius) {
                reached = true;
                break;
            }
        float key = distance - radius;
        if (firstModel >= 0) {
            const ModelSlots::Level& level = levelFor(m_modelSlots[r.model()->id], radiusPixels);
            const int base = kShapeGroupCount + (reached ? modelSlots : 0) + level.first - kMeshKindCount;
            for (int p = 0; p < level.count; ++p)
                m_buckets[static_cast<size_t>(base + p)].push_back({key, static_cast<int>(i)});
        } else {
            int mesh = std::clamp(static_cast<int>(r.settings.mesh), 0, kMeshKindCount - 1);
            int pattern = std::clamp(static_cast<int>(r.settings.pattern), 0, kSurfacePatternCount - 1);
            int group = ((reached ? kSurfacePatternCount : 0) + pattern) * kMeshKindCount + mesh;
            m_buckets[static_cast<size_t>(group)].push_back({key, static_cast<int>(i)});
        }
    }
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
        const MeshBuffers& mesh = m_meshes[static_cast<size_t>(slotOfViewGroup(g))];
        const Color tint = mesh.baseColor;
        // A detailed model near the eye overlaps itself and its neighbours (a bush's clumps, a
        // sofa's cushions): its depth first pays once each triangle covers enough pixels. The
        // group goes near to far, so those are its first instances.
        const int triangles = mesh.indexCount / 3;
        // (Not a cut-out one: its depth would hide what shows through its holes.)
        bool depthFirst = g >= kShapeGroupCount && triangles >= kDepthFirstMinTriangles && mesh.alphaCutoff == 0.0f;
        for (const BucketEntry& entry : bucket) {
            const MeshRenderer& r = *renderers[static_cast<size_t>(entry.second)];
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
            setColor(d.color, Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
            d.surface[0] = r.settings.patternScale;
            d.surface[1] = r.settings.patternContrast;
            d.surface[2] = r.settings.emission;
            // The fourth value is the surface image's layer for a textured surface, else the
            // highlight's strength: hunted things are models, never house surfaces.
            d.surface[3] = r.settings.pattern == SurfacePattern::Texture ? static_cast<float>(r.surfaceLayer)
                                                                         : highlightStrength(r, eye);
        }
    }
}

float Renderer::highlightStrength(const MeshRenderer& renderer, Vec3 eye) const {
    const float range = renderer.settings.highlightRange;
    if (!(range > 0.0f)) return 0.0f;
    Vec3 centre;
    float radius;
    renderer.worldBounds(centre, radius);
    const float fadeIn = std::clamp(range - glm::length(centre - eye), 0.0f, 1.0f);
    // A slow breath (about 1.3 s), never quite out, so the eye catches it without it flashing.
    const float pulse = 0.7f + 0.3f * std::sin(static_cast<float>(m_time) * 4.8f);
    return fadeIn * pulse;
}

GLuint Renderer::upload(const InstanceList& list) {
    if (list.data.empty()) return 0;
    if (m_nextInstanceBuffer == m_instanceBuffers.size()) {
        GLuint b = 0;
        glGenBuffers(1, &b);
        m_instanceBuffers.push_back(b);
    }
    GLuint buffer = m_instanceBuffers[m_nextInstanceBuffer++];
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    GLsizeiptr bytes = static_cast<GLsizeiptr>(list.data.size() * sizeof(InstanceData));
    // Orphan the old store so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, list.data.data());
    return buffer;
}

void Renderer::drawGroup(const InstanceList& list, int group, int slot, GLuint buffer, int instances) {
    int count = instances >= 0 ? std::min(instances, list.count[static_cast<size_t>(group)])
                               : list.count[static_cast<size_t>(group)];
    if (count == 0) return;
    const MeshBuffers& m = m_meshes[static_cast<size_t>(slot)];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    size_t base = static_cast<size_t>(list.first[static_cast<size_t>(group)]) * sizeof(InstanceData);
    const GLsizei stride = sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kAttrModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
    glVertexAttribPointer(kAttrColor, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(kAttrSurface, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, surface)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, m.indexType, nullptr, count);
    ++m_stats.drawCalls;
}

void Renderer::setFrameUniforms(const LitProgram& lp) const {
    const ViewUniforms& v = m_view;
    lp.shader.use();
    glUniformMatrix4fv(lp.viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniformMatrix4fv(lp.shadowMatrix, 1, GL_FALSE, glm::value_ptr(m_shadow.sampleMatrix()));
    glUniform1f(lp.shadowNormalOffset, 1.5f * m_shadow.metresPerTexel());
    glUniform1f(lp.shadowTexel, 0.75f / static_cast<float>(m_settings.shadowMapSize));
    glUniform3fv(lp.cameraPos, 1, glm::value_ptr(v.eye));
    glUniform3fv(lp.sunDir, 1, glm::value_ptr(v.sunDir));
    glUniform3fv(lp.sunColor, 1, glm::value_ptr(v.sunColor));
    glUniform3fv(lp.ambientSky, 1, glm::value_ptr(v.sky));
    glUniform3fv(lp.ambientGround, 1, glm::value_ptr(v.ground));
    glUniform3fv(lp.fogColor, 1, glm::value_ptr(v.fog));
    glUniform2fv(lp.fogRange, 1, glm::value_ptr(v.fogRange));
    glUniform2fv(lp.shadowFade, 1, glm::value_ptr(v.shadowFade));
    glUniform1i(lp.shadowMap, shaders::kShadowMapUnit);
    if (lp.baseColor >= 0) glUniform1i(lp.baseColor, shaders::kBaseColorUnit);
    if (lp.surfaces >= 0) glUniform1i(lp.surfaces, shaders::kSurfaceUnit);
    if (v.pointLights) {
        glUniform4fv(lp.pointPos, shaders::kMaxViewPointLights, glm::value_ptr(v.pointPos[0]));
        glUniform4fv(lp.pointColor, shaders::kMaxViewPointLights, glm::value_ptr(v.pointColor[0]));
    }
}

void Renderer::drawCamera(Camera& camera, Vec2 pixels, bool clearColor, bool sunShadows, const Light* sun,
                          Engine& engine) {
    glViewport(0, 0, static_cast<GLsizei>(pixels.x), static_cast<GLsizei>(pixels.y));
    Color bg = camera.settings.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear((clearColor ? GL_COLOR_BUFFER_BIT : 0) | GL_DEPTH_BUFFER_BIT);

    Mat4 viewProj = camera.projectionMatrix() * glViewMatrix(camera);
    Vec3 eye = camera.transform().position();
    gatherPointLights(viewProj, eye);
    buildList(m_visible, viewProj, eye, pixels.x / std::max(1.0f, pixels.y),
              ViewScale::of(camera.projectionMatrix(), pixels.y));
    m_stats.shapesDrawn += static_cast<int>(m_visible.data.size());
    GLuint buffer = upload(m_visible);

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
    // Unused slots: no colour, and a reach that keeps the maths finite.
    v.pointPos.fill(Vec4(0.0f, -1e4f, 0.0f, 1.0f));
    v.pointColor.fill(Vec4(0.0f));
    v.pointLights = !m_viewLights.empty();
    for (size_t i = 0; i < m_viewLights.size(); ++i) {
        const LightSettings& ls = m_viewLights[i].second->settings;
        v.pointPos[i] = Vec4(m_viewLights[i].second->transform().position(), 1.0f / (ls.range * ls.range));
        v.pointColor[i] = Vec4(rgb(ls.color) * ls.intensity, 1.0f);
    }
    glActiveTexture(GL_TEXTURE0 + shaders::kShadowMapUnit);
    glBindTexture(GL_TEXTURE_2D, sunShadows ? m_shadow.sampled() : m_shadow.anyTexture());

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
    for (int g = 0; g < kShapeGroupCount; ++g) drawGroup(m_visible, g, slotOfViewGroup(g), buffer);
    for (int g = kShapeGroupCount; g < viewGroupCount(); ++g)
        if (m_visible.depthFirst[static_cast<size_t>(g)] > 0)
            drawGroup(m_visible, g, slotOfViewGroup(g), buffer, m_visible.depthFirst[static_cast<size_t>(g)]);
    buildSkinnedList(viewProj, false);
    drawSkinned(viewProj, true, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    const unsigned shadowBit = sunShadows ? 1u : 0u;
    auto countTriangles = [&](int g) {
        m_stats.triangles += static_cast<int64_t>(m_visible.count[static_cast<size_t>(g)]) *
                             (m_meshes[static_cast<size_t>(slotOfViewGroup(g))].indexCount / 3);
    };
    // Model primitives first: untextured ones with the plain programs, then the textured ones,
    // each once without and once with point lights. The depth pass leaves what a wall hides of
    // them unshaded; drawn before the shapes, they in turn spare the shading of the floor, the
    // grass and the walls behind them (a hedge or a sofa can cover a fifth of the view).
    const int modelSlots = modelSlotCount();
    glActiveTexture(GL_TEXTURE0 + shaders::kBaseColorUnit);
    // Kinds: plain, textured, cut out (leaf cards, last: the others have filled the depth by then).
    auto kindOf = [](const MeshBuffers& m) { return m.texture == 0 ? 0 : m.alphaCutoff > 0.0f ? 2 : 1; };
    for (int textured = 0; textured < 3; ++textured) {
        for (int reached = 0; reached < 2; ++reached) {
            const unsigned variant = shadowBit | (reached && v.pointLights ? 2u : 0u);
            const LitProgram& lp = textured == 2   ? m_litCutOut[variant]
                                   : textured == 1 ? m_litTextured[variant]
                                                   : m_lit[0][variant];
            bool programSet = false;
            for (int s = 0; s < modelSlots; ++s) {
                const int g = kShapeGroupCount + reached * modelSlots + s;
                const MeshBuffers& m = m_meshes[static_cast<size_t>(kMeshKindCount + s)];
                if (m_visible.count[static_cast<size_t>(g)] == 0 || kindOf(m) != textured) continue;
                if (!programSet) {
                    setFrameUniforms(lp);
                    programSet = true;
                }
                if (textured) glBindTexture(GL_TEXTURE_2D, m.texture);
                if (textured == 2) glUniform1f(lp.alphaCutoff, m.alphaCutoff);
                if (m.doubleSided) glDisable(GL_CULL_FACE);
                drawGroup(m_visible, g, kMeshKindCount + s, buffer);
                if (m.doubleSided) glEnable(GL_CULL_FACE);
                countTriangles(g);
            }
        }
    }
    // The surface images' array has a unit of its own; the skinned models after the shapes bind
    // their textures on the base-colour unit, which stays the active one.
    glActiveTexture(GL_TEXTURE0 + shaders::kSurfaceUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, m_surfaces.texture());
    glActiveTexture(GL_TEXTURE0 + shaders::kBaseColorUnit);
    for (int set = 0; set < 2 * kSurfacePatternCount; ++set) {
        const int p = set % kSurfacePatternCount;
        const bool lit = set >= kSurfacePatternCount;
        int groupsOfSet = 0;
        for (int k = 0; k < kMeshKindCount; ++k)
            groupsOfSet += m_visible.count[static_cast<size_t>(set * kMeshKindCount + k)];
        if (groupsOfSet == 0) continue;
        // Uniforms belong to a program: set the frame's on each program this view uses.
        setFrameUniforms(m_lit[static_cast<size_t>(p)][shadowBit | (lit && v.pointLights ? 2u : 0u)]);
        for (int k = 0; k < kMeshKindCount; ++k) {
            drawGroup(m_visible, set * kMeshKindCount + k, k, buffer);
            countTriangles(set * kMeshKindCount + k);
        }
    }
    drawSkinned(viewProj, false, shadowBit);
    glActiveTexture(GL_TEXTURE0);
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LESS);

    if (camera.settings.targetTexture.empty()) {
        buildContactList(viewProj, eye);
        drawContactShadows(viewProj);
        drawParticles(camera, viewProj);
    }
    if (m_settings.debugLines && camera.settings.targetTexture.empty()) drawDebugLines(engine, viewProj);
}

namespace {
// Footprints are drawn this near the eye; beyond it they are a few pixels and cost a draw.
constexpr float kContactReach = 18.0f;
// How dark the floor is under the middle of a piece, and how far its footprint reaches past
// the piece's own outline.
constexpr float kContactDarkness = 0.6f;
constexpr float kContactMargin = 0.4f;
} // namespace

void Renderer::buildContactList(const Mat4& viewProj, Vec3 eye) {
    Frustum frustum(viewProj);
    m_contacts.data.clear();
    for (const MeshRenderer* r : m_world->renderers()) {
        if (!r->model() || r->skin || !r->settings.castShadows) continue;
        Vec3 lo, hi;
        r->localBounds(lo, hi);
        // Only what stands on its origin: a window or a lamp shade has none on the floor.
        const Mat4& world = r->transform().localToWorld();
        const float scaleY = glm::length(Vec3(world[1]));
        if (std::abs(lo.y) * scaleY > 0.05f || (hi.y - lo.y) * scaleY < 0.15f) continue;
        Vec3 centre;
        float radius;
        r->worldBounds(centre, radius);
        if (glm::length(centre - eye) > kContactReach + radius || !frustum.touchesSphere(centre, radius)) continue;
        // The footprint in the object's frame (turned about the vertical only, as furniture is).
        const Vec3 mid((lo.x + hi.x) * 0.5f, lo.y + 0.01f, (lo.z + hi.z) * 0.5f);
        const Vec3 axisX = Vec3(world[0]), axisZ = Vec3(world[2]);
        const float sx = glm::length(axisX), sz = glm::length(axisZ);
        const float halfX = 0.5f * (hi.x - lo.x) * sx, halfZ = 0.5f * (hi.z - lo.z) * sz;
        const float outX = halfX + kContactMargin, outZ = halfZ + kContactMargin;
        Mat4 quad(1.0f);
        quad[0] = Vec4(axisX / sx * (2.0f * outX), 0.0f);
        quad[1] = Vec4(0.0f, 1.0f, 0.0f, 0.0f);
        quad[2] = Vec4(axisZ / sz * (2.0f * outZ), 0.0f);
        quad[3] = world * Vec4(mid, 1.0f);
        InstanceData d{};
        std::memcpy(d.model, glm::value_ptr(quad), sizeof(d.model));
        d.color[3] = kContactDarkness;
        // The flat core is the piece's outline; the darkening falls off over the margin round it.
        d.surface[0] = halfX / outX;
        d.surface[1] = halfZ / outZ;
        m_contacts.data.push_back(d);
    }
    const int slots = static_cast<int>(m_meshes.size());
    m_contacts.first.assign(static_cast<size_t>(slots), 0);
    m_contacts.count.assign(static_cast<size_t>(slots), 0);
    m_contacts.count[static_cast<size_t>(MeshKind::Plane)] = static_cast<int>(m_contacts.data.size());
}

void Renderer::drawContactShadows(const Mat4& viewProj) {
    if (m_contacts.data.empty()) return;
    GLuint buffer = upload(m_contacts);
    m_contact.use();
    glUniformMatrix4fv(m_contactViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glEnable(GL_BLEND);
    // The floor keeps (1 - alpha) of its colour; the depth test keeps the footprint off what
    // stands over it, and the offset above the floor it lies on.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -2.0f);
    const int plane = static_cast<int>(MeshKind::Plane);
    drawGroup(m_contacts, plane, plane, buffer);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void Renderer::drawParticles(const Camera& camera, const Mat4& viewProj) {
    const std::vector<ParticleEmitter*>& emitters = m_world->emitters();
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
                m_particles.use();
                glUniformMatrix4fv(m_particleUniforms.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
                glUniform3fv(m_particleUniforms.right, 1, glm::value_ptr(right));
                glUniform3fv(m_particleUniforms.up, 1, glm::value_ptr(up));
                // The time wraps every few minutes so its float keeps the precision of a frame.
                glUniform1f(m_particleUniforms.time, static_cast<float>(std::fmod(m_time, 600.0)));
                glBindVertexArray(m_sceneCopyVao);
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
            }
            glUniform1f(m_particleUniforms.cover, s.additive ? 0.4f : 1.0f);
            const Vec3 origin = e->transform().position();
            glUniform3fv(m_particleUniforms.origin, 1, glm::value_ptr(origin));
            glUniform4f(m_particleUniforms.motion, s.lifetime, s.rise, s.spread, s.sway);
            glUniform2f(m_particleUniforms.size, s.startSize, s.endSize);
            glUniform4f(m_particleUniforms.startColor, s.startColor.r, s.startColor.g, s.startColor.b, s.startColor.a);
            glUniform4f(m_particleUniforms.endColor, s.endColor.r, s.endColor.g, s.endColor.b, s.endColor.a);
            const int count = std::clamp(s.count, 1, 512);
            glUniform1f(m_particleUniforms.count, static_cast<float>(count));
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, count);
            ++m_stats.drawCalls;
        }
    }
    if (!started) return;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void Renderer::drawDebugLines(Engine& engine, const Mat4& viewProj) {
    const std::vector<DebugLine>& lines = engine.debugDraw().lines();
    if (lines.empty()) return;
    m_lineVertices.clear();
    for (const DebugLine& l : lines) {
        for (Vec3 p : {l.from, l.to}) {
            m_lineVertices.insert(m_lineVertices.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
        }
    }
    m_lines.use();
    glUniformMatrix4fv(m_lineViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(m_lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_lineVertices.size() * sizeof(float)), m_lineVertices.data(),
                 GL_STREAM_DRAW);
    // Lines show through walls: they are there to be seen.
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines.size() * 2));
    glEnable(GL_DEPTH_TEST);
    ++m_stats.drawCalls;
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
