#pragma once
// GLSL bodies of the renderer's programs. They start after the version line (see GlShader), so
// the same text builds for desktop GL 3.3 core and for GLES 3.0.

namespace sneak::shaders {

/// Most point lights one view draws with: those whose reach is nearest the camera, among those
/// it can see. Every pixel adds each of them.
inline constexpr int kMaxViewPointLights = 4;

/// Texture units of the lit programs.
inline constexpr int kShadowMapUnit = 0;
inline constexpr int kBaseColorUnit = 1;
inline constexpr int kSurfaceUnit = 2;

// Vertex attributes: 0 position, 1 normal, 8 texture coordinates and 9 vertex colour (models);
// per-shape attributes (locations 2..7) come from the instance buffer, see InstanceData; 10 joints
// and 11 weights of the skinned variant (kSkinningVertex). The lit shaders need "#define PATTERN n",
// "#define SHADOWS 0|1", "#define POINT_LIGHTS 0|1" and "#define TEXTURED 0|1|2" (2: alpha cut-out) in front of them.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
/// Joint attributes, matrices and skin(): prepended to kLitVertex or kDepthVertex for skinned
/// meshes, built with "#define SKINNED 1". Holds kMaxSkinJoints joints.
extern const char* const kSkinningVertex;
inline constexpr int kMaxSkinJoints = 64;
extern const char* const kDepthFragment;
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kSceneCopyVertex;
extern const char* const kSceneCopyFragment;
/// Soft footprints under furniture, multiplied over the floor.
extern const char* const kContactVertex;
extern const char* const kContactFragment;
/// Camera-facing particles of a ParticleEmitter, drawn as instances of a 4-vertex strip.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

} // namespace sneak::shaders
