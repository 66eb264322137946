// The reflection methods every object inherits (watch, unwatch, addProperty,
// hasOwnProperty), ASSetPropFlags in each argument form, delete's answer,
// __resolve, the built-in constructors called as functions, and closures.
// Each case states the rule and where it comes from: an entry of the
// ActionScript 2.0 Language Reference, an ECMA-262 3rd edition section, or a
// behaviour measured on recorded movies and generalised.

#include <gtest/gtest.h>

#include <string>

#include "played_trace.h"

namespace swf {
namespace {

struct ReflectionCase {
    const char* rule;
    std::uint8_t version;
    std::string script;
    const char* expected;
};

std::string played(std::uint8_t version, const std::string& script) {
    std::string log;
    auto player = testing::startPlayer({swfw::doScript(script), swfw::showFrame()}, version, &log);
    if (!player) return "not loaded";
    player->runFrame();
    return log;
}

// Keys of `o` in the order for..in gives them, after unhiding them all.
const char* const kKeys =
    "function keys(o) { var s = ''; for (k in o) s = s + k + ' '; return s; }\n";

const ReflectionCase kCases[] = {
    // Object.watch: true when the watchpoint is set, false without a callback;
    // the callback gets (name, old value, new value, userData) and what it
    // returns is stored. Object.unwatch: true only when one was removed.
    {"watch answers and stores what the callback returns", 7,
     "var o = {};"
     "trace(o.watch('a', function (p, ov, nv, ud) { trace(p + ' ' + ov + ' ' + nv + ' ' + ud); return nv * 2; }, 'U'));"
     "o.a = 1; trace(o.a);"
     "trace(o.watch('a')); trace(o.watch('a', 5)); trace(o.watch());"
     "trace(o.unwatch('a')); trace(o.unwatch('a')); trace(o.unwatch('zz')); trace(o.unwatch());"
     "o.a = 3; trace(o.a);",
     "true\na undefined 1 U\n2\nfalse\nfalse\nfalse\ntrue\nfalse\nfalse\nfalse\n3\n"},
    // Object.watch: a deleted property keeps its watchpoint, which fires
    // again when the property is made anew (old value undefined).
    {"a watchpoint outlives delete", 7,
     "var o = {p: 1}; o.watch('p', function (n, ov, nv) { trace(ov + '>' + nv); return nv; });"
     "o.p = 2; delete o.p; o.p = 4; trace(o.p);",
     "1>2\nundefined>4\n4\n"},
    // hasOwnProperty on a clip: its own properties are those scripts stored
    // on it; what the player answers itself (_x, _alpha, _parent) is none,
    // as measured on text fields.
    {"a clip's display properties are not its own", 7,
     "v = 1; trace(_root.hasOwnProperty('v')); trace(_root.hasOwnProperty('_x'));"
     "trace(_root.hasOwnProperty('_alpha')); trace(_root.hasOwnProperty('_parent'));",
     "true\nfalse\nfalse\nfalse\n"},
    // Object.watch: "predefined properties, such as _x, _y, _width, and
    // _height, are getter/setter properties and cannot be watched"; a
    // clip's own variables can (and a text field's text, measured).
    {"watchpoints do not see a clip's display properties", 7,
     "trace(_root.watch('_x', function (n, ov, nv) { trace('watched ' + n); return nv; })); _root._x = 5; trace(_root._x);"
     "_root.watch('vv', function (n, ov, nv) { trace('watched ' + n + ' ' + nv); return nv; }); vv = 6; trace(vv);",
     "true\n5\nwatched vv 6\n6\n"},
    {"SWF 5 movies have no watch", 5, "var o = {}; trace(typeof o.watch); trace(typeof o.addProperty);",
     "undefined\nundefined\n"},
    // Object.addProperty: false for an empty name, a getter that is no
    // function, or a setter that is neither a function nor null; a null
    // setter makes the property read-only.
    {"addProperty refuses bad arguments", 7,
     "var o = {}; function g() { return this.v; } function s(x) { this.v = x; }"
     "trace(o.addProperty('p', g, s)); trace(o.addProperty('', g, s));"
     "trace(o.addProperty('q', undefined, s)); trace(o.addProperty('q', g));"
     "trace(o.addProperty('q', g, 5)); trace(o.addProperty('r', g, null)); trace(o.addProperty('t', {}, null));"
     "o.p = 3; trace(o.p); o.r = 4; trace(o.r); trace(o.q);",
     "true\nfalse\nfalse\nfalse\nfalse\ntrue\nfalse\n3\n3\nundefined\n"},
    {"a setter found on a prototype runs on the instance", 7,
     "var o = {}; o.addProperty('p', function () { return this.v; }, function (x) { this.v = x; });"
     "var c = {}; c.__proto__ = o; c.p = 9;"
     "trace(c.hasOwnProperty('p')); trace(c.v); trace(o.v); trace(c.p);",
     "false\n9\nundefined\n9\n"},
    {"addProperty replaces a plain value and keeps its place in for..in", 7,
     std::string(kKeys) + "var d = {a: 1, x: 2, b: 3}; d.addProperty('x', function () { return 'got'; }, null);"
                               "trace(d.x); trace(keys(d));",
     "got\na x b \n"},
    // ASSetPropFlags(object, names, set, clear): names is a comma-separated
    // string, an array or null for every own property; the new flags are
    // (old & ~clear) | set; bit 1 hides from for..in, 2 protects from
    // delete, 4 makes read-only.
    {"ASSetPropFlags takes a string list, an array or null", 7,
     std::string(kKeys) + "var o = {a: 1, b: 2, c: 3, d: 4};"
                               "ASSetPropFlags(o, 'a,b', 1); trace(keys(o));"
                               "ASSetPropFlags(o, null, 0, 1); trace(keys(o));"
                               "ASSetPropFlags(o, ['c', 'd'], 1); trace(keys(o));",
     "c d \na b c d \na b \n"},
    {"ASSetPropFlags sets after clearing and reads numbers as integers", 7,
     std::string(kKeys) + "var o = {a: 1, d: 4};"
                               "ASSetPropFlags(o, 'a', 1, 1); trace(keys(o));"
                               "ASSetPropFlags(o, null, 0, 1); ASSetPropFlags(o, 'd'); trace(keys(o));"
                               "ASSetPropFlags(o, 'd', '1'); trace(keys(o));"
                               "ASSetPropFlags(o, null, 0, 1); ASSetPropFlags(o, 'd', 1.9); trace(keys(o));",
     "d \na d \na \na \n"},
    {"ASSetPropFlags protects and makes read-only", 7,
     "var o = {a: 1, b: 2};"
     "ASSetPropFlags(o, 'a', 4); o.a = 100; trace(o.a); trace(delete o.a); trace(o.a);"
     "ASSetPropFlags(o, 'b', 2); trace(delete o.b); trace(o.b);"
     "ASSetPropFlags(o, 'b', 0, 2); trace(delete o.b); trace(o.b);",
     "1\ntrue\nundefined\nfalse\n2\ntrue\nundefined\n"},
    {"ASSetPropFlags touches own properties only", 7,
     std::string(kKeys) + "var p = {x: 1}; var q = {}; q.__proto__ = p; ASSetPropFlags(q, 'x', 1); trace(keys(q));"
                               "var r = {}; r['1'] = 1; r['2'] = 2; ASSetPropFlags(r, 1, 1); trace(keys(r));",
     "x \n2 \n"},
    // delete (ECMA-262 11.4.1): true when the property went, false when it
    // was missing or protected; a name is looked up along the scope chain.
    {"delete answers whether a property went", 7,
     "g1 = 5; trace(delete g1); trace(delete g1); trace(delete nothere);"
     "var o = {a: 1}; trace(delete o.a); trace(delete o.a); trace(delete Math.PI); trace(Math.PI > 3);"
     "function f() { var loc = 1; trace(delete loc); trace(loc); trace(delete g2); } g2 = 7; f(); trace(g2);",
     "true\nfalse\nfalse\ntrue\nfalse\nfalse\ntrue\ntrue\nundefined\ntrue\nundefined\n"},
    // __resolve (Reference, Object.__resolve): called with the name of a
    // member that is missing, its answer read instead; an existing member,
    // even one holding undefined, does not call it; it is inherited; a
    // method call on a missing name calls the function it returns.
    {"__resolve answers for missing members only", 7,
     "var o = {}; o.__resolve = function (n) { trace('resolve ' + n); return 'R' + n; };"
     "trace(o.foo); trace(o.hasOwnProperty('foo')); o.bar = undefined; trace(o.bar);"
     "var c = {}; c.__proto__ = o; trace(c.baz);"
     "o.__resolve = 5; trace(o.foo);",
     "resolve foo\nRfoo\nfalse\nundefined\nresolve baz\nRbaz\nundefined\n"},
    {"a method call on a missing name calls what __resolve returns", 7,
     "var m = {}; m.__resolve = function (n) { return function () { return n + ' ' + arguments.length; }; };"
     "trace(m.doIt(1, 2));",
     "doIt 2\n"},
    // Constructors called as functions convert (ECMA-262 15.5.1, 15.6.1,
    // 15.7.1), with the player's own ToNumber/ToBoolean per version.
    {"Number, String and Boolean called as functions convert", 6,
     "trace(typeof Number('5')); trace(Number(undefined)); trace(Number(null)); trace(Number('0x10'));"
     "trace(typeof String(5)); trace(String(null)); trace(Boolean('x')); trace(Boolean(NaN)); trace(Boolean({}));",
     "number\n0\n0\n16\nstring\nnull\nfalse\nfalse\ntrue\n"},
    {"SWF 7 converts undefined to NaN and strings to true", 7,
     "trace(Number(undefined)); trace(Number(null)); trace(String(undefined)); trace(Boolean('x')); trace(Boolean(''));",
     "NaN\nNaN\nundefined\ntrue\nfalse\n"},
    {"Array called as a function makes an array", 7,
     "trace(Array().length); trace(Array(3).length); trace(Array('3').length); trace(Array(1, 2).length);",
     "0\n3\n1\n2\n"},
    {"boxed primitives compare by value but are objects", 7,
     "var b = new Boolean(false); trace(typeof b); trace(b ? 'truthy' : 'falsy'); trace(b == false);"
     "var n = new Number(3); trace(n + 1); trace(n === 3); var s = new String('ab'); trace(s.length);",
     "object\ntruthy\ntrue\n4\nfalse\n2\n"},
    // Functions (SWF 6+) keep the scope chain they were made in, `with`
    // objects included; SWF 5 functions see only their timeline and _global.
    {"SWF 6 functions close over locals and with objects", 6,
     "function mk(n) { var loc = n; return function () { return loc + ':' + n; }; }"
     "var f1 = mk(1); var f2 = mk(2); trace(f1()); trace(f2());"
     "var obj = {m: 'M'}; with (obj) { function fw() { return m; } } trace(fw());",
     "1:1\n2:2\nM\n"},
    {"SWF 5 functions do not close over locals", 5,
     "function mk(n) { var loc = n; return function () { return loc + ':' + n; }; } trace(mk(1)());",
     ":\n"},
    // `new` records the constructor: as `constructor` up to SWF 6, as
    // `__constructor__` from SWF 6 on (measured on recorded movies).
    {"new records the constructor per version", 6,
     "function K() {} var o = new K();"
     "trace(o.hasOwnProperty('constructor')); trace(o.hasOwnProperty('__constructor__')); trace(o.__constructor__ == K);",
     "true\ntrue\ntrue\n"},
    {"SWF 7 keeps only __constructor__ on the instance", 7,
     "function K() {} var o = new K();"
     "trace(o.hasOwnProperty('constructor')); trace(o.hasOwnProperty('__constructor__')); trace(o.constructor == K);",
     "false\ntrue\ntrue\n"},
};

class ObjectReflection : public ::testing::TestWithParam<ReflectionCase> {};

TEST_P(ObjectReflection, TracesWhatTheRuleSays) {
    const ReflectionCase& c = GetParam();
    EXPECT_EQ(played(c.version, c.script), c.expected) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, ObjectReflection, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace swf
