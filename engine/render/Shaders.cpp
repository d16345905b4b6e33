/*
 * Holds the GLSL text of the renderer's programs, bodies that compile only once a version line,
 * and for the lit pair their defines, stand in front. The lit vertex stage works out ambient and
 * sun light per vertex; the lit fragment stage adds shadow, point lights and pattern or texture,
 * then applies the tone curve and fog. The skinning text goes ahead of the lit or depth vertex
 * body, whose SKINNED branch calls its skin function. The lit, depth and contact bodies build
 * their model matrix from attributes 2 to 5, so one instance layout serves them.
 */
#include "engine/render/Shaders.h"

namespace sneak::shaders {

// Ambient blends by the normal's height: n.y of 1 takes the sky colour, -1 the ground colour. With
// SHADOWS the sun's term travels apart in vSun so that the fragment stage can darken it alone;
// otherwise it joins vLight. A model stretched by 2 along x has a squared axis length of 4, so a
// normal's x is scaled by 2 / 4 = 0.5, as an inverse transpose would. aPattern.x divides the
// pattern coordinates, so it must not be 0 in a patterned program, and aPattern.w is an image
// layer for PATTERN 5 but a glow strength otherwise.
const char* const kLitVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aPattern;
#if TEXTURED
layout(location = 8) in vec2 aUv;
#endif
// A model's vertex colour; the constant white for the code-made meshes.
layout(location = 9) in vec3 aVertexColor;

invariant gl_Position;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;

// Each program passes on only what its fragment shader reads: interpolating unused values
// costs a software renderer as much as using them.
out vec3 vWorld;
out vec3 vLight;
flat out vec4 vColor;
flat out vec2 vSurface;
#if POINT_LIGHTS
out vec3 vNormal;
#endif
#if PATTERN
out vec2 vUv;
#endif
#if PATTERN == 5
flat out float vLayer;
#endif
#if TEXTURED
out vec2 vTexUv;
#endif
#if SHADOWS
out vec3 vSun;
out vec3 vShadow;
#endif

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#ifdef SKINNED
    vec3 position, normal;
    skin(aPosition, aNormal, position, normal);
#else
    vec3 position = aPosition;
    vec3 normal = aNormal;
#endif
    vec4 world = model * vec4(position, 1.0);
    // Shapes are rotated and scaled, never sheared: the normal matrix is M·S⁻², with S² the
    // squared lengths of the model's axes, which avoids an inverse per vertex.
    mat3 m = mat3(model);
    vec3 invScale2 = vec3(1.0 / dot(m[0], m[0]), 1.0 / dot(m[1], m[1]), 1.0 / dot(m[2], m[2]));
    vec3 n = normalize(m * (normal * invScale2));
    vWorld = world.xyz;
    // The shapes are flat-sided or smooth, so the ambient and the sun's diffuse term can be
    // lit per vertex; only the sun's shadow and the point lights are per pixel.
    vLight = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // A hunted thing near the camera glows warm, most where its outline turns away from the eye:
    // a soft halo that reads against any room.
#if PATTERN != 5
    if (aPattern.w > 0.0) {
        float facing = abs(dot(n, normalize(uCameraPos - world.xyz)));
        vLight += vec3(1.0, 0.85, 0.45) * (aPattern.w * (0.45 + 1.2 * (1.0 - facing) * (1.0 - facing)));
    }
#endif
    vec3 sun = uSunColor * max(dot(n, -uSunDir), 0.0);
#if SHADOWS
    vSun = sun;
    // Looked up a texel or so off the surface along its normal: a lit face then never shadows
    // itself, so the depth offset stays small and a shadow starts right at the foot of its caster.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#else
    vLight += sun;
#endif
#if POINT_LIGHTS
    vNormal = n;
#endif
#if PATTERN
    // Patterns lie on the plane the face looks along: floors and ceilings on the ground plane,
    // walls on the vertical plane they face.
    vec3 an = abs(n);
#if PATTERN == 5
    // A surface image lies level on any face that is not a floor or a ceiling, measured along the
    // face's slope: roof tiles run with the eaves on every side of a roof, upright walls as before.
    float climb = sqrt(max(1.0 - an.y * an.y, 1e-4));
    vec2 uv = an.y > 0.97 ? world.xz : vec2(an.x > an.z ? world.z : world.x, world.y / climb);
#else
    vec2 uv = an.y >= max(an.x, an.z) ? world.xz : (an.x > an.z ? world.zy : world.xy);
#endif
    vUv = uv / aPattern.x;
#endif
#if PATTERN == 5
    vLayer = aPattern.w;
#endif
#if TEXTURED
    vTexUv = aUv;
#endif
    vColor = aColor * vec4(aVertexColor, 1.0);
    vSurface = aPattern.yz;
    gl_Position = uViewProj * world;
}
)GLSL";

// Built once per pattern, with or without the sun's shadow and with or without point lights:
// PATTERN 0..5 (see SurfacePattern), SHADOWS 0|1, POINT_LIGHTS 0|1 and TEXTURED 0|1|2 (a model's
// base-colour texture, 2 when it is cut out by alpha; only with PATTERN 0) are defined in front of
// it, so each program carries only its own work.
const char* const kLitFragment = R"GLSL(
in vec3 vWorld;
in vec3 vLight;
flat in vec4 vColor;
flat in vec2 vSurface;
#if POINT_LIGHTS
in vec3 vNormal;
#endif
#if PATTERN
in vec2 vUv;
#endif
#if PATTERN == 5
flat in float vLayer;
uniform mediump sampler2DArray uSurfaces;
#endif
#if TEXTURED
in vec2 vTexUv;
#endif
#if SHADOWS
in vec3 vSun;
in vec3 vShadow;
#endif

uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec2 uShadowFade;
uniform sampler2DShadow uShadowMap;
// Three quarters of a shadow texel, in the map's texture coordinates.
uniform float uShadowTexel;
uniform vec4 uPointPos[4];
uniform vec4 uPointColor[4];
#if TEXTURED
uniform sampler2D uBaseColor;
#if TEXTURED == 2
// Texels below it are cut away (leaf cards).
uniform float uAlphaCutoff;
#endif
#endif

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

float patternShade(vec2 uv, float k) {
#if PATTERN == 1
    // Checker with a box filter, so distant floors average out instead of shimmering.
    vec2 w = fwidth(uv) + 1e-4;
    vec2 i = 2.0 * (abs(fract((uv - 0.5 * w) * 0.5) - 0.5) - abs(fract((uv + 0.5 * w) * 0.5) - 0.5)) / w;
    return 1.0 - k * (0.5 - 0.5 * i.x * i.y);
#elif PATTERN == 2
    // Boards one cell wide and four long, each row shifted, each board its own shade.
    float row = floor(uv.y);
    float along = uv.x * 0.25 + hash12(vec2(row, 7.0));
    float shade = 1.0 - k * 0.5 * hash12(vec2(row, floor(along)));
    float seam = max(gridLine(uv.y, 0.03), gridLine(along, 0.008));
    return shade * (1.0 - k * seam);
#elif PATTERN == 3
    float shade = 1.0 - k * 0.25 * hash12(floor(uv));
    float grout = max(gridLine(uv.x, 0.04), gridLine(uv.y, 0.04));
    return shade * (1.0 - k * 1.5 * grout);
#elif PATTERN == 4
    // Stripes run horizontally on walls, along x on floors.
    float aa = fwidth(uv.y);
    return 1.0 - k * smoothstep(0.5 - aa, 0.5 + aa, abs(fract(uv.y) - 0.5) * 2.0);
#else
    return 1.0;
#endif
}

#if SHADOWS
// Two bilinear depth compares on a diagonal a texel and a half long, the diagonal turning with
// each pixel's parity: neighbouring pixels together cover a 4 × 4 texel filter whose weights
// fall off smoothly, so a shadow's edge is a ramp two texels wide instead of stairs along the
// texels (the saw teeth under the eaves), for two lookups a pixel instead of four.
float shadowLit(vec3 s) {
    float flip = mod(floor(gl_FragCoord.x) + floor(gl_FragCoord.y), 2.0) * 2.0 - 1.0;
    vec2 o = vec2(uShadowTexel, uShadowTexel * flip);
    return 0.5 * (texture(uShadowMap, vec3(s.xy + o, s.z)) + texture(uShadowMap, vec3(s.xy - o, s.z)));
}
#endif

// Bright light rolls off towards white instead of clipping: below the knee colours are kept as
// they are, above it they approach 1 and never reach it, so a lamp-lit wall keeps its shade.
vec3 toneMap(vec3 c) {
    const float knee = 0.6;
    vec3 over = max(c - knee, 0.0);
    return min(c, vec3(knee)) + (1.0 - knee) * over / (over + (1.0 - knee));
}

// Very dark surfaces (a dark wood's texture, a black cabinet) keep some of their shape: their
// albedo is raised towards a floor, up to four times, keeping its hue.
vec3 albedoFloor(vec3 base) {
    float luma = dot(base, vec3(0.2126, 0.7152, 0.0722));
    return base * clamp(0.22 / max(luma, 1e-3), 1.0, 4.0);
}

#if POINT_LIGHTS
vec3 pointLight(int i, vec3 n) {
    vec4 pos = uPointPos[i];
    vec3 d = pos.xyz - vWorld;
    float dist2 = dot(d, d);
    // pos.w holds 1 / range²: the light fades to nothing at its range.
    // A lamp's light falls off with distance (a softened inverse square, reaching a third of the
    // range at half strength), so a room has a bright pool under it and dimmer corners; scaled
    // so the room's middle keeps about the light the flat falloff gave.
    float fall = clamp(1.0 - dist2 * pos.w, 0.0, 1.0);
    float near = 1.5 / (1.0 + 9.0 * dist2 * pos.w);
    return uPointColor[i].rgb * (fall * fall * near) * max(dot(n, d), 0.0) * inversesqrt(max(dist2, 1e-8));
}
#endif

void main() {
    float viewDistance = length(uCameraPos - vWorld);
    vec3 light = vLight;
#if SHADOWS
    // Outside the map (and past its far side) counts as lit; the shadow fades out towards the
    // edge of its range instead of stopping at a line. A face turned from the sun has no sun to
    // shade: it skips the lookups (a ceiling, half the walls), which pays for the filter's taps.
    if (vSun.r + vSun.g + vSun.b > 0.0) {
        vec3 s = vShadow;
        float inside = step(0.0, s.x) * step(s.x, 1.0) * step(0.0, s.y) * step(s.y, 1.0) * step(s.z, 1.0);
        float lit = shadowLit(s);
        float fade = clamp((viewDistance - uShadowFade.x) / (uShadowFade.y - uShadowFade.x), 0.0, 1.0);
        light += vSun * mix(1.0, lit, inside * (1.0 - fade));
    }
#endif
#if POINT_LIGHTS
    // Unrolled with fixed indices: a software renderer runs this far faster than a loop over a
    // count, even one of zero. Unused slots have no colour.
    // A two-sided model's back faces (culled everywhere else) take point light on their own side
    // (the sun's share comes per vertex, as for the front).
    vec3 n = gl_FrontFacing ? normalize(vNormal) : -normalize(vNormal);
    light += pointLight(0, n) + pointLight(1, n) + pointLight(2, n) + pointLight(3, n);
#endif
#if PATTERN
    float shade = patternShade(vUv, vSurface.x);
#else
    float shade = 1.0;
#endif
    vec3 base = vColor.rgb * shade;
#if PATTERN == 5
    // A surface image: vSurface.x says how much of it shows over the plain colour.
    base *= mix(vec3(1.0), texture(uSurfaces, vec3(vUv, vLayer)).rgb, vSurface.x);
#endif
#if TEXTURED
    vec4 texel = texture(uBaseColor, vTexUv);
#if TEXTURED == 2
    if (texel.a < uAlphaCutoff) discard;
#endif
    base *= texel.rgb;
#endif
    vec3 color = toneMap(albedoFloor(base) * (light + vSurface.y));
    float fog = clamp((viewDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), 1.0);
}
)GLSL";

// Put in front of a vertex body built with "#define SKINNED 1": up to four joints bend each
// vertex. Each joint's skinning matrix comes as its top three rows (the fourth is 0 0 0 1), so
// 64 joints take 192 vectors, inside the 256 a GLES 3.0 vertex shader is sure to have.
const char* const kSkinningVertex = R"GLSL(
layout(location = 10) in vec4 aJoints;
layout(location = 11) in vec4 aWeights;
uniform vec4 uJointRows[192];

vec4 jointRow(ivec4 j, int row) {
    return uJointRows[j.x * 3 + row] * aWeights.x + uJointRows[j.y * 3 + row] * aWeights.y +
           uJointRows[j.z * 3 + row] * aWeights.z + uJointRows[j.w * 3 + row] * aWeights.w;
}

// The joints' blend is rigid enough for the normal to take its rotation part as it is.
void skin(vec3 p, vec3 n, out vec3 position, out vec3 normal) {
    ivec4 j = ivec4(aJoints + 0.5);
    vec4 r0 = jointRow(j, 0), r1 = jointRow(j, 1), r2 = jointRow(j, 2);
    vec4 p4 = vec4(p, 1.0);
    position = vec3(dot(r0, p4), dot(r1, p4), dot(r2, p4));
    normal = vec3(dot(r0.xyz, n), dot(r1.xyz, n), dot(r2.xyz, n));
}
)GLSL";

// Depth only: the sun's shadow map and the depth pre-pass of each view. Its position maths is
// the lit shader's, word for word, so the pre-pass depths equal the lit pass's exactly.
const char* const kDepthVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;

invariant gl_Position;
uniform mat4 uViewProj;

void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
#ifdef SKINNED
    vec3 position, normal;
    skin(aPosition, vec3(0.0), position, normal);
#else
    vec3 position = aPosition;
#endif
    vec4 world = model * vec4(position, 1.0);
    gl_Position = uViewProj * world;
}
)GLSL";

// Paired with kDepthVertex, plain or skinned. The depth buffer is filled from the interpolated
// position, so this stage has no inputs and its colour carries no meaning: in the shadow map's
// framebuffer, which has no colour attachment and its draw buffer set to none, the output is
// dropped. Where a colour buffer is bound, the caller has to mask colour writes or the shapes come
// out solid white. It neither discards nor writes gl_FragDepth, so the stored depth is what the
// vertex stage produced, which the pre-pass needs for the lit pass's depths to match.
const char* const kDepthFragment = R"GLSL(
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)GLSL";

// Positions are taken as world space: there is no model matrix, so a caller with points in a
// shape's own frame has to transform them. The colour sits at location 1, where the lit body reads
// its normal, so lines need a vertex array of their own rather than a mesh's. vColor is not flat,
// so a line whose ends differ fades along its length: red at one end and blue at the other give
// (0.5, 0, 0.5) halfway. gl_Position is not declared invariant here, unlike in the lit and depth
// bodies, so its depths may differ slightly.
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

// Writes the interpolated colour as it stands: no light, fog or tone curve, so a line has the same
// colour at 1 metre as at 100 and in a dark room as in a bright one. Parts above 1 are therefore
// clipped by an ordinary 8-bit target, where toneMap in the lit body would have rolled them off:
// 1.5 becomes 1 here but about 0.88 there. Alpha is passed on too, and matters only when blending
// is on; the colour is not multiplied by it, so it suits a source-alpha blend rather than the
// premultiplied one kParticleFragment needs.
const char* const kLineFragment = R"GLSL(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)GLSL";

// The screen cameras' picture drawn below full scale, stretched over the screen with bilinear
// filtering: one rectangle of two triangles, its corners made from the vertex index, so no
// buffer is needed.
const char* const kSceneCopyVertex = R"GLSL(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)GLSL";

// kSceneCopyVertex turns vertex ids 0 to 3 into (0, 0), (1, 0), (0, 1) and (1, 1), a strip that
// fills the screen, so vUv runs from 0 to 1 whatever size the scene texture has. The smoothing
// comes from that texture's own filter settings, not from this text. With a 960 wide scene on a
// 1920 wide screen, the first pixel samples at 0.25 texels, before the first texel's centre at
// 0.5, so the texture must clamp to its edge or the far side bleeds in. Colours are copied
// untouched: the lit body has already tone mapped them.
const char* const kSceneCopyFragment = R"GLSL(
in vec2 vUv;
uniform sampler2D uScene;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUv);
}
)GLSL";

// Contact shadows: a soft dark footprint on the floor under each piece of furniture, the light
// the room's walls and the piece itself keep from its foot. The unit plane is placed by the
// instance's matrix over the footprint; the instance colour's alpha is the darkening.
const char* const kContactVertex = R"GLSL(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aPattern;
uniform mat4 uViewProj;
out vec2 vUv;
flat out vec3 vShape;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vUv = aPosition.xz * 2.0;
    // The share of each half-side that is the footprint's flat core, and the darkening.
    vShape = vec3(aPattern.xy, aColor.a);
    gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)GLSL";

const char* const kContactFragment = R"GLSL(
in vec2 vUv;
flat in vec3 vShape;
layout(location = 0) out vec4 fragColor;
void main() {
    // A rounded rectangle: full under the core, falling off smoothly to the quad's edge.
    vec2 outside = max(abs(vUv) - vShape.xy, 0.0) / max(1.0 - vShape.xy, vec2(1e-3));
    float d = min(length(outside), 1.0);
    float a = vShape.z * (1.0 - d) * (1.0 - d);
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)GLSL";

// Particles: one camera-facing square per instance, its corners from the vertex index. A
// particle's start, sway and phase come from a hash of its index, its age from the time, so the
// stream needs no state of its own: a particle that dies starts again at the base.
const char* const kParticleVertex = R"GLSL(
uniform mat4 uViewProj;
uniform vec3 uOrigin;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uTime;
// lifetime, rise, spread, sway
uniform vec4 uMotion;
// start size, end size
uniform vec2 uSize;
uniform vec4 uStartColor;
uniform vec4 uEndColor;
uniform float uCount;
out vec2 vCorner;
out vec4 vColor;

float hash11(float p) {
    p = fract(p * 0.1031);
    p *= p + 33.33;
    p *= p + p;
    return fract(p);
}

void main() {
    float id = float(gl_InstanceID);
    float seed = hash11(id + 1.0);
    // Evenly staggered births, each particle a little off the beat.
    float age = fract(uTime / uMotion.x + id / uCount + 0.3 * seed);
    float angle = 6.2831853 * hash11(id * 7.13 + 3.0);
    float radius = uMotion.z * sqrt(hash11(id * 3.71 + 11.0));
    // Flames draw in towards the middle as they rise; the sway wanders with the particle's age.
    vec3 start = vec3(cos(angle), 0.0, sin(angle)) * radius * (1.0 - 0.5 * age);
    float wobble = 6.2831853 * (age * 1.5 + seed);
    vec3 sway = vec3(sin(wobble), 0.0, cos(wobble * 0.7)) * uMotion.w * age;
    vec3 centre = uOrigin + start + sway + vec3(0.0, uMotion.y * uMotion.x * age, 0.0);
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    float size = mix(uSize.x, uSize.y, age) * (0.75 + 0.5 * seed);
    vec3 world = centre + (uRight * corner.x + uUp * corner.y) * (0.5 * size);
    vCorner = corner;
    vColor = mix(uStartColor, uEndColor, age);
    // Fade in over the first tenth of the life, so a particle never pops into being.
    vColor.a *= smoothstep(0.0, 0.1, age);
    gl_Position = uViewProj * vec4(world, 1.0);
}
)GLSL";

const char* const kParticleFragment = R"GLSL(
in vec2 vCorner;
in vec4 vColor;
// How much of what is behind a particle it covers, as a share of its opacity: 1 for smoke,
// less for flames, which mostly add their light.
uniform float uCover;
layout(location = 0) out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0) discard;
    float a = vColor.a * (1.0 - r2) * (1.0 - r2);
    // Premultiplied: blended as colour + (1 - alpha) × what is behind.
    fragColor = vec4(vColor.rgb * a, a * uCover);
}
)GLSL";

} // namespace sneak::shaders
