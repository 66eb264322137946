#pragma once
// MP3 encoding through libavcodec (LAME inside): mono float PCM in, one
// entry per MP3 frame out, so the frames can be dealt into stream blocks.

#include <cstdint>
#include <vector>

namespace democontent {

struct Mp3Stream {
    int sampleRate = 0;
    int samplesPerFrame = 0;  // 576 below 32 kHz (MPEG-2), 1152 above
    int encoderDelay = 0;     // samples of silence the decoder output starts with
    std::vector<std::vector<std::uint8_t>> frames;
};

// Throws std::runtime_error when no MP3 encoder is available or it fails.
Mp3Stream encodeMp3(const std::vector<float>& pcm, int sampleRate, int bitRate);

}  // namespace democontent
