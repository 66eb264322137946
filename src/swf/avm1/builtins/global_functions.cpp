// Functions and constants of _global that belong to no class.

#include <cmath>
#include <limits>

#include "../array_object.h"
#include "../clip_object.h"
#include "../number_conv.h"
#include "../timers.h"
#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

Value globalParseInt(NativeCall& c) {
    if (c.argc() == 0) return Value();
    const QString s = stringArg(c, 0);
    const bool hasRadix = c.argc() > 1;
    const int radix = hasRadix ? c.vm.toInt32(c.arg(1)) : 10;
    return Value(parseIntString(s, radix, hasRadix));
}

Value globalParseFloat(NativeCall& c) {
    if (c.argc() == 0) return Value();
    return Value(parseFloatString(stringArg(c, 0)));
}

// A missing argument reads as NaN in every version, though an explicit
// undefined is 0 before SWF 7: isNaN() is true and isFinite() false.
double numberOrNaN(NativeCall& c) {
    return c.argc() == 0 ? std::numeric_limits<double>::quiet_NaN() : numberArg(c, 0);
}

Value globalIsNaN(NativeCall& c) { return Value(std::isnan(numberOrNaN(c))); }

Value globalIsFinite(NativeCall& c) { return Value(std::isfinite(numberOrNaN(c))); }

Value globalEscape(NativeCall& c) { return Value(urlEscape(c.vm, stringArg(c, 0))); }

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

Value globalUnescape(NativeCall& c) { return Value(urlUnescape(c.vm, stringArg(c, 0))); }

Value globalASSetPropFlags(NativeCall& c) {
    Object* o = objectArg(c, 0);
    if (!o) return Value();
    const auto setFlags = static_cast<std::uint16_t>(c.vm.toInt32(c.arg(2)));
    const auto clearFlags = static_cast<std::uint16_t>(c.arg(3).isUndefined() ? 0 : c.vm.toInt32(c.arg(3)));
    auto apply = [&](Property& p) {
        p.flags = static_cast<std::uint16_t>((p.flags & ~clearFlags) | setFlags);
    };
    const Value& names = c.arg(1);
    if (names.isNull()) {
        o->properties().forEach([&](const QString&, Property& p) { apply(p); });
        return Value();
    }
    // A list of names: an array, or a comma-separated string.
    std::vector<QString> list;
    if (Object* a = names.asObject()) {
        const double n = c.vm.toNumber(a->get(c.vm, QStringLiteral("length")));
        const int count = toInt32(std::min(n, c.vm.limits().maxArrayScan));
        for (int i = 0; i < count; ++i)
            list.push_back(c.vm.toString(a->get(c.vm, QString::number(i))));
    } else {
        for (const QString& s : c.vm.toString(names).split(u',')) list.push_back(s);
    }
    for (const QString& name : list) {
        if (Property* p = o->properties().find(name, c.vm.caseSensitive())) apply(*p);
    }
    return Value();
}

Value addTimer(NativeCall& c, bool repeat) {
    TimerQueue::Timer t;
    t.repeat = repeat;
    std::size_t next = 0;
    Object* first = objectArg(c, 0);
    if (first && first->asFunction()) {
        t.function = c.arg(0);
        next = 1;
    } else if (first && c.argc() >= 3) {
        t.object = c.arg(0);
        t.method = stringArg(c, 1);
        next = 2;
    } else {
        return Value();
    }
    if (next >= c.argc() || c.arg(next).isUndefined()) return Value();
    // The player counts whole milliseconds: a fraction of one is dropped, as
    // ToInteger does, and what is not a number counts as 0.
    t.intervalMs = std::trunc(numberArg(c, next));
    if (std::isnan(t.intervalMs)) t.intervalMs = 0;
    for (std::size_t i = next + 1; i < c.argc(); ++i) t.args.push_back(c.args[i]);
    return Value(c.vm.timers().add(std::move(t), c.vm.timerMs()));
}

Value globalSetInterval(NativeCall& c) { return addTimer(c, true); }
Value globalSetTimeout(NativeCall& c) { return addTimer(c, false); }

Value globalClearInterval(NativeCall& c) {
    if (c.argc() < 1) return Value();
    c.vm.timers().remove(c.vm.toInt32(c.arg(0)));
    return Value();
}

Value globalGetTimer(NativeCall& c) { return Value(std::floor(c.vm.timerMs())); }

Value globalGetVersion(NativeCall&) { return Value(QStringLiteral("LNX 32,0,0,0")); }

Value globalUpdateAfterEvent(NativeCall&) { return Value(); }

// _global.trace exists as a function, but only the Trace action that trace()
// compiles to writes to the player's log; called by name it writes nothing.
Value globalTrace(NativeCall&) { return Value(); }

Value globalTargetPath(NativeCall& c) {
    Object* o = objectArg(c, 0);
    ClipObject* clip = o ? o->asClip() : nullptr;
    return clip ? Value(clip->targetPath()) : Value();
}

}  // namespace

QString urlEscape(Vm& vm, const QString& s) {
    // Every byte of the UTF-8 form except ASCII letters and digits: unlike
    // the ECMAScript escape, the player also encodes "@*_+-./" ("-" is %2D).
    const QByteArray bytes = vm.swfVersion() >= 6 ? s.toUtf8() : s.toLatin1();
    QString out;
    static const char* hex = "0123456789ABCDEF";
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
            out += QLatin1Char(static_cast<char>(b));
        } else {
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QString urlUnescape(Vm& vm, const QString& s) {
    QByteArray bytes;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'%' && i + 2 < s.size() + 0 && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            bytes.append(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else if (s[i] == u'%') {
            // A broken escape is dropped with the characters it swallowed.
            if (i + 1 < s.size() && hexValue(s[i + 1]) < 0) {
                ++i;
            } else if (i + 2 < s.size() && hexValue(s[i + 2]) < 0) {
                i += 2;
            } else {
                break;
            }
        } else if (s[i] == u'+') {
            bytes.append(' ');  // form encoding: '+' is a space
        } else {
            bytes.append(vm.swfVersion() >= 6 ? s.mid(i, 1).toUtf8() : s.mid(i, 1).toLatin1());
        }
    }
    return vm.swfVersion() >= 6 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

void installGlobalFunctions(Vm& vm) {
    Object* g = vm.global();
    const double inf = std::numeric_limits<double>::infinity();
    // SWF 4 had no NaN or Infinity: the names read as undefined (0) there.
    if (vm.swfVersion() >= 5) {
        g->define(vm, QStringLiteral("NaN"), Value::sharedNaN(), DontEnum | DontDelete | ReadOnly);
        g->define(vm, QStringLiteral("Infinity"), Value(inf), DontEnum | DontDelete | ReadOnly);
    }
    vm.defineMethod(g, QStringLiteral("parseInt"), globalParseInt, kBuiltin);
    vm.defineMethod(g, QStringLiteral("parseFloat"), globalParseFloat, kBuiltin);
    vm.defineMethod(g, QStringLiteral("isNaN"), globalIsNaN, kBuiltin);
    vm.defineMethod(g, QStringLiteral("isFinite"), globalIsFinite, kBuiltin);
    vm.defineMethod(g, QStringLiteral("escape"), globalEscape, kBuiltin);
    vm.defineMethod(g, QStringLiteral("unescape"), globalUnescape, kBuiltin);
    vm.defineMethod(g, QStringLiteral("ASSetPropFlags"), globalASSetPropFlags, kBuiltin);
    vm.defineMethod(g, QStringLiteral("setInterval"), globalSetInterval, kBuiltin);
    vm.defineMethod(g, QStringLiteral("clearInterval"), globalClearInterval, kBuiltin);
    vm.defineMethod(g, QStringLiteral("setTimeout"), globalSetTimeout, kBuiltin | OnlySwf8Up);
    vm.defineMethod(g, QStringLiteral("clearTimeout"), globalClearInterval, kBuiltin | OnlySwf8Up);
    vm.defineMethod(g, QStringLiteral("getTimer"), globalGetTimer, kBuiltin);
    vm.defineMethod(g, QStringLiteral("getVersion"), globalGetVersion, kBuiltin);
    vm.defineMethod(g, QStringLiteral("updateAfterEvent"), globalUpdateAfterEvent, kBuiltin);
    vm.defineMethod(g, QStringLiteral("targetPath"), globalTargetPath, kBuiltin);
    vm.defineMethod(g, QStringLiteral("trace"), globalTrace, kBuiltin);
    // The player's own start-up script names its helper object o and sets it
    // to null when done instead of deleting it: every movie sees o as null.
    g->define(vm, QStringLiteral("o"), Value::null(), DontEnum);
}

}  // namespace swf::avm1::builtins
