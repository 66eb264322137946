#pragma once
// The time source of the player. The widget uses the steady wall clock; tests
// and the command-line tool use a ManualClock that only moves when told to.

#include <cstdint>

namespace swf {

class Clock {
  public:
    virtual ~Clock() = default;
    // Microseconds since an arbitrary fixed point; never goes backwards.
    virtual int64_t nowUs() const = 0;
};

class SteadyClock : public Clock {
  public:
    int64_t nowUs() const override;
};

class ManualClock : public Clock {
  public:
    int64_t nowUs() const override { return now_; }
    void setUs(int64_t t) { now_ = t; }
    void advanceUs(int64_t dt) { now_ += dt; }
    void advanceMs(double ms) { now_ += int64_t(ms * 1000.0); }

  private:
    int64_t now_ = 0;
};

}  // namespace swf
