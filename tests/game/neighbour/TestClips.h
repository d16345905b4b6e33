#pragma once
// Silent clips of a known length for the neighbour's tests: on the loopback device a clip plays
// for exactly its length of game time, which shows restarts and cut-offs.

#include "engine/audio/AudioClip.h"
#include "engine/audio/OpenAlDevice.h"
#include "engine/core/FieldCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace sneak::testing {

inline AssetRef<AudioClip> silentClip(const std::string& name, float seconds) {
    const int rate = OpenAlDevice::kLoopbackRate;
    std::vector<int16_t> samples(static_cast<size_t>(seconds * rate), 0);
    return {name, std::make_shared<AudioClip>(name, std::move(samples), rate, 1)};
}

} // namespace sneak::testing
