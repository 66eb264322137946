#include "swfw/button.h"

#include "swfw/bit_writer.h"

#include <stdexcept>

namespace swfw {

Tag defineButton2(std::uint16_t id, bool trackAsMenu, const std::vector<ButtonRecord>& records,
                  const std::vector<ButtonCondAction>& actions) {
    BitWriter w;
    w.u16(id);
    w.ub(0, 7);
    w.flag(trackAsMenu);
    const std::size_t offsetAt = w.size();
    w.u16(0);  // ActionOffset, patched below
    for (const ButtonRecord& r : records) {
        w.ub(0, 2);
        w.flag(false);  // no filter list
        w.flag(r.blendMode.has_value());
        w.flag(r.hitTest);
        w.flag(r.down);
        w.flag(r.over);
        w.flag(r.up);
        w.u16(r.character);
        w.u16(r.depth);
        w.matrix(r.matrix);
        w.cxformWithAlpha(r.cxform);
        if (r.blendMode) w.u8(*r.blendMode);
    }
    w.u8(0);  // CharacterEndFlag
    if (!actions.empty()) {
        // Counted from the ActionOffset field itself; 0 means "no actions".
        w.patchU16(offsetAt, static_cast<std::uint16_t>(w.size() - offsetAt));
        for (std::size_t i = 0; i < actions.size(); ++i) {
            const bool last = i + 1 == actions.size();
            const std::size_t size = 4 + actions[i].actions.size();
            if (size > 0xFFFF) throw std::invalid_argument("button action longer than 65535 bytes");
            // Each record's size field says how far the next one starts; the
            // last record has 0.
            w.u16(last ? 0 : static_cast<std::uint16_t>(size));
            w.ub(actions[i].conditions, 16);
            w.bytes(actions[i].actions);
        }
    }
    return Tag(TagCode::DefineButton2, w.take());
}

Tag defineButtonSound(std::uint16_t buttonId, const std::array<std::optional<ButtonSound>, 4>& sounds) {
    BitWriter w;
    w.u16(buttonId);
    for (const auto& s : sounds) {
        w.u16(s ? s->soundId : 0);
        if (s && s->soundId != 0) writeSoundInfo(w, s->info);
    }
    return Tag(TagCode::DefineButtonSound, w.take());
}

}  // namespace swfw
