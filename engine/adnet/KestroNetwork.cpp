/*
 * Formats a Kestro error and an ad's response details as single strings, inserting the fields as
 * they are.
 */
#include "engine/adnet/KestroNetwork.h"

#include <fmt/format.h>

namespace sneak {

std::string KestroAdError::text() const {
    return fmt::format("Code: {}, Domain: {}, Message: {}", code, domain, message);
}

std::string KestroResponseInfo::text() const {
    return fmt::format("Response ID: {}, Adapter: {}", responseId, adapter);
}

} // namespace sneak
