/*
 * Compiles one permutation of the lit shader and feeds it a view's values. build() turns its
 * arguments into preprocessor defines, compiles, then stores the uniform locations; useFor() makes
 * the program current and writes through those locations, so a successful build() has to come
 * first. The locations of jointRows and alphaCutoff are looked up here too, but useFor() leaves
 * those uniforms unset.
 */
#include "engine/render/LitProgram.h"

#include "engine/render/Shaders.h"

#include <glm/gtc/type_ptr.hpp>

namespace sneak {

bool LitProgram::build(int pattern, unsigned variant, int textured, bool skinned, GlslTarget glsl, std::string& error) {
    // `variant` splits into its two bits: 3 gives SHADOWS 1 and POINT_LIGHTS 1, 2 gives 0 and 1.
    // The shift keeps higher bits, so a value of 4 would put 2 into POINT_LIGHTS.
    std::string defines = "#define PATTERN " + std::to_string(pattern) + "\n#define SHADOWS " +
                          std::to_string(variant & kShadows) + "\n#define POINT_LIGHTS " +
                          std::to_string(variant >> 1) + "\n#define TEXTURED " + std::to_string(textured) + "\n";
    bool built = false;
    if (skinned) {
        const std::string vertex = std::string(shaders::kSkinningVertex) + shaders::kLitVertex;
        // TEXTURED still reaches the skinned program through the defines, though its name is the
        // same for every `textured` value.
        built = shader.build("lit-skinned", vertex.c_str(), shaders::kLitFragment, glsl, error,
                             "#define SKINNED 1\n" + defines);
    } else {
        built = shader.build(textured == 2 ? "lit-cut-out"
                             : textured    ? "lit-textured"
                                           : "lit",
                             shaders::kLitVertex, shaders::kLitFragment, glsl, error, defines);
    }
    if (!built) return false;
    // GL reports -1 for a uniform the linked program does not use, and glUniform calls ignore
    // location -1, so useFor() can write most values unconditionally.
    viewProj = shader.uniform("uViewProj");
    shadowMatrix = shader.uniform("uShadowMatrix");
    shadowNormalOffset = shader.uniform("uShadowNormalOffset");
    shadowTexel = shader.uniform("uShadowTexel");
    cameraPos = shader.uniform("uCameraPos");
    sunDir = shader.uniform("uSunDir");
    sunColor = shader.uniform("uSunColor");
    ambientSky = shader.uniform("uAmbientSky");
    ambientGround = shader.uniform("uAmbientGround");
    fogColor = shader.uniform("uFogColor");
    fogRange = shader.uniform("uFogRange");
    shadowFade = shader.uniform("uShadowFade");
    shadowMap = shader.uniform("uShadowMap");
    pointPos = shader.uniform("uPointPos");
    pointColor = shader.uniform("uPointColor");
    baseColor = shader.uniform("uBaseColor");
    alphaCutoff = shader.uniform("uAlphaCutoff");
    jointRows = shader.uniform("uJointRows");
    surfaces = shader.uniform("uSurfaces");
    return true;
}

void LitProgram::useFor(const ViewUniforms& v) const {
    // glUniform calls write to the program in use, so this has to precede them.
    shader.use();
    glUniformMatrix4fv(viewProj, 1, GL_FALSE, glm::value_ptr(v.viewProj));
    glUniformMatrix4fv(shadowMatrix, 1, GL_FALSE, glm::value_ptr(v.shadowMatrix));
    glUniform1f(shadowNormalOffset, v.shadowNormalOffset);
    glUniform1f(shadowTexel, v.shadowTexel);
    glUniform3fv(cameraPos, 1, glm::value_ptr(v.eye));
    glUniform3fv(sunDir, 1, glm::value_ptr(v.sunDir));
    glUniform3fv(sunColor, 1, glm::value_ptr(v.sunColor));
    glUniform3fv(ambientSky, 1, glm::value_ptr(v.sky));
    glUniform3fv(ambientGround, 1, glm::value_ptr(v.ground));
    glUniform3fv(fogColor, 1, glm::value_ptr(v.fog));
    glUniform2fv(fogRange, 1, glm::value_ptr(v.fogRange));
    glUniform2fv(shadowFade, 1, glm::value_ptr(v.shadowFade));
    glUniform1i(shadowMap, shaders::kShadowMapUnit);
    if (baseColor >= 0) glUniform1i(baseColor, shaders::kBaseColorUnit);
    if (surfaces >= 0) glUniform1i(surfaces, shaders::kSurfaceUnit);
    if (v.pointLights) {
        // Reads kMaxViewPointLights vectors in a row, so that constant must not exceed the four
        // elements of the ViewUniforms arrays.
        glUniform4fv(pointPos, shaders::kMaxViewPointLights, glm::value_ptr(v.pointPos[0]));
        glUniform4fv(pointColor, shaders::kMaxViewPointLights, glm::value_ptr(v.pointColor[0]));
    }
}

} // namespace sneak
