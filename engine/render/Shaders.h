#pragma once
// GLSL bodies of the renderer's programs. They start after the version line (see GlShader), so
// the same text builds for desktop GL 3.3 core and for GLES 3.0.

namespace sneak::shaders {

/// Most point lights the renderer passes to one frame's draws.
inline constexpr int kMaxFramePointLights = 32;
/// Most point lights that light one shape (picked per shape by strength).
inline constexpr int kLightsPerShape = 4;

// Per-shape attributes (locations 2..8) come from the instance buffer; see InstanceData.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;

} // namespace sneak::shaders
