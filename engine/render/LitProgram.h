#pragma once
// The lit shader's programs and what each is given per view. One GLSL body compiles into many
// programs (by surface pattern, texturing, skinning, and whether the sun's shadow and point
// lights are on: a software renderer pays for every branch a shader takes), and uniforms belong
// to a program, so each program a view uses is given the view's values before it draws.

#include "engine/core/Math.h"
#include "engine/render/GlShader.h"

#include <epoxy/gl.h>

#include <array>
#include <string>

namespace sneak {

/// What every lit program of the current view is given.
struct ViewUniforms {
    Mat4 viewProj{1.0f};
    Vec3 eye{0.0f}, sunDir{0.0f, -1.0f, 0.0f}, sunColor{0.0f}, sky{0.0f}, ground{0.0f}, fog{0.0f};
    Vec2 fogRange{1e9f, 2e9f}, shadowFade{1.0f, 2.0f};
    /// World to the shadow map's texture space, how far a sample moves along the normal
    /// (metres), and the filter's step (share of the map).
    Mat4 shadowMatrix{1.0f};
    float shadowNormalOffset = 0.0f;
    float shadowTexel = 0.0f;
    bool pointLights = false;
    std::array<Vec4, 4> pointPos{}, pointColor{};
};

/// A lit program and its uniform locations (looked up once, after building).
struct LitProgram {
    GlShader shader;
    GLint viewProj = -1, shadowMatrix = -1, shadowNormalOffset = -1, shadowTexel = -1, cameraPos = -1, sunDir = -1,
          sunColor = -1, ambientSky = -1, ambientGround = -1, fogColor = -1, fogRange = -1, shadowFade = -1,
          shadowMap = -1, pointPos = -1, pointColor = -1, baseColor = -1, jointRows = -1, surfaces = -1,
          alphaCutoff = -1;

    /// The variant bits: the sun's shadow, point lights.
    static constexpr unsigned kShadows = 1u, kPointLights = 2u;
    static constexpr int kVariantCount = 4;
    /// Builds the program of surface `pattern` and `variant` (kShadows | kPointLights), skinned
    /// or not, and looks its uniforms up. `textured`: 0 no texture, 1 a model's texture, 2 one
    /// whose alpha cuts the shape out (a program of its own: a discard anywhere in a shader costs
    /// a software renderer its early depth test). False with `error`.
    bool build(int pattern, unsigned variant, int textured, bool skinned, GlslTarget glsl, std::string& error);
    /// Uses the program and gives it `view`'s values.
    void useFor(const ViewUniforms& view) const;
};

} // namespace sneak
