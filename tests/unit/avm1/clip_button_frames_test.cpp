// A movie clip acting as a button (it has onPress, onRelease ... handlers)
// shows its button states on the frames labelled _up, _over and _down: as the
// mouse moves it from state to state, Flash does the equivalent of
// gotoAndStop("_over") and so on before the handler runs. A clip without the
// label stays where it is, and a disabled clip (enabled = false) changes no
// frame, as its handlers stay silent.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "button_fixture.h"
#include "played_trace.h"
#include "swfw/swfw.h"

namespace swf {
namespace {

using testing::square;

// Sprite 3: the square on frame 1, one frame per entry of `labels` (labelled
// with it unless it is empty), each tracing its number on arrival and
// stopping there.
swfw::Tag labelledSprite(const std::vector<std::string>& labels) {
    swfw::TagList tags{swfw::placeObject2(swfw::Place::add(1, 1))};
    if (labels.empty()) tags.push_back(swfw::doScript("stop();"));
    for (const std::string& l : labels) {
        if (!l.empty()) tags.push_back(swfw::frameLabel(l));
        tags.push_back(swfw::doScript("trace('at ' + _currentframe); stop();"));
        tags.push_back(swfw::showFrame());
    }
    if (labels.empty()) tags.push_back(swfw::showFrame());
    tags.push_back(swfw::showFrame());
    return swfw::defineSprite(3, tags);
}

std::unique_ptr<Player> clipButtonMovie(const std::vector<std::string>& labels,
                                        const std::string& script, std::string* log) {
    swfw::Place p = swfw::Place::add(1, 3, swfw::Matrix::translate(2000, 2000));
    p.name = std::string("c");
    return testing::startPlayer(
        {square(1), labelledSprite(labels), swfw::placeObject2(p),
         swfw::doScript("stop(); c.onRollOver = c.onRollOut = c.onPress = c.onRelease ="
                        " c.onReleaseOutside = c.onDragOut = c.onDragOver ="
                        " function () { trace('handler at ' + this._currentframe); };" +
                        script),
         swfw::showFrame()},
        8, log);
}

constexpr double kOn = 110 * 20, kOff = 2 * 20;  // twips

struct Step {
    const char* what;
    std::function<void(Stage&)> act;
};
const Step kSteps[] = {
    {"roll over", [](Stage& s) { s.mouseMove(kOn, kOn); }},
    {"press", [](Stage& s) { s.mouseDown(kOn, kOn); }},
    {"drag out", [](Stage& s) { s.mouseMove(kOff, kOff); }},
    {"drag over", [](Stage& s) { s.mouseMove(kOn, kOn); }},
    {"release", [](Stage& s) { s.mouseUp(kOn, kOn); }},
    {"roll out", [](Stage& s) { s.mouseMove(kOff, kOff); }},
    {"press outside",
     [](Stage& s) {
         s.mouseMove(kOn, kOn);
         s.mouseDown(kOn, kOn);
         s.mouseMove(kOff, kOff);
         s.mouseUp(kOff, kOff);
     }},
};

struct LabelCase {
    const char* name;
    std::vector<std::string> labels;
    const char* script;
    const char* traced[std::size(kSteps)];
};

const LabelCase kCases[] = {
    {"AllThreeLabels",
     {"_up", "_over", "_down"},
     "",
     {"at 2\nhandler at 2\n", "at 3\nhandler at 3\n", "at 2\nhandler at 2\n",
      "at 3\nhandler at 3\n", "at 2\nhandler at 2\n", "at 1\nhandler at 1\n",
      "at 2\nhandler at 2\nat 3\nhandler at 3\nat 2\nhandler at 2\nat 1\nhandler at 1\n"}},
    {"OnlyAnOverLabel",
     {"", "_over"},
     "",
     {"at 2\nhandler at 2\n", "handler at 2\n", "handler at 2\n", "handler at 2\n",
      "handler at 2\n", "handler at 2\n",
      "handler at 2\nhandler at 2\nhandler at 2\nhandler at 2\n"}},
    {"NoLabels",
     {},
     "",
     {"handler at 1\n", "handler at 1\n", "handler at 1\n", "handler at 1\n", "handler at 1\n",
      "handler at 1\n", "handler at 1\nhandler at 1\nhandler at 1\nhandler at 1\n"}},
    {"Disabled", {"_up", "_over", "_down"}, "c.enabled = false;", {"", "", "", "", "", "", ""}},
};

class ClipButtonFrames : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ClipButtonFrames, FollowTheButtonState) {
    const LabelCase& tc = GetParam();
    std::string log;
    auto player = clipButtonMovie(tc.labels, tc.script, &log);
    ASSERT_TRUE(player);
    player->runFrame();
    log.clear();
    for (std::size_t i = 0; i < std::size(kSteps); ++i) {
        kSteps[i].act(*player->stage());
        player->runFrame();
        EXPECT_EQ(log, tc.traced[i]) << kSteps[i].what;
        log.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, ClipButtonFrames, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace swf
