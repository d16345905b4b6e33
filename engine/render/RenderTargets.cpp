/*
 * Keeps the offscreen framebuffers and stretches the scaled view over the screen. Named targets
 * are built once and stay at their first size, while the single scene target gets new storage
 * whenever the reduced size changes. In a frame sceneTarget comes first; when it returns a target,
 * the scene is drawn into that and drawScaledScene then brings its colour to the default
 * framebuffer. init must have succeeded before that last step.
 */
#include "engine/render/RenderTargets.h"

#include "engine/render/RendererSettings.h"
#include "engine/render/SceneResolution.h"
#include "engine/render/Shaders.h"

namespace sneak {

namespace {

// GL ignores the name 0 when deleting, so a target that was never built can be passed too.
void deleteTarget(RenderTarget& t) {
    glDeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.color);
    glDeleteRenderbuffers(1, &t.depth);
}

} // namespace

RenderTargets::~RenderTargets() {
    for (auto& [name, t] : m_textures) deleteTarget(t);
    deleteTarget(m_scene);
    glDeleteVertexArrays(1, &m_sceneCopyVao);
}

bool RenderTargets::init(GlslTarget glsl, std::string& error) {
    if (!m_sceneCopy.build("scene copy", shaders::kSceneCopyVertex, shaders::kSceneCopyFragment, glsl, error))
        return false;
    // The copy's one texture is always on unit 0.
    m_sceneCopy.use();
    // The value goes to the program in use and stays with it, so setting it once is enough.
    glUniform1i(m_sceneCopy.uniform("uScene"), 0);
    glGenVertexArrays(1, &m_sceneCopyVao);
    return true;
}

RenderTarget& RenderTargets::textureTarget(const std::string& name, int side) {
    // A new name inserts a zeroed entry, whose framebuffer 0 marks it as not yet built. The map
    // does not move its elements when it grows, so a returned reference stays valid as more names
    // are added.
    RenderTarget& t = m_textures[name];
    // `side` counts only on the first call: after 512, asking for 256 still gives the 512-texel
    // target.
    if (t.framebuffer) return t;
    t.width = t.height = side;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The texture has a single level; GL's default minifying filter expects mipmaps and would
    // leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return t;
}

GLuint RenderTargets::texture(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? 0 : it->second.color;
}

const RenderTarget* RenderTargets::sceneTarget(Vec2 screen, float renderScale, int maxPixels) {
    const SceneResolution size = sceneResolution(screen, renderScale, maxPixels);
    if (!size.reduced) return nullptr;
    const int width = size.width, height = size.height;
    // An unchanged size keeps the storage, so a steady view allocates nothing from frame to frame.
    if (m_scene.framebuffer && width == m_scene.width && height == m_scene.height) return &m_scene;
    // The GL names are made once; a resize only gives them new storage below.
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
    m_scene.width = width;
    m_scene.height = height;
    return &m_scene;
}

void RenderTargets::drawScaledScene(Vec2 screen) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The screen's size, not m_scene's: the linear filter set in sceneTarget smooths the
    // enlargement.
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

} // namespace sneak
