#pragma once
// The GL renderer: draws the RenderWorld's shapes through every live camera, with the sun's
// shadow map, ambient and point lights, fog, render textures for texture cameras (the minimap)
// and, in the development view, the DebugDraw lines.
//
// It keeps the frame's order and the camera pass; the jobs along the way have classes of their
// own: GpuMeshCache (meshes, models and textures on the GPU), ShadowPass (the sun's map, with the
// still casters cached), ViewBatcher (what a view draws, grouped into instanced calls: culled,
// occluded, by level of detail, near to far), InstanceDrawer (the instance buffers and the
// calls), SkinnedPass (animated figures), RenderTargets (texture cameras' targets and the scaled
// view), and ContactShadows, ParticlePass and DebugLinePass over a screen view.
//
// A view draws a depth pre-pass, then its model primitives and shapes lit, one call per group
// (each surface pattern, texturing and lighting variant has its own program), then the skinned
// figures. Only the window build makes a Renderer; call everything on the thread that owns the
// GL context, after Engine::step and before the UI is drawn.

#include "engine/core/Math.h"
#include "engine/render/ContactShadows.h"
#include "engine/render/DebugLinePass.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/InstanceDrawer.h"
#include "engine/render/LitProgram.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/RenderTargets.h"
#include "engine/render/RendererSettings.h"
#include "engine/render/ShadowPass.h"
#include "engine/render/SkinnedPass.h"
#include "engine/render/ViewBatcher.h"

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

namespace sneak {

class Camera;
class Engine;
class Light;
class RenderWorld;

class Renderer {
public:
    explicit Renderer(RendererSettings settings = {});
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds the shaders, meshes and shadow map, and settles the settings the GL driver picks.
    /// Needs a current GL context. False with `error`.
    bool init(std::string& error);

    /// Draws one frame of `engine` into the default framebuffer of `screen` pixels (and the
    /// texture cameras into their textures). With no camera the screen is cleared dark.
    void render(Engine& engine, Vec2 screen);
    /// The UI covers the whole screen with an opaque backdrop: clears the screen to `backdrop`
    /// and draws only the texture cameras (without the sun's shadow), which the UI may show.
    void renderBehindBackdrop(Engine& engine, Vec2 screen, Color backdrop);

    /// The colour texture a texture camera named `name` draws into, or 0 before it first drew.
    GLuint texture(const std::string& name) const { return m_targets.texture(name); }
    /// Reads the default framebuffer as RGBA rows, top row first (for screenshots).
    bool readScreen(int width, int height, std::vector<unsigned char>& rgba) const;

    const RenderStats& stats() const { return m_stats; }
    /// The settings, with those the driver picks settled by init().
    const RendererSettings& settings() const { return m_settings; }

private:
    void renderCameras(Engine& engine, Vec2 screen, bool screenCameras);
    const Light* findSun() const;
    /// The camera pass: one view of `camera` into the bound framebuffer of `pixels`.
    void drawCamera(Camera& camera, Vec2 pixels, bool clearColor, bool sunShadows, const Light* sun, Engine& engine);
    /// Fills m_view for the camera's view (after the batcher picked its point lights).
    void setViewUniforms(const Mat4& viewProj, Vec3 eye, const Light* sun);
    /// The view's model primitives lit: plain, textured, then cut out, each once without and
    /// once with point lights.
    void drawModelGroups(GLuint buffer, unsigned shadowBit);
    /// The view's code-made shapes lit, by pattern and point-light reach.
    void drawShapeGroups(GLuint buffer, unsigned shadowBit);
    void countTriangles(int group);

    RendererSettings m_settings;
    RenderStats m_stats;
    /// Frames drawn, for the texture cameras' interval.
    uint64_t m_frame = 0;
    /// The engine's unscaled time of this frame (highlights and particles move with it, also
    /// while paused).
    double m_time = 0.0;
    RenderWorld* m_world = nullptr;

    GpuMeshCache m_meshes;
    InstanceDrawer m_drawer;
    SkinnedPass m_skinned;
    ShadowPass m_shadow;
    ViewBatcher m_batcher;
    RenderTargets m_targets;
    ContactShadows m_contacts;
    ParticlePass m_particles;
    DebugLinePass m_lines;

    /// [pattern][variant]: the code-made shapes' programs (pattern 0's serve untextured model
    /// primitives too).
    std::array<std::array<LitProgram, LitProgram::kVariantCount>, kSurfacePatternCount> m_lit;
    /// The textured programs of model primitives (no pattern), by variant.
    std::array<LitProgram, LitProgram::kVariantCount> m_litTextured;
    /// The textured programs of cut-out materials (leaf cards), by variant.
    std::array<LitProgram, LitProgram::kVariantCount> m_litCutOut;
    /// Depth only: the shadow map and each view's depth pre-pass.
    GlShader m_depth;
    GLint m_depthViewProj = -1;
    ViewUniforms m_view;
    /// Reused every frame so drawing allocates nothing once warm.
    std::vector<Camera*> m_cameraOrder;
};

} // namespace sneak
