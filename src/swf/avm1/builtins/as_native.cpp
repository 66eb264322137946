// ASnative(table, index): the player's numbered natives, which old movies and
// test suites fetch to get an original method back after a script replaced it.

#include <limits>

#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

// The Math table's unnumbered slots still read two numbers before answering NaN.
Value mathUnknownSlot(NativeCall& c) {
    for (std::size_t i = 0; i < 2 && i < c.argc(); ++i) numberArg(c, i);
    return Value(std::numeric_limits<double>::quiet_NaN());
}

Value unknownNative(NativeCall&) { return Value(); }

constexpr int kMathTable = 200;

Value globalASnative(NativeCall& c) {
    if (c.argc() < 2) return Value();
    const int table = c.vm.toInt32(c.arg(0));
    const int index = c.vm.toInt32(c.arg(1));
    if (table < 0 || index < 0) return Value();
    NativeFn fn = c.vm.nativeAt(table, index);
    if (!fn) fn = table == kMathTable ? mathUnknownSlot : unknownNative;
    return Value(c.vm.newNative(fn));
}

struct TableEntry {
    int table;
    const char16_t* owner;  // a global, or "Object.prototype"
    const char16_t* names;  // comma-separated, in index order
};

// The numbering of the player's own tables, for the methods this engine has.
constexpr TableEntry kTables[] = {
    {100, u"", u"escape,unescape,parseInt,parseFloat"},
    {101, u"Object.prototype",
     u"watch,unwatch,addProperty,valueOf,toString,hasOwnProperty,isPrototypeOf,isPropertyEnumerable"},
    {200, u"Math", u"abs,min,max,sin,cos,atan2,tan,exp,log,sqrt,round,random,floor,ceil,atan,asin,acos,pow"},
};

Object* tableOwner(Vm& vm, const QString& path) {
    Object* o = vm.global();
    if (path.isEmpty()) return o;
    for (const QString& part : path.split(u'.')) {
        const Property* p = o ? o->properties().find(part, true) : nullptr;
        o = p ? p->value.asObject() : nullptr;
    }
    return o;
}

}  // namespace

void installAsNative(Vm& vm) {
    // Read from the freshly installed classes, so the numbers always name the
    // originals whatever a movie assigns later.
    for (const TableEntry& t : kTables) {
        Object* owner = tableOwner(vm, QString::fromUtf16(t.owner));
        if (!owner) continue;
        const QStringList names = QString::fromUtf16(t.names).split(u',');
        for (int i = 0; i < names.size(); ++i) {
            // Straight from the table: methods hidden from this movie's version count too.
            const Property* p = owner->properties().find(names[i], true);
            Object* f = p ? p->value.asObject() : nullptr;
            FunctionObject* fn = f ? f->asFunction() : nullptr;
            if (fn && fn->native() && fn->data().isUndefined()) vm.setNativeAt(t.table, i, fn->native());
        }
    }
    vm.defineMethod(vm.global(), QStringLiteral("ASnative"), globalASnative, kBuiltin);
}

}  // namespace swf::avm1::builtins
