#include "engine/prefs/PrefsPlatform.h"

#include <emscripten.h>

namespace sneak::prefs_platform {

bool hasWriterThread() { return false; }

// The page's glue (web/sneak-glue.js) owns the IndexedDB sync: one at a time, and one more
// after it when a write came in meanwhile, so the last write always reaches IndexedDB.
void fileCommitted(const std::string&) {
    EM_ASM({
        if (typeof Module.sneakSyncPrefs == 'function') Module.sneakSyncPrefs();
    });
}

} // namespace sneak::prefs_platform
