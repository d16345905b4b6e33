#include "engine/prefs/PrefsPlatform.h"

namespace sneak::prefs_platform {

bool hasWriterThread() { return true; }

// The temp-file, fsync, rename and folder fsync of the write are all it takes here.
void fileCommitted(const std::string&) {}

} // namespace sneak::prefs_platform
