#pragma once
// The GL renderer: draws the RenderWorld's shapes through every live camera, with the sun's
// shadow map, ambient and point lights, fog, render textures for texture cameras (the minimap)
// and, in the development view, the DebugDraw lines.
//
// Shapes are drawn instanced: per view a depth pre-pass, then one draw call per mesh kind and
// surface pattern (each pattern has its own shader program), and one per model primitive (a
// model's mesh and material: its base colour folds into the instance colour, its texture is bound
// for the call); one call per mesh in the shadow pass. Colour, pattern size and emission are
// per-instance data. Within a call shapes go near to far. A view leaves out the shapes its big
// boxes (walls, floors, roofs) hide, by a small depth picture drawn on the CPU (OcclusionBuffer).
// A model goes to the GPU, its textures decoded and mipmapped, the first frame it is listed. The
// casters that stand still keep their shadow in a cached map (ShadowMap). Only the window build
// makes a Renderer; call everything on the thread that owns the GL context, after Engine::step
// and before the UI is drawn.

#include "engine/core/Math.h"
#include "engine/render/GlShader.h"
#include "engine/render/InstanceData.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SurfaceTextures.h"
#include "engine/render/ViewScale.h"

#include <epoxy/gl.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sneak {

class Camera;
class Engine;
class Light;
class RenderWorld;
struct ModelData;

struct RendererSettings {
    /// Side of the sun's shadow map. In texels, 256 to 8192.
    int shadowMapSize = 1024;
    /// Side of the square textures that texture cameras draw into at a textureScale of 1.
    /// In px, 16 to 4096.
    int renderTextureSize = 512;
    /// Share of the screen's width and height the screen cameras draw at; the screen's picture
    /// is then scaled up to the screen, and the UI drawn over it stays sharp. 0 picks by the GL
    /// driver: 0.7 on a software renderer, where shading every pixel is most of a frame, else 1.
    /// A share of the screen's side: 0, or 0.25 to 1.
    float renderScale = 0.0f;
    /// Share of renderTextureSize the texture cameras' textures have. 0 picks by the GL driver:
    /// 0.5 on a software renderer, else 1 (the minimap shows 200 px of a 720-line screen: 256
    /// texels still cover them, and it is drawn in a quarter of the pixels).
    /// A share of the texture's side: 0, or 0.25 to 1.
    float textureScale = 0.0f;
    /// Most pixels the screen cameras' view may have; a larger screen draws it at a lower render
    /// scale (the UI stays at the screen's size). 0: no cap. In pixels, at least 0.
    int maxScenePixels = 0;
    /// Texture cameras (the minimap) draw every this many frames; in between their textures keep
    /// the last picture. 0 picks by the GL driver: 2 on a software renderer, where every pixel
    /// shaded counts, else 1 (every frame). In frames, 0 to 4.
    int textureCameraInterval = 0;
    /// Draw the DebugDraw lines over the screen cameras' views (--debug-draw).
    bool debugLines = false;
    /// Dialect of the shaders: desktop GL 3.3 core or GLES 3.0.
    GlslTarget glsl = GlslTarget::Desktop330;
    /// Folder of the images the "texture" surface pattern names (the data folder's textures/).
    /// Empty: those surfaces are drawn plain.
    std::string textureDirectory;
};

/// What the last frame cost.
struct RenderStats {
    int drawCalls = 0;
    int shapesDrawn = 0;
    int shadowCasters = 0;
    int cameras = 0;
    /// Shapes of the colour passes left out because big boxes hide them (OcclusionBuffer).
    int shapesOccluded = 0;
    /// Shapes of the colour passes left out because they would show under a pixel (ViewScale).
    int shapesTooSmall = 0;
    /// Triangles of the screen and texture cameras' colour passes (not the depth passes).
    int64_t triangles = 0;
};

class Renderer {
public:
    explicit Renderer(RendererSettings settings = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Builds the shaders, meshes and shadow map. Needs a current GL context. False with `error`.
    bool init(std::string& error);

    /// Draws one frame of `engine` into the default framebuffer of `screen` pixels (and the
    /// texture cameras into their textures). With no camera the screen is cleared dark.
    void render(Engine& engine, Vec2 screen);
    /// The UI covers the whole screen with an opaque backdrop: clears the screen to `backdrop`
    /// and draws only the texture cameras (without the sun's shadow), which the UI may show.
    void renderBehindBackdrop(Engine& engine, Vec2 screen, Color backdrop);

    /// The colour texture a texture camera named `name` draws into, or 0 before it first drew.
    GLuint texture(const std::string& name) const;
    /// Reads the default framebuffer as RGBA rows, top row first (for screenshots).
    bool readScreen(int width, int height, std::vector<unsigned char>& rgba) const;

    const RenderStats& stats() const { return m_stats; }
    RendererSettings& settings() { return m_settings; }
    const RendererSettings& settings() const { return m_settings; }

private:
    /// A mesh on the GPU: a code-made mesh kind (slots 0..kMeshKindCount−1) or one primitive
    /// of a model (the slots after), with the primitive's material.
    struct MeshBuffers {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei indexCount = 0;
        GLenum indexType = GL_UNSIGNED_SHORT;
        Color baseColor{1.0f, 1.0f, 1.0f, 1.0f};
        /// Base-colour texture, or 0.
        GLuint texture = 0;
        /// The material's alpha cut-off (leaf cards), 0 for an opaque one.
        float alphaCutoff = 0.0f;
        /// Drawn without back-face culling (an open surface seen from both sides).
        bool doubleSided = false;
    };
    /// The mesh slots of one model, by ModelData::id (ids count per engine: the model is kept
    /// to tell another engine's model of the same id apart).
    struct ModelSlots {
        const ModelData* model = nullptr;
        /// The finest level's slots (the skin's too).
        int first = -1;
        int count = 0;
        /// Every level of detail's slots, finest first, and its error over the model's bounding
        /// radius: a level stands in for the finest while its error shows under
        /// kLevelErrorPixels.
        struct Level {
            int first = -1;
            int count = 0;
            float errorPerRadius = 0.0f;
        };
        std::vector<Level> levels;
        /// Its slots' vertex arrays carry joints and weights (attributes 9 and 10).
        bool skinned = false;
    };
    struct RenderTarget {
        GLuint framebuffer = 0;
        GLuint color = 0;
        GLuint depth = 0;
        int size = 0;
        /// A camera drew into it at least once.
        bool drawn = false;
    };
    /// Groups of a view: first the code-made meshes, reached by a point light or not × pattern ×
    /// mesh kind; then the model primitives, reached or not × model slot. Shapes no point light
    /// reaches draw with the cheaper programs. The shadow pass groups by mesh slot alone.
    static constexpr int kShapeGroupCount = 2 * kSurfacePatternCount * kMeshKindCount;
    /// Instances of one pass by group: group g spans [first[g], first[g] + count[g]).
    struct InstanceList {
        std::vector<InstanceData> data;
        std::vector<int> first;
        std::vector<int> count;
        /// Of a view's model groups: how many of the first instances join the depth pass.
        std::vector<int> depthFirst;
    };
    /// Uniform locations of one lit program.
    struct LitProgram {
        GlShader shader;
        GLint viewProj = -1, shadowMatrix = -1, shadowNormalOffset = -1, shadowTexel = -1, cameraPos = -1, sunDir = -1,
              sunColor = -1, ambientSky = -1, ambientGround = -1, fogColor = -1, fogRange = -1, shadowFade = -1,
              shadowMap = -1, pointPos = -1, pointColor = -1, baseColor = -1, jointRows = -1, surfaces = -1,
              alphaCutoff = -1;
    };

    void createMeshes();
    /// Uploads the models of listed renderers that are not on the GPU yet.
    void uploadNewModels();
    void uploadModel(const ModelData& model);
    GLuint uploadTexture(const ModelData& model, int texture);
    int modelSlotCount() const { return static_cast<int>(m_meshes.size()) - kMeshKindCount; }
    int viewGroupCount() const { return kShapeGroupCount + 2 * modelSlotCount(); }
    /// The mesh slot a view group draws.
    int slotOfViewGroup(int group) const;
    /// The first mesh slot of the renderer's model, or -1 when it draws a code-made mesh (or its
    /// model is not on the GPU).
    int firstModelSlot(const MeshRenderer& renderer) const;
    /// The level of detail of `slots` for a model whose bounding sphere shows `radiusPixels` big.
    static const ModelSlots::Level& levelFor(const ModelSlots& slots, float radiusPixels);
    void setFrameUniforms(const LitProgram& program) const;
    RenderTarget& targetFor(const std::string& name);
    /// The scaled target the screen cameras draw into, sized for `screen`; null at full scale.
    const RenderTarget* sceneTarget(Vec2 screen);
    const Light* findSun() const;
    void drawShadowMap(const Light& sun, const Camera& view);
    /// Culls the shadow casters to `viewProj`, by mesh kind: those that stood still long enough
    /// into m_casters, the rest into m_movers (and their texels into m_movingTexels).
    void buildCasterLists(const Mat4& viewProj);
    void drawCasters(const InstanceList& list);
    void gatherPointLights(const Mat4& viewProj, Vec3 eye);
    /// Culls to `viewProj` (a picture `aspect` wide over high) and leaves out what the big boxes
    /// in view hide (m_occlusion) and what shows under a pixel at `scale`; groups the shapes by
    /// point-light reach, pattern and mesh kind, each group near to far from `eye` (the shadow
    /// map keeps lists of its own).
    void buildList(InstanceList& list, const Mat4& viewProj, Vec3 eye, float aspect, const ViewScale& scale);
    /// How strongly the renderer's shape glows as a hunted thing seen from `eye`: 0 beyond its
    /// highlight range, fading in over the last metre, pulsing with the frame's time.
    float highlightStrength(const MeshRenderer& renderer, Vec3 eye) const;
    /// Uploads the list; returns the instance buffer it went into.
    GLuint upload(const InstanceList& list);
    /// Draws the group's instances (only its first `instances` when that is 0 or more).
    void drawGroup(const InstanceList& list, int group, int slot, GLuint buffer, int instances = -1);
    void drawCamera(Camera& camera, Vec2 pixels, bool clearColor, bool sunShadows, const Light* sun, Engine& engine);
    /// Stretches the screen cameras' picture, drawn below full scale into m_scene, over the screen.
    void drawScaledScene(Vec2 screen);
    void drawDebugLines(Engine& engine, const Mat4& viewProj);
    /// Lists a soft footprint under each model in `viewProj` within reach of `eye` that stands on
    /// its origin (furniture on the floor), into m_contacts.
    void buildContactList(const Mat4& viewProj, Vec3 eye);
    /// Darkens the floor under the listed footprints (after the opaque shapes).
    void drawContactShadows(const Mat4& viewProj);
    /// Draws the particle emitters `camera` sees over its view: smoke covering, flames adding
    /// light, neither writing depth.
    void drawParticles(const Camera& camera, const Mat4& viewProj);
    void renderCameras(Engine& engine, Vec2 screen, bool screenCameras);

    // Skinned models (RendererSkinning.cpp): drawn one renderer at a time, after the instanced
    // groups, with the joint matrices of its SkinnedMesh's Animator.
    bool initSkinning(const std::function<void(LitProgram&)>& locate, std::string& error);
    /// Adds the joints and weights of the renderer's skin to its model's vertex arrays.
    void attachSkin(const MeshRenderer& renderer);
    /// Lists the skinned renderers that touch `viewProj` (only shadow casters when `casters`),
    /// one instance per primitive, into m_skinnedList and m_skinnedDraws.
    void buildSkinnedList(const Mat4& viewProj, bool casters);
    /// Draws m_skinnedList: depth only (shadow map, pre-pass) or lit, `shadowBit` as the view's.
    void drawSkinned(const Mat4& viewProj, bool depthOnly, unsigned shadowBit);
    void setJointRows(GLint location, const MeshRenderer& renderer);

    /// Textured skinned programs, by variant; untextured primitives sample a white texel.
    std::array<LitProgram, 4> m_litSkinned;
    GlShader m_depthSkinned;
    GLint m_depthSkinnedViewProj = -1;
    GLint m_depthSkinnedJointRows = -1;
    GLuint m_whiteTexture = 0;
    SurfaceTextures m_surfaces;
    std::vector<GLuint> m_skinBuffers;
    struct SkinnedDraw {
        const MeshRenderer* renderer = nullptr;
        int slot = 0;
    };
    InstanceList m_skinnedList;
    std::vector<SkinnedDraw> m_skinnedDraws;
    std::vector<float> m_jointRows;

    RendererSettings m_settings;
    RenderStats m_stats;
    /// Frames drawn, for the texture cameras' interval.
    uint64_t m_frame = 0;
    /// The engine's unscaled time of this frame (highlights pulse with it, also while paused).
    double m_time = 0.0;
    RenderWorld* m_world = nullptr;
    /// [pattern][variant]: variant bit 0 the sun's shadow, bit 1 point lights.
    std::array<std::array<LitProgram, 4>, kSurfacePatternCount> m_lit;
    /// The textured programs of model primitives (no pattern), by variant.
    std::array<LitProgram, 4> m_litTextured;
    /// The textured programs of cut-out materials (leaf cards), by variant.
    std::array<LitProgram, 4> m_litCutOut;
    /// What every lit program of the current view is given.
    struct ViewUniforms {
        Mat4 viewProj{1.0f};
        Vec3 eye{0.0f}, sunDir{0.0f, -1.0f, 0.0f}, sunColor{0.0f}, sky{0.0f}, ground{0.0f}, fog{0.0f};
        Vec2 fogRange{1e9f, 2e9f}, shadowFade{1.0f, 2.0f};
        bool pointLights = false;
        std::array<Vec4, 4> pointPos{}, pointColor{};
    } m_view;
    /// Depth only: the shadow map and each view's depth pre-pass.
    GlShader m_depth;
    GlShader m_lines;
    GlShader m_particles;
    GlShader m_contact;
    GLint m_contactViewProj = -1;
    InstanceList m_contacts;
    struct {
        GLint viewProj = -1, origin = -1, right = -1, up = -1, time = -1, motion = -1, size = -1, startColor = -1,
              endColor = -1, count = -1, cover = -1;
    } m_particleUniforms;
    /// Mesh slots: the code-made kinds, then every uploaded model's primitives.
    std::vector<MeshBuffers> m_meshes;
    std::vector<ModelSlots> m_modelSlots;
    std::vector<GLuint> m_textures;
    uint64_t m_modelsCheckedStamp = 0;
    std::vector<GLuint> m_instanceBuffers;
    size_t m_nextInstanceBuffer = 0;
    GLuint m_lineVao = 0;
    GLuint m_lineBuffer = 0;
    ShadowMap m_shadow;
    /// Per renderer index: which renderer, its last placement and for how many frames it kept it.
    struct Stillness {
        const MeshRenderer* renderer = nullptr;
        Mat4 model{0.0f};
        int frames = 0;
    };
    std::vector<Stillness> m_stillness;
    std::unordered_map<std::string, RenderTarget> m_targets;
    /// Colour (a texture) and depth of the screen cameras below full scale.
    RenderTarget m_scene;
    /// Stretches m_scene's colour over the screen; its vertex array holds no buffers.
    GlShader m_sceneCopy;
    GLuint m_sceneCopyVao = 0;
    int m_sceneWidth = 0;
    int m_sceneHeight = 0;

    // Reused every frame so drawing allocates nothing once warm.
    InstanceList m_casters;
    InstanceList m_movers;
    /// Where m_movers fall in the shadow map.
    TexelRect m_movingTexels;
    InstanceList m_visible;
    OcclusionBuffer m_occlusion;
    /// Per renderer index: drawn into m_occlusion this view (so never tested against it).
    std::vector<unsigned char> m_occluders;
    std::vector<Camera*> m_cameraOrder;
    /// Point lights of the current view: distance key and light.
    std::vector<std::pair<float, const Light*>> m_viewLights;
    std::vector<float> m_lineVertices;
    /// Distance key and renderer index of each listed shape, per group.
    using BucketEntry = std::pair<float, int>;
    std::vector<std::vector<BucketEntry>> m_buckets;

    GLint m_depthViewProj = -1;
    GLint m_lineViewProj = -1;
};

/// The GL view matrix of a camera: our cameras look along +z with +x to the right; GL looks
/// along −z, so the view mirrors z (and triangles wind the other way on screen).
Mat4 glViewMatrix(const Camera& camera);

} // namespace sneak
