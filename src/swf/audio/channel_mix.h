#pragma once
// How a sound's two channels reach the two speakers, as the script Sound
// object's transform sets it: leftOut = left * ll + right * lr and
// rightOut = right * rr + left * rl, each level a fraction (1 = 100 %).
// A clip's mix applies to its own sounds and to those of every clip inside
// it, so the mix a sound is heard through is the product of the mixes of
// its owner and of each clip above it.

#include <cstdint>
#include <vector>

namespace swf::audio {

struct ChannelMix {
    float ll = 1.0f;
    float lr = 0.0f;
    float rr = 1.0f;
    float rl = 0.0f;

    bool isIdentity() const { return ll == 1.0f && lr == 0.0f && rr == 1.0f && rl == 0.0f; }
    // This mix heard through `outer` (a clip further up, or the global one).
    ChannelMix through(const ChannelMix& outer) const
    {
        return {outer.ll * ll + outer.lr * rl, outer.ll * lr + outer.lr * rr, outer.rl * lr + outer.rr * rr,
                outer.rl * ll + outer.rr * rl};
    }
    // Volume and channel levels in percent, as scripts set them. Negative
    // levels are silence; the largest are bounded so that a huge volume
    // saturates instead of reaching infinity.
    static ChannelMix fromPercent(double volume, double ll, double lr, double rr, double rl);
};

}  // namespace swf::audio
