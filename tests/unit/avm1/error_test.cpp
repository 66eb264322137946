// Error as the ActionScript 2.0 Language Reference describes it (message and
// name default to "Error" on the prototype) and as the player runs it:
// toString answers the message as stored, without converting it, and Error
// called without new still makes an instance.

#include <gtest/gtest.h>

#include "lib_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

TEST(Avm1Error, ToStringAnswersTheStoredMessage) {
    const struct {
        int version;
        std::vector<Value> args;
        const char* type;
        const char* text;
    } cases[] = {
        {7, {}, "string", "Error"},                 // the prototype's message
        {7, {str("boom")}, "string", "boom"},
        {7, {Value(5)}, "number", "5"},
        {7, {Value(true)}, "boolean", "true"},
        {7, {Value::null()}, "null", "null"},
        {7, {Value()}, "string", "Error"},         // undefined sets no message
        {6, {Value(1.5)}, "number", "1.5"},
    };
    for (const auto& c : cases) {
        LibFixture f(c.version);
        const Value e = f.vm.construct(f.global(QStringLiteral("Error")), c.args);
        const Value r = f.call(e, QStringLiteral("toString"));
        EXPECT_EQ(f.vm.typeOf(r), QString::fromUtf8(c.type)) << c.text;
        EXPECT_EQ(f.text(r), QString::fromUtf8(c.text));
    }
}

TEST(Avm1Error, DefaultsLiveOnThePrototype) {
    LibFixture f(8);
    const Value e = f.construct(QStringLiteral("Error"), {str("m")});
    Object* o = e.asObject();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(f.text(o->get(f.vm, QStringLiteral("name"))), QStringLiteral("Error"));
    EXPECT_EQ(o->properties().find(QStringLiteral("name"), true), nullptr);
    EXPECT_NE(o->properties().find(QStringLiteral("message"), true), nullptr);
    // Called as a function it still answers a new Error.
    const Value called = f.callGlobal(QStringLiteral("Error"), {str("x")});
    ASSERT_TRUE(called.isObject());
    EXPECT_EQ(f.text(f.call(called, QStringLiteral("toString"))), QStringLiteral("x"));
}

}  // namespace
