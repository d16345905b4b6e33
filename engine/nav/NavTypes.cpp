/*
 * Ties the names used in scene files to C++ members of the navigation classes, each numeric one
 * with its allowed range and unit. One call to registerNavTypes covers it all: it adds the bake
 * settings as a section, then hands the registry to the two components' own registerType
 * functions. The quoted names are the file format, so changing one breaks scenes that already use
 * it.
 */
#include "engine/nav/NavTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavIgnore.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshAgent.h"

namespace sneak {

// Units differ between fields: agent sizes are in metres, while region sizes and the
// simplification error count cells. Changing cellSize therefore also changes what those mean in
// metres: an error of 1.5 cells is 0.3 m at a cellSize of 0.2, but 0.6 m at 0.4.
void registerNavTypes(TypeRegistry& registry) {
    // The scene's "settings": {"navigation": {...}}: how its mesh is baked.
    registry.addSection<NavBakeSettings>("navigation")
        .field("agentRadius", &NavBakeSettings::agentRadius, Limit::above(0).atMost(100).in("m"))
        .field("agentHeight", &NavBakeSettings::agentHeight, Limit::above(0).atMost(100).in("m"))
        .field("agentClimb", &NavBakeSettings::agentClimb, Limit::atLeast(0).atMost(100).in("m"))
        .field("agentSlope", &NavBakeSettings::agentSlope, Limit::atLeast(0).atMost(90).in("degrees"))
        .field("cellSize", &NavBakeSettings::cellSize, Limit::atLeast(0.01).atMost(10).in("m"))
        .field("cellHeight", &NavBakeSettings::cellHeight, Limit::atLeast(0.01).atMost(10).in("m"))
        .field("minRegionSize", &NavBakeSettings::minRegionSize, Limit::atLeast(0).atMost(1000).in("cells per side"))
        .field("mergeRegionSize", &NavBakeSettings::mergeRegionSize,
               Limit::atLeast(0).atMost(1000).in("cells per side"))
        .field("maxEdgeLength", &NavBakeSettings::maxEdgeLength, Limit::atLeast(0).atMost(1000).in("m"))
        .field("maxSimplificationError", &NavBakeSettings::maxSimplificationError,
               Limit::above(0).atMost(100).in("cells"));
    NavMeshAgent::registerType(registry);
    NavIgnore::registerType(registry);
}

// A member function, so it can name the m_ fields whatever their access. Zero is accepted for
// speed, angularSpeed and stoppingDistance, but acceleration, radius and height must be above it.
// Unlike the bake settings, these have no upper bound.
void NavMeshAgent::registerType(TypeRegistry& registry) {
    registry.add<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::m_speed, Limit::atLeast(0).in("m/s"))
        .field("acceleration", &NavMeshAgent::m_acceleration, Limit::above(0).in("m/s²"))
        .field("angularSpeed", &NavMeshAgent::m_angularSpeed, Limit::atLeast(0).in("degrees/s"))
        .field("stoppingDistance", &NavMeshAgent::m_stoppingDistance, Limit::atLeast(0).in("m"))
        .field("radius", &NavMeshAgent::m_radius, Limit::above(0).in("m"))
        .field("height", &NavMeshAgent::m_height, Limit::above(0).in("m"))
        .field("autoBraking", &NavMeshAgent::m_autoBraking);
}

void NavIgnore::registerType(TypeRegistry& registry) { registry.add<NavIgnore>("NavIgnore"); }

} // namespace sneak
