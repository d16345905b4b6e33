#pragma once
// The transfers behind HttpClient and HttpRequest: libcurl's multi handle on a desktop, the page's
// fetch() in the browser. Both give net_detail::HttpTransfer and net_detail::HttpMulti with the
// same members, and net_detail::splitAddress, so the client, the request handle and the address
// rule are written once.

#ifdef __EMSCRIPTEN__
#include "engine/net/HttpFetchWeb.h"
#else
#include "engine/net/HttpMulti.h"
#endif

#include <string>

namespace sneak::net_detail {

/// The scheme (lower case) and host of a web address, as the platform's address parser reads
/// them; false when it is not one.
bool splitAddress(const std::string& url, std::string& scheme, std::string& host);

} // namespace sneak::net_detail
