#include "number_conv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <locale.h>
#include <stdlib.h>

namespace swf::avm1 {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'z') return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z') return u - 'A' + 10;
    return 99;
}

// Parses digits, optional fraction and optional exponent starting at i.
// Returns the number of characters consumed (0 when no digit was seen).
// An exponent marker that is not followed by digits is not consumed, which is
// how "-56e" still reads as -56.
// Every character from `from` to the end is an octal digit.
bool octalTail(const QString& s, int from) {
    for (int j = from; j < s.size(); ++j) {
        const char16_t u = s[j].unicode();
        if (u < '0' || u > '7') return false;
    }
    return true;
}

// strtod in the "C" locale: the program runs under the user's locale, whose
// decimal separator may be a comma, while movie text always uses a point.
double strtodC(const char* text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c ? strtod_l(text, nullptr, c) : std::strtod(text, nullptr);
}

int scanDecimal(const QString& s, int i, double& out) {
    const int start = i;
    QByteArray text;
    bool digits = false;
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        text.append(char(s[i].unicode()));
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == u'.') {
        text.append('.');
        ++i;
        while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            text.append(char(s[i].unicode()));
            ++i;
            digits = true;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        QByteArray exp("e");
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) {
            exp.append(char(s[j].unicode()));
            ++j;
        }
        const int expDigitsStart = j;
        while (j < s.size() && s[j].unicode() >= '0' && s[j].unicode() <= '9') {
            exp.append(char(s[j].unicode()));
            ++j;
        }
        // An exponent without digits ("2e", "-56e-") is read as none at all.
        if (j > expDigitsStart) text.append(exp);
        i = j;
    }
    out = strtodC(text.constData());
    return i - start;
}

// x^k by repeated squaring, the way the player's runtime library computes a
// power of ten; 10^308 made like this is a few ulps off the nearest double and
// that error shows in the last printed digit (Number.MAX_VALUE prints as
// 1.79769313486231e+308, not ...232).
double powerBySquaring(double x, int k) {
    const bool reciprocal = k < 0;
    unsigned e = static_cast<unsigned>(reciprocal ? -k : k);
    double r = 1;
    while (true) {
        if (e & 1u) r *= x;
        e >>= 1;
        if (e == 0) break;
        x *= x;
    }
    return reciprocal ? 1 / r : r;
}

// The player's decimal digits of a finite non-zero number: the decimal
// exponent is estimated from the binary one, the value is scaled into [1, 10)
// by dividing by a power of ten, 15 digits are peeled off by multiplying the remainder by
// ten, and the 16th digit rounds half up. Writes 15 digits and the exponent;
// returns true for a negative number.
bool playerDigits(double n, char* digits, int& exp10) {
    const bool negative = n < 0;
    if (negative) n = -n;
    int exp2 = 0;
    std::frexp(n, &exp2);
    exp10 = static_cast<int>(std::lround((exp2 - 1) * 0.301029995663981));
    // Dividing by 10^e (itself 1 / 10^-e for negative e) is what the player
    // does; multiplying by 10^-e differs in the last digit.
    double m = 0;
    if (exp10 < -308) {
        // 10^323 overflows (subnormal inputs): divide in two steps.
        m = n / powerBySquaring(10, -308) / powerBySquaring(10, exp10 + 308);
    } else {
        m = n / powerBySquaring(10, exp10);
    }
    // The estimate can be one off either way.
    if (m >= 10) {
        m /= 10;
        ++exp10;
    } else if (m < 1) {
        m *= 10;
        --exp10;
    }
    int d[16];
    for (int i = 0; i < 16; ++i) {
        int digit = static_cast<int>(m);
        digit = std::clamp(digit, 0, 9);
        d[i] = digit;
        m = (m - digit) * 10;
    }
    if (d[15] >= 5) {
        int i = 14;
        for (; i >= 0; --i) {
            if (++d[i] < 10) break;
            d[i] = 0;
        }
        if (i < 0) {
            // 9.99...95 carried into a new leading digit.
            d[0] = 1;
            ++exp10;
        }
    }
    for (int i = 0; i < 15; ++i) digits[i] = static_cast<char>('0' + d[i]);
    return negative;
}

}  // namespace

bool isNumberSpace(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\v' || u == '\f';
}

QString numberToString(double n) {
    if (std::isnan(n)) return QStringLiteral("NaN");
    if (std::isinf(n)) return n > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (n == 0) return QStringLiteral("0");
    if (std::fabs(n) < 1e15 && n == std::trunc(n)) {
        return QString::number(static_cast<long long>(n));
    }
    // 15 significant digits, made the way the player makes them (not
    // correctly rounded: scripts compare against its exact text).
    char digits[16];
    int exp = 0;
    const bool negative = playerDigits(n, digits, exp);
    int nd = 15;
    while (nd > 1 && digits[nd - 1] == '0') --nd;
    QString out;
    if (negative) out += u'-';
    if (exp >= -5 && exp < 15) {
        if (exp >= 0) {
            for (int i = 0; i <= exp; ++i) out += QLatin1Char(i < nd ? digits[i] : '0');
            if (nd > exp + 1) {
                out += u'.';
                for (int i = exp + 1; i < nd; ++i) out += QLatin1Char(digits[i]);
            }
        } else {
            out += QStringLiteral("0.");
            for (int i = 0; i < -exp - 1; ++i) out += u'0';
            for (int i = 0; i < nd; ++i) out += QLatin1Char(digits[i]);
        }
    } else {
        out += QLatin1Char(digits[0]);
        if (nd > 1) {
            out += u'.';
            for (int i = 1; i < nd; ++i) out += QLatin1Char(digits[i]);
        }
        out += u'e';
        out += exp < 0 ? u'-' : u'+';
        out += QString::number(std::abs(exp));
    }
    return out;
}

QString numberToRadixString(double n, int radix) {
    if (radix == 10 || radix < 2 || radix > 36) return numberToString(n);
    // The player makes the number a 32-bit integer the x86 way: truncated,
    // and NaN, the infinities and everything outside 32 bits become the
    // integer minimum. Its digit loop then negates a negative value in 32
    // bits, which leaves the minimum negative, so its remainders are negative
    // and step below '0': NaN in base 16 prints "-(0000000".
    const std::int32_t v = (n >= -2147483648.0 && n < 2147483648.0) ? static_cast<std::int32_t>(n)
                                                                      : std::numeric_limits<std::int32_t>::min();
    const bool negative = v < 0;
    std::int32_t rest = v;
    if (negative && v != std::numeric_limits<std::int32_t>::min()) rest = -v;
    QString digits;
    do {
        const int d = rest % radix;
        digits.prepend(QChar(static_cast<char16_t>(d < 10 ? '0' + d : 'a' + d - 10)));
        rest /= radix;
    } while (rest != 0);
    if (negative) digits.prepend(u'-');
    return digits;
}

double stringToNumber(const QString& s, int swfVersion) {
    int i = 0;
    const int n = s.size();
    // SWF 6 and later read "0x1F" as hexadecimal: a 32-bit pattern, so
    // "0xFFFFFFFF" is -1. The prefix must come first, without spaces or sign.
    if (swfVersion >= 6 && n >= 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        int j = 2;
        bool neg = false;
        if (j < n && (s[j] == u'-' || s[j] == u'+')) {
            neg = s[j] == u'-';
            ++j;
        }
        if (j >= n) return kNaN;
        std::uint32_t v = 0;
        for (; j < n; ++j) {
            const int d = digitValue(s[j]);
            if (d >= 16) return kNaN;
            v = v * 16u + static_cast<unsigned>(d);
        }
        const double r = static_cast<std::int32_t>(v);
        return neg ? -r : r;
    }
    while (i < n && isNumberSpace(s[i])) ++i;
    if (i >= n) return kNaN;
    const int afterSpace = i;
    bool neg = false;
    if (s[i] == u'-' || s[i] == u'+') {
        neg = s[i] == u'-';
        ++i;
    }
    // A leading zero followed only by octal digits is octal from SWF 6 on,
    // unless spaces came first (" 077" is 77).
    if (swfVersion >= 6 && afterSpace == 0 && i + 1 < n && s[i] == u'0') {
        if (octalTail(s, i + 1)) {
            std::uint32_t v = 0;
            for (int j = i + 1; j < n; ++j) v = v * 8u + (s[j].unicode() - '0');
            const double r = static_cast<std::int32_t>(v);
            return neg ? -r : r;
        }
    }
    double v = 0;
    const int used = scanDecimal(s, i, v);
    if (used == 0) return kNaN;
    i += used;
    if (i != n) return kNaN;
    return neg ? -v : v;
}

double leadingNumber(const QString& s) {
    // SWF 4 reads text as parseFloat does ("12.3 4" is 12.3, "1.2.3" 1.23),
    // and text without a number is 0 instead of NaN.
    const double v = parseFloatString(s);
    return std::isnan(v) ? 0.0 : v;
}

std::int32_t toInt32(double n) {
    if (!std::isfinite(n)) return 0;
    double t = std::trunc(n);
    if (t >= -2147483648.0 && t <= 2147483647.0) return static_cast<std::int32_t>(t);
    t = std::fmod(t, 4294967296.0);
    if (t < 0) t += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(t));
}

std::uint32_t toUint32(double n) { return static_cast<std::uint32_t>(toInt32(n)); }

double toInteger(double n) {
    if (std::isnan(n)) return 0;
    return std::trunc(n);
}

double parseIntString(const QString& s, int radix, bool hasRadix) {
    const int n = s.size();
    if (hasRadix && (radix < 2 || radix > 36)) return kNaN;
    auto isHexPrefix = [&](int at) {
        return at + 1 < n && s[at] == u'0' && (s[at + 1] == u'x' || s[at + 1] == u'X');
    };
    int i = 0;
    bool neg = false;
    if (isHexPrefix(0)) {
        // "0x" first thing: hexadecimal unless a radix says otherwise; spaces
        // and a sign may follow the prefix ("0x -100" is -256).
        i = 2;
        if (!hasRadix) radix = 16;
        while (i < n && isNumberSpace(s[i])) ++i;
        if (i < n && (s[i] == u'-' || s[i] == u'+')) {
            neg = s[i] == u'-';
            ++i;
        }
    } else {
        while (i < n && isNumberSpace(s[i])) ++i;
        const bool leadingSpace = i > 0;
        bool signed_ = false;
        if (i < n && (s[i] == u'-' || s[i] == u'+')) {
            neg = s[i] == u'-';
            signed_ = true;
            ++i;
        }
        if (!leadingSpace && signed_ && isHexPrefix(i)) {
            // "-0x..." is not hexadecimal: without a radix it is no number;
            // with one the digits are read as they stand and the sign dropped,
            // provided the 'x' is a digit of that radix.
            if (!hasRadix || digitValue(s[i + 1]) >= radix) return kNaN;
            neg = false;
        } else if (!hasRadix) {
            radix = 10;
            // A leading zero followed only by octal digits is octal, unless
            // spaces came first.
            if (!leadingSpace && i + 1 < n && s[i] == u'0') {
                if (octalTail(s, i + 1)) radix = 8;
            }
        }
    }
    double v = 0;
    bool any = false;
    for (; i < n; ++i) {
        const int d = digitValue(s[i]);
        if (d >= radix) break;
        v = v * radix + d;
        any = true;
    }
    if (!any) return kNaN;
    return neg ? -v : v;
}

double parseFloatString(const QString& s) {
    // The player's own reading: fraction digits are added one by one (so the
    // last bits can differ from a correctly rounded parse), extra dots are
    // skipped, and the exponent wraps as a 32-bit integer.
    int i = 0;
    const int n = s.size();
    while (i < n && isNumberSpace(s[i])) ++i;
    bool neg = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        neg = s[i] == u'-';
        ++i;
    }
    double value = 0;
    double scale = 0.1;
    bool digits = false;
    int dots = 0;
    for (; i < n; ++i) {
        const char16_t u = s[i].unicode();
        if (u >= '0' && u <= '9') {
            digits = true;
            if (dots == 0) {
                value = value * 10 + (u - '0');
            } else {
                value += (u - '0') * scale;
                scale /= 10;
            }
        } else if (u == '.') {
            ++dots;
        } else {
            break;
        }
    }
    if (!digits) return kNaN;
    if (dots <= 1 && i < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        bool expNeg = false;
        if (j < n && (s[j] == u'-' || s[j] == u'+')) {
            expNeg = s[j] == u'-';
            ++j;
        }
        std::uint32_t e = 0;
        bool expDigits = false;
        for (; j < n && s[j].unicode() >= '0' && s[j].unicode() <= '9'; ++j) {
            e = e * 10u + (s[j].unicode() - '0');
            expDigits = true;
        }
        if (expDigits) {
            // Negated in unsigned arithmetic: "1e-2147483648" wraps like the
            // rest instead of overflowing.
            const auto exp = static_cast<std::int32_t>(expNeg ? 0u - e : e);
            value *= std::pow(10.0, exp);
        }
    }
    return neg ? -value : value;
}

}  // namespace swf::avm1
