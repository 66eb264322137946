#pragma once
// Sound tags. Sample data stays encoded; the sound host decodes it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swf {

enum class SoundFormat : uint8_t {
    UncompressedNativeEndian = 0,
    Adpcm = 1,
    Mp3 = 2,
    UncompressedLittleEndian = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11
};

// Rates 5512.5, 11025, 22050, 44100 Hz are stored as 0..3.
int soundRateHz(uint8_t rateCode);

struct SoundEnvelopePoint {
    uint32_t pos44 = 0;                      // position in 44.1 kHz samples
    uint16_t leftLevel = 0, rightLevel = 0;  // 0..32768
    bool operator==(const SoundEnvelopePoint&) const = default;
};

struct SoundInfo {
    bool syncStop = false, syncNoMultiple = false;
    std::optional<uint32_t> inPoint, outPoint;  // 44.1 kHz samples
    std::optional<uint16_t> loopCount;
    std::vector<SoundEnvelopePoint> envelope;
    bool operator==(const SoundInfo&) const = default;
};

struct DefineSound {
    uint16_t id = 0;
    SoundFormat format = SoundFormat::Mp3;
    uint8_t rate = 3;  // see soundRateHz
    bool is16Bit = true, stereo = true;
    uint32_t sampleCount = 0;  // per channel
    std::vector<uint8_t> data;
    bool operator==(const DefineSound&) const = default;
};

// StartSound names the sound by id; StartSound2 (version 2) by class name.
struct StartSound {
    uint8_t version = 1;
    uint16_t soundId = 0;
    std::string className;
    SoundInfo info;
    bool operator==(const StartSound&) const = default;
};

// SoundStreamHead and SoundStreamHead2 (the latter allows every format).
struct SoundStreamHead {
    uint8_t version = 1;
    uint8_t playbackRate = 3;
    bool playback16Bit = true, playbackStereo = true;
    SoundFormat format = SoundFormat::Mp3;
    uint8_t rate = 3;
    bool is16Bit = true, stereo = true;
    uint16_t samplesPerBlock = 0;  // average samples per frame
    int16_t latencySeek = 0;       // MP3 only
    bool operator==(const SoundStreamHead&) const = default;
};

struct SoundStreamBlock {
    std::vector<uint8_t> data;  // for MP3: sample count u16, seek s16, then frames
    bool operator==(const SoundStreamBlock&) const = default;
};

// Sounds for the four button transitions: over-up→idle, idle→over-up,
// over-up→over-down, over-down→over-up. soundId 0 = none.
struct DefineButtonSound {
    uint16_t buttonId = 0;
    uint16_t soundId[4] = {0, 0, 0, 0};
    SoundInfo info[4];
    bool operator==(const DefineButtonSound&) const = default;
};

}  // namespace swf
