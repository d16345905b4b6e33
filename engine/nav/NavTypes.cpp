#include "engine/nav/NavTypes.h"

#include "engine/core/TypeRegistry.h"
#include "engine/nav/NavIgnore.h"
#include "engine/nav/NavMeshAgent.h"

#include <fmt/format.h>

#include <cmath>

namespace sneak {
namespace {

void check(Validation& v, const char* field, float value, bool zeroAllowed) {
    const bool ok = std::isfinite(value) && (zeroAllowed ? value >= 0.0f : value > 0.0f);
    if (!ok) v.error(field, fmt::format("must be {} (got {})", zeroAllowed ? "0 or more" : "greater than 0", value));
}

} // namespace

void registerNavTypes(TypeRegistry& registry) {
    registry.add<NavMeshAgent>("NavMeshAgent")
        .field("speed", &NavMeshAgent::m_speed)
        .field("acceleration", &NavMeshAgent::m_acceleration)
        .field("angularSpeed", &NavMeshAgent::m_angularSpeed)
        .field("stoppingDistance", &NavMeshAgent::m_stoppingDistance)
        .field("radius", &NavMeshAgent::m_radius)
        .field("height", &NavMeshAgent::m_height)
        .field("autoBraking", &NavMeshAgent::m_autoBraking)
        .validate([](NavMeshAgent& a, Validation& v) {
            check(v, "speed", a.m_speed, true);
            check(v, "acceleration", a.m_acceleration, false);
            check(v, "angularSpeed", a.m_angularSpeed, true);
            check(v, "stoppingDistance", a.m_stoppingDistance, true);
            check(v, "radius", a.m_radius, false);
            check(v, "height", a.m_height, false);
        });
    registry.add<NavIgnore>("NavIgnore");
}

} // namespace sneak
