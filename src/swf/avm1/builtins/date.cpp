// Date: milliseconds since 1970 UTC, with the ECMAScript calendar arithmetic
// and the player's toString layout ("Sat Feb 3 04:05:06 GMT+0545 2001").

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <limits>

#include "builtins.h"

namespace swf::avm1::builtins {

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr double kMaxTime = 8.64e15;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class DateData : public NativeData {
public:
    explicit DateData(double t) : time(t) {}
    bool prefersString() const override { return true; }
    double time;
};

double day(double t) { return std::floor(t / kMsPerDay); }
double timeWithinDay(double t) {
    const double r = std::fmod(t, kMsPerDay);
    return r < 0 ? r + kMsPerDay : r;
}
double daysInYear(double y) {
    if (std::fmod(y, 4) != 0) return 365;
    if (std::fmod(y, 100) != 0) return 366;
    if (std::fmod(y, 400) != 0) return 365;
    return 366;
}
double dayFromYear(double y) {
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) +
           std::floor((y - 1601) / 400);
}
// The player keeps the year in a 32-bit integer: estimated from the mean
// length of a year, then corrected. An estimate outside 32 bits becomes the
// integer minimum (then 1970 is added), so times beyond about 6.8e19 ms all
// fall in the year -2147481678.
double yearFromTime(double t) {
    const double estimate = std::floor(t / (kMsPerDay * 365.2425));
    if (!(estimate >= -2147483648.0 && estimate < 2147483648.0)) return -2147483648.0 + 1970;
    double y = estimate + 1970;
    for (int i = 0; i < 4 && dayFromYear(y) * kMsPerDay > t; ++i) --y;
    for (int i = 0; i < 4 && dayFromYear(y + 1) * kMsPerDay <= t; ++i) ++y;
    return y;
}
bool inLeapYear(double t) { return daysInYear(yearFromTime(t)) == 366; }
double dayWithinYear(double t) { return day(t) - dayFromYear(yearFromTime(t)); }

const int kMonthStart[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

double monthFromTime(double t) {
    const double d = dayWithinYear(t);
    const int leap = inLeapYear(t) ? 1 : 0;
    for (int m = 0; m < 12; ++m) {
        if (d < kMonthStart[leap][m + 1]) return m;
    }
    return 11;
}
double dateFromTime(double t) {
    const int leap = inLeapYear(t) ? 1 : 0;
    return dayWithinYear(t) - kMonthStart[leap][static_cast<int>(monthFromTime(t))] + 1;
}
double weekDay(double t) {
    const double r = std::fmod(day(t) + 4, 7);
    return r < 0 ? r + 7 : r;
}
// Hours, minutes and seconds divide the whole time, not the time within the
// day: far from 1970 the quotient rounds, and the player shows that rounding.
double positiveMod(double a, double b) {
    const double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}
double hourFromTime(double t) { return positiveMod(std::floor(t / 3600000.0), 24); }
// The hour getHours and toString show: the player takes it from the time
// plus half a millisecond. Below 2^52 ms that changes nothing for whole
// milliseconds; beyond, where doubles are whole numbers, the sum rounds to
// an even millisecond, so an odd time one millisecond before the hour
// (-8.64e15 - 1) shows the next hour. Setters keep the true hour.
double shownHourFromTime(double t) { return positiveMod(std::floor((t + 0.5) / 3600000.0), 24); }
double minFromTime(double t) { return positiveMod(std::floor(t / 60000.0), 60); }
double secFromTime(double t) { return positiveMod(std::floor(t / 1000.0), 60); }
double msFromTime(double t) { return std::fmod(std::floor(timeWithinDay(t)), 1000); }

// The player's MakeTime and MakeDay let infinities through (a time of
// Infinity is kept, not turned into NaN); only a NaN part, an infinite year
// or month, or infinities that cancel give NaN.
double makeTime(double h, double m, double s, double ms) {
    return std::trunc(h) * 3600000.0 + std::trunc(m) * 60000.0 + std::trunc(s) * 1000.0 + std::trunc(ms);
}
double makeDay(double year, double month, double date) {
    if (!std::isfinite(year) || !std::isfinite(month)) return kNaN;
    year = std::trunc(year);
    month = std::trunc(month);
    date = std::trunc(date);
    const double ym = year + std::floor(month / 12);
    const double mn = std::fmod(month, 12) < 0 ? std::fmod(month, 12) + 12 : std::fmod(month, 12);
    const int leap = daysInYear(ym) == 366 ? 1 : 0;
    return dayFromYear(ym) + kMonthStart[leap][static_cast<int>(mn)] + date - 1;
}
double makeDate(double d, double t) { return d * kMsPerDay + t; }
// Setters clip (ECMAScript TimeClip); the constructor and Date.UTC do not, so
// new Date(8.64e15 + 1) and new Date(Infinity) keep their values.
double timeClip(double t) {
    if (!std::isfinite(t) || std::fabs(t) > kMaxTime) return kNaN;
    return std::trunc(t) + 0.0;
}
// The player's double-to-int conversion (the x86 one): NaN, the infinities
// and everything outside 32 bits become the integer minimum.
double toIntOrMin(double v) {
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return -2147483648.0;
    return std::trunc(v);
}

// Minutes east of UTC at time t (UTC ms).
double offsetMinutes(Vm& vm, double t) {
    if (vm.host().timezoneOffsetMinutes) return vm.host().timezoneOffsetMinutes(t);
    if (!std::isfinite(t)) return 0;
    // Outside the range QDateTime handles well, use the offset of today.
    const double clamped = std::clamp(t, -6.0e13, 6.0e13);
    const QDateTime dt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(clamped), QTimeZone::systemTimeZone());
    return dt.offsetFromUtc() / 60.0;
}
double localTime(Vm& vm, double t) { return t + offsetMinutes(vm, t) * 60000.0; }
double utcFromLocal(Vm& vm, double t) { return t - offsetMinutes(vm, t - offsetMinutes(vm, t) * 60000.0) * 60000.0; }

DateData* dataOf(NativeCall& c) {
    Object* o = c.thisObject();
    return o ? o->nativeAs<DateData>() : nullptr;
}

QString dateToString(Vm& vm, double t) {
    if (!std::isfinite(t)) return QStringLiteral("Invalid Date");
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double off = offsetMinutes(vm, t);
    const double lt = t + off * 60000.0;
    const int offAbs = static_cast<int>(std::fabs(off));
    return QStringLiteral("%1 %2 %3 %4:%5:%6 GMT%7%8%9 %10")
        .arg(QString::fromLatin1(days[static_cast<int>(weekDay(lt))]),
             QString::fromLatin1(months[static_cast<int>(monthFromTime(lt))]))
        .arg(static_cast<int>(toIntOrMin(dateFromTime(lt))))
        .arg(static_cast<int>(shownHourFromTime(lt)), 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(minFromTime(lt)), 2, 10, QLatin1Char('0'))
        .arg(static_cast<int>(secFromTime(lt)), 2, 10, QLatin1Char('0'))
        .arg(off < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(offAbs / 60, 2, 10, QLatin1Char('0'))
        .arg(offAbs % 60, 2, 10, QLatin1Char('0'))
        .arg(QString::number(static_cast<qint64>(yearFromTime(lt))));
}

// Reads year, month[, date, hours, minutes, seconds, ms] arguments. Every
// year below 100 counts from 1900 (-1 is 1899); the year then becomes a
// 32-bit integer the player's way, so a NaN or infinite year is the year
// -2147483648, not an invalid date.
double timeFromParts(NativeCall& c) {
    double parts[7] = {0, 0, 1, 0, 0, 0, 0};
    for (std::size_t i = 0; i < 7 && i < c.argc(); ++i) parts[i] = numberArg(c, i);
    double year = parts[0];
    if (year < 100) year += 1900;
    year = toIntOrMin(year);
    return makeDate(makeDay(year, parts[1], parts[2]), makeTime(parts[3], parts[4], parts[5], parts[6]));
}

Value dateCtor(NativeCall& c) {
    double t;
    if (c.argc() == 0) {
        t = std::floor(c.vm.epochMs());
    } else if (c.argc() == 1) {
        const Value& v = c.arg(0);
        if (Object* o = v.asObject(); o && o->nativeAs<DateData>()) t = o->nativeAs<DateData>()->time;
        else t = c.vm.toNumber(v);
    } else {
        t = utcFromLocal(c.vm, timeFromParts(c));
    }
    if (!c.constructing) {
        // Date() without new is the current time as text.
        return Value(dateToString(c.vm, std::floor(c.vm.epochMs())));
    }
    Object* o = c.thisObject();
    if (!o) return Value();
    o->setNative(std::make_unique<DateData>(t));
    return c.thisv;
}

// Date.UTC needs at least the year and the month.
Value dateUTC(NativeCall& c) {
    if (c.argc() < 2) return Value();
    return Value(timeFromParts(c));
}

enum class Field { FullYear, Year, Month, Date, Day, Hours, Minutes, Seconds, Milliseconds };

template <Field F, bool Utc>
Value dateGet(NativeCall& c) {
    DateData* d = dataOf(c);
    if (!d) return Value();
    const double t0 = d->time;
    if (std::isnan(t0)) return Value(kNaN);
    if (std::isinf(t0)) {
        // Each field is the remainder of the time by its unit, made an
        // integer and moved into its range; an infinite time's remainders
        // are NaN, hence the integer minimum plus the range.
        constexpr double kMin = -2147483648.0;
        switch (F) {
        case Field::FullYear: return Value(kMin + 1970);
        case Field::Year: return Value(kMin + 70);
        case Field::Month: return Value(0);
        case Field::Date: return Value(kMin + 1);
        case Field::Day: return Value(kMin + 7);
        case Field::Hours: return Value(kMin + 24);
        case Field::Minutes:
        case Field::Seconds: return Value(kMin + 60);
        case Field::Milliseconds: return Value(kMin + 1000);
        }
    }
    const double t = Utc ? t0 : localTime(c.vm, t0);
    switch (F) {
    case Field::FullYear: return Value(yearFromTime(t));
    case Field::Year: return Value(yearFromTime(t) - 1900);
    case Field::Month: return Value(monthFromTime(t));
    case Field::Date: return Value(dateFromTime(t));
    case Field::Day: return Value(weekDay(t));
    case Field::Hours: return Value(shownHourFromTime(t));
    case Field::Minutes: return Value(minFromTime(t));
    case Field::Seconds: return Value(secFromTime(t));
    case Field::Milliseconds: return Value(msFromTime(t));
    }
    return Value();
}

Value dateGetTime(NativeCall& c) {
    DateData* d = dataOf(c);
    return d ? Value(d->time) : Value();
}

Value dateGetTimezoneOffset(NativeCall& c) {
    DateData* d = dataOf(c);
    if (!d) return Value();
    if (std::isnan(d->time)) return Value(kNaN);
    // The difference of the two times in minutes: far from 1970 their
    // rounding shows (-345.002666666667 near the year 123456800).
    return Value((d->time - localTime(c.vm, d->time)) / 60000.0);
}

Value dateSetTime(NativeCall& c) {
    DateData* d = dataOf(c);
    if (!d) return Value();
    d->time = timeClip(c.argc() ? numberArg(c, 0) : kNaN);
    return Value(d->time);
}

// Setters take their argument list starting at `F` and leave the rest. An
// invalid date stays invalid whatever is set (setFullYear included). Each
// setter reads odd arguments its own way, as the player's do: a NaN month is
// January, the minutes setters make every part a 32-bit integer (NaN and
// the infinities the integer minimum), the others let NaN through.
template <Field F, bool Utc>
Value dateSet(NativeCall& c) {
    DateData* d = dataOf(c);
    if (!d) return Value();
    double t = d->time;
    if (!std::isfinite(t)) {
        d->time = kNaN;
        return Value(d->time);
    }
    if (!Utc) t = localTime(c.vm, t);
    double year = yearFromTime(t), month = monthFromTime(t), date = dateFromTime(t);
    double h = hourFromTime(t), m = minFromTime(t), s = secFromTime(t), ms = msFromTime(t);
    // The first argument is always read (undefined when missing). The rest
    // end at the first undefined one: setFullYear(2006, undefined, 2) keeps
    // both the month and the day.
    std::size_t given = c.argc();
    for (std::size_t i = 1; i < given; ++i) {
        if (c.arg(i).isUndefined()) given = i;
    }
    auto arg = [&](std::size_t i, double fallback) { return i == 0 || i < given ? numberArg(c, i) : fallback; };
    switch (F) {
    case Field::FullYear:
        year = arg(0, year);
        month = arg(1, month);
        date = arg(2, date);
        break;
    case Field::Year: {
        year = arg(0, year);
        if (std::isfinite(year) && std::trunc(year) >= 0 && std::trunc(year) <= 99) year = 1900 + std::trunc(year);
        month = arg(1, month);
        date = arg(2, date);
        break;
    }
    case Field::Month:
        month = arg(0, month);
        if (std::isnan(month)) month = 0;
        date = arg(1, date);
        break;
    case Field::Date: date = arg(0, date); break;
    case Field::Hours:
        h = arg(0, h);
        m = arg(1, m);
        s = arg(2, s);
        ms = arg(3, ms);
        break;
    case Field::Minutes:
        m = toIntOrMin(arg(0, m));
        s = toIntOrMin(arg(1, s));
        ms = toIntOrMin(arg(2, ms));
        break;
    case Field::Seconds:
        s = arg(0, s);
        ms = arg(1, ms);
        break;
    case Field::Milliseconds: ms = arg(0, ms); break;
    case Field::Day: break;
    }
    double r = makeDate(makeDay(year, month, date), makeTime(h, m, s, ms));
    if (!Utc) r = utcFromLocal(c.vm, r);
    d->time = timeClip(r);
    return Value(d->time);
}

Value dateToStringMethod(NativeCall& c) {
    DateData* d = dataOf(c);
    if (!d) return Value(QStringLiteral("Invalid Date"));
    return Value(dateToString(c.vm, d->time));
}

}  // namespace

void installDate(Vm& vm) {
    Object* proto = vm.newObject();
    vm.protos().date = proto;
    FunctionObject* ctor = vm.newClass(dateCtor, proto);
    struct {
        const char16_t* name;
        NativeFn fn;
    } const methods[] = {
        {u"getFullYear", dateGet<Field::FullYear, false>},
        {u"getYear", dateGet<Field::Year, false>},
        {u"getMonth", dateGet<Field::Month, false>},
        {u"getDate", dateGet<Field::Date, false>},
        {u"getDay", dateGet<Field::Day, false>},
        {u"getHours", dateGet<Field::Hours, false>},
        {u"getMinutes", dateGet<Field::Minutes, false>},
        {u"getSeconds", dateGet<Field::Seconds, false>},
        {u"getMilliseconds", dateGet<Field::Milliseconds, false>},
        {u"getUTCFullYear", dateGet<Field::FullYear, true>},
        {u"getUTCYear", dateGet<Field::Year, true>},
        {u"getUTCMonth", dateGet<Field::Month, true>},
        {u"getUTCDate", dateGet<Field::Date, true>},
        {u"getUTCDay", dateGet<Field::Day, true>},
        {u"getUTCHours", dateGet<Field::Hours, true>},
        {u"getUTCMinutes", dateGet<Field::Minutes, true>},
        {u"getUTCSeconds", dateGet<Field::Seconds, true>},
        {u"getUTCMilliseconds", dateGet<Field::Milliseconds, true>},
        {u"getTime", dateGetTime},
        {u"valueOf", dateGetTime},
        {u"getTimezoneOffset", dateGetTimezoneOffset},
        {u"setTime", dateSetTime},
        {u"setFullYear", dateSet<Field::FullYear, false>},
        {u"setYear", dateSet<Field::Year, false>},
        {u"setMonth", dateSet<Field::Month, false>},
        {u"setDate", dateSet<Field::Date, false>},
        {u"setHours", dateSet<Field::Hours, false>},
        {u"setMinutes", dateSet<Field::Minutes, false>},
        {u"setSeconds", dateSet<Field::Seconds, false>},
        {u"setMilliseconds", dateSet<Field::Milliseconds, false>},
        {u"setUTCFullYear", dateSet<Field::FullYear, true>},
        {u"setUTCMonth", dateSet<Field::Month, true>},
        {u"setUTCDate", dateSet<Field::Date, true>},
        {u"setUTCHours", dateSet<Field::Hours, true>},
        {u"setUTCMinutes", dateSet<Field::Minutes, true>},
        {u"setUTCSeconds", dateSet<Field::Seconds, true>},
        {u"setUTCMilliseconds", dateSet<Field::Milliseconds, true>},
        {u"toString", dateToStringMethod},
    };
    for (const auto& m : methods) vm.defineMethod(proto, QString::fromUtf16(m.name), m.fn, kBuiltin);
    vm.defineMethod(ctor, QStringLiteral("UTC"), dateUTC, kBuiltin);
    defineGlobal(vm, QStringLiteral("Date"), Value(ctor));
}

}  // namespace swf::avm1::builtins
