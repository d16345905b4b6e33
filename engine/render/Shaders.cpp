#include "engine/render/Shaders.h"

namespace sneak::shaders {

const char* const kLitVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aPattern;
layout(location = 8) in vec4 aLights;

uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;

out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vPattern;
out vec4 vLights;
out vec3 vShadow;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Shapes are rotated and scaled, never sheared: the normal matrix is M·S⁻², with S² the
    // squared lengths of the model's axes, which avoids an inverse per vertex.
    mat3 m = mat3(model);
    vec3 invScale2 = vec3(1.0 / dot(m[0], m[0]), 1.0 / dot(m[1], m[1]), 1.0 / dot(m[2], m[2]));
    vNormal = m * (aNormal * invScale2);
    vWorld = world.xyz;
    vColor = aColor;
    vPattern = aPattern;
    vLights = aLights;
    vShadow = (uShadowMatrix * world).xyz;
    gl_Position = uViewProj * world;
}
)GLSL";

const char* const kLitFragment = R"GLSL(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vPattern;
in vec4 vLights;
in vec3 vShadow;

uniform vec3 uCameraPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowOn;
uniform float uShadowFadeStart;
uniform float uShadowFadeEnd;
uniform sampler2DShadow uShadowMap;
uniform vec4 uPointPos[32];
uniform vec4 uPointColor[32];

layout(location = 0) out vec4 fragColor;

float hash12(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

// 1 on a line of relative width w around the cell edges of x, 0 elsewhere, softened over a pixel.
float gridLine(float x, float w) {
    float d = abs(fract(x + 0.5) - 0.5);
    float aa = fwidth(x) + 1e-4;
    return 1.0 - smoothstep(w, w + aa, d);
}

float patternShade(vec3 p, vec3 n, vec4 pat) {
    int kind = int(pat.x + 0.5);
    if (kind == 0) return 1.0;
    vec3 an = abs(n);
    // Floors and ceilings use the ground plane, walls the vertical plane they face.
    vec2 uv = an.y >= max(an.x, an.z) ? p.xz : (an.x > an.z ? p.zy : p.xy);
    uv /= pat.y;
    float k = pat.z;
    if (kind == 1) {
        // Checker with a box filter, so distant floors average to grey instead of shimmering.
        vec2 w = fwidth(uv) + 1e-4;
        vec2 i = 2.0 * (abs(fract((uv - 0.5 * w) * 0.5) - 0.5) - abs(fract((uv + 0.5 * w) * 0.5) - 0.5)) / w;
        float odd = 0.5 - 0.5 * i.x * i.y;
        return 1.0 - k * odd;
    }
    if (kind == 2) {
        // Boards one cell wide and four long, each row shifted, each board its own shade.
        float row = floor(uv.y);
        float along = uv.x * 0.25 + hash12(vec2(row, 7.0));
        float board = floor(along);
        float shade = 1.0 - k * 0.5 * hash12(vec2(row, board));
        float seam = max(gridLine(uv.y, 0.03), gridLine(along, 0.008));
        return shade * (1.0 - k * seam);
    }
    if (kind == 3) {
        vec2 cell = floor(uv);
        float shade = 1.0 - k * 0.25 * hash12(cell);
        float grout = max(gridLine(uv.x, 0.04), gridLine(uv.y, 0.04));
        return shade * (1.0 - k * 1.5 * grout);
    }
    // Stripes: run horizontally on walls, along x on floors.
    float s = smoothstep(0.5 - fwidth(uv.y), 0.5 + fwidth(uv.y), abs(fract(uv.y) - 0.5) * 2.0);
    return 1.0 - k * s;
}

float sunShadow(float viewDistance) {
    if (uShadowOn < 0.5) return 1.0;
    if (vShadow.x <= 0.0 || vShadow.x >= 1.0 || vShadow.y <= 0.0 || vShadow.y >= 1.0 || vShadow.z >= 1.0) return 1.0;
    float lit = texture(uShadowMap, vShadow);
    float fade = clamp((viewDistance - uShadowFadeStart) / (uShadowFadeEnd - uShadowFadeStart), 0.0, 1.0);
    return mix(lit, 1.0, fade);
}

void main() {
    vec3 n = normalize(vNormal);
    vec3 toCamera = uCameraPos - vWorld;
    float viewDistance = length(toCamera);

    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float sun = max(dot(n, -uSunDir), 0.0);
    if (sun > 0.0) light += uSunColor * sun * sunShadow(viewDistance);

    for (int i = 0; i < 4; ++i) {
        int index = int(vLights[i] + 0.5);
        if (vLights[i] < 0.0) break;
        vec4 pos = uPointPos[index];
        vec3 d = pos.xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / pos.w, 0.0, 1.0);
        light += uPointColor[index].rgb * (fall * fall) * max(dot(n, d / max(dist, 1e-4)), 0.0);
    }

    vec3 color = vColor.rgb * patternShade(vWorld, n, vPattern) * (light + vPattern.w);
    float fog = clamp((viewDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)GLSL";

const char* const kShadowVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;

uniform mat4 uLightViewProj;

void main() {
    gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)GLSL";

const char* const kShadowFragment = R"GLSL(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)GLSL";

const char* const kLineVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)GLSL";

const char* const kLineFragment = R"GLSL(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)GLSL";

} // namespace sneak::shaders
