// The keyboard focus: Selection.setFocus / getFocus, the onSetFocus and
// onKillFocus of whatever gains or loses it, the Selection listeners, and the
// key handlers (onKeyDown / onKeyUp) that only the focused clip or button hears.

#include "display_clip.h"
#include "script_engine.h"
#include "script_entry.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/stage.h"

namespace swf::avm1 {

namespace {

Value objectValue(DisplayClip* clip) { return clip ? Value(static_cast<Object*>(clip)) : Value::null(); }

void callMethod(Vm& vm, DisplayClip* clip, const QString& name, std::span<const Value> args) {
    const Value fn = clip->get(vm, name);
    if (fn.isObject()) vm.runHandler(fn, Value(static_cast<Object*>(clip)), args);
}

}  // namespace

bool ScriptEngine::canTakeFocus(DisplayClip& clip) {
    DisplayObject* obj = clip.display();
    if (!obj || obj->removed()) return false;
    switch (clip.kind()) {
        case ClipObject::Kind::Button:
            return true;
        case ClipObject::Kind::MovieClip:
            // A clip takes the focus when it acts as a button (it has a mouse
            // handler) or a script set its focusEnabled.
            return (obj->kind() == DisplayKind::MovieClip &&
                    clipIsButton(static_cast<const MovieClip&>(*obj))) ||
                   vm_->toBoolean(clip.get(*vm_, QStringLiteral("focusEnabled")));
        case ClipObject::Kind::TextField:
            // Input fields, and dynamic ones whose text can be selected.
            return vm_->toString(clip.get(*vm_, QStringLiteral("type"))) == QStringLiteral("input") ||
                   vm_->toBoolean(clip.get(*vm_, QStringLiteral("selectable")));
        default:
            return false;
    }
}

Value ScriptEngine::focusPath() {
    auto obj = focus_.lock();
    if (!obj || obj->removed()) return Value::null();
    DisplayClip* clip = clipFor(obj.get());
    if (!clip) return Value::null();
    // A text field without an instance name is known by its variable.
    if (clip->kind() == ClipObject::Kind::TextField && obj->name().empty() && !clip->variableName().isEmpty())
        return Value(clip->variableName());
    return Value(clip->targetPath());
}

bool ScriptEngine::setFocus(const Value& target) {
    if (!vm_) return false;
    if (target.isNullish()) {
        moveFocus(nullptr);
        return true;
    }
    auto* clip = dynamic_cast<DisplayClip*>(builtins::resolveClip(*vm_, target));
    if (!clip || !canTakeFocus(*clip)) return false;
    moveFocus(clip->display());
    return true;
}

void ScriptEngine::moveFocus(DisplayObject* obj) {
    auto old = focus_.lock();
    if (old && old->removed()) old.reset();
    if (old.get() == obj) return;
    focus_.reset();
    if (obj) focus_ = obj->shared_from_this();
    DisplayClip* oldClip = old ? clipFor(old.get()) : nullptr;
    DisplayClip* newClip = obj ? clipFor(obj) : nullptr;
    // The one losing the focus hears first, then the one gaining it, then the
    // Selection listeners with both.
    if (oldClip) {
        const Value args[] = {objectValue(newClip)};
        callMethod(*vm_, oldClip, QStringLiteral("onKillFocus"), args);
    }
    if (newClip) {
        const Value args[] = {objectValue(oldClip)};
        callMethod(*vm_, newClip, QStringLiteral("onSetFocus"), args);
    }
    const Value args[] = {Value(QStringLiteral("onSetFocus")), objectValue(oldClip), objectValue(newClip)};
    broadcast(QStringLiteral("Selection"), args);
}

void ScriptEngine::focusedKeyEvent(bool down) {
    auto obj = focus_.lock();
    if (!obj || obj->removed()) return;
    DisplayClip* clip = clipFor(obj.get());
    if (!clip || clip->kind() == ClipObject::Kind::TextField) return;
    runScriptEntry(*vm_, [&] { callMethod(*vm_, clip, down ? QStringLiteral("onKeyDown") : QStringLiteral("onKeyUp"), {}); });
}

}  // namespace swf::avm1
