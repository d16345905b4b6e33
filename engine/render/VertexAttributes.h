#pragma once
// The attribute locations the lit, depth and contact shaders read. The mesh cache sets up the
// per-vertex ones when it uploads a mesh, the instance drawer points the per-instance ones at
// each draw's slice of the instance buffer; both must agree with the shaders.

#include <epoxy/gl.h>

namespace sneak::attribute {

constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
/// The instance's model matrix takes four locations, one column each: 2..5.
constexpr GLuint kModel = 2;
constexpr GLuint kColor = 6;
constexpr GLuint kSurface = 7;
/// Model primitives only: their texture coordinates and vertex colours. The code-made meshes
/// leave kVertexColor off, so the shader reads its constant value (set white once at start).
constexpr GLuint kUv = 8;
constexpr GLuint kVertexColor = 9;
/// Skinned primitives only: joint indices and weights.
constexpr GLuint kJoints = 10;
constexpr GLuint kWeights = 11;

} // namespace sneak::attribute
