#pragma once
// Notes the texts of every Text widget of a scene as it loads (hidden panels too), so their
// characters are in the font atlas before they show. Both runners, the desktop window and the
// page, add one.

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/GlyphSet.h"
#include "engine/ui/Text.h"

namespace sneak {

class SceneGlyphCollector : public EngineService {
public:
    explicit SceneGlyphCollector(GlyphSet& glyphs) : m_glyphs(glyphs) {}
    void sceneReady(Scene& scene) override {
        for (const auto& object : scene.objects())
            for (const Text* text : object->getComponents<Text>()) m_glyphs.addText(text->text());
    }

private:
    GlyphSet& m_glyphs;
};

} // namespace sneak
