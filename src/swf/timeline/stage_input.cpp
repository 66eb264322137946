// Mouse and keyboard handling of the Stage: button states and their actions.

#include <functional>

#include "swf/timeline/geometry.h"
#include "swf/timeline/stage.h"

namespace swf {

namespace {

// Does the hit area of a button (its hit-state records) contain the local point?
bool characterContains(const Stage& stage, ShapeQuery* q, const Character& c, double x, double y,
                       int guard) {
    if (guard > 8) return false;
    switch (c.kind) {
        case CharacterKind::Shape:
            if (!contains(c.shape->bounds, x, y)) return false;
            return q ? q->contains(c, 0, x, y) : true;
        case CharacterKind::MorphShape:
            if (!contains(c.morph->startBounds, x, y)) return false;
            return q ? q->contains(c, 0, x, y) : true;
        case CharacterKind::Text:
            if (!contains(c.text->bounds, x, y)) return false;
            return q ? q->contains(c, 0, x, y) : true;
        case CharacterKind::EditText:
            return contains(c.editText->bounds, x, y);
        case CharacterKind::Sprite: {
            // A sprite in the hit state counts with the shapes of its first frame.
            const Timeline& tl = c.sprite->timeline;
            if (tl.frames.empty()) return false;
            for (const Tag* t : tl.frames[0].tags) {
                auto* p = std::get_if<PlaceObject>(&t->body);
                if (!p || !p->characterId) continue;
                const Character* ch = (c.home ? *c.home : stage.movie()).character(*p->characterId);
                if (!ch) continue;
                auto inv = invert(p->matrix.value_or(Matrix{}));
                if (!inv) continue;
                double lx, ly;
                transformPoint(*inv, x, y, lx, ly);
                if (characterContains(stage, q, *ch, lx, ly, guard + 1)) return true;
            }
            return false;
        }
        case CharacterKind::Bitmap: {
            return false;
        }
        default:
            return false;
    }
}

// The clip event (and AS2 handler) that a button state transition means.
ClipEvent clipEventForTransition(uint16_t condition) {
    switch (condition) {
        case ButtonCondIdleToOverUp:
            return ClipEventRollOver;
        case ButtonCondOverUpToIdle:
            return ClipEventRollOut;
        case ButtonCondOverUpToOverDown:
            return ClipEventPress;
        case ButtonCondOverDownToOverUp:
            return ClipEventRelease;
        case ButtonCondOutDownToIdle:
            return ClipEventReleaseOutside;
        case ButtonCondOverDownToOutDown:
            return ClipEventDragOut;
        case ButtonCondOutDownToOverDown:
        case ButtonCondIdleToOverDown:
            return ClipEventDragOver;
        case ButtonCondOverDownToIdle:
            return ClipEventDragOut;
        default:
            return ClipEvent{};
    }
}

// A menu button (trackAsMenu) does not hold on to the mouse: it goes down when
// entered with the mouse already down, and lets go when the mouse leaves.
bool tracksAsMenu(const DisplayObject& o) {
    if (o.kind() == DisplayKind::Button) return static_cast<const ButtonObject&>(o).trackAsMenu;
    if (o.kind() == DisplayKind::MovieClip) return static_cast<const MovieClip&>(o).trackAsMenu;
    return false;
}

bool mouseEnabled(const DisplayObject& o) {
    if (o.kind() == DisplayKind::Button) return static_cast<const ButtonObject&>(o).enabled;
    if (o.kind() == DisplayKind::MovieClip) return static_cast<const MovieClip&>(o).enabled;
    return false;
}

}  // namespace

DisplayObject* Stage::buttonUnder(DisplayObject& obj, const Matrix& parentToStage, double x,
                                  double y) {
    if (!obj.visible() || obj.removed() || obj.clipDepth() > 0) return nullptr;
    Matrix toStage = multiply(parentToStage, obj.matrix());
    if (obj.kind() == DisplayKind::Button) {
        auto& b = static_cast<ButtonObject&>(obj);
        if (!b.enabled && !isTracked(obj)) return nullptr;
        // Buttons inside the clips of a button's state take the mouse first.
        const auto& kids = b.children().items();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            if (DisplayObject* hit = buttonUnder(*it->second, toStage, x, y)) return hit;
        }
        auto inv = invert(toStage);
        if (!inv) return nullptr;
        double lx, ly;
        transformPoint(*inv, x, y, lx, ly);
        for (const ButtonRecord& r : b.definition().button->records) {
            if (!(r.states & ButtonStateHitTest)) continue;
            const Character* bc = b.character();
            const Character* c = (bc->home ? *bc->home : *movie_).character(r.characterId);
            if (!c) continue;
            auto ri = invert(r.matrix);
            if (!ri) continue;
            double rx, ry;
            transformPoint(*ri, lx, ly, rx, ry);
            if (characterContains(*this, shapeQuery_, *c, rx, ry, 0)) return &obj;
        }
        return nullptr;
    }
    if (obj.kind() != DisplayKind::MovieClip) return nullptr;
    auto& clip = static_cast<MovieClip&>(obj);
    // A clip with button handlers takes the mouse for its whole subtree; a level's
    // root never does (its onPress is only a property).
    if (script_ && clip.parent() && (clip.enabled || isTracked(clip)) &&
        script_->clipIsButton(clip)) {
        // hitArea: another clip's shapes, where that clip is and even when it is
        // invisible, stand in for the clip's own content.
        if (const DisplayObject* area = script_->hitAreaOf(clip))
            return hitArea(*area, x, y) ? &obj : nullptr;
        return hitContent(clip, toStage, x, y, true) ? &obj : nullptr;
    }
    if (const auto& sr = clip.scrollRect()) {
        // A scrolled clip shows, and lets the mouse reach, only its window, with
        // its content moved by the scroll.
        auto inv = invert(toStage);
        if (!inv) return nullptr;
        double lx, ly;
        transformPoint(*inv, x, y, lx, ly);
        if (!contains(Rect{0, sr->width(), 0, sr->height()}, lx, ly)) return nullptr;
        Matrix shift;
        shift.tx = -sr->xMin;
        shift.ty = -sr->yMin;
        toStage = multiply(toStage, shift);
    }
    const auto& items = clip.children().items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        DisplayObject* hit = buttonUnder(*it->second, toStage, x, y);
        if (hit && maskedIn(items, it->first, toStage, x, y)) return hit;
    }
    return nullptr;
}

bool Stage::maskedIn(const DisplayList::Map& items, int depth, const Matrix& parentToStage, double x,
                     double y) {
    // A timeline mask (clipDepth) lets the mouse reach the objects it masks only
    // through its own shapes, as it lets them be seen.
    for (const auto& [d, m] : items) {
        if (d >= depth) break;
        if (m->clipDepth() < depth || m->removed()) continue;
        if (!hitContent(*m, multiply(parentToStage, m->matrix()), x, y, true)) return false;
    }
    return true;
}

bool Stage::hitArea(const DisplayObject& area, double x, double y) {
    const Matrix toStage = area.concatenatedMatrix();
    if (area.visible()) return hitContent(area, toStage, x, y, true);
    // Its own _visible does not matter, its children's does.
    if (area.kind() != DisplayKind::MovieClip) return false;
    const auto& clip = static_cast<const MovieClip&>(area);
    auto inv = invert(toStage);
    if (!inv) return false;
    double lx, ly;
    transformPoint(*inv, x, y, lx, ly);
    if (drawingContains(clip, lx, ly, true)) return true;
    for (const auto& [d, ch] : clip.children().items()) {
        if (ch->clipDepth() > 0) continue;
        if (hitContent(*ch, multiply(toStage, ch->matrix()), x, y, true)) return true;
    }
    return false;
}

bool Stage::drawingHitAt(const MovieClip& clip, double x, double y) {
    if (clip.drawing().empty()) return false;
    auto inv = invert(clip.concatenatedMatrix());
    if (!inv) return false;
    double lx, ly;
    transformPoint(*inv, x, y, lx, ly);
    return drawingContains(clip, lx, ly, true);
}

DisplayObject* Stage::topButtonAt(double x, double y) {
    // The root's own matrix is the identity; the stage is its parent space,
    // as for the levels over it, the top one first.
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        if (DisplayObject* b = buttonUnder(*it->second, Matrix{}, x, y)) return b;
    }
    return buttonUnder(*root_, Matrix{}, x, y);
}

bool Stage::isTracked(const DisplayObject& obj) const {
    // A button switched off under the pointer keeps its state (and its place as
    // the one the mouse is over) until the mouse leaves it; it only stops
    // hearing events. Switched on again, it is simply still the one.
    return hover_.lock().get() == &obj || pressed_.lock().get() == &obj;
}

bool Stage::overButton() const {
    auto h = hover_.lock();
    return h && !h->removed();
}

void Stage::buttonTransition(DisplayObject& obj, uint16_t condition, ButtonObject::State next) {
    if (obj.kind() == DisplayKind::Button) {
        auto& b = static_cast<ButtonObject&>(obj);
        b.setState(next);
        if (!b.enabled) return;  // a disabled button changes look but runs nothing
        for (const ButtonCondAction& a : b.definition().button->actions) {
            if (!(a.conditions & condition)) continue;
            ActionRequest r;
            r.kind = ActionRequest::Kind::Button;
            r.target = obj.shared_from_this();
            r.actions = a.actions;
            r.swfVersion = movie_->swfVersion();
            queueAction(std::move(r));
        }
        if (sound_ && b.definition().sounds) {
            int idx = -1;
            if (condition == ButtonCondOverUpToIdle)
                idx = 0;
            else if (condition == ButtonCondIdleToOverUp)
                idx = 1;
            else if (condition == ButtonCondOverUpToOverDown)
                idx = 2;
            else if (condition == ButtonCondOverDownToOverUp)
                idx = 3;
            const DefineButtonSound* s = b.definition().sounds;
            if (idx >= 0 && s->soundId[idx])
                sound_->buttonSound(obj, idx, s->soundId[idx], s->info[idx]);
        }
        // Script handlers of the button object (onPress, onRelease ...).
        if (ClipEvent ev = clipEventForTransition(condition); ev && script_)
            script_->clipEvent(obj, ev, 0);
        return;
    }
    // A clip acting as a button gets the matching clip event.
    if (!mouseEnabled(obj)) return;
    // Its frames labelled _up, _over and _down are its button states: Flash does a
    // gotoAndStop to the new state's label, when the clip has it, before the handler.
    if (obj.kind() == DisplayKind::MovieClip) {
        const char* label = next == ButtonObject::State::Up     ? "_up"
                            : next == ButtonObject::State::Over ? "_over"
                                                                : "_down";
        static_cast<MovieClip&>(obj).gotoLabel(label, false);
    }
    if (ClipEvent ev = clipEventForTransition(condition)) clipEvent(obj, ev);
}

void Stage::setHover(DisplayObject* target) {
    auto old = hover_.lock();
    if (old.get() == target) return;
    if (old && !old->removed())
        buttonTransition(*old, ButtonCondOverUpToIdle, ButtonObject::State::Up);
    hover_.reset();
    if (target) {
        hover_ = target->shared_from_this();
        buttonTransition(*target, ButtonCondIdleToOverUp, ButtonObject::State::Over);
    }
}

void Stage::broadcastClipEvent(DisplayObject& obj, ClipEvent ev, uint8_t key) {
    // Every clip on stage hears mouse and key clip events, whatever is under the
    // pointer and however deeply nested, the clips of a button's state included.
    const DisplayList* list = nullptr;
    if (obj.kind() == DisplayKind::MovieClip) list = &static_cast<MovieClip&>(obj).children();
    if (obj.kind() == DisplayKind::Button) list = &static_cast<ButtonObject&>(obj).children();
    if (!list) return;
    std::vector<DisplayObjectPtr> kids;
    for (const auto& [d, c] : list->items()) kids.push_back(c);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) broadcastClipEvent(**it, ev, key);
    if (obj.kind() == DisplayKind::MovieClip && !obj.removed()) clipEvent(obj, ev, key);
}

void Stage::clipMouseEvent(ClipEvent ev) {
    broadcastToLevels(ev, 0);
    broadcastClipEvent(*root_, ev, 0);
}

void Stage::trackPointer() {
    DisplayObject* target = topButtonAt(mouseX_, mouseY_);
    auto pressed = pressed_.lock();
    if (pressed && pressed->removed()) pressed.reset();
    if (pressed && tracksAsMenu(*pressed) && target != pressed.get()) {
        pressed_.reset();
        hover_.reset();
        buttonTransition(*pressed, ButtonCondOverDownToIdle, ButtonObject::State::Up);
        pressed.reset();
    }
    if (!pressed && mouseDown_) {
        // Pressed elsewhere: only menu buttons notice the mouse passing over.
        if (target && target != hover_.lock().get() && tracksAsMenu(*target)) {
            hover_ = pressed_ = target->shared_from_this();
            buttonTransition(*target, ButtonCondIdleToOverDown, ButtonObject::State::Down);
        }
    } else if (pressed) {
        bool wasOver = hover_.lock() == pressed;
        bool isOver = target == pressed.get();
        if (wasOver && !isOver) {
            hover_.reset();
            buttonTransition(*pressed, ButtonCondOverDownToOutDown, ButtonObject::State::Over);
        } else if (!wasOver && isOver) {
            hover_ = pressed;
            buttonTransition(*pressed, ButtonCondOutDownToOverDown, ButtonObject::State::Down);
        }
    } else {
        setHover(target);
    }
}

void Stage::refreshPointer() {
    // Flash looks again at what is under a still pointer once a frame, so a
    // button that appears, moves or is switched on under it rolls over.
    if (!pointerKnown_) return;
    trackPointer();
    drainActions();
}

void Stage::mouseMove(double x, double y) {
    mouseX_ = x;
    mouseY_ = y;
    pointerKnown_ = true;
    // As for a press: the clips' mouseMove events and Mouse listeners come
    // first, then the buttons the move rolls over or out of.
    clipMouseEvent(ClipEventMouseMove);
    if (script_) script_->mouseEvent(MouseEventKind::Move, x / 20.0, y / 20.0, 0);
    trackPointer();
    drainActions();
}

void Stage::mouseDown(double x, double y) {
    mouseX_ = x;
    mouseY_ = y;
    pointerKnown_ = true;
    mouseDown_ = true;
    setHover(topButtonAt(x, y));
    if (script_) script_->pointerPressed(x, y);
    // Mouse listeners and clip mouseDown handlers hear the press before the button.
    clipMouseEvent(ClipEventMouseDown);
    if (script_) script_->mouseEvent(MouseEventKind::Down, x / 20.0, y / 20.0, 0);
    auto h = hover_.lock();
    if (h && !h->removed() && mouseEnabled(*h)) {
        pressed_ = h;
        buttonTransition(*h, ButtonCondOverUpToOverDown, ButtonObject::State::Down);
    }
    drainActions();
}

void Stage::mouseUp(double x, double y) {
    mouseX_ = x;
    mouseY_ = y;
    pointerKnown_ = true;
    mouseDown_ = false;
    clipMouseEvent(ClipEventMouseUp);
    if (script_) script_->mouseEvent(MouseEventKind::Up, x / 20.0, y / 20.0, 0);
    auto pressed = pressed_.lock();
    pressed_.reset();
    if (pressed && !pressed->removed()) {
        DisplayObject* target = topButtonAt(x, y);
        if (target == pressed.get()) {
            hover_ = pressed;
            buttonTransition(*pressed, ButtonCondOverDownToOverUp, ButtonObject::State::Over);
        } else {
            hover_.reset();
            buttonTransition(*pressed, ButtonCondOutDownToIdle, ButtonObject::State::Up);
            setHover(target);
        }
    } else {
        // Pressed elsewhere, the mouse lets go over a button: it rolls over at once.
        trackPointer();
    }
    drainActions();
}

void Stage::mouseWheel(int lines) {
    if (script_) script_->mouseEvent(MouseEventKind::Wheel, mouseX_ / 20.0, mouseY_ / 20.0, lines);
    drainActions();
}

void Stage::otherMouseButton(int virtualKey, bool down) {
    if (virtualKey != 2 && virtualKey != 4) return;
    if (down)
        otherButtons_ |= uint8_t(virtualKey);
    else
        otherButtons_ &= uint8_t(~virtualKey);
}

bool Stage::mouseButtonDown(int virtualKey) const {
    if (virtualKey == 1) return mouseDown_;
    return (virtualKey == 2 || virtualKey == 4) && (otherButtons_ & virtualKey);
}

void Stage::keyDown(int keyCode, int charCode) {
    broadcastToLevels(ClipEventKeyDown, 0);
    broadcastClipEvent(*root_, ClipEventKeyDown, 0);
    // Buttons listening for a key press (keyPress "<Left>" etc.), anywhere on stage.
    uint8_t key = 0;
    switch (keyCode) {
        case 37:
            key = 1;
            break;  // left
        case 39:
            key = 2;
            break;  // right
        case 36:
            key = 3;
            break;  // home
        case 35:
            key = 4;
            break;  // end
        case 45:
            key = 5;
            break;  // insert
        case 46:
            key = 6;
            break;  // delete
        case 8:
            key = 8;
            break;  // backspace
        case 13:
            key = 13;
            break;  // enter
        case 38:
            key = 14;
            break;  // up
        case 40:
            key = 15;
            break;  // down
        case 33:
            key = 16;
            break;  // page up
        case 34:
            key = 17;
            break;  // page down
        case 9:
            key = 18;
            break;  // tab
        case 27:
            key = 19;
            break;  // escape
        default:
            if (charCode >= 32 && charCode <= 126) key = uint8_t(charCode);
    }
    if (key) {
        std::function<void(DisplayObject&)> visit = [&](DisplayObject& o) {
            if (o.kind() == DisplayKind::Button) {
                auto& b = static_cast<ButtonObject&>(o);
                for (const ButtonCondAction& a : b.definition().button->actions) {
                    // A disabled button runs none of its actions, keys included.
                    if (a.keyCode != key || !b.enabled) continue;
                    ActionRequest r;
                    r.kind = ActionRequest::Kind::Button;
                    r.target = o.shared_from_this();
                    r.actions = a.actions;
                    r.swfVersion = movie_->swfVersion();
                    queueAction(std::move(r));
                }
                // The clips of the button's states may hold buttons of their own.
                for (const auto& [d, c] : b.children().items()) visit(*c);
            } else if (o.kind() == DisplayKind::MovieClip) {
                for (const auto& [d, c] : static_cast<MovieClip&>(o).children().items()) visit(*c);
            }
        };
        visit(*root_);
        for (const auto& [n, level] : levels_) visit(*level);
        broadcastToLevels(ClipEventKeyPress, key);
        broadcastClipEvent(*root_, ClipEventKeyPress, key);
    }
    if (script_) script_->keyEvent(true, keyCode, charCode);
    drainActions();
}

void Stage::keyUp(int keyCode, int charCode) {
    broadcastToLevels(ClipEventKeyUp, 0);
    broadcastClipEvent(*root_, ClipEventKeyUp, 0);
    if (script_) script_->keyEvent(false, keyCode, charCode);
    drainActions();
}

void Stage::textInput(char32_t codepoint) {
    if (script_) script_->textInput(codepoint);
    drainActions();
}

void Stage::textControl(TextControl code) {
    if (script_) script_->textControl(code);
    drainActions();
}

}  // namespace swf
