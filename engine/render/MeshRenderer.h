#pragma once
// A shape drawn for its object: one of the meshes made in code, a colour and a surface pattern.
// Pure data: it loads and runs headless; only the GL renderer draws it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sneak {

class RenderWorld;
class SkinnedMesh;
struct ModelData;

/// The meshes the renderer makes in code. Each is unit sized, centred on the origin:
/// box and plane 1 m across, sphere 1 m in diameter, capsule and cylinder 1 m wide and 2 m tall
/// along +y. The roof shapes fill the unit box: a wedge is a prism along x whose ridge runs over
/// the middle of its top (a gable, a roof's ridge run); a hip is a pyramid whose apex stands
/// over the middle of its −x edge (the sloped end of a hipped roof, the ridge's end at −x).
/// `MeshRendererSettings::size` scales them.
enum class MeshKind : int { Box = 0, Plane = 1, Sphere = 2, Capsule = 3, Cylinder = 4, Wedge = 5, Hip = 6 };
inline constexpr int kMeshKindCount = 7;

/// Procedural surface patterns computed from the world position, so rooms read apart; Texture
/// lays the image named by `MeshRendererSettings::surface` the same way.
enum class SurfacePattern : int { None = 0, Checker = 1, Planks = 2, Tiles = 3, Stripes = 4, Texture = 5 };
inline constexpr int kSurfacePatternCount = 6;

/// Limits and units are given once, in the registration (`sneak --settings` lists them).
struct MeshRendererSettings {
    /// Which mesh to draw when no model is named.
    MeshKind mesh = MeshKind::Box;
    /// A model from data/models/ (its file stem, "sofa_modern" for sofa_modern.glb) drawn in place
    /// of the mesh, with its own materials tinted by `color`; `size` scales it. Empty: the mesh.
    std::string model;
    /// Base colour; alpha is ignored (everything is opaque).
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    /// Pattern laid over the base colour.
    SurfacePattern pattern = SurfacePattern::None;
    /// Size of one pattern cell (a checker square, a plank's width, a tile; one repeat of a texture).
    float patternScale = 1.0f;
    /// How far the pattern's second shade darkens the base colour (for a texture: how much of it
    /// shows over the plain colour, 1 all of it).
    float patternContrast = 0.3f;
    /// The image the "texture" pattern lays over the shape: a file stem of data/textures/
    /// ("plaster" for plaster.png), tinted by `color`. Images are square, power-of-two sided and
    /// all the same size, tile seamlessly, and are drawn from one texture array (one draw call).
    std::string surface;
    /// Light the surface gives off itself (lamp shades, screens, signs), as a share of its colour
    /// added whatever lights it.
    float emission = 0.0f;
    /// A thing the player hunts: it glows softly, pulsing, while the camera is within this many
    /// metres (fading in over the last metre), and is never left out as too small to see there.
    /// 0: never.
    float highlightRange = 0.0f;
    /// The shape throws a shadow from the directional light.
    bool castShadows = true;
    /// Centre of the shape in the object's local space.
    Vec3 offset{0.0f, 0.0f, 0.0f};
    /// Scale of the unit mesh in the object's local space.
    Vec3 size{1.0f, 1.0f, 1.0f};
};

/// Draws one shape for its GameObject while it is enabled and its object shown.
class MeshRenderer : public Component {
public:
    MeshRendererSettings settings;

    /// Local-to-world matrix of the shape: the object's transform times offset and size.
    Mat4 shapeToWorld() const;
    /// Centre and radius of a sphere around the shape in world space, for culling.
    void worldBounds(Vec3& centre, float& radius) const;

    /// The model named in the settings, once the scene loaded or the object was enabled (null
    /// when none, or when it could not be loaded: nothing is drawn).
    const ModelData* model() const { return m_model.get(); }
    /// Loads the model named in the settings (once; the engine's assets cache it). A scene load
    /// fails on a model that cannot be loaded; a renderer made in code logs it when enabled.
    /// False with `error` when a model is named and cannot be loaded.
    bool loadModel(std::string& error);
    /// Box around the shape in the object's local space (before the object's transform):
    /// the model's bounds, or the unit mesh's, placed by offset and size.
    void localBounds(Vec3& min, Vec3& max) const;

    /// The SkinnedMesh that bends this renderer's model, set by it while enabled; null otherwise.
    const SkinnedMesh* skin = nullptr;

    /// Slot in the render world's list, kept by the RenderWorld; -1 while not listed.
    int32_t renderSlot = -1;
    /// Layer of `settings.surface` in the renderer's surface texture array, set by the renderer
    /// when it first sees this shape (0 until then, and for a missing image, which is plain).
    int32_t surfaceLayer = 0;

    static void registerType(class TypeRegistry& registry);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    RenderWorld* m_world = nullptr;
    std::shared_ptr<const ModelData> m_model;
};

} // namespace sneak
