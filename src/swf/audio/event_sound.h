#pragma once
// Decoding a DefineSound body into a buffer the mixer can play many times.

#include "sound_format.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace swf::audio {

struct DecodedSound {
    std::shared_ptr<const SoundBuffer> sound;  // never null; empty when nothing decoded
    std::optional<DecodeError> error;           // set when some or all data was unusable
};

// Decodes a whole DefineSound SoundData. For MP3 the body starts with
// SeekSamples (SI16): the encoder's start-up delay in source samples, which
// is skipped so the sound starts on its first real sample. The result is cut
// to SampleCount when the codec pads the end (MP3 frames, ADPCM blocks).
DecodedSound decodeEventSound(const SoundFormat& format, std::span<const std::uint8_t> data);

// Converts a count of source samples to 44.1 kHz output frames, rounded.
std::size_t toOutputFrames(std::uint64_t sourceSamples, int sourceRate);

}  // namespace swf::audio
