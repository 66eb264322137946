// Selection.getFocus / setFocus: the keyboard focus as scripts see it.

#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

// The target path ("_level0.form.name") of what has the focus, or null.
Value selectionGetFocus(NativeCall& c) { return c.vm.host().focus ? c.vm.host().focus() : Value::null(); }

// setFocus(target): true when the target took the focus (or null cleared it).
Value selectionSetFocus(NativeCall& c) {
    if (!c.vm.host().setFocus) return Value(false);
    return Value(c.vm.host().setFocus(c.argc() > 0 ? c.arg(0) : Value()));
}

}  // namespace

void installSelectionFocus(Vm& vm, Object* selection) {
    vm.defineMethod(selection, QStringLiteral("getFocus"), selectionGetFocus, kBuiltin);
    vm.defineMethod(selection, QStringLiteral("setFocus"), selectionSetFocus, kBuiltin);
}

}  // namespace swf::avm1::builtins
