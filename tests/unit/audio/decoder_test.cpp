// Every SWF sound codec through its decoder: a tone in, the same tone out at
// 44.1 kHz stereo, the right length, starting on time.

#include "swf/audio/decoder.h"
#include "swf/audio/event_sound.h"
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace swf::audio {
namespace {

using namespace testing;

struct CodecCase {
    const char* name;
    Codec codec;
    int rate;
    bool is16Bit = true;
    bool stereo = false;
    bool bigEndian = false;
    double lengthTolerance = 0.0;  // frames of 44.1 kHz, as a fraction of the length
    double startTolerance = 0.0;   // frames of lead-in silence allowed
};

Encoded encode(const CodecCase& c, const std::vector<float>& tone)
{
    switch (c.codec) {
    case Codec::Mp3:
        return encodeMp3(tone, c.rate);
    case Codec::Adpcm:
        return encodeAdpcm(tone, c.rate);
    case Codec::Nellymoser:
    case Codec::Nellymoser8k:
    case Codec::Nellymoser16k:
        return encodeNellymoser(tone, c.rate);
    case Codec::G711ALaw:
    case Codec::G711MuLaw:
        return encodeG711(tone, c.codec == Codec::G711ALaw);
    default:
        return encodePcm(tone, c.rate, c.is16Bit, c.stereo, c.codec, c.bigEndian);
    }
}

class CodecTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(CodecTest, DecodesToneWithPitchLengthAndStart)
{
    const CodecCase& c = GetParam();
    const double freq = 440.0;
    const std::size_t samples = static_cast<std::size_t>(c.rate) * 6 / 10;  // 0.6 s
    const Encoded e = encode(c, sine(freq, c.rate, samples));
    ASSERT_EQ(static_cast<Codec>(e.format.codec), c.codec);

    const DecodedSound d = decodeEventSound(e.format, e.data);
    ASSERT_FALSE(d.error) << d.error->message;
    const SoundBuffer& out = *d.sound;
    const double want = samples * 44100.0 / sourceRate(e.format);
    EXPECT_NEAR(static_cast<double>(out.frames()), want, want * c.lengthTolerance + 2);
    // Pitch well inside the sound, away from the codecs' ramps.
    EXPECT_NEAR(pitch(out.samples, 4410, 8820), freq, freq * 0.005);
    // The sound starts where the tone starts (a 0.5 sine passes 0.1 after 3.2
    // frames, so frame 4): the MP3 encoder delay was skipped; ADPCM and Nellymoser ramp in.
    EXPECT_LE(static_cast<double>(onset(out.samples, 0.1f)), 4.0 + c.startTolerance);
    // Mono is played at full level on both sides; stereo keeps its sides.
    const float left = rms(out.samples, 4410, 8820);
    std::vector<float> right(out.samples.begin() + 1, out.samples.end());
    right.push_back(0);
    const float rightRms = rms(right, 4410, 8820);
    EXPECT_NEAR(left, 0.5f / std::sqrt(2.0f), 0.06f);
    EXPECT_NEAR(rightRms, c.stereo ? left * 0.5f : left, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(
    AllCodecs, CodecTest,
    ::testing::Values(
        CodecCase{"pcm16_native_44k", Codec::PcmNative, 44100},
        CodecCase{"pcm16_little_22k_stereo", Codec::PcmLittle, 22050, true, true},
        CodecCase{"pcm16_native_bigendian_11k", Codec::PcmNative, 11025, true, false, true},
        CodecCase{"pcm8_little_11k", Codec::PcmLittle, 11025, false},
        CodecCase{"pcm8_native_5k_stereo", Codec::PcmNative, 5512, false, true, false, 0.0, 2},
        CodecCase{"adpcm_22k", Codec::Adpcm, 22050, true, false, false, 0.0, 40},
        CodecCase{"adpcm_44k", Codec::Adpcm, 44100, true, false, false, 0.0, 40},
        CodecCase{"adpcm_11k", Codec::Adpcm, 11025, true, false, false, 0.0, 40},
        CodecCase{"mp3_44k", Codec::Mp3, 44100, true, false, false, 0.0, 40},
        CodecCase{"mp3_22k", Codec::Mp3, 22050, true, false, false, 0.0, 40},
        CodecCase{"mp3_11k", Codec::Mp3, 11025, true, false, false, 0.0, 80},
        CodecCase{"nelly_8k", Codec::Nellymoser8k, 8000, true, false, false, 0.0, 800},
        CodecCase{"nelly_16k", Codec::Nellymoser16k, 16000, true, false, false, 0.0, 800},
        CodecCase{"nelly_11k", Codec::Nellymoser, 11025, true, false, false, 0.0, 800},
        CodecCase{"nelly_22k", Codec::Nellymoser, 22050, true, false, false, 0.0, 800},
        CodecCase{"nelly_44k", Codec::Nellymoser, 44100, true, false, false, 0.0, 800},
        CodecCase{"g711_alaw_8k", Codec::G711ALaw, 8000, true, false, false, 0.0, 4},
        CodecCase{"g711_mulaw_8k", Codec::G711MuLaw, 8000, true, false, false, 0.0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecoderErrors, SpeexAndUnknownCodesAreReportedNotCrashed)
{
    for (std::uint8_t code : {std::uint8_t{11}, std::uint8_t{9}, std::uint8_t{15}}) {
        SoundFormat f;
        f.codec = code;
        DecodeError err;
        EXPECT_EQ(Decoder::create(f, &err), nullptr);
        EXPECT_EQ(err.kind, DecodeError::Kind::UnsupportedCodec);
        EXPECT_NE(err.message.find("sound format " + std::to_string(code)), std::string::npos) << err.message;
        const DecodedSound d = decodeEventSound(f, std::vector<std::uint8_t>(100, 0));
        ASSERT_TRUE(d.sound);
        EXPECT_EQ(d.sound->frames(), 0u);
        ASSERT_TRUE(d.error);
        EXPECT_EQ(d.error->kind, DecodeError::Kind::UnsupportedCodec);
    }
}

TEST(DecoderErrors, TruncatedMp3KeepsTheFramesBeforeTheCut)
{
    Encoded e = encodeMp3(sine(440, 22050, 22050), 22050);
    e.data.resize(e.data.size() / 2);
    const DecodedSound d = decodeEventSound(e.format, e.data);
    EXPECT_GT(d.sound->frames(), 15000u);
    EXPECT_NEAR(pitch(d.sound->samples, 4410, 8820), 440.0, 3.0);
}

TEST(DecoderErrors, Mp3ShorterThanItsSeekFieldIsBadFormat)
{
    SoundFormat f;
    f.codec = static_cast<std::uint8_t>(Codec::Mp3);
    const std::vector<std::uint8_t> one{0x10};
    const DecodedSound d = decodeEventSound(f, one);
    ASSERT_TRUE(d.error);
    EXPECT_EQ(d.error->kind, DecodeError::Kind::BadFormat);
    EXPECT_EQ(d.sound->frames(), 0u);
}

TEST(DecoderErrors, GarbageMp3GivesNoAudioAndAClearError)
{
    SoundFormat f;
    f.codec = static_cast<std::uint8_t>(Codec::Mp3);
    std::vector<std::uint8_t> junk(4000);
    for (std::size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const DecodedSound d = decodeEventSound(f, junk);
    ASSERT_TRUE(d.error);
    EXPECT_LT(d.sound->frames(), 2000u);
}

TEST(DecoderErrors, OddTrailingPcmByteIsDroppedNotSwappingChannels)
{
    Encoded e = encodePcm(sine(440, 44100, 4410), 44100, true, true, Codec::PcmLittle);
    e.data.push_back(0x7f);
    const DecodedSound d = decodeEventSound(e.format, e.data);
    EXPECT_EQ(d.sound->frames(), 4410u);
}

TEST(StreamDecoder, Mp3BlocksDecodeContinuouslyAcrossCalls)
{
    // Blocks split anywhere, even inside an MP3 frame, give the same sound.
    Encoded e = encodeMp3(sine(660, 44100, 44100), 44100);
    DecodeError err;
    auto d = Decoder::create(e.format, &err);
    ASSERT_TRUE(d);
    std::vector<float> out;
    for (std::size_t at = 2; at < e.data.size(); at += 333)
        d->decode(std::span(e.data).subspan(at, std::min<std::size_t>(333, e.data.size() - at)), out);
    d->flush(out);
    EXPECT_FALSE(d->lastError());
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 44100.0 + e.encoderDelay, 1152 + 100);
    EXPECT_NEAR(pitch(out, 8820, 8820), 660.0, 3.0);
}

}  // namespace
}  // namespace swf::audio
