#pragma once
// Number <-> string conversions the way the Flash player's ActionScript 1/2
// engine does them. They differ from ECMAScript in places scripts rely on:
// numbers print with 15 significant digits, strings accept hexadecimal and
// octal forms from SWF 6 on, and integer conversions wrap rather than clamp.

#include <QString>
#include <cstdint>

namespace swf::avm1 {

// Shortest text of a number with at most 15 significant digits, fixed notation
// for decimal exponents -5..14 and "1.5e+20" / "5.4e-6" style otherwise.
QString numberToString(double n);

// Number.prototype.toString(radix) for radix 2..36 other than 10: only the
// integer part (truncated towards zero) is printed; NaN, the infinities and
// numbers outside 32 bits print the player's digits of the integer minimum.
QString numberToRadixString(double n, int radix);

// The implicit string-to-number conversion (ToNumber of a string).
double stringToNumber(const QString& s, int swfVersion);

// SWF 4 arithmetic: the text read as parseFloat reads it, 0 when it holds no number.
double leadingNumber(const QString& s);

// ECMAScript ToInt32 / ToUint32: wraps modulo 2^32; NaN and infinities give 0.
std::int32_t toInt32(double n);
std::uint32_t toUint32(double n);

// ToInteger: truncation towards zero, NaN gives 0, infinities stay.
double toInteger(double n);

// parseInt(s, radix) and parseFloat(s) of the global object.
double parseIntString(const QString& s, int radix, bool hasRadix);
double parseFloatString(const QString& s);

// True for the characters Flash skips in front of a number.
bool isNumberSpace(QChar c);

}  // namespace swf::avm1
