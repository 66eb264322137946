#include "resampler.h"

#include "sound_format.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace swf::audio {

Resampler::~Resampler()
{
    swr_free(&swr_);
}

void Resampler::reset()
{
    swr_free(&swr_);
    inRate_ = 0;
    inFormat_ = -1;
    inChannels_ = 0;
}

bool Resampler::configure(const AVFrame& frame)
{
    const int channels = frame.ch_layout.nb_channels;
    if (swr_ && frame.sample_rate == inRate_ && frame.format == inFormat_ && channels == inChannels_)
        return true;
    swr_free(&swr_);
    if (channels < 1 || frame.sample_rate <= 0)
        return false;
    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, channels);
    outChannels_ = channels == 1 ? 1 : 2;
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels_);
    const int rc = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, kOutputRate, &inLayout,
                                       static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0,
                                       nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || swr_init(swr_) < 0) {
        swr_free(&swr_);
        return false;
    }
    inRate_ = frame.sample_rate;
    inFormat_ = frame.format;
    inChannels_ = channels;
    return true;
}

void Resampler::convert(const std::uint8_t* const* in, int inSamples, std::vector<float>& out)
{
    const int room = swr_get_out_samples(swr_, inSamples);
    if (room <= 0)
        return;
    scratch_.resize(static_cast<std::size_t>(room) * outChannels_);
    auto* dst = reinterpret_cast<std::uint8_t*>(scratch_.data());
    const int got = swr_convert(swr_, &dst, room, const_cast<const std::uint8_t**>(in), inSamples);
    if (got <= 0)
        return;
    const std::size_t n = static_cast<std::size_t>(got);
    if (outChannels_ == 2) {
        out.insert(out.end(), scratch_.begin(), scratch_.begin() + static_cast<std::ptrdiff_t>(n * 2));
        return;
    }
    const std::size_t base = out.size();
    out.resize(base + n * 2);
    for (std::size_t i = 0; i < n; ++i)
        out[base + 2 * i] = out[base + 2 * i + 1] = scratch_[i];
}

bool Resampler::push(const AVFrame& frame, std::vector<float>& out)
{
    if (frame.nb_samples <= 0)
        return true;
    if (swr_ && (frame.sample_rate != inRate_ || frame.format != inFormat_ ||
                 frame.ch_layout.nb_channels != inChannels_))
        drain(out);
    if (!configure(frame))
        return false;
    convert(frame.extended_data, frame.nb_samples, out);
    return true;
}

void Resampler::drain(std::vector<float>& out)
{
    if (!swr_)
        return;
    convert(nullptr, 0, out);
    // A flushed swr context starts a new stream; set up afresh on the next push.
    reset();
}

}  // namespace swf::audio
