#include "engine/ui/Bindings.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sneak {

void invokeBindings(const std::vector<Binding>& bindings, const Component& owner, const char* field) {
    // Index loop over a count taken first: a handler may not grow the list under us, and the list
    // lives in scene data that handlers do not edit.
    const size_t count = bindings.size();
    for (size_t i = 0; i < count && i < bindings.size(); ++i) {
        if (!bindings[i].invoke())
            logWarning("{} on '{}': {}[{}] targets a component that no longer exists", owner.typeName(),
                       owner.gameObject().path(), field, i);
    }
}

} // namespace sneak
