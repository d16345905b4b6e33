#pragma once
// Running the press handlers that scene files bind to widgets.

#include "engine/core/FieldCodec.h"

#include <vector>

namespace sneak {

class Component;

/// Calls every binding in order. A binding whose target is gone is skipped with a warning that
/// names the widget and the list (`field`).
void invokeBindings(const std::vector<Binding>& bindings, const Component& owner, const char* field);

} // namespace sneak
