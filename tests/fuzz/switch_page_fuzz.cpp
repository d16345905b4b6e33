// Any switch page body is judged without a crash: only "off" turns ads off, and the body as
// logged holds no control characters.

#include "game/ads/SwitchPage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view body(reinterpret_cast<const char*>(data), size);
    sneak::SwitchPageVerdict verdict = sneak::judgeSwitchPage(body);
    if ((verdict == sneak::SwitchPageVerdict::TurnOff) != (body == "off")) std::abort();
    for (unsigned char c : sneak::escapeControlCharacters(body))
        if (c < 0x20 || c == 0x7f) std::abort();
    return 0;
}
