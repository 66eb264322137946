#pragma once
// Event sounds (DefineSound, StartSound, StartSound2) and streaming sound
// (SoundStreamHead/2, SoundStreamBlock).

#include "swfw/types.h"

#include <array>

namespace swfw {

enum class SoundCoding : std::uint8_t {
    PcmNative = 0,
    Adpcm = 1,
    Mp3 = 2,
    PcmLittleEndian = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    Speex = 11,
};

// The four rates the format can name; MP3 at 22050 Hz is rate 2.
enum class SoundRate : std::uint8_t { Hz5512 = 0, Hz11025 = 1, Hz22050 = 2, Hz44100 = 3 };
SoundRate soundRateFor(int hertz);  // throws for other rates

struct SoundFormat {
    SoundCoding coding = SoundCoding::Mp3;
    SoundRate rate = SoundRate::Hz22050;
    bool sixteenBit = true;
    bool stereo = false;
};

// MP3 payloads begin with SeekSamples: the samples a decoder drops at the
// start (the encoder's delay).
Tag defineSound(std::uint16_t id, SoundFormat format, std::uint32_t sampleCount, const Bytes& data);
Tag defineMp3Sound(std::uint16_t id, SoundFormat format, std::uint32_t sampleCount, std::int16_t seekSamples,
                   const Bytes& mp3Frames);

struct EnvelopePoint {
    std::uint32_t pos44 = 0;  // position in 44 kHz samples
    std::uint16_t left = 32768, right = 32768;
};

struct SoundInfo {
    bool syncStop = false, syncNoMultiple = false;
    std::optional<std::uint32_t> inPoint, outPoint;  // in 44 kHz samples
    std::optional<std::uint16_t> loops;
    std::vector<EnvelopePoint> envelope;
};

Tag startSound(std::uint16_t soundId, const SoundInfo& info = {});
Tag startSound2(const std::string& className, const SoundInfo& info = {});

struct StreamHead {
    SoundFormat playback;  // the mixing format the player should use
    SoundFormat stream;    // the format of the blocks
    std::uint16_t samplesPerFrame = 0;
    std::int16_t latencySeek = 0;  // MP3 only: encoder delay in samples
};
Tag soundStreamHead(const StreamHead& head);
Tag soundStreamHead2(const StreamHead& head);
Tag soundStreamBlock(const Bytes& data);
// One frame's MP3 data: the samples it decodes to, how many of them precede
// this frame's own start, and whole MP3 frames.
Tag mp3StreamBlock(std::uint16_t sampleCount, std::int16_t seekSamples, const Bytes& mp3Frames);

// Writes a SOUNDINFO record; buttons use it too.
class BitWriter;
void writeSoundInfo(BitWriter& w, const SoundInfo& info);

}  // namespace swfw
