#include "swf/timeline/timeline.h"

#include <algorithm>
#include <cctype>

namespace swf {

namespace {

bool equalsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool isControlTag(const Tag& t) {
    return std::holds_alternative<PlaceObject>(t.body) ||
           std::holds_alternative<RemoveObject>(t.body) ||
           std::holds_alternative<DoAction>(t.body) ||
           std::holds_alternative<DoInitAction>(t.body) ||
           std::holds_alternative<StartSound>(t.body) ||
           std::holds_alternative<SoundStreamBlock>(t.body) ||
           std::holds_alternative<SetBackgroundColor>(t.body);
}

}  // namespace

std::optional<int> Timeline::frameOfLabel(const std::string& label) const {
    for (size_t i = 0; i < frames.size(); ++i) {
        for (const std::string& l : frames[i].labels) {
            if (equalsIgnoreCase(l, label)) return int(i) + 1;
        }
    }
    return std::nullopt;
}

Timeline Timeline::fromTags(const std::vector<Tag>& tags, uint16_t declaredFrames,
                            uint32_t maxFrames, bool hasEnd) {
    Timeline tl;
    tl.declaredFrameCount = declaredFrames;
    TimelineFrame current;
    bool pending = false;
    for (const Tag& t : tags) {
        if (std::holds_alternative<ShowFrame>(t.body)) {
            if (tl.frames.size() >= maxFrames) break;
            tl.frames.push_back(std::move(current));
            current = {};
            pending = false;
            continue;
        }
        if (auto* l = std::get_if<FrameLabel>(&t.body)) {
            current.labels.push_back(l->name);
            continue;
        }
        if (auto* h = std::get_if<SoundStreamHead>(&t.body)) {
            if (!tl.streamHead) tl.streamHead = h;
            continue;
        }
        if (isControlTag(t)) {
            current.tags.push_back(&t);
            pending = true;
        }
    }
    // Playback uses the frames that are really there, whatever the header or
    // DefineSprite says: Flash cannot go to a frame that never loaded. Tags after
    // the last ShowFrame make one more frame, which plays but is never complete.
    bool partial = false;
    if (pending || tl.frames.empty()) {
        if (tl.frames.size() < maxFrames) tl.frames.push_back(std::move(current));
        partial = pending;
    }
    tl.loops = hasEnd && !partial;
    return tl;
}

}  // namespace swf
