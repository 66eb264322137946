// A script cannot hang the player: endless loops run into the frame's time
// budget, endless recursion into the call depth limit; the movie goes on.

#include <gtest/gtest.h>

#include "script_fixture.h"
#include "swf/avm1/array_object.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

ScriptLimits shortBudget() {
    ScriptLimits l;
    l.frameBudget = std::chrono::milliseconds(50);
    l.actionsPerClockCheck = 64;
    return l;
}

TEST(Avm1Limits, EndlessLoopIsAbortedAndTheNextScriptRuns) {
    ScriptFixture f(7, shortBudget());
    ActionBuilder loop;
    loop.pushString(QStringLiteral("start")).trace().jump(-5);  // jumps to itself for ever
    const auto t0 = std::chrono::steady_clock::now();
    const QString log = f.run(loop);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_TRUE(log.startsWith(QStringLiteral("start\nWarning: A script in this movie ran longer")));
    EXPECT_LT(took, std::chrono::seconds(5));
    // The next frame's script runs normally.
    ActionBuilder next;
    next.pushString(QStringLiteral("next frame")).trace();
    EXPECT_EQ(f.run(next), QStringLiteral("next frame\n"));
}

TEST(Avm1Limits, AQuadraticSortRunsIntoTheBudget) {
    // Equal (or sorted) elements are the player's quicksort's worst case:
    // 100000 of them would take about 5e9 comparisons.
    ScriptFixture f(7, shortBudget());
    const std::vector<Value> items(100000, Value(QStringLiteral("same")));
    ArrayObject* array = f.vm.newArray(items);
    ASSERT_NE(array, nullptr);
    const Value a(static_cast<Object*>(array));
    f.vm.beginFrame();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_THROW(f.vm.callMethod(a, QStringLiteral("sort"), {}), ScriptAbort);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // The array is as it was.
    EXPECT_EQ(f.vm.toNumber(a.asObject()->get(f.vm, QStringLiteral("length"))), 100000);
}

TEST(Avm1Limits, ElementWalksOfAHugeLengthRunIntoTheBudget) {
    // A length of 2^30 makes every element-wise method walk a billion
    // (missing) elements: each stops with the frame's budget instead of
    // holding the player.
    struct Case {
        const char* method;
        std::vector<Value> args;
    };
    const Case cases[] = {
        {"join", {}}, {"toString", {}}, {"slice", {}}, {"concat", {}}, {"reverse", {}},
        {"shift", {}}, {"unshift", {Value(1)}}, {"splice", {Value(0)}}, {"sort", {}},
        {"sortOn", {Value(QStringLiteral("x"))}},
    };
    for (const Case& c : cases) {
        ScriptFixture f(7, shortBudget());
        ArrayObject* array = f.vm.newArray();
        array->setLength(f.vm, 1 << 30);
        f.vm.beginFrame();
        EXPECT_THROW(f.vm.callMethod(Value(static_cast<Object*>(array)), QString::fromUtf8(c.method), c.args),
                     ScriptAbort)
            << c.method;
    }
}

TEST(Avm1Limits, ApplyOverAHugeArrayLikeRunsIntoTheBudget) {
    // Function.apply reads `length` elements of its list: an array or a
    // plain object claiming a billion of them stops with the frame's budget.
    for (const bool plainObject : {false, true}) {
        ScriptFixture f(7, shortBudget());
        Object* list = nullptr;
        if (plainObject) {
            list = f.vm.newObject();
            list->set(f.vm, QStringLiteral("length"), Value(1e9));
        } else {
            ArrayObject* array = f.vm.newArray();
            array->setLength(f.vm, 1 << 30);
            list = array;
        }
        const Value fn = f.vm.global()->get(f.vm, QStringLiteral("parseInt"));
        f.vm.beginFrame();
        const Value args[] = {Value::null(), Value(list)};
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_THROW(f.vm.callMethod(fn, QStringLiteral("apply"), args), ScriptAbort) << plainObject;
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    }
}

TEST(Avm1Limits, NativesCallingThemselvesStopAt256Levels) {
    // An object holding no string whose toString is String.prototype.charAt:
    // charAt converts `this` to text, which calls the same charAt again. The
    // nesting ends like script recursion instead of overflowing the stack.
    ScriptFixture f(8);
    Object* string = f.vm.global()->get(f.vm, QStringLiteral("String")).asObject();
    Object* proto = string->get(f.vm, QStringLiteral("prototype")).asObject();
    Object* o = f.vm.newObject();
    o->set(f.vm, QStringLiteral("__proto__"), Value(proto));
    o->set(f.vm, QStringLiteral("toString"), proto->get(f.vm, QStringLiteral("charAt")));
    f.vm.beginFrame();
    EXPECT_THROW(f.vm.toString(Value(o)), ScriptAbort);
    // The next script runs as usual.
    ActionBuilder next;
    next.pushString(QStringLiteral("next")).trace();
    EXPECT_EQ(f.run(next), QStringLiteral("next\n"));
}

TEST(Avm1Limits, EndlessRecursionStopsAt256Levels) {
    ScriptFixture f(7);
    ActionBuilder body;
    body.call(QStringLiteral("f"));
    ActionBuilder code;
    code.defineFunction(QStringLiteral("f"), {}, body).call(QStringLiteral("f"));
    code.pushString(QStringLiteral("not reached")).trace();
    EXPECT_EQ(f.run(code), QStringLiteral("Warning: 256 levels of recursion were exceeded in one action list.\n"));
    EXPECT_EQ(f.vm.callDepth(), 0);
    ActionBuilder next;
    next.pushString(QStringLiteral("still playing")).trace();
    EXPECT_EQ(f.run(next), QStringLiteral("still playing\n"));
}

TEST(Avm1Limits, DeeplyNestedBlocksEndTheListInsteadOfTheStack) {
    // 2000 with-blocks inside each other: a hostile file, not a real script.
    ActionBuilder inner;
    inner.pushString(QStringLiteral("deep")).trace();
    for (int i = 0; i < 2000 && inner.size() < 60000; ++i) {
        ActionBuilder outer;
        outer.pushNull().with(inner);
        inner = outer;
    }
    ScriptFixture f(7);
    EXPECT_EQ(f.run(inner), QStringLiteral("Warning: Blocks nested too deeply in one action list.\n"));
}

TEST(Avm1Limits, GarbageCyclesAreCollectedBetweenFrames) {
    ScriptFixture f(7);
    f.vm.collectGarbage();
    const std::size_t before = f.vm.heap().size();
    {
        Object* a = f.vm.newObject();
        Object* b = f.vm.newObject();
        a->define(f.vm, QStringLiteral("other"), Value(b));
        b->define(f.vm, QStringLiteral("other"), Value(a));
    }
    EXPECT_EQ(f.vm.heap().size(), before + 2);
    f.vm.collectGarbage();
    EXPECT_EQ(f.vm.heap().size(), before);
}

}  // namespace
