/*
 * Decides whether an address may be fetched, by its scheme and host alone. It relies on
 * splitAddress for a lower-case scheme and a host without port, with the brackets of an IPv6
 * address still on.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/HttpTransport.h"

#include <arpa/inet.h>

#include <cctype>

namespace sneak {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isLoopbackHost(const std::string& host) {
    std::string h = lower(host);
    if (h == "localhost") return true;
    if (h.size() >= 2 && h.front() == '[' && h.back() == ']') {
        in6_addr a6{};
        return inet_pton(AF_INET6, h.substr(1, h.size() - 2).c_str(), &a6) == 1 && IN6_IS_ADDR_LOOPBACK(&a6);
    }
    in_addr a4{};
    if (inet_pton(AF_INET, h.c_str(), &a4) != 1) return false;
    return (ntohl(a4.s_addr) >> 24) == 127;
}

} // namespace

bool isFetchAllowed(const std::string& url, std::string& why) {
    std::string scheme, host;
    if (!net_detail::splitAddress(url, scheme, host) || host.empty()) {
        why = "'" + url + "' is not a web address";
        return false;
    }
    if (scheme == "https") return true;
    if (scheme == "http" && isLoopbackHost(host)) return true;
    why = "'" + url + "' is refused: only https addresses (or http to this machine) are fetched";
    return false;
}

} // namespace sneak
