// String.

#include <cmath>

#include "../array_object.h"
#include "../boxed.h"
#include "../number_conv.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

QString thisString(NativeCall& c) {
    if (Object* o = c.thisObject()) {
        if (auto* b = o->nativeAs<BoxedValue>(); b && b->value.isString()) return b->value.asString();
    }
    return c.vm.toString(c.thisv);
}

int intArg(NativeCall& c, std::size_t i, int fallback) {
    if (i >= c.argc() || c.arg(i).isUndefined()) return fallback;
    // Positions wrap as 32-bit integers, as everywhere in the player.
    return toInt32(numberArg(c, i));
}

void boxString(Vm& vm, Object* o, const QString& s) {
    o->setNative(std::make_unique<BoxedValue>(Value(s)));
    o->define(vm, QStringLiteral("length"), Value(static_cast<int>(s.size())), DontEnum | DontDelete);
}

Value stringCtor(NativeCall& c) {
    const QString s = c.argc() > 0 ? stringArg(c, 0) : QString();
    if (c.constructing && c.thisObject()) {
        boxString(c.vm, c.thisObject(), s);
        return c.thisv;
    }
    return Value(s);
}

Value stringToString(NativeCall& c) {
    if (Object* o = c.thisObject()) {
        if (auto* b = o->nativeAs<BoxedValue>(); b && b->value.isString()) return b->value;
        // An object holding no string answers itself, which converts as an
        // object without text: String.prototype prints as [type Object].
        return c.thisv;
    }
    return Value(c.vm.toString(c.thisv));
}

Value stringCharAt(NativeCall& c) {
    const QString s = thisString(c);
    const int i = intArg(c, 0, 0);
    if (i < 0 || i >= s.size()) return Value(QString());
    return Value(QString(s[i]));
}

Value stringCharCodeAt(NativeCall& c) {
    const QString s = thisString(c);
    const int i = intArg(c, 0, 0);
    // Past the end SWF 5 answers 0, later versions NaN; before the start NaN.
    if (i >= s.size() && i >= 0 && c.vm.swfVersion() < 6) return Value(0);
    if (i < 0 || i >= s.size()) return Value(std::nan(""));
    return Value(static_cast<int>(s[i].unicode()));
}

Value stringConcat(NativeCall& c) {
    QString s = thisString(c);
    for (std::size_t i = 0; i < c.argc(); ++i) s += stringArg(c, i);
    return Value(s);
}

Value stringIndexOf(NativeCall& c) {
    if (c.argc() == 0) return Value();
    const QString s = thisString(c);
    const QString needle = stringArg(c, 0);
    int start = intArg(c, 1, 0);
    if (start < 0) start = 0;
    if (start > s.size()) return Value(-1);
    return Value(static_cast<int>(s.indexOf(needle, start)));
}

Value stringLastIndexOf(NativeCall& c) {
    if (c.argc() == 0) return Value();
    const QString s = thisString(c);
    const QString needle = stringArg(c, 0);
    int start = intArg(c, 1, static_cast<int>(s.size()));
    if (start < 0) return Value(-1);
    if (start > s.size()) start = static_cast<int>(s.size());
    return Value(static_cast<int>(s.lastIndexOf(needle, start)));
}

Value stringSlice(NativeCall& c) {
    if (c.argc() == 0) return Value();
    const QString s = thisString(c);
    const int len = static_cast<int>(s.size());
    auto rel = [len](int i) { return i < 0 ? std::max(0, len + i) : std::min(i, len); };
    const int start = rel(intArg(c, 0, 0));
    const int end = rel(intArg(c, 1, len));
    if (end <= start) return Value(QString());
    return Value(s.mid(start, end - start));
}

Value stringSubstring(NativeCall& c) {
    if (c.argc() == 0) return Value();
    const QString s = thisString(c);
    const int len = static_cast<int>(s.size());
    int start = std::clamp(intArg(c, 0, 0), 0, len);
    int end = std::clamp(intArg(c, 1, len), 0, len);
    if (start > end) std::swap(start, end);
    return Value(s.mid(start, end - start));
}

Value stringSubstr(NativeCall& c) {
    if (c.argc() == 0) return Value();
    const QString s = thisString(c);
    const qsizetype len = s.size();
    // A negative start counts from the end. The length gives the end as
    // start + length, and an end below 0 then counts from the end as well:
    // "hello world".substr(3, -4) is "lo worl", substr(3, -3) is empty and
    // substr(0, -4) drops the last four characters.
    auto wrap = [len](qsizetype i) { return i < 0 ? std::max<qsizetype>(0, len + i) : std::min(i, len); };
    const qsizetype start = wrap(intArg(c, 0, 0));
    const qsizetype end = c.argc() > 1 && !c.arg(1).isUndefined() ? wrap(start + intArg(c, 1, 0)) : len;
    if (end <= start) return Value(QString());
    return Value(s.mid(start, end - start));
}

Value stringSplit(NativeCall& c) {
    const QString s = thisString(c);
    ArrayObject* out = c.vm.newArray();
    const Value& sepValue = c.arg(0);
    const bool swf5 = c.vm.swfVersion() < 6;
    if (sepValue.isUndefined() && !swf5) {
        // No separator: the whole string, whatever the limit.
        out->push(c.vm, Value(s));
        return Value(out);
    }
    // A limit (null counts as 0, negatives too) caps the number of parts.
    int limit = -1;
    if (c.argc() > 1 && !c.arg(1).isUndefined()) limit = std::max(0, c.vm.toInt32(c.arg(1)));
    auto add = [&](const QString& part) {
        if (limit >= 0 && out->length() >= limit) return false;
        out->push(c.vm, Value(part));
        return true;
    };
    // SWF 5 splits at commas when no separator is given.
    const QString sep = sepValue.isUndefined() ? QStringLiteral(",") : c.vm.toString(sepValue);
    if (sep.isEmpty()) {
        // SWF 5 leaves the string whole; later versions cut it into characters.
        if (swf5) {
            add(s);
        } else {
            for (QChar ch : s) {
                if (!add(QString(ch))) break;
            }
        }
        return Value(out);
    }
    if (s.isEmpty() && c.vm.swfVersion() >= 6) {
        add(s);
        return Value(out);
    }
    int from = 0;
    for (;;) {
        const int at = static_cast<int>(s.indexOf(sep, from));
        if (at < 0) {
            add(s.mid(from));
            break;
        }
        if (!add(s.mid(from, at - from))) break;
        from = at + static_cast<int>(sep.size());
    }
    return Value(out);
}

// The player maps case one UTF-16 unit at a time (a letter never becomes two:
// "İ" lowers to "i", "ᾀ" uppers to "ᾈ", "ß" stays) with the tables of an
// older Unicode: Georgian capitals lower to the ordinary Georgian letters,
// which have no capitals of their own; U+03A2 pairs with final sigma; lunate
// sigma uppers to Σ.
// Qt leaves a letter alone when its full uppercase is several letters
// ("ᾀ" is "ἈΙ"); its one-letter form is then the titlecase one ("ᾈ"), except
// for letters whose titlecase is itself several letters ("ß", "ŉ").
char32_t simpleUpper(char16_t u) {
    const char32_t up = QChar::toUpper(static_cast<char32_t>(u));
    if (up != u || QChar::category(static_cast<char32_t>(u)) != QChar::Letter_Lowercase) return up;
    return QChar::toTitleCase(static_cast<char32_t>(u));
}

QString mapCase(const QString& s, bool upper) {
    QString out = s;
    for (QChar& ch : out) {
        const char16_t u = ch.unicode();
        if (QChar::isSurrogate(u)) continue;
        if (upper) {
            if (u == 0x03C2) ch = QChar(0x03A2);
            else if (u == 0x03F2) ch = QChar(0x03A3);
            else if (u >= 0x10D0 && u <= 0x10FF) continue;
            else ch = QChar(static_cast<char16_t>(simpleUpper(u)));
        } else {
            if (u >= 0x10A0 && u <= 0x10C5) ch = QChar(static_cast<char16_t>(u + 0x30));
            else if (u == 0x03A2) ch = QChar(0x03C2);
            else if (u == 0x0130) ch = QChar(u'i');
            else ch = QChar(static_cast<char16_t>(QChar::toLower(static_cast<char32_t>(u))));
        }
    }
    return out;
}

Value stringToLowerCase(NativeCall& c) { return Value(mapCase(thisString(c), false)); }
Value stringToUpperCase(NativeCall& c) { return Value(mapCase(thisString(c), true)); }

Value stringFromCharCode(NativeCall& c) {
    QString s;
    for (std::size_t i = 0; i < c.argc(); ++i) {
        const std::uint32_t code = toUint32(numberArg(c, i)) & 0xFFFF;
        if (code == 0) break;  // NUL ends a player string
        s += QChar(static_cast<char16_t>(code));
    }
    return Value(s);
}

}  // namespace

void installString(Vm& vm) {
    // String.prototype is a plain object holding no string, so it has no
    // length and "" + String.prototype reads [type Object].
    Object* proto = vm.heap().make<Object>(vm.protos().object);
    vm.protos().string = proto;
    FunctionObject* ctor = vm.newClass(stringCtor, proto);
    ctor->setConstructFn(stringCtor);
    vm.defineMethod(proto, QStringLiteral("toString"), stringToString, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("valueOf"), stringToString, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("charAt"), stringCharAt, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("charCodeAt"), stringCharCodeAt, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("concat"), stringConcat, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("indexOf"), stringIndexOf, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("lastIndexOf"), stringLastIndexOf, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("slice"), stringSlice, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("substring"), stringSubstring, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("substr"), stringSubstr, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("split"), stringSplit, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("toLowerCase"), stringToLowerCase, kBuiltin);
    vm.defineMethod(proto, QStringLiteral("toUpperCase"), stringToUpperCase, kBuiltin);
    vm.defineMethod(ctor, QStringLiteral("fromCharCode"), stringFromCharCode, kBuiltin);
    defineGlobal(vm, QStringLiteral("String"), Value(ctor));
}

}  // namespace swf::avm1::builtins
