#pragma once
// Reads Ogg Vorbis files into clips (stb_vorbis from Debian's libstb).

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sneak {

/// Most channels a clip holds; a file with more is refused.
constexpr int kOggMaxChannels = 2;
/// Longest clip a file may decode to, so that a damaged or hostile header cannot ask for
/// gigabytes of samples. [Units: s]
constexpr double kOggMaxSeconds = 300.0;

/// Decodes a whole Ogg Vorbis file, mono or stereo, at its own sample rate. A damaged file, more
/// than two channels, a rate outside 8000..192000 Hz or more than kOggMaxSeconds gives null with
/// `error` set to one sentence.
std::shared_ptr<AudioClip> decodeOgg(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace sneak
