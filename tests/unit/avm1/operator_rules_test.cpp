// The operators as each SWF version runs them, one table per rule. Sources:
// ECMA-262 3rd edition 11.6.1 (+), 11.8.5 (relational comparison), 11.9.3 and
// 11.9.6 (== and ===), 11.7 and 11.10 (shifts and bit operations over ToInt32
// and ToUint32, 9.5 and 9.6), 11.5.3 (% as fmod); the SWF format's action
// descriptions for the SWF 4 actions (numbers and text, results pushed as 1
// and 0); and the version rules the player adds: undefined and null are 0 and
// "" in arithmetic and text before SWF 7, and a comparison with them is then
// a boolean rather than undefined.
// Each case is an action list in the text form of action_text.h, traced.

#include <gtest/gtest.h>

#include "action_text.h"
#include "script_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

struct OpCase {
    int version;
    const char* code;
    const char* expected;
};

void runTable(const OpCase* begin, const OpCase* end) {
    for (const OpCase* c = begin; c != end; ++c) {
        ScriptFixture f(c->version);
        const QString got = f.run(actions(QString::fromUtf8(c->code) + QStringLiteral(" trace")));
        EXPECT_EQ(got, QString::fromUtf8(c->expected) + u'\n') << "SWF " << c->version << ": " << c->code;
    }
}

TEST(Avm1OperatorRules, AddJoinsTextAndSumsTheRest) {
    const OpCase cases[] = {
        {7, "'10' 9 add2", "109"},          {7, "9 '10' add2", "910"},
        {7, "true false add2", "1"},        {7, "null 1 add2", "NaN"},
        {6, "null 1 add2", "1"},            {6, "undefined 'x' add2", "x"},
        {7, "undefined 'x' add2", "undefinedx"},
        {7, "'' 'a' add2", "a"},            {7, "NaN 1 add2", "NaN"},
        {7, "Infinity -Infinity add2", "NaN"},
        {4, "'300' '150a' add", "450"},     {4, "'ab' 'cd' add", "0"},
        {4, "'0x10' 1 add", "1"},           {4, "'1e2' 1 add", "101"},
        {5, "'0x10' 1 add", "NaN"},         {6, "'0x10' 1 add", "17"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Avm1OperatorRules, ArithmeticReadsOperandsPerVersion) {
    const OpCase cases[] = {
        {5, "5 3 modulo", "2"},           {5, "-5 3 modulo", "-2"},        {5, "5 -3 modulo", "2"},
        {7, "5.5 2 modulo", "1.5"},       {7, "5 0 modulo", "NaN"},        {7, "Infinity 2 modulo", "NaN"},
        {7, "2 Infinity modulo", "2"},    {7, "'7' '4' modulo", "3"},      {6, "undefined 2 modulo", "0"},
        {7, "undefined 2 modulo", "NaN"}, {7, "5 0 divide", "Infinity"},   {7, "-5 0 divide", "-Infinity"},
        {7, "0 0 divide", "NaN"},         {4, "0 0 divide", "#ERROR#"},    {4, "3 Infinity divide", "0"},
        {6, "2 undefined divide", "Infinity"}, {7, "2 undefined divide", "NaN"},
        {7, "'3' '4' multiply", "12"},    {7, "'a' 1 subtract", "NaN"},    {6, "450 undefined subtract", "450"},
        {5, "'' 1 subtract", "NaN"},      {7, "' 5' 1 subtract", "4"},     {7, "'5 ' 1 subtract", "NaN"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Avm1OperatorRules, IncrementAndDecrementConvertFirst) {
    const OpCase cases[] = {
        {6, "undefined increment", "1"},  {7, "undefined increment", "NaN"}, {6, "null decrement", "-1"},
        {7, "'1' increment", "2"},        {7, "'' increment", "NaN"},       {7, "true increment", "2"},
        {5, "'0x10' increment", "NaN"},   {6, "'0x10' increment", "17"},    {7, "Infinity decrement", "Infinity"},
        {7, "-0 increment", "1"},         {7, "' 5' decrement", "4"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Avm1OperatorRules, RelationalComparisonPerVersion) {
    const OpCase cases[] = {
        // NaN on either side: undefined in every version from 5 on.
        {5, "NaN 1 less2", "undefined"},      {7, "1 NaN greater", "undefined"},
        {7, "'a' 1 less2", "undefined"},      {5, "'' 0 less2", "undefined"},
        // undefined and null are 0 before SWF 7, NaN from SWF 7 on.
        {6, "undefined 1 less2", "true"},     {6, "1 undefined greater", "true"},
        {6, "null 0 less2", "false"},         {6, "undefined undefined less2", "false"},
        {7, "undefined 1 less2", "undefined"}, {7, "null 0 greater", "undefined"},
        // Two strings compare by their UTF-16 units, anything else as numbers.
        {7, "'10' '9' less2", "true"},        {7, "'10' 9 less2", "false"},
        {7, "'A' 'a' less2", "true"},         {7, "'' 'a' less2", "true"},
        {7, "'abc' 'abc' greater", "false"},  {7, "true false greater", "true"},
        {7, "-0 0 less2", "false"},           {7, "-Infinity Infinity less2", "true"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Avm1OperatorRules, EqualityAbstractAndStrict) {
    const OpCase cases[] = {
        {7, "undefined null equals2", "true"},  {7, "undefined null strictequals", "false"},
        {7, "null 0 equals2", "false"},         {7, "undefined 0 equals2", "false"},
        {6, "undefined 0 equals2", "false"},    {7, "'1' 1 equals2", "true"},
        {7, "'1' 1 strictequals", "false"},     {7, "true '1' equals2", "true"},
        {7, "null false equals2", "false"},     {7, "'' 0 equals2", "false"},
        {7, "-0 0 strictequals", "true"},       {7, "'NaN' NaN equals2", "false"},
        {7, "NaN NaN strictequals", "false"},   {7, "'abc' 'abc' strictequals", "true"},
        {6, "'0x10' 16 equals2", "true"},       {5, "'0x10' 16 equals2", "false"},
        {7, "'00' 0 equals2", "true"},          {7, "' 1' 1 equals2", "true"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Avm1OperatorRules, EachMadeNaNEqualsOnlyItself) {
    // Three NaNs from 0/0, kept in registers: == finds each equal to itself
    // and to no other, as the player compares its boxed numbers; the global
    // NaN and Number.NaN are one value.
    ScriptFixture f(7);
    QString code = QStringLiteral("0 0 divide store1 pop 0 0 divide store2 pop 0 0 divide store3 pop");
    for (int a = 1; a <= 3; ++a) {
        for (int b = 1; b <= 3; ++b) code += QStringLiteral(" r%1 r%2 equals2 trace").arg(a).arg(b);
    }
    code += QStringLiteral(" r1 r1 strictequals trace r1 r2 strictequals trace");
    code += QStringLiteral(" 'NaN' getvariable 'Number' getvariable 'NaN' getmember equals2 trace");
    code += QStringLiteral(" 'NaN' getvariable 0 0 divide equals2 trace");
    EXPECT_EQ(f.run(actions(code)), QStringLiteral("true\nfalse\nfalse\nfalse\ntrue\nfalse\nfalse\nfalse\ntrue\n"
                                                   "true\nfalse\ntrue\nfalse\n"));
}

TEST(Avm1OperatorRules, BitOperationsWrapToThirtyTwoBits) {
    const OpCase cases[] = {
        // The shift count is taken modulo 32.
        {7, "1 32 bitlshift", "1"},             {7, "1 -1 bitlshift", "-2147483648"},
        {7, "1 31 bitlshift", "-2147483648"},   {7, "-8 1 bitrshift", "-4"},
        {7, "-8 1 biturshift", "2147483644"},   {7, "-1 0 biturshift", "4294967295"},
        // ToInt32 wraps: 2^32 is 0, 2^31 the integer minimum, 1e20 its remainder.
        {7, "4294967296 0 bitor", "0"},         {7, "2147483648 0 bitor", "-2147483648"},
        {7, "-2147483649 0 bitor", "2147483647"}, {7, "1e20 0 bitor", "1661992960"},
        {7, "NaN 1 bitor", "1"},                {7, "Infinity 0 bitor", "0"},
        {7, "'8' '1' bitlshift", "16"},         {7, "1 -1 bitxor", "-2"},
        {6, "undefined 5 bitand", "0"},         {7, "-1.9 0 bitor", "-1"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Avm1OperatorRules, SwfFourActionsPushNumbersForTruth) {
    // SWF 4 had no booleans: its comparison, logic and string actions push 1
    // and 0, and their text operands convert by the leading number.
    const OpCase cases[] = {
        {4, "'a' 'b' stringless", "1"},     {4, "'b' 'a' stringgreater", "1"},
        {4, "1 '1.0' stringequals", "0"},   {4, "1 '1.0' equals", "1"},
        {4, "'10' '9' stringless", "1"},    {4, "'10' '9' less", "0"},
        {4, "'a' 'b' equals", "1"},         {4, "undefined '' stringequals", "1"},
        {4, "true 'true' stringadd", "1true"}, {4, "'2abc' not", "0"},
        {4, "'abc' 1 and", "0"},            {4, "'1' 0 or", "1"},
        {5, "'a' 'b' stringless", "true"},  {7, "'abc' not", "false"},
        {4, "'hello' 2 3 stringextract", "ell"}, {4, "'hello' 4 10 stringextract", "lo"},
        {4, "'hello' 6 1 stringextract", ""},    {4, "'hello' 1 0 stringextract", ""},
        {4, "'abc' chartoascii", "97"},     {4, "'' chartoascii", "0"},
        {4, "65 asciitochar", "A"},         {4, "0 asciitochar", ""},
        {4, "12.5 stringlength", "4"},      {4, "-1.5 tointeger", "-1"},
        {4, "3000000000 tointeger", "-1294967296"},
    };
    runTable(std::begin(cases), std::end(cases));
}

TEST(Avm1OperatorRules, ConversionActionsAndTypeof) {
    const OpCase cases[] = {
        {6, "undefined tostring", ""},      {7, "undefined tostring", "undefined"},
        {6, "null tonumber", "0"},          {7, "null tonumber", "NaN"},
        {7, "'' tonumber", "NaN"},          {7, "' 5' tonumber", "5"},
        {7, "'5 ' tonumber", "NaN"},        {5, "'abc' not not", "false"},
        {6, "'5 ' not not", "false"},       {7, "'abc' not not", "true"},
        {7, "'' not not", "false"},         {7, "NaN not not", "false"},
        {7, "-0 tostring", "0"},            {7, "null typeof", "null"},
        {7, "undefined typeof", "undefined"}, {7, "'' typeof", "string"},
        {7, "NaN typeof", "number"},        {7, "true typeof", "boolean"},
        {7, "0 initobject typeof", "object"}, {7, "'_root' getvariable typeof", "movieclip"},
        {7, "'Math' getvariable typeof", "object"}, {7, "'String' getvariable typeof", "function"},
    };
    runTable(std::begin(cases), std::end(cases));
}

}  // namespace
