#pragma once
// A parsed tag: its code, byte offset and one struct per kind of tag. Tags we do
// not model are kept as UnknownTag {code, bytes} so nothing is lost.

#include <cstdint>
#include <variant>
#include <vector>

#include "swf/parse/tag_code.h"
#include "swf/parse/tags_action.h"
#include "swf/parse/tags_bitmap.h"
#include "swf/parse/tags_button.h"
#include "swf/parse/tags_control.h"
#include "swf/parse/tags_display.h"
#include "swf/parse/tags_shape.h"
#include "swf/parse/tags_sound.h"
#include "swf/parse/tags_text.h"
#include "swf/parse/tags_video.h"

namespace swf {

struct Tag;

struct UnknownTag {
    uint16_t code = 0;
    std::vector<uint8_t> bytes;
    bool operator==(const UnknownTag&) const = default;
};

// A sprite's own timeline: control tags only (definitions are not allowed inside).
struct DefineSprite {
    uint16_t id = 0;
    uint16_t frameCount = 0;
    std::vector<Tag> tags;
    bool hasEnd = true;  // the inner tag list was closed by an End tag
    bool operator==(const DefineSprite&) const;
};

using TagBody =
    std::variant<UnknownTag, End, ShowFrame, SetBackgroundColor, FileAttributes, FrameLabel,
                 Metadata, ScriptLimits, SetTabIndex, ExportAssets, ImportAssets,
                 DefineSceneAndFrameLabelData, DoABC, DefineScalingGrid, DoAction, DoInitAction,
                 PlaceObject, RemoveObject, DefineShape, DefineMorphShape, JPEGTables, DefineBits,
                 DefineBitsLossless, DefineFont, DefineFontInfo, DefineFont2, DefineFontName, CSMTextSettings,
                 DefineText, DefineEditText, DefineButton, DefineButtonCxform, DefineSound,
                 StartSound, SoundStreamHead, SoundStreamBlock, DefineButtonSound, DefineVideoStream,
                 VideoFrame, DefineSprite>;

struct Tag {
    uint16_t code = 0;
    uint64_t offset = 0;  // of the tag header in the uncompressed movie
    TagBody body;
    bool operator==(const Tag&) const = default;
};

inline bool DefineSprite::operator==(const DefineSprite& o) const {
    return id == o.id && frameCount == o.frameCount && tags == o.tags && hasEnd == o.hasEnd;
}

}  // namespace swf
