#pragma once
// Output to the default audio device through Qt Multimedia's QAudioSink, in
// pull mode on a thread of its own so a busy GUI thread cannot starve it.
// The device asks for data; the sink renders exactly that much from its
// source, so the only underruns are a thread that was not scheduled in time.

#include "audio_sink.h"

#include <atomic>
#include <cstdint>
#include <memory>

class QThread;

namespace swf::audio {

class QtAudioSink : public AudioSink {
public:
    // bufferMs: the device buffer asked for (PulseAudio grants about 60% of
    // it). Below about 160 ms, Qt 6.4's PulseAudio stream sits silent for
    // some two seconds before it starts; 200 ms still ran dry about once a
    // song on a two-core machine under full load. 250 ms gives ~145 ms of
    // latency, which the audio clock accounts for.
    explicit QtAudioSink(int bufferMs = 250);
    ~QtAudioSink() override;

    // True when Qt reports a default output device. Needs a QCoreApplication.
    static bool deviceAvailable();

    // Opens the default device (float if it takes float, else 16-bit) and
    // starts pulling. False, with the sink unusable, when the device refuses.
    bool start(AudioSource* source) override;
    void stop() override;
    std::int64_t framesPlayed() const override;
    std::int64_t framesRendered() const override { return state_->rendered.load(); }
    std::int64_t underruns() const override { return state_->underruns.load(); }
    bool isDevice() const override { return true; }

    // Device buffer in frames once started (0 before).
    std::int64_t bufferFrames() const { return state_->bufferFrames.load(); }

    struct State {
        std::atomic<std::int64_t> rendered{0};
        std::atomic<std::int64_t> underruns{0};
        // Steady-clock time (us) at which frame 0 was heard, as the smoothed
        // device readings put it; 0 until the device plays.
        std::atomic<std::int64_t> originUs{0};
        mutable std::atomic<std::int64_t> lastPlayed{0};  // keeps the clock monotonic
        std::atomic<std::int64_t> bufferFrames{0};
        std::atomic<bool> running{false};
    };

private:
    class Worker;
    int bufferMs_;
    std::shared_ptr<State> state_;
    QThread* thread_ = nullptr;
    Worker* worker_ = nullptr;
};

}  // namespace swf::audio
