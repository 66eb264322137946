#include "swfw/movie.h"

#include "swfw/bit_writer.h"

#include <lzma.h>
#include <zlib.h>

#include <cmath>
#include <stdexcept>

namespace swfw {

void appendTag(Bytes& out, const Tag& tag) {
    if (tag.code > 0x3FF) throw std::invalid_argument("tag code wider than 10 bits");
    if (tag.body.size() > 0x7FFFFFFFu) throw std::invalid_argument("tag body too long");
    const auto length = static_cast<std::uint32_t>(tag.body.size());
    BitWriter w;
    if (length < 0x3F && !tag.forceLongHeader) {
        w.u16(static_cast<std::uint16_t>(tag.code << 6 | length));
    } else {
        w.u16(static_cast<std::uint16_t>(tag.code << 6 | 0x3F));
        w.u32(length);
    }
    const Bytes header = w.take();
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), tag.body.begin(), tag.body.end());
}

Bytes encodeTags(const TagList& tags) {
    Bytes out;
    for (const Tag& t : tags) appendTag(out, t);
    return out;
}

std::uint16_t countFrames(const TagList& tags) {
    std::size_t n = 0;
    for (const Tag& t : tags)
        if (t.is(TagCode::ShowFrame)) ++n;
    if (n > 0xFFFF) throw std::invalid_argument("more than 65535 frames");
    return static_cast<std::uint16_t>(n);
}

Movie& Movie::add(Tag tag) {
    tags_.push_back(std::move(tag));
    return *this;
}

Movie& Movie::add(const TagList& tags) {
    tags_.insert(tags_.end(), tags.begin(), tags.end());
    return *this;
}

Bytes Movie::serialize() const {
    BitWriter body;
    body.rect(header_.stage);
    // 8.8 fixed point; the low byte is the fraction.
    const long rate = std::lround(header_.frameRate * 256.0);
    if (rate < 0 || rate > 0xFFFF) throw std::invalid_argument("frame rate outside 0..255.99");
    body.u16(static_cast<std::uint16_t>(rate));
    body.u16(frameCount());
    Bytes payload = body.take();
    for (const Tag& t : tags_) appendTag(payload, t);
    if (tags_.empty() || !tags_.back().is(TagCode::End)) appendTag(payload, Tag(TagCode::End, {}));

    // The length field always counts the uncompressed file, header included.
    const std::uint64_t fileLength = payload.size() + 8;
    if (fileLength > 0xFFFFFFFFu) throw std::invalid_argument("movie larger than 4 GiB");

    BitWriter out;
    switch (header_.compression) {
        case Compression::None: out.bytes(reinterpret_cast<const std::uint8_t*>("FWS"), 3); break;
        case Compression::Zlib: out.bytes(reinterpret_cast<const std::uint8_t*>("CWS"), 3); break;
        case Compression::Lzma: out.bytes(reinterpret_cast<const std::uint8_t*>("ZWS"), 3); break;
    }
    out.u8(header_.version);
    out.u32(static_cast<std::uint32_t>(fileLength));
    switch (header_.compression) {
        case Compression::None: out.bytes(payload); break;
        case Compression::Zlib: out.bytes(zlibCompress(payload)); break;
        case Compression::Lzma: {
            const Bytes packed = lzmaCompress(payload);
            // Bytes 8..11: length of the LZMA stream after the 5 property bytes.
            out.u32(static_cast<std::uint32_t>(packed.size() - 5));
            out.bytes(packed);
            break;
        }
    }
    return out.take();
}

Bytes zlibCompress(const Bytes& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compression failed");
    out.resize(size);
    return out;
}

Bytes lzmaCompress(const Bytes& data) {
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6)) throw std::runtime_error("LZMA preset unavailable");
    // A 1 MiB dictionary is plenty for a movie and keeps old decoders happy.
    options.dict_size = 1u << 20;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    Bytes out(5);
    std::uint32_t propsSize = 0;
    if (lzma_properties_size(&propsSize, &filters[0]) != LZMA_OK || propsSize != 5 ||
        lzma_properties_encode(&filters[0], out.data()) != LZMA_OK)
        throw std::runtime_error("LZMA properties could not be written");

    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&strm, filters) != LZMA_OK) throw std::runtime_error("LZMA encoder unavailable");
    strm.next_in = data.data();
    strm.avail_in = data.size();
    std::uint8_t buffer[1 << 15];
    lzma_ret ret = LZMA_OK;
    do {
        strm.next_out = buffer;
        strm.avail_out = sizeof buffer;
        ret = lzma_code(&strm, LZMA_FINISH);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - strm.avail_out));
    } while (ret == LZMA_OK);
    lzma_end(&strm);
    if (ret != LZMA_STREAM_END) throw std::runtime_error("LZMA compression failed");
    return out;
}

}  // namespace swfw
