#include "engine/render/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sneak {

namespace {

// The shadow map moves with the view in steps of this many texels: between steps the still
// casters' shadow stays valid.
constexpr int kShadowStepTexels = 32;

// Texels kept round a moving caster's circle: the lit shader's filter reads two texels further,
// its normal offset and the depth offset one more, and rounding one more.
constexpr int kMovingMarginTexels = 4;

// A depth texture for a shadow map and the framebuffer that draws into it.
void createDepthTarget(int size, GLuint& texture, GLuint& framebuffer) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering with depth compare gives a 2×2 soft edge for the price of one sample.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace

void TexelRect::add(const TexelRect& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = other;
        return;
    }
    x0 = std::min(x0, other.x0);
    y0 = std::min(y0, other.y0);
    x1 = std::max(x1, other.x1);
    y1 = std::max(y1, other.y1);
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &m_liveFramebuffer);
    glDeleteTextures(1, &m_liveTexture);
    glDeleteFramebuffers(1, &m_stillFramebuffer);
    glDeleteTextures(1, &m_stillTexture);
}

void ShadowMap::create(int size) {
    m_size = size;
    createDepthTarget(size, m_liveTexture, m_liveFramebuffer);
    createDepthTarget(size, m_stillTexture, m_stillFramebuffer);
    m_stillValid = false;
    m_liveStale = true;
    m_sampled = m_stillTexture;
}

Mat4 ShadowMap::place(Vec3 sunDirection, Vec3 viewPosition, float range) {
    // The map reaches past the shadow's range by one step, so the view may wander a step from
    // the map's centre before it moves.
    const float size = static_cast<float>(m_size);
    const float stepTexels = std::min(static_cast<float>(kShadowStepTexels), size / 8.0f);
    const float radius = range / (1.0f - 2.0f * stepTexels / size);
    Vec3 dir = glm::normalize(sunDirection);
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    // Snap the centre to whole steps of whole shadow texels in the light's frame, so the map
    // does not shimmer as the view moves and the still casters' shadow keeps between steps.
    Mat4 lightRotation = glm::lookAt(Vec3(0.0f), dir, up);
    Vec3 centre = Vec3(lightRotation * Vec4(viewPosition, 1.0f));
    float step = stepTexels * 2.0f * radius / size;
    centre.x = std::floor(centre.x / step) * step;
    centre.y = std::floor(centre.y / step) * step;
    // Along the sun too: a view that walks must not shift the map's depths every frame, which
    // would redraw the still casters each frame.
    centre.z = std::floor(centre.z / step) * step;
    centre = Vec3(glm::inverse(lightRotation) * Vec4(centre, 1.0f));

    Mat4 lightView = glm::lookAt(centre - dir * (2.0f * radius), centre, up);
    Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 4.0f * radius);
    Mat4 lightViewProj = lightProj * lightView;
    m_lightViewProj = lightViewProj;
    m_texelsPerMetre = size / (2.0f * radius);
    Mat4 bias = glm::scale(glm::translate(Mat4(1.0f), Vec3(0.5f)), Vec3(0.5f));
    m_sampleMatrix = bias * lightViewProj;
    return lightViewProj;
}

bool ShadowMap::stillStale(const Mat4& lightViewProj, const std::vector<InstanceData>& casters,
                           const std::vector<int>& counts) const {
    return !m_stillValid || lightViewProj != m_stillViewProj || counts != m_stillCounts ||
           casters.size() != m_stillCasters.size() ||
           (!casters.empty() &&
            std::memcmp(casters.data(), m_stillCasters.data(), casters.size() * sizeof(InstanceData)) != 0);
}

void ShadowMap::bindStill() {
    glBindFramebuffer(GL_FRAMEBUFFER, m_stillFramebuffer);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::stillDrawn(const Mat4& lightViewProj, const std::vector<InstanceData>& casters,
                           const std::vector<int>& counts) {
    m_stillCasters.assign(casters.begin(), casters.end());
    m_stillCounts.assign(counts.begin(), counts.end());
    m_stillViewProj = lightViewProj;
    m_stillValid = true;
    m_liveStale = true;
}

TexelRect ShadowMap::texelsOf(Vec3 centre, float radius) const {
    const Vec4 clip = m_lightViewProj * Vec4(centre, 1.0f);
    const float x = (clip.x * 0.5f + 0.5f) * static_cast<float>(m_size);
    const float y = (clip.y * 0.5f + 0.5f) * static_cast<float>(m_size);
    const float reach = radius * m_texelsPerMetre + static_cast<float>(kMovingMarginTexels);
    const float side = static_cast<float>(m_size);
    TexelRect r;
    r.x0 = static_cast<int>(std::clamp(std::floor(x - reach), 0.0f, side));
    r.y0 = static_cast<int>(std::clamp(std::floor(y - reach), 0.0f, side));
    r.x1 = static_cast<int>(std::clamp(std::ceil(x + reach), 0.0f, side));
    r.y1 = static_cast<int>(std::clamp(std::ceil(y + reach), 0.0f, side));
    return r;
}

void ShadowMap::bindMoving(const TexelRect& moving) {
    // A full copy costs a software renderer as much as shading a million pixels: copy only
    // where the live map may differ, that is where the moving casters were drawn last time,
    // and where they are now.
    TexelRect copy = m_liveDiffers;
    copy.add(moving);
    if (m_liveStale) copy = {0, 0, m_size, m_size};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_stillFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_liveFramebuffer);
    if (!copy.empty())
        glBlitFramebuffer(copy.x0, copy.y0, copy.x1, copy.y1, copy.x0, copy.y0, copy.x1, copy.y1, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, m_liveFramebuffer);
    m_liveStale = false;
    m_liveDiffers = moving;
    // What falls outside the rectangle (a figure's arm past its box) is cut, never left behind.
    glEnable(GL_SCISSOR_TEST);
    glScissor(moving.x0, moving.y0, std::max(0, moving.x1 - moving.x0), std::max(0, moving.y1 - moving.y0));
    m_sampled = m_liveTexture;
}

void ShadowMap::endMoving() { glDisable(GL_SCISSOR_TEST); }

} // namespace sneak
