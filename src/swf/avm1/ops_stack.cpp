// Stack, arithmetic, comparison and string actions.

#include <cmath>
#include <cstring>
#include <limits>

#include "activation.h"
#include "clip_object.h"
#include "number_conv.h"
#include "vm.h"

namespace swf::avm1 {

void Activation::actionPush() {
    int off = 0;
    while (payload_ + off < next_) {
        const std::uint8_t type = u8(off);
        ++off;
        switch (type) {
        case 0: push(Value(str(off))); break;
        case 1: {
            std::uint32_t bits = u16(off) | (std::uint32_t(u16(off + 2)) << 16);
            float f;
            std::memcpy(&f, &bits, 4);
            push(Value(static_cast<double>(f)));
            off += 4;
            break;
        }
        case 2: push(Value::null()); break;
        case 3: push(Value()); break;
        case 4: {
            const std::uint8_t r = u8(off);
            ++off;
            Value* slot = reg(r);
            push(slot ? *slot : Value());
            break;
        }
        case 5: push(pushBool(u8(off) != 0)); ++off; break;
        case 6: {
            // The two 32-bit halves of the double are stored high word first.
            const std::uint64_t hi = u16(off) | (std::uint32_t(u16(off + 2)) << 16);
            const std::uint64_t lo = u16(off + 4) | (std::uint32_t(u16(off + 6)) << 16);
            const std::uint64_t bits = (hi << 32) | lo;
            double d;
            std::memcpy(&d, &bits, 8);
            push(Value(d));
            off += 8;
            break;
        }
        case 7: {
            const std::uint32_t bits = u16(off) | (std::uint32_t(u16(off + 2)) << 16);
            push(Value(static_cast<double>(static_cast<std::int32_t>(bits))));
            off += 4;
            break;
        }
        case 8:
        case 9: {
            const int index = type == 8 ? u8(off) : u16(off);
            off += type == 8 ? 1 : 2;
            if (pool_ && index < static_cast<int>(pool_->size())) {
                push(Value((*pool_)[index]));
            } else {
                push(Value());
            }
            break;
        }
        default:
            // An unknown type makes the rest of the record unreadable.
            return;
        }
    }
}

void Activation::actionPop() { pop(); }

void Activation::actionPushDuplicate() {
    const Value v = stack_.empty() ? Value() : stack_.back();
    push(v);
}

void Activation::actionStackSwap() {
    const Value a = pop();
    const Value b = pop();
    push(a);
    push(b);
}

void Activation::actionStoreRegister() {
    const std::uint8_t r = u8(0);
    const Value v = stack_.empty() ? Value() : stack_.back();
    if (Value* slot = reg(r)) *slot = v;
}

// -------------------------------------------------------------- arithmetic

void Activation::actionAdd() {
    const Value b = pop();
    const Value a = pop();
    const double x = vm_.toNumber(a);
    const double y = vm_.toNumber(b);
    push(Value(x + y));
}

void Activation::actionSubtract() {
    const Value b = pop();
    const Value a = pop();
    const double x = vm_.toNumber(a);
    const double y = vm_.toNumber(b);
    push(Value(x - y));
}

void Activation::actionMultiply() {
    const Value b = pop();
    const Value a = pop();
    const double x = vm_.toNumber(a);
    const double y = vm_.toNumber(b);
    push(Value(x * y));
}

void Activation::actionDivide() {
    const Value b = pop();
    const Value a = pop();
    const double x = vm_.toNumber(a);
    const double y = vm_.toNumber(b);
    // SWF 4 players print "#ERROR#" for a division by zero.
    if (y == 0 && swfVersion_ < 5) {
        push(Value(QStringLiteral("#ERROR#")));
        return;
    }
    push(Value(x / y));
}

void Activation::actionModulo() {
    const Value b = pop();
    const Value a = pop();
    const double x = vm_.toNumber(a);
    const double y = vm_.toNumber(b);
    push(Value(std::fmod(x, y)));
}

void Activation::actionAdd2() {
    const Value b = pop();
    const Value a = pop();
    // The right operand converts first (its valueOf runs before the left's).
    const Value pb = vm_.toPrimitive(b);
    const Value pa = vm_.toPrimitive(a);
    if (pa.isString() || pb.isString()) {
        push(Value(vm_.toString(pa) + vm_.toString(pb)));
        return;
    }
    push(Value(vm_.toNumber(pa) + vm_.toNumber(pb)));
}

void Activation::actionIncrement(double delta) { push(Value(popNumber() + delta)); }

void Activation::actionBitOp(std::uint8_t op) {
    const Value b = pop();
    const Value a = pop();
    const std::int32_t x = vm_.toInt32(a);
    const std::int32_t y = vm_.toInt32(b);
    const auto ux = static_cast<std::uint32_t>(x);
    const int shift = y & 31;
    switch (op) {
    case 0x60: push(Value(x & y)); break;
    case 0x61: push(Value(x | y)); break;
    case 0x62: push(Value(x ^ y)); break;
    case 0x63: push(Value(static_cast<std::int32_t>(ux << shift))); break;
    case 0x64: push(Value(x >> shift)); break;
    case 0x65: push(Value(static_cast<double>(ux >> shift))); break;
    default: break;
    }
}

// -------------------------------------------------------------- comparison

void Activation::actionEquals() {
    const Value b = pop();
    const Value a = pop();
    const double y = vm_.toNumber(b);
    const double x = vm_.toNumber(a);
    push(pushBool(x == y));
}

void Activation::actionLess() {
    const Value b = pop();
    const Value a = pop();
    const double x = vm_.toNumber(a);
    const double y = vm_.toNumber(b);
    push(pushBool(x < y));
}

void Activation::actionAnd() {
    const Value b = pop();
    const Value a = pop();
    push(pushBool(vm_.toBoolean(a) && vm_.toBoolean(b)));
}

void Activation::actionOr() {
    const Value b = pop();
    const Value a = pop();
    push(pushBool(vm_.toBoolean(a) || vm_.toBoolean(b)));
}

void Activation::actionNot() { push(pushBool(!vm_.toBoolean(pop()))); }

void Activation::actionEquals2() {
    const Value b = pop();
    const Value a = pop();
    push(Value(vm_.abstractEquals(a, b)));
}

void Activation::actionStrictEquals() {
    const Value b = pop();
    const Value a = pop();
    push(Value(a.strictEquals(b) || sameClipReference(a, b)));
}

void Activation::actionLess2() {
    const Value b = pop();
    const Value a = pop();
    push(vm_.abstractLess(a, b));
}

void Activation::actionGreater() {
    const Value b = pop();
    const Value a = pop();
    push(vm_.abstractLess(b, a));
}

// ------------------------------------------------------------------ strings

void Activation::actionStringEquals() {
    const QString b = popString();
    const QString a = popString();
    push(pushBool(a == b));
}

void Activation::actionStringLess() {
    const QString b = popString();
    const QString a = popString();
    push(pushBool(a < b));
}

void Activation::actionStringGreater() {
    const QString b = popString();
    const QString a = popString();
    push(pushBool(a > b));
}

void Activation::actionStringAdd() {
    const QString b = popString();
    const QString a = popString();
    push(Value(a + b));
}

void Activation::actionStringLength(bool) { push(Value(static_cast<int>(popString().size()))); }

void Activation::actionStringExtract(bool) {
    const double count = popNumber();
    const double index = popNumber();
    const QString s = popString();
    // 1-based index; a negative count means "to the end". Both are ToInt32
    // integers; the sum is taken wide.
    const qsizetype start = std::max<qsizetype>(0, qsizetype{swf::avm1::toInt32(index)} - 1);
    if (start >= s.size()) {
        push(Value(QString()));
        return;
    }
    qsizetype n = swf::avm1::toInt32(count);
    if (n < 0 || start + n > s.size()) n = s.size() - start;
    push(Value(s.mid(start, n)));
}

void Activation::actionCharToAscii(bool) {
    const QString s = popString();
    if (s.isEmpty()) {
        push(Value(0));
        return;
    }
    push(Value(static_cast<int>(s[0].unicode())));
}

void Activation::actionAsciiToChar(bool) {
    const std::uint32_t code = toUint32(popNumber()) & 0xFFFF;
    if (code == 0) {
        push(Value(QString()));
        return;
    }
    push(Value(QString(QChar(static_cast<char16_t>(code)))));
}

void Activation::actionToInteger() { push(Value(toInt32(popNumber()))); }

void Activation::actionToNumber() { push(Value(popNumber())); }

void Activation::actionToString() { push(Value(popString())); }

void Activation::actionTypeOf() { push(Value(vm_.typeOf(pop()))); }

}  // namespace swf::avm1
