// The global functions that belong to no class: escape keeps only ASCII
// letters and digits, and encodes the UTF-8 bytes from SWF 6 on; trace is a
// function too, and the global o is null in every movie.

#include <gtest/gtest.h>

#include "lib_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

TEST(Avm1GlobalFunctions, EscapeKeepsOnlyLettersAndDigits) {
    const struct {
        int version;
        const char* input;
        const char* expected;
    } cases[] = {
        {8, "AZaz09", "AZaz09"},
        {8, "@*_+-./", "%40%2A%5F%2B%2D%2E%2F"},
        {8, "(222) 515-1212", "%28222%29%20515%2D1212"},
        {8, "user@somedomain.com", "user%40somedomain%2Ecom"},
        {8, "\xC4\x80\xE3\x81\x82", "%C4%80%E3%81%82"},  // UTF-8 bytes
        {5, "\xC3\xA9", "%E9"},                          // Latin-1 before SWF 6
        {8, "", ""},
    };
    for (const auto& c : cases) {
        LibFixture f(c.version);
        EXPECT_EQ(f.text(f.callGlobal(QStringLiteral("escape"), {str(c.input)})), QString::fromUtf8(c.expected))
            << c.input;
        // unescape undoes it.
        const Value back = f.callGlobal(QStringLiteral("unescape"), {str(c.expected)});
        EXPECT_EQ(f.text(back), QString::fromUtf8(c.input)) << c.expected;
    }
    LibFixture f7(7), f6(6);
    EXPECT_EQ(f7.text(f7.callGlobal(QStringLiteral("escape"))), QStringLiteral("undefined"));
    EXPECT_EQ(f6.text(f6.callGlobal(QStringLiteral("escape"))), QString());
}

TEST(Avm1GlobalFunctions, TraceIsAFunctionThatWritesNothing) {
    for (int version : {5, 6, 7, 8}) {
        LibFixture f(version);
        const Value fn = f.global(QStringLiteral("trace"));
        EXPECT_EQ(f.vm.typeOf(fn), QStringLiteral("function")) << version;
        EXPECT_TRUE(f.callGlobal(QStringLiteral("trace"), {str("hidden")}).isUndefined());
        EXPECT_EQ(f.log, QString()) << version;
    }
}

TEST(Avm1GlobalFunctions, TheStartUpHelperOIsNull) {
    for (int version : {5, 6, 7, 8}) {
        LibFixture f(version);
        EXPECT_TRUE(f.global(QStringLiteral("o")).isNull()) << version;
        // It is not listed among the global's names.
        const Property* p = f.vm.global()->properties().find(QStringLiteral("o"), true);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->flags & DontEnum);
    }
}

}  // namespace
