#pragma once
// Timeline control tags: background colour, labels, frames, placing and
// removing characters, sprites and file attributes.

#include <string>
#include <utility>
#include <vector>

#include "swfw/types.h"

namespace swfw {

// Clip event flags in the order the file writes them, most significant bit
// first. Movies of version 6 and later store all 32 bits, older ones the
// upper 16.
namespace ClipEvent {
inline constexpr std::uint32_t KeyUp = 1u << 31, KeyDown = 1u << 30, MouseUp = 1u << 29, MouseDown = 1u << 28,
                               MouseMove = 1u << 27, Unload = 1u << 26, EnterFrame = 1u << 25, Load = 1u << 24,
                               DragOver = 1u << 23, RollOut = 1u << 22, RollOver = 1u << 21,
                               ReleaseOutside = 1u << 20, Release = 1u << 19, Press = 1u << 18,
                               Initialize = 1u << 17, Data = 1u << 16, Construct = 1u << 10,
                               KeyPress = 1u << 9, DragOut = 1u << 8;
}

struct ClipAction {
    std::uint32_t events = 0;
    std::uint8_t keyCode = 0;  // only with ClipEvent::KeyPress
    Bytes actions;             // action records, End (0) included
};

// The fields of PlaceObject2 / PlaceObject3; every field left empty is not
// written and its flag stays clear.
struct Place {
    std::uint16_t depth = 1;
    bool move = false;  // modify the character already at this depth
    std::optional<std::uint16_t> character;
    std::optional<Matrix> matrix;
    std::optional<CxForm> cxform;
    std::optional<std::uint16_t> ratio;  // morph position 0..65535, or a clip's life time
    std::optional<std::string> name;
    std::optional<std::uint16_t> clipDepth;
    std::vector<ClipAction> clipActions;
    // PlaceObject3 only.
    std::optional<std::string> className;
    Bytes filterList;  // raw FILTERLIST (count byte first); empty = none
    std::optional<std::uint8_t> blendMode;
    std::optional<bool> cacheAsBitmap;
    std::optional<bool> visible;
    std::optional<Rgba> backgroundColor;

    static Place add(std::uint16_t depth, std::uint16_t character, Matrix m = {});
    static Place moveTo(std::uint16_t depth, Matrix m);
    static Place moveTo(std::uint16_t depth, Matrix m, CxForm c);
};

Tag setBackgroundColor(Rgba c);
Tag frameLabel(const std::string& name, bool namedAnchor = false);
Tag showFrame();
Tag end();
// FileAttributes, which Flash wants first in movies of version 8 and later.
Tag fileAttributes(bool useNetwork = false, bool actionScript3 = false, bool hasMetadata = false);
Tag placeObject2(const Place& p, int swfVersion = 8);
Tag placeObject3(const Place& p, int swfVersion = 8);
Tag removeObject(std::uint16_t character, std::uint16_t depth);
Tag removeObject2(std::uint16_t depth);
// A sprite over its own tag list; the frame count is the number of
// ShowFrame tags and End is appended when missing.
Tag defineSprite(std::uint16_t id, const TagList& tags);
// ExportAssets: each character id under its linkage name.
Tag exportAssets(const std::vector<std::pair<std::uint16_t, std::string>>& assets);
Tag raw(std::uint16_t code, Bytes body);

}  // namespace swfw
