#pragma once
// Skins the model of its object's MeshRenderer: reads the model's skeleton and clips, gives them
// to the Animator on the object (or the nearest one above it), and lets the renderer draw the
// model bent by that Animator's pose. Pure data: headless runs pose the skeleton too.
//
//   {"type": "MeshRenderer", "model": "neighbour"}, {"type": "SkinnedMesh"}

#include "engine/core/Component.h"
#include "engine/render/GltfSkinReader.h"

#include <memory>

namespace sneak {

class Animator;
class MeshRenderer;
class TypeRegistry;

class SkinnedMesh : public Component {
public:
    /// The skin of the model, or null when the object's model has none (an error is logged).
    const SkinnedModel* skinned() const { return m_skinned.get(); }
    /// The Animator whose pose bends the mesh, or null: the mesh then keeps its bind pose.
    const Animator* animator() const { return m_animator; }

    static void registerType(TypeRegistry& registry);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<const SkinnedModel> m_skinned;
    MeshRenderer* m_renderer = nullptr;
    Animator* m_animator = nullptr;
};

} // namespace sneak
