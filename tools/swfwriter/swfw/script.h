#pragma once
// A small ActionScript-like script language compiled to AVM1 action records,
// so fixtures can state their scripts as text instead of byte code.
//
// Statements: `var x = e;`, `function f(a, b) { ... }`, `if (c) ... else ...`,
// `while (c) ...`, `for (k in e) ...`, `with (o) ...`,
// `tellTarget (e) ...`, `return e;`, blocks and expression statements.
// Expressions: numbers, strings ('' or ""), true/false/null/undefined, this,
// names, a.b, a[e], calls f(x) and o.m(x), new C(x), function (a) { ... },
// delete a / delete a.b,
// {k: v} and [a, b], = and +=, ! - typeof, * / %, + -, < > <= >= instanceof,
// == != === !==, && || and ?: ; trace(e) is the Trace action. Functions
// are DefineFunction (version 1) bodies; assignments keep their value
// through register 0.

#include "swfw/actions.h"

#include <string>

namespace swfw {

// The actions of `source`, without the End action. Throws
// std::invalid_argument with the offending position on a syntax error.
Actions compileScript(const std::string& source);

// A DoAction / DoInitAction tag of compiled source.
Tag doScript(const std::string& source);
Tag doInitScript(std::uint16_t spriteId, const std::string& source);

}  // namespace swfw
