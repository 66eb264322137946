#include "swf/parse/movie.h"

#include <algorithm>
#include <cstring>

#include "swf/parse/decompress.h"
#include "swf/parse/tag_parsers.h"

namespace swf {

namespace detail {

namespace {

template <class T>
TagBody wrap(T v) {
    return TagBody(std::move(v));
}

TagBody readBody(uint16_t code, ByteReader& r, const TagContext& ctx,
                 std::vector<ParseError>& errors) {
    switch (TagCode(code)) {
        case TagCode::End:
            return End{};
        case TagCode::ShowFrame:
            return ShowFrame{};
        case TagCode::SetBackgroundColor:
            return readSetBackgroundColor(r);
        case TagCode::FileAttributes:
            return readFileAttributes(r);
        case TagCode::FrameLabel:
            return readFrameLabel(r);
        case TagCode::Metadata:
            return readMetadata(r);
        case TagCode::ScriptLimits:
            return readScriptLimits(r);
        case TagCode::SetTabIndex:
            return readSetTabIndex(r);
        case TagCode::ExportAssets:
            return readExportAssets(r);
        case TagCode::ImportAssets:
            return readImportAssets(r, 1);
        case TagCode::ImportAssets2:
            return readImportAssets(r, 2);
        case TagCode::DefineSceneAndFrameLabelData:
            return readDefineSceneAndFrameLabelData(r);
        case TagCode::DoABC:
            return readDoABC(r, true);
        case TagCode::DoABCOld:
            return readDoABC(r, false);
        case TagCode::DefineScalingGrid:
            return readDefineScalingGrid(r);
        case TagCode::DoAction:
            return readDoAction(r);
        case TagCode::DoInitAction:
            return readDoInitAction(r);
        case TagCode::PlaceObject:
            return readPlaceObject(r, 1, ctx);
        case TagCode::PlaceObject2:
            return readPlaceObject(r, 2, ctx);
        case TagCode::PlaceObject3:
            return readPlaceObject(r, 3, ctx);
        case TagCode::RemoveObject:
            return readRemoveObject(r, 1);
        case TagCode::RemoveObject2:
            return readRemoveObject(r, 2);
        case TagCode::DefineShape:
            return readDefineShape(r, 1, ctx);
        case TagCode::DefineShape2:
            return readDefineShape(r, 2, ctx);
        case TagCode::DefineShape3:
            return readDefineShape(r, 3, ctx);
        case TagCode::DefineShape4:
            return readDefineShape(r, 4, ctx);
        case TagCode::DefineMorphShape:
            return readDefineMorphShape(r, 1, ctx);
        case TagCode::DefineMorphShape2:
            return readDefineMorphShape(r, 2, ctx);
        case TagCode::JPEGTables:
            return readJPEGTables(r);
        case TagCode::DefineBits:
            return readDefineBits(r, 1);
        case TagCode::DefineBitsJPEG2:
            return readDefineBits(r, 2);
        case TagCode::DefineBitsJPEG3:
            return readDefineBits(r, 3);
        case TagCode::DefineBitsJPEG4:
            return readDefineBits(r, 4);
        case TagCode::DefineBitsLossless:
            return readDefineBitsLossless(r, 1);
        case TagCode::DefineBitsLossless2:
            return readDefineBitsLossless(r, 2);
        case TagCode::DefineFont:
            return readDefineFont(r, ctx);
        case TagCode::DefineFontInfo:
            return readDefineFontInfo(r, 1);
        case TagCode::DefineFontInfo2:
            return readDefineFontInfo(r, 2);
        case TagCode::DefineFont2:
            return readDefineFont2(r, 2, ctx);
        case TagCode::DefineFont3:
            return readDefineFont2(r, 3, ctx);
        case TagCode::DefineFontName:
            return readDefineFontName(r);
        case TagCode::CSMTextSettings:
            return readCSMTextSettings(r);
        case TagCode::DefineText:
            return readDefineText(r, 1, ctx);
        case TagCode::DefineText2:
            return readDefineText(r, 2, ctx);
        case TagCode::DefineEditText:
            return readDefineEditText(r);
        case TagCode::DefineButton:
            return readDefineButton(r, 1);
        case TagCode::DefineButton2:
            return readDefineButton(r, 2);
        case TagCode::DefineButtonCxform:
            return readDefineButtonCxform(r);
        case TagCode::DefineSound:
            return readDefineSound(r);
        case TagCode::StartSound:
            return readStartSound(r, 1);
        case TagCode::StartSound2:
            return readStartSound(r, 2);
        case TagCode::SoundStreamHead:
            return readSoundStreamHead(r, 1);
        case TagCode::SoundStreamHead2:
            return readSoundStreamHead(r, 2);
        case TagCode::SoundStreamBlock:
            return readSoundStreamBlock(r);
        case TagCode::DefineButtonSound:
            return readDefineButtonSound(r);
        case TagCode::DefineVideoStream:
            return readDefineVideoStream(r);
        case TagCode::VideoFrame:
            return readVideoFrame(r);
        case TagCode::DefineSprite:
            return readDefineSprite(r, ctx, errors);
        default:
            break;
    }
    return UnknownTag{code, r.byteVector(r.remaining())};
}

// Tags whose trailing bytes are routinely padding or ignored by players; a short
// read there is not worth a LengthMismatch report.
bool toleratesTrailingBytes(uint16_t code) {
    switch (TagCode(code)) {
        case TagCode::DefineSprite:
        case TagCode::PlaceObject2:
        case TagCode::PlaceObject3:
        case TagCode::DefineEditText:
        case TagCode::DefineShape:
        case TagCode::DefineShape2:
        case TagCode::DefineShape3:
        case TagCode::DefineShape4:
        case TagCode::DefineMorphShape:
        case TagCode::DefineMorphShape2:
        case TagCode::DefineFont2:
        case TagCode::DefineFont3:
        case TagCode::DefineText:
        case TagCode::DefineText2:
        case TagCode::DefineButton:
        case TagCode::DefineButton2:
        case TagCode::FrameLabel:
        case TagCode::SetBackgroundColor:
        case TagCode::FileAttributes:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool readTagList(ByteReader& r, const TagContext& ctx, std::vector<Tag>& out,
                 std::vector<ParseError>& errors) {
    uint32_t count = 0;
    while (!r.atEnd()) {
        uint64_t tagOffset = r.absolutePos();
        if (r.remaining() < 2) {
            errors.push_back({ErrorKind::Truncated, 0, tagOffset, "partial tag header"});
            return false;
        }
        uint16_t codeAndLength = r.u16();
        uint16_t code = codeAndLength >> 6;
        uint32_t length = codeAndLength & 0x3f;
        if (length == 0x3f) {
            if (r.remaining() < 4) {
                errors.push_back(
                    {ErrorKind::Truncated, code, tagOffset, "partial long tag header"});
                return false;
            }
            length = r.u32();
        }
        if (++count > ctx.limits->maxTagsPerTimeline) {
            errors.push_back({ErrorKind::LimitExceeded, code, tagOffset, "too many tags"});
            return false;
        }
        bool cut = false;
        if (length > r.remaining()) {
            // A length past the end: parse what is there so a truncated download
            // still shows its first frames.
            errors.push_back({ErrorKind::Truncated, code, tagOffset,
                              "tag length " + std::to_string(length) + " past the end"});
            length = uint32_t(r.remaining());
            cut = true;
        }
        uint64_t bodyStart = r.absolutePos();
        ByteReader body(r.bytes(length), bodyStart, code);
        Tag tag;
        tag.code = code;
        tag.offset = tagOffset;
        try {
            tag.body = readBody(code, body, ctx, errors);
            if (!body.atEnd() && !toleratesTrailingBytes(code)) {
                errors.push_back({ErrorKind::LengthMismatch, code, body.absolutePos(),
                                  std::to_string(body.remaining()) + " bytes left unread"});
            }
        } catch (const ReadFailure& f) {
            if (!cut) errors.push_back(f.error);
            // The broken tag is skipped; its bytes are kept so nothing is lost.
            tag.body = UnknownTag{code, {body.data().begin(), body.data().end()}};
        }
        bool isEnd = code == uint16_t(TagCode::End);
        if (!isEnd) out.push_back(std::move(tag));
        if (isEnd) return true;
        if (cut) return false;
    }
    return false;
}

DefineSprite readDefineSprite(ByteReader& r, const TagContext& ctx,
                              std::vector<ParseError>& errors) {
    DefineSprite s;
    s.id = r.u16();
    s.frameCount = r.u16();
    if (ctx.nesting + 1 > ctx.limits->maxSpriteNesting) {
        r.fail(ErrorKind::LimitExceeded, "sprites nested too deeply");
    }
    TagContext inner = ctx;
    inner.nesting = ctx.nesting + 1;
    ByteReader rest = r.sub(r.remaining());
    s.hasEnd = readTagList(rest, inner, s.tags, errors);
    return s;
}

}  // namespace detail

bool Movie::hasAbcCode() const {
    for (const Tag& t : tags) {
        if (std::holds_alternative<DoABC>(t.body)) return true;
    }
    return false;
}

bool Movie::actionScript3() const {
    for (const Tag& t : tags) {
        if (auto* fa = std::get_if<FileAttributes>(&t.body)) {
            return fa->actionScript3 && hasAbcCode();
        }
    }
    return false;
}

Result<std::vector<uint8_t>> decompressMovie(std::span<const uint8_t> file, const Limits& limits) {
    if (file.size() < 8)
        return ParseError{ErrorKind::Truncated, 0, file.size(), "shorter than a header"};
    char sig = char(file[0]);
    if (!((sig == 'F' || sig == 'C' || sig == 'Z') && file[1] == 'W' && file[2] == 'S')) {
        return ParseError{ErrorKind::BadSignature, 0, 0, "not a Flash movie"};
    }
    uint32_t declared = uint32_t(file[4]) | (uint32_t(file[5]) << 8) | (uint32_t(file[6]) << 16) |
                        (uint32_t(file[7]) << 24);
    std::vector<uint8_t> out;
    if (sig == 'F') {
        out.assign(file.begin(), file.end());
        return out;
    }
    // The declared length is only a claim (old writers get it wrong): it sizes
    // the first buffer, never more than the cap. The decoders check the
    // running size before the buffer grows, and it never grows past the cap.
    uint64_t cap = limits.maxDecompressedBytes;
    out.reserve(size_t(std::min<uint64_t>({uint64_t(declared), cap, 64ull << 20})));
    out.resize(8);
    std::memcpy(out.data(), file.data(), 8);
    out[0] = 'F';
    InflateStatus st;
    if (sig == 'C') {
        st = inflateZlib(file.subspan(8), cap, out);
    } else {
        if (file.size() < 17)
            return ParseError{ErrorKind::Truncated, 0, file.size(), "short LZMA header"};
        uint64_t expected = declared >= 8 ? declared - 8 : 0;
        st = inflateLzma(file.subspan(12, 5), file.subspan(17), expected, cap, out);
    }
    if (st == InflateStatus::TooLarge) {
        return ParseError{ErrorKind::LimitExceeded, 0, out.size(),
                          "decompressed movie larger than " + std::to_string(cap) + " bytes"};
    }
    if (st == InflateStatus::Corrupt && out.size() <= 8) {
        return ParseError{ErrorKind::Decompress, 0, 8, "compressed data is corrupt"};
    }
    // A truncated or partly corrupt stream keeps what was decoded; the tag list
    // reports where it ends.
    return out;
}

Result<Movie> parseMovie(std::span<const uint8_t> file, const Limits& limits) {
    auto data = decompressMovie(file, limits);
    if (!data) return data.error();
    const std::vector<uint8_t>& bytes = *data;
    Movie m;
    m.uncompressedSize = bytes.size();
    m.header.signature = char(file[0]);
    m.header.version = bytes[3];
    m.header.declaredLength = uint32_t(bytes[4]) | (uint32_t(bytes[5]) << 8) |
                              (uint32_t(bytes[6]) << 16) | (uint32_t(bytes[7]) << 24);
    ByteReader r(bytes);
    try {
        r.skip(8);
        m.header.frameSize = readRect(r);
        // Frame rate is 8.8 fixed point stored low byte first.
        uint16_t rate = r.u16();
        m.header.frameRate = rate / 256.0;
        m.header.frameCount = r.u16();
    } catch (const ReadFailure& f) {
        ParseError e = f.error;
        e.kind = ErrorKind::Truncated;
        e.detail = "header cut short";
        return e;
    }
    // Flash reads a movie only up to the length its header declares: bytes past
    // it (appended junk, or tags a writer forgot to count) are not part of it.
    size_t usable = bytes.size();
    if (m.header.declaredLength >= r.pos() && m.header.declaredLength < bytes.size())
        usable = m.header.declaredLength;
    // The declared length past what the file holds means a cut download or a
    // lying header; parse what is there.
    if (m.header.declaredLength > bytes.size() && m.header.signature == 'F') {
        m.errors.push_back({ErrorKind::Truncated, 0, bytes.size(),
                            "header claims " + std::to_string(m.header.declaredLength) + " bytes"});
    }
    detail::TagContext ctx{m.header.version, &limits, 0};
    ByteReader rest = r.sub(usable - r.pos());
    m.truncated = !detail::readTagList(rest, ctx, m.tags, m.errors);
    return m;
}

Result<TagBody> parseTagBody(uint16_t code, std::span<const uint8_t> body, uint8_t swfVersion,
                             uint64_t offset, const Limits& limits, int nesting) {
    ByteReader r(body, offset, code);
    detail::TagContext ctx{swfVersion, &limits, nesting};
    std::vector<ParseError> errors;
    try {
        TagBody b = detail::readBody(code, r, ctx, errors);
        if (!errors.empty()) return errors.front();
        return b;
    } catch (const ReadFailure& f) {
        return f.error;
    }
}

}  // namespace swf
