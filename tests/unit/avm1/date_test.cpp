// Date as the player computes it: no clipping in the constructor, setters
// that clip, each setter's own reading of NaN and infinite parts, Date.UTC
// argument counts, two-digit years and the toString layout in a zone with a
// minutes offset.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lib_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

// A fixture in the +05:45 zone the reference traces were recorded in.
struct DateFixture : LibFixture {
    explicit DateFixture(int offsetMinutes = 345) {
        vm.host().timezoneOffsetMinutes = [offsetMinutes](double) { return offsetMinutes; };
    }
    Value date(std::initializer_list<Value> args) { return construct(QStringLiteral("Date"), args); }
    double number(const Value& v) { return vm.toNumber(v); }
};

void expectSame(double got, double want, const std::string& what) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << " got " << got;
    } else {
        EXPECT_EQ(got, want) << what;
    }
}

TEST(Avm1Date, ConstructorKeepsTheNumberItIsGiven) {
    DateFixture f;
    const struct {
        double time;
        const char* text;
        double fullYear;
    } cases[] = {
        {0, "Thu Jan 1 05:45:00 GMT+0545 1970", 1970},
        {8.64e15 + 1, "Sat Sep 13 05:45:00 GMT+0545 275760", 275760},  // past the clip limit
        {5.5, "Thu Jan 1 05:45:00 GMT+0545 1970", 1970},
        {kNaN, "Invalid Date", kNaN},
        // An infinite time prints as invalid, but its fields are the
        // integer minimum moved into each field's range.
        {kInf, "Invalid Date", -2147483648.0 + 1970},
        {-kInf, "Invalid Date", -2147483648.0 + 1970},
    };
    for (const auto& c : cases) {
        const Value d = f.date({Value(c.time)});
        EXPECT_EQ(f.text(d), QString::fromUtf8(c.text)) << c.time;
        expectSame(f.number(f.call(d, QStringLiteral("getTime"))), c.time, "getTime");
        expectSame(f.number(f.call(d, QStringLiteral("getFullYear"))), c.fullYear, "getFullYear");
    }
    const Value inf = f.date({Value(kInf)});
    EXPECT_EQ(f.number(f.call(inf, QStringLiteral("getMilliseconds"))), -2147483648.0 + 1000);
    EXPECT_EQ(f.number(f.call(inf, QStringLiteral("getDay"))), -2147483648.0 + 7);
    EXPECT_TRUE(std::isnan(f.number(f.call(inf, QStringLiteral("getTimezoneOffset")))));
}

TEST(Avm1Date, FarTimesKeepAThirtyTwoBitYear) {
    // Past about 6.8e19 ms the year leaves 32 bits and reads as the integer
    // minimum plus 1970; the day of the year keeps counting from there.
    DateFixture f;
    const double t = -6.77681005680783e19;
    const Value d = f.date({Value(t)});
    EXPECT_EQ(f.text(d), QStringLiteral("Mon Jan -719528 00:00:00 GMT+0545 -2147481678"));
    EXPECT_EQ(f.number(f.call(d, QStringLiteral("getUTCDate"))), -719529);
    EXPECT_EQ(f.number(f.call(d, QStringLiteral("getUTCMinutes"))), 15);
    for (double far : {1e300, -1e300, 1.7976931348623157e308, 6.9e19}) {
        const Value v = f.date({Value(far)});
        EXPECT_EQ(f.number(f.call(v, QStringLiteral("getFullYear"))), -2147481678.0) << far;
        EXPECT_FALSE(f.text(v).isEmpty());
        EXPECT_TRUE(std::isnan(f.number(f.call(v, QStringLiteral("setMonth"), {Value(1)})))) << far;
    }
}

TEST(Avm1Date, TheShownHourRoundsFarFrom1970) {
    // -8.64e15 - 1 is 23:59:59.999 UTC on 19 April 271822 BC; getUTCHours
    // shows 0 (the time plus half a millisecond rounds to even there), but
    // a setter keeps the true hour.
    DateFixture f;
    const double t = -8.64e15 - 1;
    const Value d = f.date({Value(t)});
    EXPECT_EQ(f.number(f.call(d, QStringLiteral("getUTCHours"))), 0);
    EXPECT_EQ(f.number(f.call(d, QStringLiteral("getUTCMinutes"))), 59);
    EXPECT_EQ(f.number(f.call(d, QStringLiteral("getUTCDate"))), 19);
    EXPECT_EQ(f.number(f.call(d, QStringLiteral("getHours"))), 5);
    EXPECT_EQ(f.number(f.call(d, QStringLiteral("setUTCFullYear"), {Value(2000)})), 956188799999.0);
    // Near 1970 a millisecond before the hour is still the hour before.
    const Value near = f.date({Value(3599999.0)});
    EXPECT_EQ(f.number(f.call(near, QStringLiteral("getUTCHours"))), 0);
    EXPECT_EQ(f.text(f.date({Value(-1.0)})), QStringLiteral("Thu Jan 1 05:44:59 GMT+0545 1970"));
}

TEST(Avm1Date, UtcArgumentsAndYears) {
    DateFixture f;
    const struct {
        std::vector<Value> args;
        double expected;  // NaN: NaN; -1: undefined
    } cases[] = {
        {{}, -1},
        {{Value(2000)}, -1},  // the month is required
        {{Value(2000), Value(0)}, 946684800000.0},
        {{Value(99), Value(11), Value(31)}, 946598400000.0},  // 1999
        {{Value(-1), Value(-2), Value(-3), Value(-4), Value(-5), Value(-6), Value(-7)}, -2246155506007.0},  // 1899
        {{Value(100), Value(0)}, -59011459200000.0},  // year 100 stays
        {{Value(0), Value(0), Value(kInf)}, kInf},    // infinities pass through
        {{Value(0), Value(0), Value(0), Value(-kInf)}, -kInf},
        {{Value(0), Value(kNaN)}, kNaN},
        {{Value(0), Value(kInf)}, kNaN},               // an infinite month is invalid
        // A NaN year is the year -2147483648: finite, far away.
        {{Value(kNaN), Value(0), Value(0), Value(0), Value(0), Value(0), Value(0)}, -6.77681005680576e19},
        {{Value(123456789), Value(123), Value(456), Value(789), Value(123), Value(456), Value(2000)},
         3.89585816285464e18},  // no clipping
    };
    for (const auto& c : cases) {
        const Value r = f.vm.callMethod(f.global(QStringLiteral("Date")), QStringLiteral("UTC"), c.args);
        if (c.expected == -1) {
            EXPECT_TRUE(r.isUndefined()) << c.args.size() << " arguments";
        } else {
            const double got = f.number(r);
            if (std::isfinite(c.expected) && std::fabs(c.expected) > 1e17) {
                EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * 1e-14);
            } else {
                expectSame(got, c.expected, std::to_string(c.args.size()) + " arguments");
            }
        }
    }
}

TEST(Avm1Date, SettersReadOddPartsTheirOwnWay) {
    // The base is 2020-07-15 20:19:47.653 UTC, 02:04:47.653 on the 16th locally.
    const double base = 1594844387653.0;
    const double intMinMinutes = -2147483648.0 * 60000.0;
    const struct {
        const char* method;
        std::vector<Value> args;
        double expected;
    } cases[] = {
        {"setMonth", {}, 1579119587653.0},              // a missing month is January
        {"setMonth", {Value(kNaN), Value(0)}, 1577737187653.0},
        {"setMonth", {Value(kInf)}, kNaN},
        {"setMonth", {Value(0), Value(kNaN)}, kNaN},
        {"setDate", {Value(kNaN)}, kNaN},
        {"setHours", {}, kNaN},
        {"setSeconds", {Value(kInf)}, kNaN},
        // The minutes setters make each part an integer: NaN is the minimum.
        {"setMinutes", {Value(kNaN)}, base - 4 * 60000.0 + intMinMinutes},
        {"setMinutes", {Value(-kInf)}, base - 4 * 60000.0 + intMinMinutes},
        {"setMinutes", {Value(0), Value(0), Value(kNaN)}, 1592696616352.0},
        {"setUTCMinutes", {}, base - 19 * 60000.0 + intMinMinutes},
        // setYear takes a month and a date too; 0-99 are 19xx there only.
        {"setYear", {Value(2000), Value(11)}, 976911587653.0},
        {"setYear", {Value(0), Value(0), Value(0)}, -2209088412347.0},
        {"setYear", {Value(-1), Value(-2)}, -62202742812347.0},
        {"setYear", {Value(0), Value(kNaN)}, kNaN},
        // The parts after the first undefined one are not read: the month
        // and the day stay, the minutes and seconds too.
        {"setFullYear", {Value(2006), Value(), Value(2)}, 1152994787653.0},
        {"setHours", {Value(1), Value(), Value(0)}, 1594840787653.0},
        // Setters clip to 8.64e15 and keep whole milliseconds.
        {"setFullYear", {Value(123456789)}, kNaN},
        {"setTime", {Value(5.5)}, 5},
        {"setTime", {Value(-5.5)}, -5},
        {"setTime", {Value(8.64e15)}, 8.64e15},
        {"setTime", {Value(8.64e15 + 1)}, kNaN},
        {"setTime", {Value(kInf)}, kNaN},
        {"setTime", {}, kNaN},
    };
    for (const auto& c : cases) {
        DateFixture f;
        const Value d = f.date({Value(base)});
        const double r = f.number(f.vm.callMethod(d, QString::fromUtf8(c.method), c.args));
        expectSame(r, c.expected, std::string(c.method) + "/" + std::to_string(c.args.size()));
        expectSame(f.number(f.call(d, QStringLiteral("getTime"))), r, "stored");
    }
}

TEST(Avm1Date, AnInvalidDateStaysInvalid) {
    for (double start : {kNaN, kInf, -kInf}) {
        DateFixture f;
        for (const char* m : {"setFullYear", "setYear", "setUTCFullYear", "setMonth", "setMilliseconds"}) {
            const Value d = f.date({Value(start)});
            EXPECT_TRUE(std::isnan(f.number(f.call(d, QString::fromUtf8(m), {Value(2000), Value(1)})))) << m;
        }
    }
}

TEST(Avm1Date, ZonesAndTwoDigitYears) {
    const struct {
        int offset;
        std::vector<Value> args;
        const char* text;
        double timezoneOffset;
    } cases[] = {
        {345, {Value(1), Value(2)}, "Fri Mar 1 00:00:00 GMT+0545 1901", -345},
        {-300, {Value(0)}, "Wed Dec 31 19:00:00 GMT-0500 1969", 300},
        {0, {Value(2001), Value(1), Value(3), Value(4), Value(5), Value(6)}, "Sat Feb 3 04:05:06 GMT+0000 2001", 0},
        {60, {Value(-1), Value(0)}, "Sun Jan 1 00:00:00 GMT+0100 1899", -60},
    };
    for (const auto& c : cases) {
        DateFixture f(c.offset);
        const Value d = f.vm.construct(f.global(QStringLiteral("Date")), c.args);
        EXPECT_EQ(f.text(d), QString::fromUtf8(c.text));
        EXPECT_EQ(f.number(f.call(d, QStringLiteral("getTimezoneOffset"))), c.timezoneOffset);
    }
}

}  // namespace
