#pragma once
// The stream sound of one timeline (the main movie or a sprite definition):
// its SoundStreamHead and every SoundStreamBlock with the frame it sits in.
// Built once per timeline definition and shared by every instance, so a
// stream can be decoded ahead of the frames that carry it: the player has
// the whole movie, and the timeline must follow the sound, not feed it.

#include "sound_format.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swf::audio {

struct StreamBlock {
    std::uint32_t frame = 0;          // zero-based frame of the timeline
    std::vector<std::uint8_t> data;   // the SoundStreamBlock body as stored
};

struct StreamTrack {
    SoundFormat format;              // StreamSound* fields of the head
    std::int16_t latencySeek = 0;    // MP3 only: encoder delay, source samples
    std::uint16_t samplesPerBlock = 0;  // StreamSoundSampleCount (average)
    std::vector<StreamBlock> blocks; // ascending frame order

    // Index of the first block at or after frame, or blocks.size().
    std::size_t firstBlockFrom(std::uint32_t frame) const;
};

// Splits an MP3 stream block into its SeekSamples and the MP3 frames. Other
// codecs store the codec data alone; seek is then 0. False when an MP3 block
// is shorter than its 4-byte header.
struct BlockPayload {
    std::int16_t seekSamples = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};
bool splitStreamBlock(const SoundFormat& format, const std::vector<std::uint8_t>& block, BlockPayload* out);

}  // namespace swf::audio
