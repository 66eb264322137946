#include "swfw/sound.h"

#include "swfw/bit_writer.h"

#include <stdexcept>

namespace swfw {

SoundRate soundRateFor(int hertz) {
    switch (hertz) {
        case 5512:
        case 5513: return SoundRate::Hz5512;
        case 11025: return SoundRate::Hz11025;
        case 22050: return SoundRate::Hz22050;
        case 44100: return SoundRate::Hz44100;
        default: throw std::invalid_argument("sound rate must be 5512, 11025, 22050 or 44100 Hz");
    }
}

namespace {

void writeFormat(BitWriter& w, const SoundFormat& f) {
    w.ub(static_cast<std::uint32_t>(f.rate), 2);
    w.flag(f.sixteenBit);
    w.flag(f.stereo);
}

}  // namespace

Tag defineSound(std::uint16_t id, SoundFormat format, std::uint32_t sampleCount, const Bytes& data) {
    BitWriter w;
    w.u16(id);
    w.ub(static_cast<std::uint32_t>(format.coding), 4);
    writeFormat(w, format);
    w.u32(sampleCount);
    w.bytes(data);
    return Tag(TagCode::DefineSound, w.take(), true);
}

Tag defineMp3Sound(std::uint16_t id, SoundFormat format, std::uint32_t sampleCount, std::int16_t seekSamples,
                   const Bytes& mp3Frames) {
    format.coding = SoundCoding::Mp3;
    BitWriter d;
    d.s16(seekSamples);
    d.bytes(mp3Frames);
    return defineSound(id, format, sampleCount, d.take());
}

void writeSoundInfo(BitWriter& w, const SoundInfo& info) {
    w.ub(0, 2);
    w.flag(info.syncStop);
    w.flag(info.syncNoMultiple);
    w.flag(!info.envelope.empty());
    w.flag(info.loops.has_value());
    w.flag(info.outPoint.has_value());
    w.flag(info.inPoint.has_value());
    if (info.inPoint) w.u32(*info.inPoint);
    if (info.outPoint) w.u32(*info.outPoint);
    if (info.loops) w.u16(*info.loops);
    if (!info.envelope.empty()) {
        if (info.envelope.size() > 255) throw std::invalid_argument("at most 255 envelope points");
        w.u8(static_cast<std::uint8_t>(info.envelope.size()));
        for (const EnvelopePoint& p : info.envelope) {
            w.u32(p.pos44);
            w.u16(p.left);
            w.u16(p.right);
        }
    }
}

Tag startSound(std::uint16_t soundId, const SoundInfo& info) {
    BitWriter w;
    w.u16(soundId);
    writeSoundInfo(w, info);
    return Tag(TagCode::StartSound, w.take());
}

Tag startSound2(const std::string& className, const SoundInfo& info) {
    BitWriter w;
    w.string(className);
    writeSoundInfo(w, info);
    return Tag(TagCode::StartSound2, w.take());
}

namespace {

Tag streamHead(TagCode code, const StreamHead& h) {
    BitWriter w;
    w.ub(0, 4);
    writeFormat(w, h.playback);
    w.ub(static_cast<std::uint32_t>(h.stream.coding), 4);
    writeFormat(w, h.stream);
    w.u16(h.samplesPerFrame);
    if (h.stream.coding == SoundCoding::Mp3) w.s16(h.latencySeek);
    return Tag(code, w.take());
}

}  // namespace

Tag soundStreamHead(const StreamHead& head) {
    // Players accept only ADPCM (and, from version 4, MP3) here; the writer
    // does not check, so fixtures can carry what old files carried.
    return streamHead(TagCode::SoundStreamHead, head);
}

Tag soundStreamHead2(const StreamHead& head) { return streamHead(TagCode::SoundStreamHead2, head); }

Tag soundStreamBlock(const Bytes& data) { return Tag(TagCode::SoundStreamBlock, data, true); }

Tag mp3StreamBlock(std::uint16_t sampleCount, std::int16_t seekSamples, const Bytes& mp3Frames) {
    BitWriter w;
    w.u16(sampleCount);
    w.s16(seekSamples);
    w.bytes(mp3Frames);
    return Tag(TagCode::SoundStreamBlock, w.take(), true);
}

}  // namespace swfw
