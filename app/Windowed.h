#pragma once

#include "app/CommandLine.h"

namespace sneak {
/// Runs the game in a window until quit. Returns the process exit code.
int runWindowed(const CommandLine& cl);
} // namespace sneak
