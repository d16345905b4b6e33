#pragma once

namespace sneak {
class TypeRegistry;
/// Registers every behaviour type of the game, one line each, so scene files can name them.
void registerGameTypes(TypeRegistry& registry);
} // namespace sneak
