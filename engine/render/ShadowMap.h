#pragma once
// The sun's shadow map: where it lies around the view, and the cache of the casters that stand
// still. The map moves with the view in whole steps of texels, so between steps the still
// casters' depth stays valid and is drawn again only when they or the map's place change; the
// moving casters are drawn each frame over a copy of it. ShadowPass draws the casters; this
// class owns the two depth targets and decides what must be drawn. Needs a current GL context.

#include "engine/core/Math.h"
#include "engine/render/InstanceData.h"

#include <epoxy/gl.h>

#include <vector>

namespace sneak {

/// Texels of the map, [x0, x1) × [y0, y1); empty when x0 >= x1 or y0 >= y1.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    /// Grows to hold `other` too.
    void add(const TexelRect& other);
};

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Makes the two depth targets of `size` texels a side.
    void create(int size);

    /// Places the map for a sun shining along `sunDirection` around `viewPosition`, reaching
    /// `range` metres; returns the light's view-projection to draw the casters with.
    Mat4 place(Vec3 sunDirection, Vec3 viewPosition, float range);
    /// Maps a world position to the map's texture space and depth (what the lit shader samples).
    const Mat4& sampleMatrix() const { return m_sampleMatrix; }
    /// The side of one texel in metres (after place()).
    float metresPerTexel() const { return 1.0f / m_texelsPerMetre; }

    /// True when the still casters (placements and group counts) differ from those cached, or
    /// the map moved: bindStill() and draw them, then call stillDrawn().
    bool stillStale(const Mat4& lightViewProj, const std::vector<InstanceData>& casters,
                    const std::vector<int>& counts) const;
    /// Binds the still casters' target, cleared.
    void bindStill();
    void stillDrawn(const Mat4& lightViewProj, const std::vector<InstanceData>& casters,
                    const std::vector<int>& counts);
    /// The texels a caster within `radius` of `centre` may cover, with a margin for the filter
    /// and the depth offset, clamped to the map (after place()).
    TexelRect texelsOf(Vec3 centre, float radius) const;
    /// Copies the still casters' depth into the live target where the moving casters are this
    /// frame (`moving`, from texelsOf) or were the last time, and binds it, scissored to `moving`:
    /// only that corner of the map is copied and drawn, not all of it. Call endMoving() after
    /// drawing the moving casters.
    void bindMoving(const TexelRect& moving);
    void endMoving();
    /// The texture the views sample this frame: the still one, or the live one after bindMoving.
    GLuint sampled() const { return m_sampled; }
    /// A texture to bind where no shadow is drawn this frame.
    GLuint anyTexture() const { return m_liveTexture; }
    /// Uses the still casters' depth alone this frame (no moving casters).
    void sampleStill() { m_sampled = m_stillTexture; }

private:
    int m_size = 0;
    GLuint m_liveFramebuffer = 0;
    GLuint m_liveTexture = 0;
    GLuint m_stillFramebuffer = 0;
    GLuint m_stillTexture = 0;
    GLuint m_sampled = 0;
    Mat4 m_sampleMatrix{1.0f};
    Mat4 m_lightViewProj{1.0f};
    float m_texelsPerMetre = 1.0f;
    /// The live target differs from the still one at most inside this rectangle; all of it
    /// after the still casters were drawn again.
    TexelRect m_liveDiffers;
    bool m_liveStale = true;
    bool m_stillValid = false;
    Mat4 m_stillViewProj{1.0f};
    std::vector<InstanceData> m_stillCasters;
    std::vector<int> m_stillCounts;
};

} // namespace sneak
