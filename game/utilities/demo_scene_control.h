#pragma once
// Drives the model showcase: one model at a time from four styles of twelve, arrow and style
// buttons drawn with the immediate-mode controls, and a camera orbiting a pivot.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldCodec.h"

#include <vector>

namespace sneak {

class TypeRegistry;

class demo_scene_control : public Behaviour {
public:
    /// Placed and turned before each model is made; the model is made at its pose. [Required]
    Ref<GameObject> SpawnPoint;
    /// Centre of the orbit and reference of the placement. [Required]
    Ref<GameObject> Pivot;
    /// The models of styles 0..3 by ModelIndex; 12 entries each in a scene.
    std::vector<TemplateRef> Style1Models = std::vector<TemplateRef>(8);
    std::vector<TemplateRef> Style2Models = std::vector<TemplateRef>(8);
    std::vector<TemplateRef> Style3Models = std::vector<TemplateRef>(8);
    std::vector<TemplateRef> Style4Models = std::vector<TemplateRef>(8);

    Ref<GameObject> CurrentModel;
    int StyleIndex = 0;
    int ModelIndex = 0;
    static constexpr int LastModelIndex = 11;

    /// Replaces the shown model by the one at ModelIndex of style StyleIndex.
    void ShowModel();

    void start() override;
    void update() override;
    void onGui() override;

    /// The label text: the model's name without the 7-character "(Clone)" suffix; a shorter
    /// name is shown whole.
    static std::string labelFor(const std::string& name);
    static void registerType(TypeRegistry& registry);

private:
    const std::vector<TemplateRef>& styleList() const;
};

} // namespace sneak
