// The keyboard focus: Selection.setFocus / getFocus, the onSetFocus and
// onKillFocus of whatever gains or loses it, the Selection listeners, and the
// key handlers (onKeyDown / onKeyUp) that only the focused clip or button hears.

#include <algorithm>
#include <cmath>

#include "display_clip.h"
#include "script_engine.h"
#include "script_entry.h"
#include "swf/avm1/builtins/builtins.h"
#include "swf/avm1/vm.h"
#include "swf/timeline/button_object.h"
#include "swf/timeline/movie_clip.h"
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
    // A field that takes the focus has all its text selected; the one losing
    // it shows its selection no more.
    if (newClip && newClip->kind() == ClipObject::Kind::TextField)
        newClip->setFieldSelection(0, int(newClip->fieldText().size()));
    if (oldClip && oldClip->kind() == ClipObject::Kind::TextField) oldClip->showSelection();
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

void ScriptEngine::focusedKeyEvent(bool down, int keyCode) {
    const bool clickKey = keyCode == 13 || keyCode == 32;
    // A button that Enter or Space went down on is released as the key comes
    // up only if it has the focus still.
    std::shared_ptr<DisplayObject> pressed;
    if (clickKey && !down) {
        pressed = keyPressed_.lock();
        keyPressed_.reset();
    }
    auto obj = focus_.lock();
    if (!obj || obj->removed()) return;
    DisplayClip* clip = clipFor(obj.get());
    if (!clip || clip->kind() == ClipObject::Kind::TextField) return;
    runScriptEntry(*vm_, [&] {
        callMethod(*vm_, clip, down ? QStringLiteral("onKeyDown") : QStringLiteral("onKeyUp"), {});
        // Enter and Space work a focused button (or clip acting as one) as a
        // click does: pressed as the key goes down, released as it comes up.
        if (!clickKey || obj->removed()) return;
        const bool button =
            obj->kind() == DisplayKind::Button ||
            (obj->kind() == DisplayKind::MovieClip && clipIsButton(static_cast<const MovieClip&>(*obj)));
        if (!button) return;
        if (down) {
            if (keyPressed_.lock() == obj) return;  // the key repeating
            keyPressed_ = obj;
            callMethod(*vm_, clip, QStringLiteral("onPress"), {});
        } else if (pressed == obj) {
            callMethod(*vm_, clip, QStringLiteral("onRelease"), {});
        }
    });
}

void ScriptEngine::collectTabStops(DisplayObject& obj, std::vector<TabStop>& out) {
    if (obj.removed() || !obj.visible()) return;
    const bool clipLike = obj.kind() == DisplayKind::MovieClip || obj.kind() == DisplayKind::Button ||
                          obj.kind() == DisplayKind::EditText;
    if (!clipLike) return;
    DisplayClip* clip = clipFor(&obj);
    if (!clip) return;
    const Value tabEnabled = clip->get(*vm_, QStringLiteral("tabEnabled"));
    // tabEnabled undefined leaves it to the kind of object; false always keeps it out.
    const bool refused = !tabEnabled.isUndefined() && !vm_->toBoolean(tabEnabled);
    bool stop = false;
    if (!refused && obj.kind() == DisplayKind::Button)
        stop = static_cast<const ButtonObject&>(obj).enabled;
    else if (!refused && obj.kind() == DisplayKind::MovieClip)
        stop = vm_->toBoolean(tabEnabled) || (obj.parent() && clipIsButton(static_cast<const MovieClip&>(obj)));
    else if (!refused)
        stop = vm_->toString(clip->get(*vm_, QStringLiteral("type"))) == QStringLiteral("input");
    if (stop) {
        const Rect b = stage_->bounds(obj, nullptr);
        const Value index = clip->get(*vm_, QStringLiteral("tabIndex"));
        std::optional<double> tabIndex;
        if (!index.isNullish()) tabIndex = vm_->toNumber(index);
        out.push_back({&obj, tabIndex, b.yMin, b.xMin});
    }
    if (obj.kind() != DisplayKind::MovieClip) return;
    const Value tabChildren = clip->get(*vm_, QStringLiteral("tabChildren"));
    if (!tabChildren.isUndefined() && !vm_->toBoolean(tabChildren)) return;
    std::vector<DisplayObjectPtr> kids;
    for (const auto& [d, c] : static_cast<MovieClip&>(obj).children().items()) kids.push_back(c);
    for (const DisplayObjectPtr& k : kids) collectTabStops(*k, out);
}

void ScriptEngine::tabFocus(bool backwards) {
    if (!vm_ || !stage_) return;
    runScriptEntry(*vm_, [&] {
        std::vector<TabStop> stops;
        collectTabStops(stage_->root(), stops);
        // Once any object has a tabIndex, only those take part, in its order;
        // otherwise the order is the page's: top to bottom, then left to right.
        const bool custom = std::any_of(stops.begin(), stops.end(), [](const TabStop& s) { return s.tabIndex; });
        if (custom) {
            std::erase_if(stops, [](const TabStop& s) { return !s.tabIndex || std::isnan(*s.tabIndex); });
            std::stable_sort(stops.begin(), stops.end(),
                             [](const TabStop& a, const TabStop& b) { return *a.tabIndex < *b.tabIndex; });
        } else {
            std::stable_sort(stops.begin(), stops.end(), [](const TabStop& a, const TabStop& b) {
                return a.top != b.top ? a.top < b.top : a.left < b.left;
            });
        }
        if (stops.empty()) return;
        auto current = focus_.lock();
        const auto at = std::find_if(stops.begin(), stops.end(), [&](const TabStop& s) { return s.obj == current.get(); });
        const std::ptrdiff_t n = std::ptrdiff_t(stops.size());
        std::ptrdiff_t next;
        if (at == stops.end())
            next = backwards ? n - 1 : 0;
        else
            next = ((at - stops.begin()) + (backwards ? n - 1 : 1)) % n;
        DisplayObject* target = stops[size_t(next)].obj;
        if (target == current.get()) return;
        moveFocus(target);
        // A button (or a clip acting as one) that gains the keyboard focus
        // hears onRollOver, as it does when the mouse comes over it, and the
        // one losing it onRollOut.
        auto buttonLike = [&](DisplayObject* o) -> DisplayClip* {
            if (!o || o->removed()) return nullptr;
            const bool button = o->kind() == DisplayKind::Button ||
                                (o->kind() == DisplayKind::MovieClip && clipIsButton(static_cast<const MovieClip&>(*o)));
            return button ? clipFor(o) : nullptr;
        };
        if (DisplayClip* old = buttonLike(current.get())) callMethod(*vm_, old, QStringLiteral("onRollOut"), {});
        if (DisplayClip* now = buttonLike(target)) callMethod(*vm_, now, QStringLiteral("onRollOver"), {});
    });
}

}  // namespace swf::avm1
