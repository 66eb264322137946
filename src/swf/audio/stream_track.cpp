#include "stream_track.h"

#include <algorithm>

namespace swf::audio {

std::size_t StreamTrack::firstBlockFrom(std::uint32_t frame) const
{
    auto it = std::lower_bound(blocks.begin(), blocks.end(), frame,
                               [](const StreamBlock& b, std::uint32_t f) { return b.frame < f; });
    return static_cast<std::size_t>(it - blocks.begin());
}

bool splitStreamBlock(const SoundFormat& format, const std::vector<std::uint8_t>& block, BlockPayload* out)
{
    if (static_cast<Codec>(format.codec) != Codec::Mp3) {
        *out = BlockPayload{0, block.data(), block.size()};
        return true;
    }
    // MP3STREAMSOUNDDATA: SampleCount UI16, SeekSamples SI16, MP3 frames.
    if (block.size() < 4)
        return false;
    out->seekSamples = static_cast<std::int16_t>(block[2] | (block[3] << 8));
    out->data = block.data() + 4;
    out->size = block.size() - 4;
    return true;
}

}  // namespace swf::audio
