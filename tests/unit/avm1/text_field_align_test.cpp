// The align a field was defined with, as its markup reader takes it: movies
// before SWF 8 start every paragraph of markup at the left, and a field
// defined as HTML keeps its defined align only in a SWF 8 movie when it has
// text of its own. Recorded player behaviour: a centred field given
// htmlText shows the text it gets after html is turned off at the left,
// while turning html on and off alone keeps it centred.

#include <gtest/gtest.h>

#include <string>

#include "played_trace.h"
#include "swfw/script.h"
#include "text_script.h"

namespace swf {
namespace {

struct AlignCase {
    const char* what;
    std::uint8_t version;
    bool definedHtml;
    const char* initialText;  // nullptr: none
    const char* script;
    const char* expected;
};

constexpr const char* kMarkupThenPlain =
    "trace(tf.getTextFormat().align); tf.html = true; tf.htmlText = 'x';"
    "trace(tf.getTextFormat().align); tf.html = false; tf.text = 'y';"
    "trace(tf.getTextFormat().align); trace(tf.getNewTextFormat().align);";
constexpr const char* kHtmlOnAndOff =
    "tf.html = true; tf.html = false; tf.text = 'y'; trace(tf.getTextFormat().align);";
constexpr const char* kMarkupWithAlign =
    "tf.html = true; tf.htmlText = '<p align=\"right\">x</p>'; trace(tf.getTextFormat().align);";

const AlignCase kCases[] = {
    {"plain SWF 6 field given markup", 6, false, "a", kMarkupThenPlain,
     "center\nleft\nleft\nleft\n"},
    {"plain SWF 7 field given markup", 7, false, "a", kMarkupThenPlain,
     "center\nleft\nleft\nleft\n"},
    {"plain SWF 8 field given markup", 8, false, "a", kMarkupThenPlain,
     "center\ncenter\ncenter\ncenter\n"},
    {"plain SWF 7 field, html on and off", 7, false, "a", kHtmlOnAndOff, "center\n"},
    {"SWF 7 markup's own align", 7, false, "a", kMarkupWithAlign, "right\n"},
    {"SWF 7 HTML field with text", 7, true, "a", kMarkupThenPlain, "left\nleft\nleft\nleft\n"},
    {"SWF 8 HTML field with text", 8, true, "a", kMarkupThenPlain,
     "center\ncenter\ncenter\ncenter\n"},
    // An empty field has no characters to read a format of.
    {"SWF 8 HTML field without text", 8, true, nullptr, kMarkupThenPlain,
     "null\nleft\nleft\nleft\n"},
    {"SWF 8 HTML field with empty text", 8, true, "", kMarkupThenPlain, "null\nleft\nleft\nleft\n"},
    {"SWF 8 HTML field without text, new format", 8, true, nullptr,
     "trace(tf.getNewTextFormat().align);", "left\n"},
};

class Avm1TextFieldAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(Avm1TextFieldAlign, MarkupReaderTakesTheDefinedAlignByVersion) {
    const AlignCase& c = GetParam();
    swfw::EditText e;
    e.id = 2;
    e.bounds = {0, 2000, 0, 600};
    e.fontId = 1;
    e.fontHeight = 400;
    e.align = swfw::TextAlign::Center;
    e.multiline = true;
    e.html = c.definedHtml;
    if (c.initialText) e.initialText = c.initialText;
    swfw::Place place = swfw::Place::add(1, e.id, swfw::Matrix::translate(0, 0));
    place.name = "tf";
    const swfw::TagList tags = {swfw::defineFont2(testing::boxFont(1, "Box", false, false)),
                                swfw::defineEditText(e), swfw::placeObject2(place),
                                swfw::doScript(c.script), swfw::showFrame()};
    std::string log;
    auto player = testing::startPlayer(tags, c.version, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    EXPECT_EQ(log, c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Avm1TextFieldAlign, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace swf
