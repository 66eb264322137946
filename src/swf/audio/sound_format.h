#pragma once
// The sound description that DefineSound and SoundStreamHead carry, in the
// raw codes the movie stores them with, plus the small decoded-audio types the
// rest of the audio layer passes around. Kept free of the parser's structs so
// that the decoders and the mixer can be used (and tested) on their own.

#include <cstdint>
#include <string>
#include <vector>

namespace swf::audio {

// Everything leaves the audio layer as 44.1 kHz interleaved stereo float:
// the rate Flash mixes at, and the unit of SOUNDINFO in/out points and
// envelope positions.
inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;

// SoundFormat codes as stored in the 4-bit field.
enum class Codec : std::uint8_t {
    PcmNative = 0,  // "platform endian": every file in the wild was written on x86
    Adpcm = 1,
    Mp3 = 2,
    PcmLittle = 3,
    Nellymoser16k = 4,
    Nellymoser8k = 5,
    Nellymoser = 6,
    G711ALaw = 7,   // FLV codes that some SWF writers reuse for event sounds
    G711MuLaw = 8,
    Speex = 11,
};

struct SoundFormat {
    std::uint8_t codec = 0;     // Codec value; kept raw so unknown codes can be reported
    std::uint8_t rateCode = 3;  // 0 = 5.5 kHz, 1 = 11 kHz, 2 = 22 kHz, 3 = 44 kHz
    bool is16Bit = true;        // only meaningful for uncompressed PCM
    bool stereo = false;
    std::uint32_t sampleCount = 0;  // per channel, at the source rate (0 = unknown)
    // Codec 0 is "whatever the authoring machine used". Kept switchable so a
    // big-endian file can be played, but little-endian is right in practice.
    bool nativeIsBigEndian = false;
};

// The source sample rate in Hz for the rate code, honouring the Nellymoser
// codes that fix their own rate. 5.5 kHz is really 5512.5 Hz; 5512 is close
// enough (0.01%) and libavcodec needs an integer.
int sourceRate(const SoundFormat& format);

// Human-readable codec name for logs and error messages.
const char* codecName(std::uint8_t codec);

// The error a decoder reports: which codec, what went wrong, where.
struct DecodeError {
    enum class Kind { UnsupportedCodec, BadFormat, CodecOpen, CorruptData, Resample };
    Kind kind = Kind::CorruptData;
    std::uint8_t codec = 0;
    std::string message;
};

// Decoded sound ready for mixing: 44.1 kHz stereo float, interleaved L R.
struct SoundBuffer {
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / 2; }
};

}  // namespace swf::audio
