#include "swf/parse/tag_parsers.h"

namespace swf {

int soundRateHz(uint8_t rateCode) {
    static const int rates[4] = {5512, 11025, 22050, 44100};
    return rates[rateCode & 3];
}

namespace detail {

SoundInfo readSoundInfo(ByteReader& r) {
    SoundInfo s;
    uint8_t flags = r.u8();
    s.syncStop = flags & 0x20;
    s.syncNoMultiple = flags & 0x10;
    if (flags & 0x01) s.inPoint = r.u32();
    if (flags & 0x02) s.outPoint = r.u32();
    if (flags & 0x04) s.loopCount = r.u16();
    if (flags & 0x08) {
        uint8_t n = r.u8();
        for (int i = 0; i < n; ++i) {
            SoundEnvelopePoint p;
            p.pos44 = r.u32();
            p.leftLevel = r.u16();
            p.rightLevel = r.u16();
            s.envelope.push_back(p);
        }
    }
    return s;
}

DefineSound readDefineSound(ByteReader& r) {
    DefineSound d;
    d.id = r.u16();
    uint8_t f = r.u8();
    d.format = SoundFormat(f >> 4);
    d.rate = (f >> 2) & 3;
    d.is16Bit = f & 2;
    d.stereo = f & 1;
    d.sampleCount = r.u32();
    d.data = r.byteVector(r.remaining());
    return d;
}

StartSound readStartSound(ByteReader& r, uint8_t version) {
    StartSound s;
    s.version = version;
    if (version == 1)
        s.soundId = r.u16();
    else
        s.className = r.cstring();
    s.info = readSoundInfo(r);
    return s;
}

SoundStreamHead readSoundStreamHead(ByteReader& r, uint8_t version) {
    SoundStreamHead h;
    h.version = version;
    uint8_t p = r.u8();
    h.playbackRate = (p >> 2) & 3;
    h.playback16Bit = p & 2;
    h.playbackStereo = p & 1;
    uint8_t s = r.u8();
    h.format = SoundFormat(s >> 4);
    h.rate = (s >> 2) & 3;
    h.is16Bit = s & 2;
    h.stereo = s & 1;
    h.samplesPerBlock = r.u16();
    if (h.format == SoundFormat::Mp3 && r.remaining() >= 2) h.latencySeek = r.s16();
    return h;
}

SoundStreamBlock readSoundStreamBlock(ByteReader& r) { return {r.byteVector(r.remaining())}; }

DefineButtonSound readDefineButtonSound(ByteReader& r) {
    DefineButtonSound b;
    b.buttonId = r.u16();
    for (int i = 0; i < 4 && !r.atEnd(); ++i) {
        b.soundId[i] = r.u16();
        if (b.soundId[i] != 0) b.info[i] = readSoundInfo(r);
    }
    return b;
}

}  // namespace detail
}  // namespace swf
