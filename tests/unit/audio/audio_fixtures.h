#pragma once
// Small sound fixtures made in the test: tones encoded with libavcodec's own
// encoders into the byte layouts a SWF stores, and measurements (pitch,
// level, onset) to check what the decoders and the mixer give back.

#include "swf/audio/sound_format.h"
#include "swf/audio/stream_track.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swf::audio::testing {

// A mono sine of freq Hz, amplitude amp, length samples at rate.
std::vector<float> sine(double freq, int rate, std::size_t samples, float amp = 0.5f);

// A melody: notes[i] Hz for samplesPerNote samples each (0 = a rest).
std::vector<float> melody(const std::vector<double>& notes, int rate, std::size_t samplesPerNote,
                          float amp = 0.5f);

struct Encoded {
    SoundFormat format;
    std::vector<std::uint8_t> data;  // a DefineSound SoundData body
    int encoderDelay = 0;            // MP3: samples the encoder put in front
};

// SWF rate code for a rate (5512/11025/22050/44100).
std::uint8_t rateCode(int rate);

// Uncompressed PCM, codec 0 or 3, 8 or 16 bit, little or big endian.
Encoded encodePcm(const std::vector<float>& mono, int rate, bool is16Bit, bool stereo, Codec codec,
                  bool bigEndian = false);
// MP3 through libmp3lame, with the SeekSamples field set to its delay.
Encoded encodeMp3(const std::vector<float>& mono, int rate, int bitrate = 64000);
// SWF ADPCM: libavcodec writes each 4096-sample block with its own code-size
// header; a DefineSound holds one header and the blocks bit-packed behind it.
Encoded encodeAdpcm(const std::vector<float>& mono, int rate);
// G.711 A-law (codec 7) or mu-law (codec 8), 8 kHz.
Encoded encodeG711(const std::vector<float>& mono, bool aLaw);
// Nellymoser, codec 4 (16 kHz), 5 (8 kHz) or 6 (11/22/44 kHz).
Encoded encodeNellymoser(const std::vector<float>& mono, int rate);

// A stream track of MP3 blocks, one per timeline frame at fps, with each
// block's SeekSamples telling where its frame starts in its first MP3 frame.
std::shared_ptr<StreamTrack> mp3Stream(const std::vector<float>& mono, int rate, double fps);
// A stream track of 16-bit little-endian PCM blocks, one per frame.
std::shared_ptr<StreamTrack> pcmStream(const std::vector<float>& mono, int rate, double fps);

// Frequency of the strongest tone in the left channel of interleaved stereo
// frames [from, from+count), by autocorrelation with parabolic refinement
// (good to ~0.2% on a clean tone of 200..2000 Hz over 2000+ frames).
double pitch(const std::vector<float>& stereo, std::size_t from, std::size_t count, int rate = 44100);
// Peak |sample| of interleaved stereo frames [from, from+count).
float peak(const std::vector<float>& stereo, std::size_t from, std::size_t count);
// RMS of the left channel over frames [from, from+count).
float rms(const std::vector<float>& stereo, std::size_t from, std::size_t count);
// First frame whose |left| exceeds threshold, or npos.
std::size_t onset(const std::vector<float>& stereo, float threshold);

}  // namespace swf::audio::testing
