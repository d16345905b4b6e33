#pragma once
// What the preference store needs of the platform it runs on: whether it may write on a thread of
// its own, and how a finished file write is made to last.
//
// Desktop: a writer thread, and the file's rename is already durable.
// Browser: no threads, so the write (into the in-memory file system, a copy of bytes) runs on the
// main thread; the folder is an IndexedDB mount, and a finished write is pushed to IndexedDB in
// one transaction (all of it or none), so a tab closed mid-write keeps the last whole file.

#include <string>

namespace sneak::prefs_platform {

/// True where the store writes on a thread of its own.
bool hasWriterThread();
/// Called after `path` was replaced by a complete new file.
void fileCommitted(const std::string& path);

} // namespace sneak::prefs_platform
