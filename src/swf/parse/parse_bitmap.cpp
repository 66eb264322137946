#include "swf/parse/tag_parsers.h"

namespace swf::detail {

JPEGTables readJPEGTables(ByteReader& r) { return {r.byteVector(r.remaining())}; }

DefineBits readDefineBits(ByteReader& r, uint8_t version) {
    DefineBits b;
    b.version = version;
    b.id = r.u16();
    if (version <= 2) {
        b.imageData = r.byteVector(r.remaining());
        return b;
    }
    uint32_t alphaOffset = r.u32();
    if (version == 4) b.deblock = r.u16() / 256.0;
    if (alphaOffset > r.remaining()) r.fail(ErrorKind::Malformed, "alpha offset past the tag end");
    b.imageData = r.byteVector(alphaOffset);
    b.alphaData = r.byteVector(r.remaining());
    return b;
}

DefineBitsLossless readDefineBitsLossless(ByteReader& r, uint8_t version) {
    DefineBitsLossless b;
    b.version = version;
    b.id = r.u16();
    b.format = r.u8();
    b.width = r.u16();
    b.height = r.u16();
    if (b.format == 3)
        b.colorTableSize = r.u8();
    else if (b.format != 4 && b.format != 5)
        r.fail(ErrorKind::Malformed, "unknown lossless format " + std::to_string(b.format));
    b.zlibData = r.byteVector(r.remaining());
    return b;
}

}  // namespace swf::detail
