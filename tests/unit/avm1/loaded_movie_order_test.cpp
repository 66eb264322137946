// A movie loaded into a clip plays on its own timeline: a stop() in its first
// frame holds it there, and its clip hears event methods by the loaded movie's
// own SWF version, not the main movie's.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "played_trace.h"

namespace swf {
namespace {

using testing::movieBytes;
using testing::writeFile;

std::string playedWithChild(std::uint8_t mainVersion, const swfw::TagList& main,
                            std::uint8_t childVersion, const swfw::TagList& child, int frames) {
    QTemporaryDir dir;
    if (!dir.isValid()) return "no folder";
    if (!writeFile(dir.filePath(QStringLiteral("child.swf")), movieBytes(childVersion, child)) ||
        !writeFile(dir.filePath(QStringLiteral("main.swf")), movieBytes(mainVersion, main)))
        return "not written";
    Player player;
    HostOptions options;
    options.headless = true;
    options.withAudio = false;
    installEngineHosts(player, options);
    if (!player.loadFile(dir.filePath(QStringLiteral("main.swf")))) return "not loaded";
    std::string log;
    player.stage()->setTraceHandler([&log](const std::string& line) { log += line + "\n"; });
    for (int i = 0; i < frames; ++i) player.runFrame();
    return log;
}

TEST(Avm1LoadedMovieOrder, AStopInTheFirstFrameHoldsALoadedMovieAndItsVersionDecidesEventMethods) {
    const struct {
        std::uint8_t main, child;
    } cases[] = {{6, 6}, {6, 5}, {5, 6}, {5, 5}, {8, 5}, {5, 8}};
    for (const auto& c : cases) {
        const swfw::TagList child = {
            swfw::doScript(
                "trace('child f1 ' + _currentframe); stop();"
                "this.onEnterFrame = function() { trace('child ef'); delete this.onEnterFrame; };"),
            swfw::showFrame(), swfw::doScript("trace('child f2');"), swfw::showFrame()};
        swfw::Place mc = swfw::Place::add(1, 1);
        mc.name = std::string("mc");
        const swfw::TagList main = {
            swfw::defineSprite(1, {swfw::showFrame()}),
            swfw::placeObject2(mc, c.main),
            swfw::doScript("mc.loadMovie('child.swf');"),
            swfw::showFrame(),
            swfw::showFrame(),
            swfw::doScript("trace('main f3 ' + mc._currentframe + ' ' + mc._totalframes); stop();"),
            swfw::showFrame()};
        const std::string expected =
            std::string("child f1 1\n") + (c.child >= 6 ? "child ef\n" : "") + "main f3 1 2\n";
        EXPECT_EQ(playedWithChild(c.main, main, c.child, child, 5), expected)
            << "main SWF " << int(c.main) << ", loaded SWF " << int(c.child);
    }
}

}  // namespace
}  // namespace swf
