#include "sound_format.h"

namespace swf::audio {

int sourceRate(const SoundFormat& format)
{
    switch (static_cast<Codec>(format.codec)) {
    case Codec::Nellymoser16k:
        return 16000;
    case Codec::Nellymoser8k:
    case Codec::G711ALaw:
    case Codec::G711MuLaw:
        return 8000;  // telephone audio: the rate field is not used
    default:
        break;
    }
    static constexpr int kRates[4] = {5512, 11025, 22050, 44100};
    return kRates[format.rateCode & 3];
}

const char* codecName(std::uint8_t codec)
{
    switch (static_cast<Codec>(codec)) {
    case Codec::PcmNative:
        return "uncompressed PCM (native endian)";
    case Codec::Adpcm:
        return "ADPCM";
    case Codec::Mp3:
        return "MP3";
    case Codec::PcmLittle:
        return "uncompressed PCM (little endian)";
    case Codec::Nellymoser16k:
        return "Nellymoser 16 kHz";
    case Codec::Nellymoser8k:
        return "Nellymoser 8 kHz";
    case Codec::Nellymoser:
        return "Nellymoser";
    case Codec::G711ALaw:
        return "G.711 A-law";
    case Codec::G711MuLaw:
        return "G.711 mu-law";
    case Codec::Speex:
        return "Speex";
    }
    return "unknown codec";
}

}  // namespace swf::audio
