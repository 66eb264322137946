#include "swf/timeline/button_object.h"

#include "swf/timeline/movie_clip.h"
#include "swf/timeline/stage.h"

namespace swf {

ButtonObject::ButtonObject(Stage& stage, const Character* c)
    : DisplayObject(DisplayKind::Button, c), stage_(&stage) {
    trackAsMenu = definition().button->trackAsMenu;
}

void ButtonObject::buildChildren() {
    if (!built_) setState(state_);
}

void ButtonObject::setState(State s) {
    if (built_ && s == state_) return;
    built_ = true;
    state_ = s;
    uint8_t bit = s == State::Up     ? ButtonStateUp
                  : s == State::Over ? ButtonStateOver
                                     : ButtonStateDown;
    const DefineButton& def = *definition().button;
    const MovieDefinition& dict = character()->home ? *character()->home : stage_->movie();
    // A record shown in both states is one object across them, as a character
    // kept at its depth from frame to frame: it stays, playing on. The other
    // children of the old state go away, and those only in the new state are
    // created anew, so a sprite of the over state alone restarts each time the
    // mouse enters.
    auto staysAt = [&](int depth, const DisplayObject& o) {
        for (const ButtonRecord& r : def.records) {
            if ((r.states & bit) && r.depth == depth && dict.character(r.characterId) == o.character())
                return true;
        }
        return false;
    };
    std::vector<int> leaving;
    for (const auto& [depth, o] : children_.items()) {
        if (!staysAt(depth, *o)) leaving.push_back(depth);
    }
    for (int depth : leaving) {
        DisplayObjectPtr o = children_.take(depth);
        stage_->objectRemoving(*o);
        o->parent_ = nullptr;
    }
    for (const ButtonRecord& r : def.records) {
        if (!(r.states & bit)) continue;
        const Character* c = dict.character(r.characterId);
        if (!c || c->kind == CharacterKind::Button) continue;
        // A kept object takes the new state's placement, as a timeline move does:
        // the same symbol grown or tinted on rollover changes, and plays on.
        auto place = [&](DisplayObject& o) {
            o.setMatrix(r.matrix);
            ColorTransform cx = r.colorTransform;
            if (def.version == 1 && definition().cxform) cx = definition().cxform->colorTransform;
            o.setColorTransform(cx);
            o.setFilters(r.filters);
            o.setBlendMode(r.blendMode);
        };
        if (DisplayObject* kept = children_.at(r.depth); kept && kept->character() == c) {
            place(*kept);
            continue;
        }
        DisplayObjectPtr o = stage_->instantiate(c);
        if (!o) continue;
        place(*o);
        o->parent_ = this;
        children_.put(r.depth, o);
        stage_->objectCreated(*o);
        if (o->kind() == DisplayKind::MovieClip) {
            static_cast<MovieClip&>(*o).runFrame();
            stage_->timelineClipBuilt(*o);
        }
    }
    markChildrenChanged();
}

}  // namespace swf
