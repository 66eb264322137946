#pragma once
// The sink for machines without an audio device: it consumes the mix at the
// rate a clock gives, so sounds still end, streams still pace the timeline
// and nothing piles up. Either pumped by its owner (a manual clock, a test)
// or by its own thread on the steady clock.

#include "audio_sink.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace swf::audio {

class NullSink : public AudioSink {
public:
    // Microseconds since an arbitrary origin; must not go backwards.
    using TimeSource = std::function<std::int64_t()>;

    // With a time source: pump() consumes up to the source's time. Without one
    // the sink runs a thread that pumps on the steady clock every 10 ms.
    explicit NullSink(TimeSource now = {});
    ~NullSink() override;

    bool start(AudioSource* source) override;
    void stop() override;
    std::int64_t framesPlayed() const override { return played_.load(); }
    std::int64_t framesRendered() const override { return played_.load(); }
    std::int64_t underruns() const override { return 0; }
    bool isDevice() const override { return false; }

    // Renders and discards the frames due up to now.
    void pump();

private:
    void run();

    TimeSource now_;
    AudioSource* source_ = nullptr;
    std::int64_t originUs_ = 0;      // time at which originFrames_ were due
    std::int64_t originFrames_ = 0;
    std::atomic<std::int64_t> played_{0};
    std::vector<float> scratch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool running_ = false;
    std::thread thread_;
};

}  // namespace swf::audio
