// Array elements kept by number: every observable rule of index properties
// holds whether shift, unshift, splice and reverse take their quick path over
// the row of slots or write element by element. Each case runs twice, once
// plain and once with a watcher on an unrelated name (which sends the
// methods down the element-by-element path), and both must leave the same
// keys in the same for..in order, the same values and the same length.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <vector>

#include "lib_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

Value echoNewValue(NativeCall& c) {
    c.vm.host().log(
        QStringLiteral("watch %1 %2>%3;")
            .arg(c.vm.toString(c.arg(0)), c.vm.toString(c.arg(1)), c.vm.toString(c.arg(2))));
    return c.arg(2);
}

Value getterSeven(NativeCall&) { return Value(7); }

// for..in order (newest first), each key with its value, then the length.
QString dump(LibFixture& f, Object* o) {
    std::vector<QString> keys;
    o->enumerableKeys(f.vm, keys);
    QStringList parts;
    for (const QString& k : keys) parts << k + u'=' + f.text(o->get(f.vm, k));
    return parts.join(u',') + QStringLiteral(" len=") +
           f.text(o->get(f.vm, QStringLiteral("length")));
}

void set(LibFixture& f, Object* o, const char* name, const Value& v) {
    o->set(f.vm, QString::fromUtf8(name), v);
}

QString result(LibFixture& f, const Value& v) { return f.text(v); }

struct StorageCase {
    const char* name;
    // Fills and changes the array, returning what the methods said.
    std::function<QString(LibFixture&, ArrayObject*)> run;
    const char* expected;
};

const StorageCase kCases[] = {
    {"shiftKeepsNamesBeforeElements",
     [](LibFixture& f, ArrayObject* a) {
         set(f, a, "0", Value(1));
         set(f, a, "1", Value(2));
         set(f, a, "x", Value(9));
         set(f, a, "2", Value(3));
         return result(f, f.call(Value(a), QStringLiteral("shift")));
     },
     "1|1=3,0=2,x=9 len=2"},
    {"shiftTwiceAfterNames",
     [](LibFixture& f, ArrayObject* a) {
         set(f, a, "x", Value(9));
         for (int i = 0; i < 4; ++i) a->setAt(f.vm, static_cast<std::uint32_t>(i), Value(i));
         set(f, a, "y", Value(8));
         QString r = result(f, f.call(Value(a), QStringLiteral("shift")));
         r += result(f, f.call(Value(a), QStringLiteral("shift")));
         return r;
     },
     "01|1=3,0=2,y=8,x=9 len=2"},
    {"shiftFillsHolesWithUndefined",
     [](LibFixture& f, ArrayObject* a) {
         a->setLength(f.vm, 4);
         set(f, a, "1", str("b"));
         return result(f, f.call(Value(a), QStringLiteral("shift")));
     },
     "undefined|2=undefined,1=undefined,0=b len=3"},
    {"shiftOfEmptyAndOfOne",
     [](LibFixture& f, ArrayObject* a) {
         QString r = result(f, f.call(Value(a), QStringLiteral("shift")));
         a->push(f.vm, str("only"));
         return r + result(f, f.call(Value(a), QStringLiteral("shift")));
     },
     "undefinedonly| len=0"},
    {"unshiftMovesOldElementsFromTheTop",
     [](LibFixture& f, ArrayObject* a) {
         set(f, a, "0", Value(1));
         set(f, a, "k", Value(0));
         set(f, a, "1", Value(2));
         return result(f, f.call(Value(a), QStringLiteral("unshift"), {str("p"), str("q")}));
     },
     "4|1=q,0=p,2=1,3=2,k=0 len=4"},
    {"unshiftNothingStillRewrites",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         return result(f, f.call(Value(a), QStringLiteral("unshift")));
     },
     "3|0=0,1=1,2=2 len=3"},
    {"spliceInTheMiddle",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 5; ++i) a->push(f.vm, Value(i));
         const Value r = f.call(Value(a), QStringLiteral("splice"),
                                {Value(1), Value(2), str("x"), str("y"), str("z")});
         return f.text(r);
     },
     "1,2|5=4,4=3,3=z,2=y,1=x,0=0 len=6"},
    {"spliceFromTheEndAndPastIt",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 4; ++i) a->push(f.vm, Value(i));
         QString r = f.text(f.call(Value(a), QStringLiteral("splice"), {Value(-2), Value(1)}));
         r += u';' +
              f.text(f.call(Value(a), QStringLiteral("splice"), {Value(7), Value(3), str("e")}));
         return r;
     },
     "2;|3=e,2=3,1=1,0=0 len=4"},
    {"spliceReadsHolesAsUndefined",
     [](LibFixture& f, ArrayObject* a) {
         a->setLength(f.vm, 5);
         set(f, a, "3", str("d"));
         return f.text(f.call(Value(a), QStringLiteral("splice"), {Value(2), Value(2)}));
     },
     "undefined,d|2=undefined,1=undefined,0=undefined len=3"},
    {"reverseKeepsEachIndexInItsPlace",
     [](LibFixture& f, ArrayObject* a) {
         set(f, a, "2", Value(3));
         set(f, a, "0", Value(1));
         set(f, a, "1", Value(2));
         f.call(Value(a), QStringLiteral("reverse"));
         return QString();
     },
     "|1=2,0=3,2=1 len=3"},
    {"reverseFillsHoles",
     [](LibFixture& f, ArrayObject* a) {
         set(f, a, "2", Value(3));
         set(f, a, "0", Value(1));
         f.call(Value(a), QStringLiteral("reverse"));
         return QString();
     },
     "|1=undefined,0=3,2=1 len=3"},
    {"dontDeleteElementSurvivesShiftAndLength",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         f.callGlobal(QStringLiteral("ASSetPropFlags"), {Value(a), str("2"), Value(2), Value(0)});
         QString r = result(f, f.call(Value(a), QStringLiteral("shift")));
         set(f, a, "length", Value(0));
         return r;
     },
     "0|2=2 len=0"},
    {"readOnlyElementKeepsItsValue",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         f.callGlobal(QStringLiteral("ASSetPropFlags"), {Value(a), str("0"), Value(4), Value(0)});
         f.call(Value(a), QStringLiteral("reverse"));
         return QString();
     },
     "|2=0,1=1,0=0 len=3"},
    {"hiddenElementIsNotEnumerated",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         f.callGlobal(QStringLiteral("ASSetPropFlags"), {Value(a), str("1"), Value(1), Value(0)});
         const bool own = f.call(Value(a), QStringLiteral("hasOwnProperty"), {str("1")}).asBool();
         const bool en =
             f.call(Value(a), QStringLiteral("isPropertyEnumerable"), {str("1")}).asBool();
         return QStringLiteral("%1%2").arg(own).arg(en);
     },
     "10|2=2,0=0 len=3"},
    {"watchedIndexSeesTheRewrite",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         a->watch(f.vm, QStringLiteral("0"), f.vm.newNative(echoNewValue), Value());
         f.log.clear();
         f.call(Value(a), QStringLiteral("shift"));
         return f.log;
     },
     "watch 0 undefined>1;|1=2,0=1 len=2"},
    {"getterElementIsReadUnderneath",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         f.call(
             Value(a), QStringLiteral("addProperty"),
             {str("1"), Value(f.vm.newNative(getterSeven)), Value(f.vm.newNative(echoNewValue))});
         const QString read = result(f, a->get(f.vm, QStringLiteral("1")));
         return read + u';' + result(f, f.call(Value(a), QStringLiteral("shift")));
     },
     "7;0|1=2,0=1 len=2"},
    {"prototypeElementShowsThroughHoles",
     [](LibFixture& f, ArrayObject* a) {
         Object* proto = f.vm.newArray();
         proto->set(f.vm, QStringLiteral("1"), str("P"));
         a->setProto(proto);
         a->setLength(f.vm, 3);
         set(f, a, "0", str("a"));
         return result(f, f.call(Value(a), QStringLiteral("shift")));
     },
     "a|1=undefined,0=P len=2"},
    {"subclassPrototypeInBetween",
     [](LibFixture& f, ArrayObject* a) {
         Object* mid = f.vm.newObject();
         mid->setProto(f.vm.protos().array);
         mid->set(f.vm, QStringLiteral("extra"), Value(1));
         a->setProto(mid);
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         QString r = result(f, f.call(Value(a), QStringLiteral("shift")));
         r += result(f, f.call(Value(a), QStringLiteral("unshift"), {str("u")}));
         return r;
     },
     "03|extra=1,0=u,1=1,2=2 len=3"},
    {"prototypeSetterOnAnIndexTakesTheWrite",
     [](LibFixture& f, ArrayObject* a) {
         Object* mid = f.vm.newObject();
         mid->setProto(f.vm.protos().array);
         mid->defineAccessor(f.vm, QStringLiteral("0"), f.vm.newNative(getterSeven),
                             f.vm.newNative(echoNewValue));
         a->setProto(mid);
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         f.log.clear();
         const QString r = result(f, f.call(Value(a), QStringLiteral("shift")));
         return r + u';' + f.log;
     },
     "0;watch 1 undefined>undefined;|0=7,1=2 len=2"},
    {"nonCanonicalNamesStayNames",
     [](LibFixture& f, ArrayObject* a) {
         set(f, a, "01", str("z"));
         set(f, a, "1.0", str("o"));
         set(f, a, "-1", str("m"));
         const bool own = f.call(Value(a), QStringLiteral("hasOwnProperty"), {str("1")}).asBool();
         return QStringLiteral("%1").arg(own);
     },
     "0|-1=m,1.0=o,01=z len=2"},
    {"lengthWritesTruncateAndExtend",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 5; ++i) a->push(f.vm, Value(i));
         set(f, a, "length", Value(2));
         set(f, a, "length", Value(4));
         set(f, a, "3", str("t"));
         return QString();
     },
     "|3=t,1=1,0=0 len=4"},
    {"deleteLeavesAHole",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 0; i < 3; ++i) a->push(f.vm, Value(i));
         const bool gone = a->remove(f.vm, QStringLiteral("1"));
         const bool own = f.call(Value(a), QStringLiteral("hasOwnProperty"), {str("1")}).asBool();
         const QString before = QStringLiteral("%1%2").arg(gone).arg(own);
         return before + u';' + result(f, f.call(Value(a), QStringLiteral("shift")));
     },
     "10;0|1=2,0=undefined len=2"},
    {"farIndexStaysSparse",
     [](LibFixture& f, ArrayObject* a) {
         a->push(f.vm, str("a"));
         set(f, a, "100000", str("far"));
         a->push(f.vm, str("b"));
         set(f, a, "length", Value(3));
         return result(f, a->get(f.vm, QStringLiteral("100000")));
     },
     "undefined|0=a len=3"},
    {"filledFromTheTopDown",
     [](LibFixture& f, ArrayObject* a) {
         for (int i = 199; i >= 0; --i) a->setAt(f.vm, static_cast<std::uint32_t>(i), Value(i));
         std::vector<QString> keys;
         a->enumerableKeys(f.vm, keys);
         QString r = keys.front() + u'.' + keys[100] + u'.' + keys.back();
         set(f, a, "length", Value(2));
         return r;
     },
     "0.100.199|0=0,1=1 len=2"},
};

TEST(Avm1ArrayStorage, ElementRulesHoldOnBothPaths) {
    for (const StorageCase& c : kCases) {
        QString plain, slow;
        for (bool watched : {false, true}) {
            LibFixture f(8);
            ArrayObject* a = f.vm.newArray();
            if (watched)
                a->watch(f.vm, QStringLiteral("zz"), f.vm.newNative(echoNewValue), Value());
            const QString said = c.run(f, a);
            (watched ? slow : plain) = said + u'|' + dump(f, a);
        }
        EXPECT_EQ(plain, QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(slow, plain) << c.name;
    }
}

// Array.prototype's methods on an object that only has a length and indices.
TEST(Avm1ArrayStorage, ArrayLikesGoThroughTheirProperties) {
    LibFixture f(8);
    struct Case {
        const char* method;
        std::vector<Value> args;
        const char* expected;
    };
    const Case cases[] = {
        {"shift", {}, "a|1=c,0=b,length=2"},
        {"unshift", {str("z")}, "4|0=z,1=a,2=b,3=c,length=4"},
        {"splice", {Value(1), Value(1)}, "b|1=c,0=a,length=2"},
        {"reverse", {}, "[object Object]|2=a,1=b,0=c,length=3"},
    };
    for (const Case& c : cases) {
        Object* o = f.vm.newObject();
        o->set(f.vm, QStringLiteral("length"), Value(3));
        o->set(f.vm, QStringLiteral("0"), str("a"));
        o->set(f.vm, QStringLiteral("1"), str("b"));
        o->set(f.vm, QStringLiteral("2"), str("c"));
        Value fn = f.vm.protos().array->get(f.vm, QString::fromUtf8(c.method));
        const Value r =
            f.call(fn, QStringLiteral("apply"), {Value(o), Value(f.vm.newArray(c.args))});
        std::vector<QString> keys;
        o->enumerableKeys(f.vm, keys);
        QStringList parts;
        for (const QString& k : keys) parts << k + u'=' + f.text(o->get(f.vm, k));
        EXPECT_EQ(f.text(r) + u'|' + parts.join(u','), QString::fromUtf8(c.expected)) << c.method;
    }
}

}  // namespace
