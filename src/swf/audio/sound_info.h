#pragma once
// How an event sound is to be played: the SOUNDINFO of StartSound,
// StartSound2 and DefineButtonSound, in the units the movie stores.

#include <cstdint>
#include <optional>
#include <vector>

namespace swf::audio {

// One envelope point. Positions are 44.1 kHz sample positions whatever the
// sound's own rate ("Pos44"); levels run 0..32768, where 32768 is unity gain.
struct EnvelopePoint {
    std::uint32_t pos44 = 0;
    std::uint16_t left = 32768;
    std::uint16_t right = 32768;
};

struct SoundInfo {
    bool syncStop = false;        // stop every voice of this sound, start nothing
    bool syncNoMultiple = false;  // do not start when the sound already plays
    std::optional<std::uint32_t> inPoint;   // first 44.1 kHz sample played
    std::optional<std::uint32_t> outPoint;  // 44.1 kHz sample where each pass ends
    std::uint16_t loopCount = 1;  // passes; 0 plays once, as the authoring tool meant
    std::vector<EnvelopePoint> envelope;
};

// Left/right gain of the envelope at a 44.1 kHz position: linear between
// points, the first point's level before it and the last one's after it
// (points are used in the order stored; a point earlier than its
// predecessor is treated as a step).
struct StereoGain {
    float left = 1.0f;
    float right = 1.0f;
};
StereoGain envelopeGain(const std::vector<EnvelopePoint>& envelope, std::uint64_t pos44);

}  // namespace swf::audio
