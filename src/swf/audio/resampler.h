#pragma once
// Converts whatever a libavcodec decoder produces (any sample format, rate
// and channel count) to 44.1 kHz interleaved stereo float through
// libswresample. Mono is resampled as mono and then copied to both sides:
// libswresample's own mono-to-stereo matrix lowers the level by 3 dB, while
// Flash plays a mono sound at full level on both speakers.

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwrContext;

namespace swf::audio {

class Resampler {
public:
    Resampler() = default;
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Appends the frame's samples to out (L R L R ...). False when the
    // resampler could not be set up for the frame's layout.
    bool push(const AVFrame& frame, std::vector<float>& out);

    // Appends what the resampler still holds back for its filter.
    void drain(std::vector<float>& out);

    // Drops the held-back samples and the configuration (seek, restart).
    void reset();

private:
    bool configure(const AVFrame& frame);
    void convert(const std::uint8_t* const* in, int inSamples, std::vector<float>& out);

    SwrContext* swr_ = nullptr;
    int inRate_ = 0;
    int inFormat_ = -1;
    int inChannels_ = 0;
    int outChannels_ = 0;  // 1 or 2: what swr writes before the mono copy
    std::vector<float> scratch_;
};

}  // namespace swf::audio
