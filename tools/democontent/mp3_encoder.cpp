#include "mp3_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace democontent {

namespace {

struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

void check(int rc, const char* what) {
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        throw std::runtime_error(std::string("MP3 encoder: ") + what + ": " + text);
    }
}

}  // namespace

Mp3Stream encodeMp3(const std::vector<float>& pcm, int sampleRate, int bitRate) {
    const AVCodec* codec = avcodec_find_encoder_by_name("libmp3lame");
    if (!codec) codec = avcodec_find_encoder(AV_CODEC_ID_MP3);
    if (!codec) throw std::runtime_error("MP3 encoder: libavcodec has no MP3 encoder");
    std::unique_ptr<AVCodecContext, CodecDeleter> ctx(avcodec_alloc_context3(codec));
    if (!ctx) throw std::runtime_error("MP3 encoder: out of memory");
    ctx->sample_rate = sampleRate;
    ctx->bit_rate = bitRate;
    av_channel_layout_default(&ctx->ch_layout, 1);
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    bool fmtOk = false;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        fmtOk = fmtOk || *f == AV_SAMPLE_FMT_FLTP;
    if (!fmtOk) throw std::runtime_error("MP3 encoder: planar float input not supported");
    check(avcodec_open2(ctx.get(), codec, nullptr), "open");

    Mp3Stream out;
    out.sampleRate = sampleRate;
    out.samplesPerFrame = ctx->frame_size;
    out.encoderDelay = ctx->initial_padding;

    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!frame || !packet) throw std::runtime_error("MP3 encoder: out of memory");

    auto drain = [&]() {
        for (;;) {
            const int rc = avcodec_receive_packet(ctx.get(), packet.get());
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
            check(rc, "receive");
            out.frames.emplace_back(packet->data, packet->data + packet->size);
            av_packet_unref(packet.get());
        }
    };

    const std::size_t step = static_cast<std::size_t>(ctx->frame_size);
    for (std::size_t at = 0; at < pcm.size(); at += step) {
        frame->nb_samples = ctx->frame_size;
        frame->format = ctx->sample_fmt;
        check(av_channel_layout_copy(&frame->ch_layout, &ctx->ch_layout), "layout");
        check(av_frame_get_buffer(frame.get(), 0), "buffer");
        auto* dst = reinterpret_cast<float*>(frame->data[0]);
        const std::size_t n = std::min(step, pcm.size() - at);
        std::copy_n(pcm.begin() + static_cast<std::ptrdiff_t>(at), n, dst);
        std::fill(dst + n, dst + step, 0.0f);
        check(avcodec_send_frame(ctx.get(), frame.get()), "send");
        av_frame_unref(frame.get());
        drain();
    }
    check(avcodec_send_frame(ctx.get(), nullptr), "flush");
    drain();
    return out;
}

}  // namespace democontent
