#pragma once
// A timeline as the engine plays it: the control tags of each frame (pointers
// into the parsed movie, which outlives it), frame labels and the stream sound head.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/parse/tag.h"

namespace swf {

struct TimelineFrame {
    std::vector<const Tag*> tags;  // PlaceObject, RemoveObject, DoAction, DoInitAction, sound...
    std::vector<std::string> labels;
};

struct Timeline {
    std::vector<TimelineFrame> frames;  // frames[0] is frame 1
    const SoundStreamHead* streamHead = nullptr;
    uint16_t declaredFrameCount = 0;  // the header's or DefineSprite's count
    // Flash loops a timeline only when it loaded completely: every frame closed
    // by a ShowFrame and the list closed by End. Otherwise the playhead stays on
    // the last frame, as if waiting for the rest to arrive.
    bool loops = true;

    // Frames that exist (ShowFrame tags), the count playback loops over.
    int frameCount() const { return int(frames.size()); }
    // 1-based frame of a label; labels compare case-insensitively, as AVM1 does.
    std::optional<int> frameOfLabel(const std::string& label) const;

    // Splits a tag list at ShowFrame; `declaredFrames` is only recorded.
    static Timeline fromTags(const std::vector<Tag>& tags, uint16_t declaredFrames,
                             uint32_t maxFrames, bool hasEnd = true);
};

}  // namespace swf
