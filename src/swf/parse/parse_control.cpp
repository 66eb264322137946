#include "swf/parse/tag_parsers.h"

namespace swf::detail {

SetBackgroundColor readSetBackgroundColor(ByteReader& r) { return {readRgb(r)}; }

FileAttributes readFileAttributes(ByteReader& r) {
    FileAttributes f;
    uint8_t b = r.remaining() ? r.u8() : 0;
    f.useDirectBlit = b & 0x40;
    f.useGpu = b & 0x20;
    f.hasMetadata = b & 0x10;
    f.actionScript3 = b & 0x08;
    f.useNetwork = b & 0x01;
    r.skip(r.remaining());  // three reserved bytes, sometimes missing
    return f;
}

FrameLabel readFrameLabel(ByteReader& r) {
    FrameLabel l;
    l.name = r.cstring();
    if (r.remaining() >= 1) l.namedAnchor = r.u8() == 1;
    return l;
}

Metadata readMetadata(ByteReader& r) { return {r.cstring()}; }

ScriptLimits readScriptLimits(ByteReader& r) {
    ScriptLimits s;
    s.maxRecursionDepth = r.u16();
    s.scriptTimeoutSeconds = r.u16();
    return s;
}

SetTabIndex readSetTabIndex(ByteReader& r) {
    SetTabIndex s;
    s.depth = r.u16();
    s.tabIndex = r.u16();
    return s;
}

ExportAssets readExportAssets(ByteReader& r) {
    ExportAssets e;
    uint16_t n = r.u16();
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t id = r.u16();
        e.assets.emplace_back(id, r.cstring());
    }
    return e;
}

ImportAssets readImportAssets(ByteReader& r, uint8_t version) {
    ImportAssets im;
    im.version = version;
    im.url = r.cstring();
    if (version == 2) r.skip(2);
    uint16_t n = r.u16();
    for (uint16_t i = 0; i < n; ++i) {
        uint16_t id = r.u16();
        im.assets.emplace_back(id, r.cstring());
    }
    return im;
}

DefineSceneAndFrameLabelData readDefineSceneAndFrameLabelData(ByteReader& r) {
    DefineSceneAndFrameLabelData d;
    uint32_t scenes = r.encodedU32();
    if (scenes > r.remaining()) r.fail(ErrorKind::Malformed, "scene count past the tag end");
    for (uint32_t i = 0; i < scenes; ++i) {
        uint32_t off = r.encodedU32();
        d.scenes.emplace_back(off, r.cstring());
    }
    uint32_t labels = r.encodedU32();
    if (labels > r.remaining()) r.fail(ErrorKind::Malformed, "label count past the tag end");
    for (uint32_t i = 0; i < labels; ++i) {
        uint32_t frame = r.encodedU32();
        d.labels.emplace_back(frame, r.cstring());
    }
    return d;
}

DoABC readDoABC(ByteReader& r, bool withHeader) {
    DoABC d;
    if (withHeader) {
        d.flags = r.u32();
        d.name = r.cstring();
    }
    d.abc = r.byteVector(r.remaining());
    return d;
}

DefineScalingGrid readDefineScalingGrid(ByteReader& r) {
    DefineScalingGrid g;
    g.characterId = r.u16();
    g.splitter = readRect(r);
    return g;
}

DoAction readDoAction(ByteReader& r) { return {r.byteVector(r.remaining())}; }

DoInitAction readDoInitAction(ByteReader& r) {
    DoInitAction d;
    d.spriteId = r.u16();
    d.actions = r.byteVector(r.remaining());
    return d;
}

}  // namespace swf::detail
