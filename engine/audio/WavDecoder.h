#pragma once
// Reads RIFF/WAVE files into clips.

#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sneak {

/// Decodes a WAV file: integer PCM of 8, 16 or 24 bits or 32-bit float, mono or stereo, also in
/// the extensible header form. Anything else, or a damaged file, gives null with `error` set to
/// one sentence.
std::shared_ptr<AudioClip> decodeWav(const std::string& name, const std::vector<uint8_t>& bytes, std::string& error);

} // namespace sneak
