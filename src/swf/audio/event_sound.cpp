#include "event_sound.h"

#include "decoder.h"

namespace swf::audio {

std::size_t toOutputFrames(std::uint64_t sourceSamples, int sourceRate)
{
    if (sourceRate <= 0)
        return 0;
    return static_cast<std::size_t>((sourceSamples * kOutputRate + sourceRate / 2) / static_cast<unsigned>(sourceRate));
}

DecodedSound decodeEventSound(const SoundFormat& format, std::span<const std::uint8_t> data)
{
    auto buffer = std::make_shared<SoundBuffer>();
    DecodedSound result;
    DecodeError error;
    auto decoder = Decoder::create(format, &error);
    if (!decoder) {
        result.sound = buffer;
        result.error = error;
        return result;
    }
    std::size_t skip = 0;
    if (static_cast<Codec>(format.codec) == Codec::Mp3) {
        if (data.size() < 2) {
            result.sound = buffer;
            result.error = DecodeError{DecodeError::Kind::BadFormat, format.codec,
                                       "MP3 sound data is shorter than its 2-byte seek field"};
            return result;
        }
        const auto seek = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        data = data.subspan(2);
        if (seek > 0)
            skip = toOutputFrames(static_cast<std::uint64_t>(seek), sourceRate(format));
    }
    decoder->decode(data, buffer->samples);
    decoder->flush(buffer->samples);
    result.error = decoder->lastError();
    const std::size_t have = buffer->frames();
    skip = std::min(skip, have);
    if (skip > 0)
        buffer->samples.erase(buffer->samples.begin(), buffer->samples.begin() + static_cast<std::ptrdiff_t>(skip * 2));
    // SampleCount is at the header's rate; the authoring tool writes the MP3
    // frames at that same rate, so the cut lands on the sound's last sample.
    if (format.sampleCount > 0) {
        const std::size_t want = toOutputFrames(format.sampleCount, sourceRate(format));
        if (buffer->frames() > want)
            buffer->samples.resize(want * 2);
    }
    if (have == 0 && !result.error)
        result.error = DecodeError{DecodeError::Kind::CorruptData, format.codec,
                                   std::string(codecName(format.codec)) + ": no audio in the sound data"};
    result.sound = buffer;
    return result;
}

}  // namespace swf::audio
