// getTextExtent measures its lines in the format's font and size, a text
// without a character too: the ascent and descent of an empty text are
// those of the format, as for any other text.

#include <gtest/gtest.h>

#include <string>

#include "played_trace.h"
#include "swfw/script.h"

namespace swf {
namespace {

struct ExtentCase {
    const char* format;  // TextFormat constructor arguments
};

const ExtentCase kFormats[] = {
    {""},         {"'_sans', 10"},  {"'_sans', 20"}, {"'_serif', 40"},
    {"null, 30"}, {"'_sans', NaN"}, {"'_sans', -4"},
};

class Avm1TextFormatExtent : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(Avm1TextFormatExtent, EmptyTextHasTheFormatsAscentAndDescent) {
    const std::string script =
        "var f = new TextFormat(" + std::string(GetParam().format) +
        "); var e = f.getTextExtent(''); var x = f.getTextExtent('x');"
        "trace(e.ascent == x.ascent); trace(e.descent == x.descent); trace(e.width);"
        "trace(e.textFieldWidth);";
    const swfw::TagList tags = {swfw::doScript(script), swfw::showFrame()};
    std::string log;
    auto player = testing::startPlayer(tags, 8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    EXPECT_EQ(log, "true\ntrue\n0\n4\n") << GetParam().format;
}

INSTANTIATE_TEST_SUITE_P(Cases, Avm1TextFormatExtent, ::testing::ValuesIn(kFormats));

}  // namespace
}  // namespace swf
