#include "engine/render/SkinnedMesh.h"

#include "engine/anim/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/GltfInclude.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"

namespace sneak {

void SkinnedMesh::registerType(TypeRegistry& registry) {
    registry.add<SkinnedMesh>("SkinnedMesh").validate([](SkinnedMesh& s, Validation& v) {
        // The skin is read with the scene, so that a model whose skin a run would refuse fails the
        // load (and `--validate`) with its reason instead of standing rigid.
        const MeshRenderer* renderer = s.gameObject().getComponent<MeshRenderer>();
        if (!renderer || renderer->settings.model.empty()) {
            v.error("", "needs a MeshRenderer that draws a model on the same object");
            return;
        }
        std::string error;
        auto model = s.engine().assets().load<ModelData>(renderer->settings.model, error);
        if (!model) return; // the MeshRenderer reports its model
        // A model without a skin is drawn rigid (onEnable says so); one whose skin is malformed is
        // broken data.
        if (!model->gltf || model->gltf->skins.empty()) return;
        auto skinned = std::make_shared<SkinnedModel>();
        if (!GltfSkinReader::read(*model->gltf, *model, *skinned, error)) {
            v.error("", error);
            return;
        }
        s.m_skinned = std::move(skinned);
    });
}

void SkinnedMesh::onEnable() {
    m_renderer = gameObject().getComponent<MeshRenderer>();
    if (!m_renderer || m_renderer->settings.model.empty()) {
        logError("SkinnedMesh on '{}': the object needs a MeshRenderer that draws a model", gameObject().path());
        return;
    }
    if (!m_skinned) {
        // The renderer's model from the asset cache (the same one it draws), read for its skin.
        std::string error;
        auto model = engine().assets().load<ModelData>(m_renderer->settings.model, error);
        auto skinned = std::make_shared<SkinnedModel>();
        if (!model || !model->gltf || !GltfSkinReader::read(*model->gltf, *model, *skinned, error)) {
            logError("SkinnedMesh on '{}': {}", gameObject().path(), error);
            return;
        }
        m_skinned = std::move(skinned);
    }
    m_animator = gameObject().getComponentInParent<Animator>();
    if (m_animator)
        m_animator->setRig(m_skinned->rig);
    else
        logWarning("SkinnedMesh on '{}': no Animator on the object or above it; the figure stands in its bind pose",
                   gameObject().path());
    m_renderer->skin = this;
}

void SkinnedMesh::onDisable() {
    if (m_renderer && m_renderer->skin == this) m_renderer->skin = nullptr;
}

} // namespace sneak
