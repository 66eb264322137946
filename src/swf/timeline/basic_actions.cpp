#include "swf/timeline/basic_actions.h"

#include <string>

#include "swf/timeline/stage.h"

namespace swf {

namespace {

enum : uint8_t {
    ActionEnd = 0x00,
    ActionNextFrame = 0x04,
    ActionPrevFrame = 0x05,
    ActionPlay = 0x06,
    ActionStop = 0x07,
    ActionGotoFrame = 0x81,
    ActionGotoLabel = 0x8c,
    ActionSetTarget = 0x8b,
};

}  // namespace

void runBasicActions(Stage& stage, MovieClip& start, std::span<const uint8_t> a) {
    MovieClip* target = &start;
    size_t pos = 0;
    while (pos < a.size()) {
        uint8_t code = a[pos++];
        if (code == ActionEnd) break;
        uint16_t len = 0;
        if (code >= 0x80) {
            if (pos + 2 > a.size()) break;
            len = uint16_t(a[pos] | (a[pos + 1] << 8));
            pos += 2;
            if (pos + len > a.size()) break;
        }
        std::span<const uint8_t> body = a.subspan(pos, len);
        pos += len;
        if (!target) {
            if (code == ActionSetTarget) target = &start;
            continue;
        }
        switch (code) {
            case ActionNextFrame:
                target->nextFrame();
                break;
            case ActionPrevFrame:
                target->prevFrame();
                break;
            case ActionPlay:
                target->play();
                break;
            case ActionStop:
                target->stop();
                break;
            case ActionGotoFrame:
                if (body.size() >= 2) target->gotoFrame(int(body[0] | (body[1] << 8)) + 1, false);
                break;
            case ActionGotoLabel: {
                std::string label(body.begin(), body.end());
                while (!label.empty() && label.back() == '\0') label.pop_back();
                target->gotoLabel(label, false);
                break;
            }
            case ActionSetTarget: {
                std::string path(body.begin(), body.end());
                while (!path.empty() && path.back() == '\0') path.pop_back();
                if (path.empty()) {
                    target = &start;
                } else {
                    DisplayObject* o = stage.findByPath(path, &start);
                    target = (o && o->kind() == DisplayKind::MovieClip) ? static_cast<MovieClip*>(o)
                                                                        : nullptr;
                }
                break;
            }
            default:
                break;
        }
    }
}

bool isBasicActionBlock(std::span<const uint8_t> a) {
    size_t pos = 0;
    while (pos < a.size()) {
        uint8_t code = a[pos++];
        if (code == ActionEnd) return true;
        uint16_t len = 0;
        if (code >= 0x80) {
            if (pos + 2 > a.size()) return false;
            len = uint16_t(a[pos] | (a[pos + 1] << 8));
            pos += 2 + len;
        }
        switch (code) {
            case ActionNextFrame:
            case ActionPrevFrame:
            case ActionPlay:
            case ActionStop:
            case ActionGotoFrame:
            case ActionGotoLabel:
            case ActionSetTarget:
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace swf
