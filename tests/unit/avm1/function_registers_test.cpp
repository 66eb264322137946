// Which registers a function's code reads and writes, and what DefineFunction2
// preloads into them. The player has four
// registers (StoreRegister: "one of four registers; with DefineFunction2 up to
// 256 are available"): code outside functions and DefineFunction bodies use
// those four, so a call can change what its caller reads; a DefineFunction2
// body has its own count of registers and, past it, sees the four (measured
// on recorded movies: a function of 3 registers reads r3 of the action list).

#include <gtest/gtest.h>

#include "action_text.h"
#include "script_fixture.h"

using namespace swf::avm1;
using namespace swf::avm1::testing;

namespace {

// The bytes of a list without the End action that bytes() adds.
std::vector<std::uint8_t> withoutEnd(const ActionBuilder& b) {
    std::vector<std::uint8_t> v = b.bytes();
    v.pop_back();
    return v;
}

// function name() { body } as DefineFunction2 with `count` registers and
// the given preload/suppress flags.
std::vector<std::uint8_t> defineFunction2(std::uint8_t count, std::uint16_t flags, const ActionBuilder& body) {
    const std::vector<std::uint8_t> code = withoutEnd(body);
    std::vector<std::uint8_t> p = {'f', 0, 0, 0, count, static_cast<std::uint8_t>(flags & 0xFF),
                                   static_cast<std::uint8_t>(flags >> 8), static_cast<std::uint8_t>(code.size() & 0xFF),
                                   static_cast<std::uint8_t>(code.size() >> 8)};
    std::vector<std::uint8_t> out = {0x8E, static_cast<std::uint8_t>(p.size() & 0xFF),
                                     static_cast<std::uint8_t>(p.size() >> 8)};
    out.insert(out.end(), p.begin(), p.end());
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

struct RegisterCase {
    const char* rule;
    bool function2;
    std::uint8_t count;   // DefineFunction2 only
    std::uint16_t flags;  // DefineFunction2 only
    const char* before;   // frame code before the call
    const char* body;     // the function's code
    const char* after;    // frame code after the call
    const char* expected;
};

const RegisterCase kCases[] = {
    {"a DefineFunction body reads the caller's registers", false, 0, 0, "5 store1 pop", "r1 trace", "",
     "5\n"},
    {"a DefineFunction body writes the caller's registers", false, 0, 0, "5 store1 pop", "7 store1 pop",
     "r1 trace", "7\n"},
    {"there are four registers: r4 and up hold nothing", false, 0, 0, "", "9 store5 pop r5 trace", "r5 trace",
     "undefined\nundefined\n"},
    {"DefineFunction2 registers are its own", true, 3, 0, "5 store1 pop", "r1 trace 8 store1 pop", "r1 trace",
     "undefined\n5\n"},
    {"past its count a DefineFunction2 body sees the four", true, 2, 0, "5 store3 pop",
     "r3 trace 8 store3 pop", "r3 trace", "5\n8\n"},
    {"a DefineFunction2 of no registers uses the four", true, 0, 0, "5 store1 pop", "r1 trace 8 store1 pop",
     "r1 trace", "5\n8\n"},
    {"a preload lands in the function's own register", true, 2, 0x0001 /* preload this */, "5 store1 pop",
     "r1 typeof trace", "r1 trace", "movieclip\n5\n"},
    // DefineFunction2: preloaded values take registers from 1 up in the
    // order this, arguments, super, _root, _parent, _global, each only when
    // its flag is set (a root clip has no _parent, which then takes none).
    {"preloads fill registers from 1 in their order", true, 6, 0x0145 /* this, arguments, _root, _global */, "",
     "r1 typeof trace r2 'length' getmember trace r3 '_root' getvariable equals2 trace "
     "r4 '_global' getvariable equals2 trace r5 typeof trace",
     "", "movieclip\n0\ntrue\ntrue\nundefined\n"},
    {"arguments alone takes register 1", true, 3, 0x0004, "", "r1 'length' getmember trace r2 typeof trace", "",
     "0\nundefined\n"},
    {"suppressed arguments are no variable", true, 1, 0x0008, "", "'arguments' getvariable typeof trace", "",
     "undefined\n"},
    {"without flags arguments is a variable", true, 1, 0, "", "'arguments' getvariable typeof trace", "",
     "object\n"},
};

class FunctionRegisters : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(FunctionRegisters, FollowTheRule) {
    const RegisterCase& c = GetParam();
    ScriptFixture f(7);
    const ActionBuilder body = actions(QString::fromUtf8(c.body));
    std::vector<std::uint8_t> bytes = withoutEnd(actions(QString::fromUtf8(c.before)));
    const std::vector<std::uint8_t> define =
        c.function2 ? defineFunction2(c.count, c.flags, body)
                    : withoutEnd(ActionBuilder().defineFunction(QStringLiteral("f"), {}, body));
    bytes.insert(bytes.end(), define.begin(), define.end());
    const std::vector<std::uint8_t> rest = ActionBuilder().call(QStringLiteral("f")).bytes();
    bytes.insert(bytes.end(), rest.begin(), rest.end() - 1);
    const std::vector<std::uint8_t> after = actions(QString::fromUtf8(c.after)).bytes();
    bytes.insert(bytes.end(), after.begin(), after.end());
    f.log.clear();
    f.vm.beginFrame();
    f.vm.runActions(makeActionCode(bytes, 7), f.root);
    EXPECT_EQ(f.log, QString::fromUtf8(c.expected)) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, FunctionRegisters, ::testing::ValuesIn(kCases));

}  // namespace
