/*
 * A component reaches its scene, engine and transform through its owning object, so m_gameObject
 * must be set before these calls, and a changed enabled flag is handed to the engine.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"

namespace sneak {

Transform& Component::transform() const { return m_gameObject->transform(); }
Scene& Component::scene() const { return m_gameObject->scene(); }
Engine& Component::engine() const { return m_gameObject->engine(); }

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // The new flag is already stored when the engine is told.
    engine().componentActivationChanged(*this);
}

bool Component::isActiveAndEnabled() const { return m_live; }

const std::string& Component::typeName() const {
    static const std::string kNone;
    return m_type ? m_type->name : kNone;
}

} // namespace sneak
