// A reader typing into the focused text field: characters and editing keys
// go to it (after the key's own listeners heard the key), each edit that
// changes the text tells onChanged once, afterwards, to the field and its
// listeners; and a press of the mouse moves the focus to the field under it,
// or away from the one that had it.

#include "display_clip.h"
#include "script_engine.h"
#include "script_entry.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/button_object.h"
#include "swf/timeline/movie_clip.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

DisplayClip* ScriptEngine::typingField(bool typing) {
    auto obj = focus_.lock();
    if (!vm_ || !obj || obj->removed() || obj->kind() != DisplayKind::EditText) return nullptr;
    DisplayClip* clip = clipFor(obj.get());
    return clip && (!typing || clip->takesTyping()) ? clip : nullptr;
}

void ScriptEngine::fieldEvent(DisplayClip& field, const QString& name) {
    // The field is its own first listener: broadcasting reaches its own
    // handler and those of the objects added with addListener.
    const Value fn = field.get(*vm_, QStringLiteral("broadcastMessage"));
    const Value args[] = {Value(name), Value(static_cast<Object*>(&field))};
    if (fn.isObject()) vm_->runHandler(fn, Value(static_cast<Object*>(&field)), args);
}

void ScriptEngine::fieldChanged(DisplayClip& field, bool changed, bool scrolled) {
    // onChanged for the edit, then onScroller for the view that followed it.
    if (changed) fieldEvent(field, QStringLiteral("onChanged"));
    if (scrolled) fieldEvent(field, QStringLiteral("onScroller"));
}

void ScriptEngine::wheelOverField(int lines) {
    DisplayObject* obj = fieldAt(stage_->root(), stage_->mouseX(), stage_->mouseY(), false);
    DisplayClip* field = obj ? clipFor(obj) : nullptr;
    if (field && field->wheelScrollField(*vm_, lines))
        fieldEvent(*field, QStringLiteral("onScroller"));
}

void ScriptEngine::textInput(char32_t codepoint) {
    // Control characters come as editing keys, never as text; a code point
    // past Unicode's is no character.
    if (codepoint < 0x20 || codepoint == 0x7f || codepoint > 0x10ffff) return;
    DisplayClip* field = typingField(true);
    if (!field) return;
    const QString typed = QString::fromUcs4(&codepoint, 1);
    runScriptEntry(*vm_, [&] {
        const DisplayClip::ReaderEdit edit = field->typeIntoField(*vm_, typed);
        fieldChanged(*field, edit.changed, edit.scrolled);
    });
}

void ScriptEngine::textControl(TextControl code) {
    DisplayClip* field = typingField(false);
    if (!field) return;
    runScriptEntry(*vm_, [&] {
        const DisplayClip::ReaderEdit edit = field->editFieldKey(*vm_, code, clipboard_);
        fieldChanged(*field, edit.changed, edit.scrolled);
    });
}

DisplayObject* ScriptEngine::fieldAt(DisplayObject& obj, double x, double y, bool focusable) {
    DisplayObject* top = interactiveAt(obj, x, y, focusable);
    return top && top->kind() == DisplayKind::EditText ? top : nullptr;
}

DisplayObject* ScriptEngine::interactiveAt(DisplayObject& obj, double x, double y, bool focusable) {
    if (obj.removed() || !obj.visible()) return nullptr;
    if (obj.kind() == DisplayKind::EditText) {
        DisplayClip* clip = clipFor(&obj);
        if (!clip || (focusable && !canTakeFocus(*clip))) return nullptr;
        return stage_->hitTestPoint(obj, x, y, false) ? &obj : nullptr;
    }
    // A button, or a clip that acts as one, takes the mouse for all it holds.
    if (obj.kind() == DisplayKind::Button)
        return static_cast<ButtonObject&>(obj).enabled && stage_->hitTestPoint(obj, x, y, true)
                   ? &obj
                   : nullptr;
    if (obj.kind() != DisplayKind::MovieClip) return nullptr;
    auto& mc = static_cast<MovieClip&>(obj);
    if (obj.parent() && clipIsButton(mc))
        return stage_->hitTestPoint(obj, x, y, true) ? &obj : nullptr;
    // The one drawn last, on top, wins.
    DisplayObject* top = nullptr;
    std::vector<DisplayObjectPtr> kids;
    for (const auto& [d, c] : mc.children().items()) kids.push_back(c);
    for (const DisplayObjectPtr& k : kids)
        if (DisplayObject* hit = interactiveAt(*k, x, y, focusable)) top = hit;
    return top;
}

void ScriptEngine::pointerPressed(double stageX, double stageY) {
    if (!vm_ || !stage_) return;
    runScriptEntry(*vm_, [&] {
        DisplayObject* field = fieldAt(stage_->root(), stageX, stageY, true);
        selecting_.reset();
        const auto current = focus_.lock();
        // A press elsewhere takes the focus away from what had it.
        if (!field) {
            if (current) moveFocus(nullptr);
            return;
        }
        if (current.get() != field) moveFocus(field);
        // The caret goes where the field was pressed, nothing selected.
        auto held = focus_.lock();
        if (held.get() != field) return;
        DisplayClip* clip = clipFor(field);
        if (!clip) return;
        const QPointF local = clip->globalToLocal(QPointF(stageX / 20.0, stageY / 20.0));
        const int at = clip->fieldIndexAt(local.x() * 20.0, local.y() * 20.0);
        clip->setFieldSelection(at, at);
        selecting_ = held;
    });
}

void ScriptEngine::pointerDoubleClicked(double stageX, double stageY) {
    if (!vm_ || !stage_) return;
    DisplayObject* field = fieldAt(stage_->root(), stageX, stageY, true);
    if (!field || !hasFocus(field)) return;
    DisplayClip* clip = clipFor(field);
    if (!clip) return;
    const QPointF local = clip->globalToLocal(QPointF(stageX / 20.0, stageY / 20.0));
    const auto [first, last] =
        wordAround(clip->fieldText(), clip->fieldIndexAt(local.x() * 20.0, local.y() * 20.0));
    clip->setFieldSelection(first, last);
    // The word stays selected however the mouse moves before it is let go.
    selecting_.reset();
}

void ScriptEngine::dragFieldSelection() {
    auto field = selecting_.lock();
    if (!field || field->removed() || !stage_->mouseIsDown() || focus_.lock() != field) return;
    DisplayClip* clip = clipFor(field.get());
    int anchor, caret;
    if (!clip || !clip->fieldSelection(anchor, caret)) return;
    const QPointF local =
        clip->globalToLocal(QPointF(stage_->mouseX() / 20.0, stage_->mouseY() / 20.0));
    clip->setFieldSelection(anchor, clip->fieldIndexAt(local.x() * 20.0, local.y() * 20.0));
}

}  // namespace swf::avm1
