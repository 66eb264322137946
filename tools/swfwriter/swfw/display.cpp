#include "swfw/display.h"

#include "swfw/bit_writer.h"
#include "swfw/movie.h"

#include <stdexcept>

namespace swfw {

Place Place::add(std::uint16_t depth, std::uint16_t character, Matrix m) {
    Place p;
    p.depth = depth;
    p.character = character;
    p.matrix = m;
    return p;
}

Place Place::moveTo(std::uint16_t depth, Matrix m) {
    Place p;
    p.depth = depth;
    p.move = true;
    p.matrix = m;
    return p;
}

Place Place::moveTo(std::uint16_t depth, Matrix m, CxForm c) {
    Place p = moveTo(depth, m);
    p.cxform = c;
    return p;
}

Tag setBackgroundColor(Rgba c) {
    BitWriter w;
    w.rgb(c);
    return Tag(TagCode::SetBackgroundColor, w.take());
}

Tag frameLabel(const std::string& name, bool namedAnchor) {
    BitWriter w;
    w.string(name);
    if (namedAnchor) w.u8(1);
    return Tag(TagCode::FrameLabel, w.take());
}

Tag showFrame() { return Tag(TagCode::ShowFrame, {}); }
Tag end() { return Tag(TagCode::End, {}); }

Tag fileAttributes(bool useNetwork, bool actionScript3, bool hasMetadata) {
    BitWriter w;
    w.ub(0, 3);
    w.flag(hasMetadata);
    w.flag(actionScript3);
    w.ub(0, 2);
    w.flag(useNetwork);
    w.ub(0, 24);
    return Tag(TagCode::FileAttributes, w.take());
}

namespace {

void writeClipActions(BitWriter& w, const std::vector<ClipAction>& actions, int swfVersion) {
    // Flags are 16 bits wide up to version 5 and 32 bits from version 6 on.
    const bool wide = swfVersion >= 6;
    auto flags = [&](std::uint32_t f) {
        if (wide)
            w.u32(((f >> 24) & 0xFF) | ((f >> 8) & 0xFF00) | ((f << 8) & 0xFF0000) | ((f << 24) & 0xFF000000));
        else
            w.u16(static_cast<std::uint16_t>(((f >> 24) & 0xFF) | ((f >> 8) & 0xFF00)));
    };
    std::uint32_t all = 0;
    for (const ClipAction& a : actions) all |= a.events;
    w.u16(0);
    flags(all);
    for (const ClipAction& a : actions) {
        flags(a.events);
        const bool key = (a.events & ClipEvent::KeyPress) != 0;
        w.u32(static_cast<std::uint32_t>(a.actions.size() + (key ? 1 : 0)));
        if (key) w.u8(a.keyCode);
        w.bytes(a.actions);
    }
    flags(0);
}

void writePlaceCommon(BitWriter& w, const Place& p, int swfVersion, bool v3) {
    w.flag(!p.clipActions.empty());
    w.flag(p.clipDepth.has_value());
    w.flag(p.name.has_value());
    w.flag(p.ratio.has_value());
    w.flag(p.cxform.has_value());
    w.flag(p.matrix.has_value());
    w.flag(p.character.has_value());
    w.flag(p.move);
    if (v3) {
        w.ub(0, 1);
        w.flag(p.backgroundColor.has_value());
        w.flag(p.visible.has_value());
        w.flag(false);  // HasImage
        w.flag(p.className.has_value());
        w.flag(p.cacheAsBitmap.has_value());
        w.flag(p.blendMode.has_value());
        w.flag(!p.filterList.empty());
    }
    w.u16(p.depth);
    if (v3 && p.className) w.string(*p.className);
    if (p.character) w.u16(*p.character);
    if (p.matrix) w.matrix(*p.matrix);
    if (p.cxform) w.cxformWithAlpha(*p.cxform);
    if (p.ratio) w.u16(*p.ratio);
    if (p.name) w.string(*p.name);
    if (p.clipDepth) w.u16(*p.clipDepth);
    if (v3) {
        if (!p.filterList.empty()) w.bytes(p.filterList);
        if (p.blendMode) w.u8(*p.blendMode);
        if (p.cacheAsBitmap) w.u8(*p.cacheAsBitmap ? 1 : 0);
        if (p.visible) w.u8(*p.visible ? 1 : 0);
        if (p.backgroundColor) w.rgba(*p.backgroundColor);
    }
    if (!p.clipActions.empty()) writeClipActions(w, p.clipActions, swfVersion);
}

}  // namespace

Tag placeObject2(const Place& p, int swfVersion) {
    if (p.className || !p.filterList.empty() || p.blendMode || p.cacheAsBitmap || p.visible || p.backgroundColor)
        throw std::invalid_argument("PlaceObject2 cannot carry PlaceObject3 fields");
    BitWriter w;
    writePlaceCommon(w, p, swfVersion, false);
    return Tag(TagCode::PlaceObject2, w.take());
}

Tag placeObject3(const Place& p, int swfVersion) {
    BitWriter w;
    writePlaceCommon(w, p, swfVersion, true);
    return Tag(TagCode::PlaceObject3, w.take());
}

Tag removeObject(std::uint16_t character, std::uint16_t depth) {
    BitWriter w;
    w.u16(character);
    w.u16(depth);
    return Tag(TagCode::RemoveObject, w.take());
}

Tag removeObject2(std::uint16_t depth) {
    BitWriter w;
    w.u16(depth);
    return Tag(TagCode::RemoveObject2, w.take());
}

Tag defineSprite(std::uint16_t id, const TagList& tags) {
    BitWriter w;
    w.u16(id);
    w.u16(countFrames(tags));
    Bytes body = w.take();
    for (const Tag& t : tags) appendTag(body, t);
    if (tags.empty() || !tags.back().is(TagCode::End)) appendTag(body, end());
    return Tag(TagCode::DefineSprite, std::move(body));
}

Tag exportAssets(const std::vector<std::pair<std::uint16_t, std::string>>& assets) {
    BitWriter w;
    w.u16(static_cast<std::uint16_t>(assets.size()));
    for (const auto& [id, name] : assets) {
        w.u16(id);
        w.string(name);
    }
    return Tag(TagCode::ExportAssets, w.take());
}

Tag raw(std::uint16_t code, Bytes body) { return Tag(code, std::move(body)); }

}  // namespace swfw
