#pragma once
// Where mixed sound goes. A sink pulls 44.1 kHz stereo float from its source
// at the pace of its device (or of a clock, for the null sink) and tells how
// much of it has been played: that count is the audio clock the timeline
// syncs to.

#include <cstddef>
#include <cstdint>

namespace swf::audio {

class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Fills out with frames of interleaved stereo float. Called on the sink's
    // thread; must not block for long.
    virtual void render(float* out, std::size_t frames) = 0;
};

class AudioSink {
public:
    virtual ~AudioSink() = default;
    // Starts pulling from source (not owned; it must outlive stop()).
    virtual bool start(AudioSource* source) = 0;
    virtual void stop() = 0;
    // Frames played (heard) since start(): the audio clock. Thread-safe.
    virtual std::int64_t framesPlayed() const = 0;
    // Frames pulled from the source since start(). Thread-safe.
    virtual std::int64_t framesRendered() const = 0;
    // Times the device ran dry while playing.
    virtual std::int64_t underruns() const = 0;
    // False for the null sink.
    virtual bool isDevice() const = 0;
};

}  // namespace swf::audio
