#include "channel_mix.h"

#include <algorithm>
#include <cmath>

namespace swf::audio {

namespace {

// Past a hundredfold every sample saturates anyway.
constexpr double kMaxPercent = 10000.0;

double fraction(double percent)
{
    if (!(percent > 0))
        return 0;  // negative and NaN levels are silence
    return std::min(percent, kMaxPercent) / 100.0;
}

}  // namespace

ChannelMix ChannelMix::fromPercent(double volume, double ll, double lr, double rr, double rl)
{
    const double v = fraction(volume);
    return {static_cast<float>(v * fraction(ll)), static_cast<float>(v * fraction(lr)),
            static_cast<float>(v * fraction(rr)), static_cast<float>(v * fraction(rl))};
}

}  // namespace swf::audio
