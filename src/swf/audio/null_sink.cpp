#include "null_sink.h"

#include "sound_format.h"

#include <chrono>

namespace swf::audio {

namespace {
std::int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

NullSink::NullSink(TimeSource now) : now_(std::move(now)) {}

NullSink::~NullSink()
{
    stop();
}

bool NullSink::start(AudioSource* source)
{
    stop();
    std::lock_guard lock(mutex_);
    source_ = source;
    played_ = 0;
    originFrames_ = 0;
    running_ = true;
    if (!now_) {
        originUs_ = steadyMicros();
        thread_ = std::thread([this] { run(); });
    } else {
        originUs_ = now_();
    }
    return true;
}

void NullSink::stop()
{
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
    std::lock_guard lock(mutex_);
    source_ = nullptr;
}

void NullSink::pump()
{
    std::lock_guard lock(mutex_);
    if (!running_ || !source_)
        return;
    const std::int64_t now = now_ ? now_() : steadyMicros();
    if (now < originUs_) {
        // The clock was swapped for one with another origin (a test's manual
        // clock): carry on from here.
        originUs_ = now;
        originFrames_ = played_.load();
    }
    // Rounded, not truncated: clocks count whole microseconds, and 1/12 s
    // (83333 us) must still be a whole frame's worth of 3675 samples.
    const std::int64_t due = originFrames_ + ((now - originUs_) * kOutputRate + 500000) / 1000000;
    // Never more than a second at once: a clock that jumps (a suspended
    // machine, a test skipping ahead) should not stall the caller.
    std::int64_t todo = std::min<std::int64_t>(due - played_.load(), kOutputRate);
    while (todo > 0) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(todo, 1024));
        scratch_.resize(n * 2);
        source_->render(scratch_.data(), n);
        played_ += static_cast<std::int64_t>(n);
        todo -= static_cast<std::int64_t>(n);
    }
    if (due - played_.load() > 0) {  // skipped the rest of a jump
        originUs_ = now;
        originFrames_ = played_.load();
    }
}

void NullSink::run()
{
    std::unique_lock lock(mutex_);
    while (running_) {
        wake_.wait_for(lock, std::chrono::milliseconds(10));
        if (!running_)
            break;
        lock.unlock();
        pump();
        lock.lock();
    }
}

}  // namespace swf::audio
