#include "audio_fixtures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace swf::audio::testing {

std::vector<float> sine(double freq, int rate, std::size_t samples, float amp)
{
    std::vector<float> out(samples);
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = amp * static_cast<float>(std::sin(2.0 * M_PI * freq * static_cast<double>(i) / rate));
    return out;
}

std::vector<float> melody(const std::vector<double>& notes, int rate, std::size_t samplesPerNote, float amp)
{
    std::vector<float> out;
    double phase = 0;
    for (double f : notes) {
        for (std::size_t i = 0; i < samplesPerNote; ++i) {
            out.push_back(f > 0 ? amp * static_cast<float>(std::sin(phase)) : 0.0f);
            phase += 2.0 * M_PI * f / rate;
        }
    }
    return out;
}

std::uint8_t rateCode(int rate)
{
    switch (rate) {
    case 5512:
        return 0;
    case 11025:
        return 1;
    case 22050:
        return 2;
    default:
        return 3;
    }
}

Encoded encodePcm(const std::vector<float>& mono, int rate, bool is16Bit, bool stereo, Codec codec, bool bigEndian)
{
    Encoded e;
    e.format = {static_cast<std::uint8_t>(codec), rateCode(rate), is16Bit, stereo,
                static_cast<std::uint32_t>(mono.size()), bigEndian};
    for (float v : mono) {
        for (int c = 0; c < (stereo ? 2 : 1); ++c) {
            // Right channel at half level so a channel swap shows.
            const float s = c == 0 ? v : v * 0.5f;
            if (is16Bit) {
                const auto q = static_cast<std::int16_t>(std::lround(s * 32767.0f));
                const auto u = static_cast<std::uint16_t>(q);
                if (bigEndian) {
                    e.data.push_back(static_cast<std::uint8_t>(u >> 8));
                    e.data.push_back(static_cast<std::uint8_t>(u & 0xff));
                } else {
                    e.data.push_back(static_cast<std::uint8_t>(u & 0xff));
                    e.data.push_back(static_cast<std::uint8_t>(u >> 8));
                }
            } else {
                e.data.push_back(static_cast<std::uint8_t>(std::lround(s * 127.0f) + 128));
            }
        }
    }
    return e;
}

namespace {

// Runs a libavcodec encoder over mono float samples; returns the packets.
std::vector<std::vector<std::uint8_t>> encodeWith(const char* name, const std::vector<float>& mono, int rate,
                                                  int bitrate, int* delay)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (!codec)
        throw std::runtime_error(std::string("no encoder ") + name);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    ctx->sample_rate = rate;
    av_channel_layout_default(&ctx->ch_layout, 1);
    ctx->sample_fmt = codec->sample_fmts[0];
    if (bitrate)
        ctx->bit_rate = bitrate;
    if (avcodec_open2(ctx, codec, nullptr) < 0)
        throw std::runtime_error(std::string("cannot open encoder ") + name);
    if (delay)
        *delay = ctx->initial_padding;
    const int frameSize = ctx->frame_size > 0 ? ctx->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    AVPacket* pkt = av_packet_alloc();
    std::vector<std::vector<std::uint8_t>> packets;
    auto drain = [&] {
        while (avcodec_receive_packet(ctx, pkt) == 0) {
            packets.emplace_back(pkt->data, pkt->data + pkt->size);
            av_packet_unref(pkt);
        }
    };
    for (std::size_t at = 0; at < mono.size(); at += static_cast<std::size_t>(frameSize)) {
        frame->nb_samples = frameSize;
        frame->format = ctx->sample_fmt;
        av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout);
        frame->sample_rate = rate;
        av_frame_get_buffer(frame, 0);
        for (int i = 0; i < frameSize; ++i) {
            const std::size_t k = at + static_cast<std::size_t>(i);
            const float v = k < mono.size() ? mono[k] : 0.0f;
            switch (ctx->sample_fmt) {
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P:
                reinterpret_cast<std::int16_t*>(frame->data[0])[i] = static_cast<std::int16_t>(v * 32767.0f);
                break;
            case AV_SAMPLE_FMT_S32:
            case AV_SAMPLE_FMT_S32P:
                reinterpret_cast<std::int32_t*>(frame->data[0])[i] = static_cast<std::int32_t>(v * 2147483000.0f);
                break;
            default:
                reinterpret_cast<float*>(frame->data[0])[i] = v;
                break;
            }
        }
        avcodec_send_frame(ctx, frame);
        av_frame_unref(frame);
        drain();
    }
    avcodec_send_frame(ctx, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return packets;
}

void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& in)
{
    out.insert(out.end(), in.begin(), in.end());
}

}  // namespace

Encoded encodeMp3(const std::vector<float>& mono, int rate, int bitrate)
{
    Encoded e;
    auto packets = encodeWith("libmp3lame", mono, rate, bitrate, &e.encoderDelay);
    e.format = {static_cast<std::uint8_t>(Codec::Mp3), rateCode(rate), true, false,
                static_cast<std::uint32_t>(mono.size())};
    e.data.push_back(static_cast<std::uint8_t>(e.encoderDelay & 0xff));
    e.data.push_back(static_cast<std::uint8_t>(e.encoderDelay >> 8));
    for (auto& p : packets)
        append(e.data, p);
    return e;
}

Encoded encodeAdpcm(const std::vector<float>& mono, int rate)
{
    Encoded e;
    auto packets = encodeWith("adpcm_swf", mono, rate, 0, nullptr);
    e.format = {static_cast<std::uint8_t>(Codec::Adpcm), rateCode(rate), true, false,
                static_cast<std::uint32_t>(mono.size())};
    // Each packet: 2-bit code size, then 22 + 4 * 4095 bits, byte padded.
    constexpr std::size_t kBlockBits = 22 + 4 * 4095;
    std::vector<bool> bits;
    auto bitAt = [](const std::vector<std::uint8_t>& p, std::size_t i) { return (p[i / 8] >> (7 - i % 8)) & 1; };
    bits.push_back(bitAt(packets[0], 0));
    bits.push_back(bitAt(packets[0], 1));
    for (auto& p : packets)
        for (std::size_t i = 2; i < 2 + kBlockBits && i < p.size() * 8; ++i)
            bits.push_back(bitAt(p, i));
    e.data.assign((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            e.data[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    return e;
}

Encoded encodeG711(const std::vector<float>& mono, bool aLaw)
{
    Encoded e;
    auto packets = encodeWith(aLaw ? "pcm_alaw" : "pcm_mulaw", mono, 8000, 0, nullptr);
    e.format = {static_cast<std::uint8_t>(aLaw ? Codec::G711ALaw : Codec::G711MuLaw), 0, true, false,
                static_cast<std::uint32_t>(mono.size())};
    for (auto& p : packets)
        append(e.data, p);
    return e;
}

Encoded encodeNellymoser(const std::vector<float>& mono, int rate)
{
    Encoded e;
    auto packets = encodeWith("nellymoser", mono, rate, 0, nullptr);
    Codec codec = Codec::Nellymoser;
    if (rate == 16000)
        codec = Codec::Nellymoser16k;
    else if (rate == 8000)
        codec = Codec::Nellymoser8k;
    e.format = {static_cast<std::uint8_t>(codec), rateCode(rate), true, false,
                static_cast<std::uint32_t>(mono.size())};
    for (auto& p : packets)
        append(e.data, p);
    return e;
}

std::shared_ptr<StreamTrack> mp3Stream(const std::vector<float>& mono, int rate, double fps)
{
    int delay = 0;
    auto packets = encodeWith("libmp3lame", mono, rate, 64000, &delay);
    const int perFrame = rate > 24000 ? 1152 : 576;  // MPEG-1 vs MPEG-2 layer III
    const double spf = rate / fps;
    auto track = std::make_shared<StreamTrack>();
    track->format = {static_cast<std::uint8_t>(Codec::Mp3), rateCode(rate), true, false, 0};
    track->latencySeek = static_cast<std::int16_t>(delay);
    track->samplesPerBlock = static_cast<std::uint16_t>(spf);
    // MP3 frame j covers decoded samples [j*perFrame, (j+1)*perFrame); the
    // sound of timeline frame k starts at decoded sample k*spf + delay. Block k
    // begins with the MP3 frame holding that sample and says how far into it
    // the frame's sound starts.
    auto firstOf = [&](std::uint32_t k) {
        return k == 0 ? std::size_t{0} : static_cast<std::size_t>((k * spf + delay) / perFrame);
    };
    for (std::uint32_t k = 0; firstOf(k) < packets.size(); ++k) {
        const std::size_t j0 = firstOf(k);
        const std::size_t j1 = std::min(packets.size(), firstOf(k + 1));
        StreamBlock b;
        b.frame = k;
        const auto seek = static_cast<std::int16_t>(std::lround(k * spf + delay - static_cast<double>(j0) * perFrame));
        const auto count = static_cast<std::uint16_t>(spf);
        b.data = {static_cast<std::uint8_t>(count & 0xff), static_cast<std::uint8_t>(count >> 8),
                  static_cast<std::uint8_t>(seek & 0xff), static_cast<std::uint8_t>((seek >> 8) & 0xff)};
        for (std::size_t j = j0; j < j1; ++j)
            append(b.data, packets[j]);
        track->blocks.push_back(std::move(b));
    }
    return track;
}

std::shared_ptr<StreamTrack> pcmStream(const std::vector<float>& mono, int rate, double fps)
{
    auto track = std::make_shared<StreamTrack>();
    track->format = {static_cast<std::uint8_t>(Codec::PcmLittle), rateCode(rate), true, false, 0};
    const double spf = rate / fps;
    std::size_t at = 0;
    for (std::uint32_t k = 0; at < mono.size(); ++k) {
        const auto end = std::min(mono.size(), static_cast<std::size_t>(std::llround((k + 1) * spf)));
        std::vector<float> part(mono.begin() + static_cast<std::ptrdiff_t>(at), mono.begin() + static_cast<std::ptrdiff_t>(end));
        StreamBlock b;
        b.frame = k;
        b.data = encodePcm(part, rate, true, false, Codec::PcmLittle).data;
        track->blocks.push_back(std::move(b));
        at = end;
    }
    return track;
}

double pitch(const std::vector<float>& stereo, std::size_t from, std::size_t count, int rate)
{
    std::vector<double> x(count);
    for (std::size_t i = 0; i < count && (from + i) * 2 < stereo.size(); ++i)
        x[i] = stereo[(from + i) * 2];
    const std::size_t minLag = static_cast<std::size_t>(rate / 2500);
    const std::size_t maxLag = std::min(count / 2, static_cast<std::size_t>(rate / 80));
    auto ac = [&](std::size_t lag) {
        double s = 0, e0 = 0, e1 = 0;
        for (std::size_t i = 0; i + lag < count; ++i) {
            s += x[i] * x[i + lag];
            e0 += x[i] * x[i];
            e1 += x[i + lag] * x[i + lag];
        }
        return (e0 > 0 && e1 > 0) ? s / std::sqrt(e0 * e1) : 0.0;
    };
    std::vector<double> r(maxLag + 2, 0.0);
    for (std::size_t lag = minLag; lag <= maxLag + 1; ++lag)
        r[lag] = ac(lag);
    // The first peak that comes close to the best one: avoids octave errors.
    double best = 0;
    for (std::size_t lag = minLag + 1; lag <= maxLag; ++lag)
        best = std::max(best, r[lag]);
    std::size_t lag = 0;
    for (std::size_t l = minLag + 1; l <= maxLag; ++l) {
        if (r[l] >= r[l - 1] && r[l] >= r[l + 1] && r[l] > 0.9 * best) {
            lag = l;
            break;
        }
    }
    if (lag == 0 || best < 0.3)
        return 0;
    const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
    const double denom = a - 2 * b + c;
    const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0;
    return rate / (static_cast<double>(lag) + shift);
}

float peak(const std::vector<float>& stereo, std::size_t from, std::size_t count)
{
    float p = 0;
    for (std::size_t i = from * 2; i < (from + count) * 2 && i < stereo.size(); ++i)
        p = std::max(p, std::fabs(stereo[i]));
    return p;
}

float rms(const std::vector<float>& stereo, std::size_t from, std::size_t count)
{
    double s = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < from + count && i * 2 < stereo.size(); ++i, ++n)
        s += static_cast<double>(stereo[i * 2]) * stereo[i * 2];
    return n ? static_cast<float>(std::sqrt(s / static_cast<double>(n))) : 0.0f;
}

std::size_t onset(const std::vector<float>& stereo, float threshold)
{
    for (std::size_t i = 0; i * 2 < stereo.size(); ++i)
        if (std::fabs(stereo[i * 2]) > threshold)
            return i;
    return static_cast<std::size_t>(-1);
}

}  // namespace swf::audio::testing
