#pragma once
// What there is to draw: the live mesh renderers and lights, and the active scene's look (ambient
// light, fog, shadow range). Pure data and GL-free, so it runs headless; the GL renderer reads it.

#include "engine/core/EngineService.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace sneak {

class Light;
class MeshRenderer;
class ParticleEmitter;

/// The look of a scene, read from the "render" block of the scene's settings:
///   "settings": {"render": {"ambient": [r,g,b], "fogColor": [r,g,b], "fogStart": 10, ...}}
/// Limits and units of its settings are given once, in its registration (`sneak --settings` lists them).
struct SceneLook {
    /// Light that reaches every surface from above. Components of 0 or more.
    Color ambientSky{0.42f, 0.45f, 0.52f, 1.0f};
    /// Light that reaches surfaces facing down (bounce from the floor). Components of 0 or more.
    Color ambientGround{0.22f, 0.2f, 0.18f, 1.0f};
    /// Colour distant surfaces fade into.
    Color fogColor{0.45f, 0.6f, 0.8f, 1.0f};
    /// Distance where the fog begins.
    float fogStart = 25.0f;
    /// Distance where the fog hides everything.
    float fogEnd = 120.0f;
    /// No fog at all when false.
    bool fog = true;
    /// How far from the view the sun's shadows reach.
    float shadowDistance = 40.0f;
};

/// Lists the live MeshRenderers and Lights (they add themselves in onEnable and leave in
/// onDisable) and keeps the active scene's look. Added to every engine, headless too.
class RenderWorld : public EngineService {
public:
    const std::vector<MeshRenderer*>& renderers() const { return m_renderers; }
    const std::vector<Light*>& lights() const { return m_lights; }
    const std::vector<ParticleEmitter*>& emitters() const { return m_emitters; }
    const SceneLook& look() const { return m_look; }

    /// Changes whenever a renderer or light joins or leaves (the renderer rebuilds its lists then).
    uint64_t membershipStamp() const { return m_stamp; }

    void add(MeshRenderer& renderer);
    void remove(MeshRenderer& renderer);
    void add(Light& light);
    void remove(Light& light);
    void add(ParticleEmitter& emitter);
    void remove(ParticleEmitter& emitter);

    /// Reads the scene's look; a bad block is logged as an error naming the scene and the key,
    /// and the defaults are used.
    void sceneReady(Scene& scene) override;

private:
    std::vector<MeshRenderer*> m_renderers;
    std::vector<Light*> m_lights;
    std::vector<ParticleEmitter*> m_emitters;
    SceneLook m_look;
    uint64_t m_stamp = 1;
};

} // namespace sneak
