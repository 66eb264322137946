// Array.sort and Array.sortOn: every option flag, comparator functions, and
// the order in which the player's quicksort calls the comparator (scripts see
// it, and it decides where equal elements end up).

#include <gtest/gtest.h>

#include "lib_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

constexpr int kCaseInsensitive = 1, kDescending = 2, kUnique = 4, kIndexed = 8, kNumeric = 16;

QString g_calls;
// Compares as numbers and records each call as "a:b ".
Value recordingCompare(NativeCall& c) {
    g_calls += c.vm.toString(c.arg(0)) + u':' + c.vm.toString(c.arg(1)) + u' ';
    const double d = c.vm.toNumber(c.arg(0)) - c.vm.toNumber(c.arg(1));
    return Value(d);
}
// A comparator returning what its test asks for, whatever the elements.
Value g_fixedResult;
Value fixedCompare(NativeCall&) { return g_fixedResult; }

struct SortCase {
    std::vector<Value> items;
    int flags;
    const char* result;  // what sort returns, as text
    const char* after;   // the array afterwards
};

TEST(Avm1ArraySort, OptionFlags) {
    const Value u{};
    const SortCase cases[] = {
        {{10, 9, 1, 100}, 0, "1,10,100,9", "1,10,100,9"},  // as text by default
        {{10, 9, 1, 100}, kNumeric, "1,9,10,100", "1,9,10,100"},
        {{10, 9, 1, 100}, kNumeric | kDescending, "100,10,9,1", "100,10,9,1"},
        {{10, 9, 1, 100}, kDescending, "9,100,10,1", "9,100,10,1"},
        {{str("b"), str("A"), str("a"), str("B"), str("c")}, 0, "A,B,a,b,c", "A,B,a,b,c"},
        // Equal keys land where the quicksort puts them.
        {{str("b"), str("A"), str("a"), str("B"), str("c")}, kCaseInsensitive, "a,A,b,B,c", "a,A,b,B,c"},
        {{str("b"), str("A"), str("a"), str("B"), str("c")}, kCaseInsensitive | kDescending, "c,b,B,a,A",
         "c,b,B,a,A"},
        // A refused unique sort returns 0 and leaves the array alone.
        {{3, 1, 3, 2}, kUnique, "0", "3,1,3,2"},
        {{str("a"), str("A")}, kUnique | kCaseInsensitive, "0", "a,A"},
        {{str("a"), str("A")}, kUnique, "A,a", "A,a"},
        {{3, 1, 2}, kUnique | kNumeric, "1,2,3", "1,2,3"},
        // The indexed result leaves the array alone.
        {{str("c"), str("a"), str("b")}, kIndexed, "1,2,0", "c,a,b"},
        {{str("c"), str("a"), str("b")}, kIndexed | kDescending, "0,2,1", "c,a,b"},
        {{3, 1, 3}, kIndexed | kUnique, "0", "3,1,3"},
        // undefined sorts by its text.
        {{u, str("b"), str("v")}, 0, "b,undefined,v", "b,undefined,v"},
        {{}, 0, "", ""},
        {{7}, kNumeric, "7", "7"},
    };
    for (const SortCase& c : cases) {
        LibFixture f(8);
        const Value a(f.vm.newArray(c.items));
        const Value r = f.call(a, QStringLiteral("sort"), {Value(c.flags)});
        EXPECT_EQ(f.text(r), QString::fromUtf8(c.result)) << "flags " << c.flags << " -> " << c.after;
        EXPECT_EQ(f.text(a), QString::fromUtf8(c.after)) << "flags " << c.flags;
    }
}

TEST(Avm1ArraySort, OptionsAfterAMissingCompareFunction) {
    LibFixture f(8);
    for (const Value& none : {Value(), Value::null()}) {
        const Value a = f.array({Value(10), Value(9), Value(100)});
        f.call(a, QStringLiteral("sort"), {none, Value(kNumeric | kDescending)});
        EXPECT_EQ(f.text(a), QStringLiteral("100,10,9"));
    }
    const Value a = f.array({Value(10), Value(9), Value(100)});
    f.call(a, QStringLiteral("sort"), {Value()});
    EXPECT_EQ(f.text(a), QStringLiteral("10,100,9"));
}

TEST(Avm1ArraySort, ComparatorSeesThePivotFirst) {
    // Pivot 2 (the first element) against 3 and 1 from both ends, swap, then
    // the scans meet and the pivot moves to the middle.
    const struct {
        std::vector<Value> items;
        int flags;
        const char* calls;
        const char* after;
    } cases[] = {
        {{2, 3, 1}, 0, "2:3 2:1 2:1 2:3 2:1 ", "1,2,3"},
        {{2, 3, 1}, kDescending, "2:3 2:1 2:3 ", "3,2,1"},
        {{1, 2}, 0, "1:2 ", "1,2"},
        {{2, 1}, 0, "2:1 ", "1,2"},
        {{5}, 0, "", "5"},
    };
    for (const auto& c : cases) {
        LibFixture f(8);
        g_calls.clear();
        const Value a(f.vm.newArray(c.items));
        f.call(a, QStringLiteral("sort"), {Value(f.vm.newNative(recordingCompare)), Value(c.flags)});
        EXPECT_EQ(g_calls.toStdString(), c.calls) << c.after;
        EXPECT_EQ(f.text(a), QString::fromUtf8(c.after));
    }
}

TEST(Avm1ArraySort, OddComparatorResultsKeepEveryElement) {
    // NaN, undefined and text results count as "equal"; a comparator that
    // always answers the same thing only shuffles, never loses an element.
    const Value results[] = {Value(std::nan("")), Value(), str("x"), Value(1), Value(-1), Value(true), Value(1e300)};
    for (const Value& r : results) {
        LibFixture f(8);
        g_fixedResult = r;
        const Value a = f.array({4, 1, 3, 1, 2, 5, 0});
        f.call(a, QStringLiteral("sort"), {Value(f.vm.newNative(fixedCompare))});
        std::vector<int> seen;
        for (int i = 0; i < 7; ++i) seen.push_back(static_cast<int>(f.vm.toNumber(a.asObject()->get(f.vm, QString::number(i)))));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 1, 2, 3, 4, 5})) << f.text(r).toStdString();
    }
    g_fixedResult = Value();
}

TEST(Avm1ArraySort, SortOnFieldsAndTheirFlags) {
    LibFixture f(8);
    auto rec = [&](const char* name, double n) {
        Object* o = f.vm.newObject();
        o->set(f.vm, QStringLiteral("name"), str(name));
        o->set(f.vm, QStringLiteral("n"), Value(n));
        return Value(o);
    };
    auto names = [&](const Value& a) {
        QString out;
        Object* arr = a.asObject();
        const int len = static_cast<int>(f.vm.toNumber(arr->get(f.vm, QStringLiteral("length"))));
        for (int i = 0; i < len; ++i) {
            const Value v = arr->get(f.vm, QString::number(i));
            out += (v.isObject() ? f.text(v.asObject()->get(f.vm, QStringLiteral("name"))) : f.text(v)) + u' ';
        }
        return out;
    };
    const Value fields = f.array({str("n"), str("name")});
    const struct {
        Value options;
        const char* order;
    } cases[] = {
        {Value(), "d b a c "},                                     // "10" < "9" as text
        {Value(kNumeric), "b a c d "},
        {Value(kNumeric | kDescending), "d c a b "},              // both fields descend
        {f.array({kNumeric, kDescending}), "b c a d "},           // per field
        {f.array({kNumeric | kDescending, 0}), "d a c b "},
        {f.array({kNumeric}), "d b a c "},                         // wrong count: ignored
    };
    for (const auto& c : cases) {
        const Value a = f.array({rec("a", 9), rec("b", 2), rec("c", 9), rec("d", 10)});
        f.call(a, QStringLiteral("sortOn"), {fields, c.options});
        EXPECT_EQ(names(a), QString::fromUtf8(c.order)) << f.text(c.options).toStdString();
    }
    // One field by name; the indexed form leaves the array alone.
    const Value a = f.array({rec("x", 3), rec("y", 1), rec("z", 2)});
    EXPECT_EQ(f.text(f.call(a, QStringLiteral("sortOn"), {str("n"), Value(kIndexed)})), QStringLiteral("1,2,0"));
    EXPECT_EQ(names(a), QStringLiteral("x y z "));
    EXPECT_EQ(f.text(f.call(a, QStringLiteral("sortOn"), {str("n"), Value(kUnique)})), QStringLiteral("[object Object],[object Object],[object Object]"));
    EXPECT_EQ(names(a), QStringLiteral("y z x "));
}

}  // namespace
