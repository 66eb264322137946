#pragma once
// Decodes one playing stream ahead of the mixer: from the block of the frame
// it was started at, block after block, into the stream voice's queue.

#include "decoder.h"
#include "mixer.h"
#include "stream_track.h"

#include <cstdint>
#include <memory>

namespace swf::audio {

class StreamFeeder {
public:
    // Starts at startFrame: the first block at or after it, with silence for
    // frames before that block. When the block is not the stream's first,
    // its SeekSamples are skipped so the sound lines up with the frame
    // (MP3 frames straddle frame boundaries).
    StreamFeeder(std::shared_ptr<const StreamTrack> track, double frameRate, std::uint32_t startFrame);

    // True when the decoder could not be opened or nothing is left to play.
    bool exhausted() const { return next_ >= track_->blocks.size(); }
    const std::optional<DecodeError>& error() const { return error_; }

    // Decodes blocks into the mixer's voice for key until it holds at least
    // wantedFrames queued frames or the track ends (then ends the voice).
    void topUp(Mixer& mixer, StreamKey key, std::size_t wantedFrames);

    std::uint32_t startFrame() const { return startFrame_; }
    double framesPerTimelineFrame() const { return spf_; }

private:
    std::shared_ptr<const StreamTrack> track_;
    std::unique_ptr<Decoder> decoder_;
    double spf_ = 0;               // 44.1 kHz frames per timeline frame
    std::uint32_t startFrame_ = 0;
    std::size_t next_ = 0;         // next block to decode
    std::size_t skip_ = 0;         // output frames still to drop (seek)
    std::uint64_t fed_ = 0;        // frames queued since startFrame_
    bool ended_ = false;
    std::vector<float> scratch_;
    std::optional<DecodeError> error_;
};

}  // namespace swf::audio
