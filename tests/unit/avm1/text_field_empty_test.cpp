// A dynamic field without a character has no line: textWidth and
// textHeight read 0 and autoSize folds the box to its 2-pixel gutters,
// 4 by 4. An input field keeps one empty line for the caret, and a field
// holding only a line break measures that line. Recorded player output in
// bug threads: an empty field's textHeight is 0, and with autoSize it is
// 4 pixels wide and high.

#include <gtest/gtest.h>

#include <string>

#include "played_trace.h"
#include "swfw/script.h"
#include "text_script.h"

namespace swf {
namespace {

struct EmptyCase {
    const char* what;
    bool input;
    bool useOutlines;
    const char* setup;  // script run before the measures
    const char* expected;
};

constexpr const char* kMeasures =
    "trace(tf.textWidth + ' ' + tf.textHeight + ' ' + tf.maxscroll + ' ' + tf.bottomScroll);"
    "tf.autoSize = 'left'; trace(tf._width + ' ' + tf._height);";

const EmptyCase kCases[] = {
    {"dynamic, no text", false, true, "", "0 0 1 1\n4 4\n"},
    {"dynamic, device font, no text", false, false, "", "0 0 1 1\n4 4\n"},
    {"dynamic, text set empty", false, true, "tf.text = 'a'; tf.text = '';", "0 0 1 1\n4 4\n"},
    {"dynamic, markup without characters", false, true, "tf.html = true; tf.htmlText = '<b></b>';",
     "0 0 1 1\n4 4\n"},
    {"dynamic, bound to an empty variable", false, true, "tf.variable = 'v'; v = '';",
     "0 0 1 1\n4 4\n"},
    {"dynamic, one letter", false, true, "tf.text = 'a';", "10 20 1 1\n14 24\n"},
    // A break that ends the text opens no line below it.
    {"dynamic, a line break", false, true, "tf.text = '\\r';", "0 20 1 1\n4 24\n"},
    {"input, no text", true, true, "", "0 20 1 1\n4 24\n"},
};

class Avm1TextFieldEmpty : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(Avm1TextFieldEmpty, MeasuresItsLines) {
    const EmptyCase& c = GetParam();
    swfw::EditText e;
    e.id = 2;
    e.bounds = {0, 2000, 0, 1200};
    e.fontId = 1;
    e.fontHeight = 400;
    e.multiline = true;
    e.readOnly = !c.input;
    e.useOutlines = c.useOutlines;
    swfw::Place place = swfw::Place::add(1, e.id, swfw::Matrix::translate(0, 0));
    place.name = "tf";
    const swfw::TagList tags = {swfw::defineFont2(testing::boxFont(1, "Box", false, false)),
                                swfw::defineEditText(e), swfw::placeObject2(place),
                                swfw::doScript(std::string(c.setup) + kMeasures),
                                swfw::showFrame()};
    std::string log;
    auto player = testing::startPlayer(tags, 8, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    EXPECT_EQ(log, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Avm1TextFieldEmpty, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace swf
