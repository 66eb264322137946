// setInterval / setTimeout / clearInterval on the frame clock: both forms
// (function, object and method name), extra arguments, periods shorter than a
// frame, 0, negative, fractional, string and NaN periods, timers cleared from their own
// callback or set from one, ids given to clearInterval as strings, and
// the one numbering that intervals and timeouts share.

#include <gtest/gtest.h>

#include "script_fixture.h"
#include "swf/avm1/timers.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

using B = ActionBuilder;

// Pushes the values of a call's arguments, last first, then their count.
struct Arg {
    enum Kind { Number, String, Var } kind;
    double number = 0;
    QString text;
};
Arg num(double v) { return {Arg::Number, v, {}}; }
Arg str(const char* s) { return {Arg::String, 0, QString::fromUtf8(s)}; }
Arg var(const char* s) { return {Arg::Var, 0, QString::fromUtf8(s)}; }

B& pushArgs(B& b, const std::vector<Arg>& args) {
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        if (it->kind == Arg::Number) b.pushNumber(it->number);
        else if (it->kind == Arg::String) b.pushString(it->text);
        else b.getVar(it->text);
    }
    return b.pushNumber(static_cast<double>(args.size()));
}

// name = fn(args...)
B& callInto(B& b, const char* name, const char* fn, const std::vector<Arg>& args) {
    b.pushString(QString::fromUtf8(name));
    pushArgs(b, args).pushString(QString::fromUtf8(fn)).op(B::CallFunction);
    return b.op(B::SetVariable);
}

// function tick(a, b) { trace("tick " + a + b); }
B& defineTick(B& b) {
    B body;
    body.pushString(QStringLiteral("tick ")).getVar(QStringLiteral("a")).op(B::Add2);
    body.getVar(QStringLiteral("b")).op(B::Add2).trace();
    return b.defineFunction(QStringLiteral("tick"), {QStringLiteral("a"), QStringLiteral("b")}, body);
}

struct TimerCase {
    const char* name;
    B setup;
    int frames;      // of 100 ms each
    const char* log;  // of the setup and every frame's timers
};

std::vector<TimerCase> cases() {
    std::vector<TimerCase> c;
    {
        // A 30 ms period fires three times in each 100 ms frame.
        B b;
        defineTick(b);
        callInto(b, "id", "setInterval", {var("tick"), num(30), str("x"), str("")});
        c.push_back({"ShortPeriodFiresEveryTimeItFits", b, 2, "tick x\ntick x\ntick x\ntick x\ntick x\ntick x\n"});
    }
    {
        // Periods of 0 or below tick every 10 ms.
        B b;
        defineTick(b);
        callInto(b, "id", "setInterval", {var("tick"), num(-5), num(1), str("")});
        c.push_back({"ZeroOrNegativePeriodTicksEvery10ms", b, 1,
                     "tick 1\ntick 1\ntick 1\ntick 1\ntick 1\ntick 1\ntick 1\ntick 1\ntick 1\ntick 1\n"});
    }
    {
        // setTimeout fires once, when its time has come.
        B b;
        defineTick(b);
        callInto(b, "id", "setTimeout", {var("tick"), num(150), str("once"), str("")});
        c.push_back({"TimeoutFiresOnce", b, 4, "tick once\n"});
    }
    {
        // Extra arguments pass through, in order; missing ones are undefined.
        B b;
        defineTick(b);
        callInto(b, "id", "setInterval", {var("tick"), num(100), str("a"), str("b")});
        callInto(b, "id2", "setTimeout", {var("tick"), num(100)});
        c.push_back({"ExtraArgumentsPassThrough", b, 1, "tick ab\ntick undefinedundefined\n"});
    }
    {
        // The object form looks the method up when it fires: defined later
        // is fine, and the object is `this`.
        B b;
        b.pushString(QStringLiteral("o")).pushNumber(0).pushString(QStringLiteral("Object")).op(B::NewObject).op(B::SetVariable);
        callInto(b, "id", "setInterval", {var("o"), str("m"), num(100), str("arg")});
        B body;
        body.pushString(QStringLiteral("method ")).getVar(QStringLiteral("p")).op(B::Add2).trace();
        b.getVar(QStringLiteral("o")).pushString(QStringLiteral("m"));
        b.defineFunction(QString(), {QStringLiteral("p")}, body);
        b.op(B::SetMember);
        c.push_back({"ObjectMethodLookedUpWhenItFires", b, 2, "method arg\nmethod arg\n"});
    }
    {
        // An interval cleared from its own callback fires no more.
        B b;
        B body;
        body.pushString(QStringLiteral("fired")).trace();
        body.getVar(QStringLiteral("id")).pushNumber(1).pushString(QStringLiteral("clearInterval")).op(B::CallFunction).op(B::Pop);
        b.defineFunction(QStringLiteral("f"), {}, body);
        callInto(b, "id", "setInterval", {var("f"), num(20)});
        c.push_back({"ClearedFromItsOwnCallback", b, 3, "fired\n"});
    }
    {
        // getTimer() in a callback reads the time the call was due: a 25 ms
        // period sees 25, 50, 75, 100 inside one 100 ms frame.
        B b;
        B body;
        body.pushNumber(0).pushString(QStringLiteral("getTimer")).op(B::CallFunction).trace();
        b.defineFunction(QStringLiteral("f"), {}, body);
        callInto(b, "id", "setInterval", {var("f"), num(25)});
        c.push_back({"GetTimerReadsTheDueTime", b, 1, "25\n50\n75\n100\n"});
    }
    {
        // Intervals and timeouts are numbered together, from 1.
        B b;
        defineTick(b);
        callInto(b, "a", "setInterval", {var("tick"), num(1000)});
        callInto(b, "t", "setTimeout", {var("tick"), num(1000)});
        callInto(b, "c", "setInterval", {var("tick"), num(1000)});
        b.getVar(QStringLiteral("a")).trace().getVar(QStringLiteral("t")).trace().getVar(QStringLiteral("c")).trace();
        c.push_back({"OneNumberingForBoth", b, 1, "1\n2\n3\n"});
    }
    {
        // A fraction of a millisecond is dropped: 25.9 fires every 25 ms, four
        // times in a 100 ms frame.
        B b;
        defineTick(b);
        callInto(b, "id", "setInterval", {var("tick"), num(25.9), str("f"), str("")});
        c.push_back({"FractionalPeriodCountsWholeMilliseconds", b, 1, "tick f\ntick f\ntick f\ntick f\n"});
    }
    {
        // The period converts as ToNumber: a numeric string is its number.
        B b;
        defineTick(b);
        callInto(b, "id", "setInterval", {var("tick"), str("30"), str("s"), str("")});
        c.push_back({"NumericStringPeriodIsItsNumber", b, 1, "tick s\ntick s\ntick s\n"});
    }
    {
        // A period that is not a number (NaN) counts as 0: every 10 ms.
        B b;
        defineTick(b);
        callInto(b, "id", "setTimeout", {var("tick"), str("soon"), str("n"), str("")});
        callInto(b, "id2", "setInterval", {var("tick"), str("abc"), str("i"), str("")});
        c.push_back({"NotANumberPeriodCountsAsZero", b, 1,
                     "tick n\ntick i\ntick i\ntick i\ntick i\ntick i\ntick i\ntick i\ntick i\ntick i\ntick i\n"});
    }
    {
        // clearInterval converts its id to an integer: "1" names timer 1;
        // an id of no timer changes nothing.
        B b;
        defineTick(b);
        callInto(b, "a", "setInterval", {var("tick"), num(50), str("a"), str("")});
        callInto(b, "b", "setInterval", {var("tick"), num(50), str("b"), str("")});
        callInto(b, "x", "clearInterval", {str("1")});
        callInto(b, "x", "clearInterval", {num(99)});
        callInto(b, "x", "clearInterval", {str("nothing")});
        c.push_back({"ClearIntervalTakesTheIdAsAnInteger", b, 1, "tick b\ntick b\n"});
    }
    {
        // A timeout set from a callback counts from the time that call was
        // due: set at 40 ms for 30 ms, it fires at 70 ms, in the same frame.
        B b;
        B inner;
        inner.pushString(QStringLiteral("inner ")).pushNumber(0).pushString(QStringLiteral("getTimer"))
            .op(B::CallFunction).op(B::Add2).trace();
        b.defineFunction(QStringLiteral("g"), {}, inner);
        B body;
        body.pushString(QStringLiteral("outer ")).pushNumber(0).pushString(QStringLiteral("getTimer"))
            .op(B::CallFunction).op(B::Add2).trace();
        body.pushNumber(30).getVar(QStringLiteral("g")).pushNumber(2).pushString(QStringLiteral("setTimeout"))
            .op(B::CallFunction).op(B::Pop);
        b.defineFunction(QStringLiteral("f"), {}, body);
        callInto(b, "id", "setTimeout", {var("f"), num(40)});
        c.push_back({"NestedTimeoutCountsFromItsCallersDueTime", b, 1, "outer 40\ninner 70\n"});
    }
    return c;
}

class Timers : public ::testing::TestWithParam<TimerCase> {};

TEST_P(Timers, FireOnTheFrameClock) {
    const TimerCase& tc = GetParam();
    ScriptFixture f(8);
    double now = 0;
    f.vm.host().timerMs = [&now] { return now; };
    QString log = f.run(tc.setup);
    for (int i = 0; i < tc.frames; ++i) {
        f.log.clear();
        now += 100;
        f.vm.timers().run(f.vm, now);
        log += f.log;
    }
    EXPECT_EQ(log, QString::fromUtf8(tc.log));
}

INSTANTIATE_TEST_SUITE_P(Rules, Timers, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A period of 1 ms at one frame a second still ends the frame: the firings
// are bounded and the backlog is dropped rather than owed.
int calls = 0;
Value countCall(NativeCall&) {
    ++calls;
    return Value();
}

TEST(TimerQueue, BoundedFiringsPerFrame) {
    ScriptFixture f(8);
    calls = 0;
    TimerQueue::Timer t;
    t.function = Value(f.vm.newNative(countCall));
    t.intervalMs = 10;
    f.vm.timers().add(t, 0);
    f.vm.timers().run(f.vm, 1e9);
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 10000);
    const int first = calls;
    f.vm.timers().run(f.vm, 1e9 + 10);
    EXPECT_EQ(calls, first + 1);
}

}  // namespace
