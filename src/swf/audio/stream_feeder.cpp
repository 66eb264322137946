#include "stream_feeder.h"

#include "event_sound.h"

#include <cmath>

namespace swf::audio {

StreamFeeder::StreamFeeder(std::shared_ptr<const StreamTrack> track, double frameRate, std::uint32_t startFrame)
    : track_(std::move(track)), startFrame_(startFrame)
{
    spf_ = kOutputRate / (frameRate > 0 ? frameRate : 12.0);
    next_ = track_->firstBlockFrom(startFrame);
    DecodeError err;
    decoder_ = Decoder::create(track_->format, &err);
    if (!decoder_) {
        error_ = err;
        next_ = track_->blocks.size();
        return;
    }
    if (next_ < track_->blocks.size() && next_ > 0) {
        BlockPayload p;
        if (splitStreamBlock(track_->format, track_->blocks[next_].data, &p) && p.seekSamples > 0)
            skip_ = toOutputFrames(static_cast<std::uint64_t>(p.seekSamples), sourceRate(track_->format));
    } else if (next_ == 0 && track_->latencySeek > 0 && static_cast<Codec>(track_->format.codec) == Codec::Mp3) {
        skip_ = toOutputFrames(static_cast<std::uint64_t>(track_->latencySeek), sourceRate(track_->format));
    }
}

void StreamFeeder::topUp(Mixer& mixer, StreamKey key, std::size_t wantedFrames)
{
    while (!ended_ && mixer.isStreamActive(key) && mixer.streamQueued(key) < wantedFrames) {
        if (exhausted()) {
            if (decoder_) {
                scratch_.clear();
                decoder_->flush(scratch_);
                mixer.feedStream(key, scratch_);
            }
            mixer.endStream(key);
            ended_ = true;
            return;
        }
        const StreamBlock& block = track_->blocks[next_++];
        // A frame without a block is a pause in the stream: fill it with
        // silence so later blocks still meet their frames. MP3 blocks drift by
        // part of a frame either way, so only whole missing frames count.
        const double due = (static_cast<double>(block.frame) - startFrame_) * spf_;
        if (due > static_cast<double>(fed_) + spf_) {
            const auto gap = static_cast<std::size_t>(due - static_cast<double>(fed_));
            mixer.feedSilence(key, gap);
            fed_ += gap;
        }
        BlockPayload p;
        if (!splitStreamBlock(track_->format, block.data, &p)) {
            if (!error_)
                error_ = DecodeError{DecodeError::Kind::BadFormat, track_->format.codec,
                                     "MP3 stream block shorter than its 4-byte header"};
            continue;
        }
        scratch_.clear();
        decoder_->decode({p.data, p.size}, scratch_);
        if (!error_ && decoder_->lastError())
            error_ = decoder_->lastError();
        std::size_t frames = scratch_.size() / 2;
        std::size_t from = 0;
        if (skip_ > 0) {
            from = std::min(skip_, frames);
            skip_ -= from;
        }
        mixer.feedStream(key, std::span<const float>(scratch_).subspan(from * 2));
        fed_ += frames - from;
    }
}

}  // namespace swf::audio
