// A field's variable names a path from the clip that holds the field, in
// dot or Flash 4 slash syntax: "..", "_parent", "/" and "_root" step up,
// "path:name" and "path/name" name a variable of the clip at the path.
// Setting the text writes the variable there, and the field shows it.

#include <gtest/gtest.h>

#include <string>

#include "played_trace.h"
#include "swfw/script.h"
#include "text_script.h"

namespace swf {
namespace {

struct PathCase {
    const char* variable;  // as the field inside mc.inner names it
    const char* owner;     // where the variable lands, as a dot path
};

const PathCase kPaths[] = {
    {"v", "mc.inner"},
    {"_parent.v", "mc"},
    {"../v", "mc"},
    {"../:v", "mc"},
    {"../../v", "_root"},
    {"../../:v", "_root"},
    {"_parent._parent.v", "_root"},
    {"_parent/../:v", "_root"},
    {"/:v", "_root"},
    {"/v", "_root"},
    {"_root.v", "_root"},
    {"/mc:v", "mc"},
    {"/mc/inner:v", "mc.inner"},
    {"_root.mc.v", "mc"},
    {"_root.mc.inner.v", "mc.inner"},
    {"_level0.v", "_root"},
    {"_level0:v", "_root"},
    {"this.v", "mc.inner"},
    {"../inner.v", "mc.inner"},
    {"_root/mc:v", "mc"},
};

class Avm1TextFieldVariablePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(Avm1TextFieldVariablePath, TextAndVariableMeetAtThePath) {
    const PathCase& c = GetParam();
    const std::string owner = c.owner;
    const std::string script =
        "createEmptyMovieClip('mc', 1); mc.createEmptyMovieClip('inner', 1);"
        "mc.inner.createTextField('tf', 1, 0, 0, 100, 20);"
        "mc.inner.tf.variable = '" +
        std::string(c.variable) +
        "';"
        "mc.inner.tf.text = 'typed'; trace(" +
        owner + ".v);" + owner + ".v = 7; trace(mc.inner.tf.text);";
    const swfw::TagList tags = {swfw::doScript(script), swfw::showFrame()};
    for (std::uint8_t version : {6, 8}) {
        std::string log;
        auto player = testing::startPlayer(tags, version, &log);
        ASSERT_TRUE(player);
        player->runFrame();
        EXPECT_EQ(log, "typed\n7\n") << c.variable << " in SWF " << int(version);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Avm1TextFieldVariablePath, ::testing::ValuesIn(kPaths));

}  // namespace
}  // namespace swf
