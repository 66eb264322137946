// A movie loaded into another one works in the set of built-ins of its own
// SWF version (6 and earlier, or 7 and later): the clip it was loaded into
// becomes an instance of the loaded movie's MovieClip, and the classes it sees
// are the main movie's only when both are of the same kind.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "played_trace.h"

namespace swf {
namespace {

using testing::movieBytes;
using testing::writeFile;

TEST(Avm1LoadedMovieSets, ALoadedMovieUsesTheBuiltinsOfItsOwnVersion) {
    const struct {
        std::uint8_t main, child;
    } cases[] = {{7, 6}, {7, 5}, {6, 7}, {7, 8}, {6, 5}, {9, 10}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const auto child = movieBytes(c.child, {swfw::doScript("trace(this instanceof MovieClip); this.seen = MovieClip;"),
                                                swfw::showFrame()});
        const auto main = movieBytes(
            c.main, {swfw::doScript("createEmptyMovieClip('mc', 1); mc.loadMovie('child.swf');"), swfw::showFrame(),
                     swfw::showFrame(),
                     swfw::doScript("trace(mc instanceof MovieClip); trace(mc.seen === MovieClip); stop();"),
                     swfw::showFrame()});
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("child.swf")), child));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("main.swf")), main));
        Player player;
        HostOptions options;
        options.headless = true;
        options.withAudio = false;
        installEngineHosts(player, options);
        ASSERT_TRUE(player.loadFile(dir.filePath(QStringLiteral("main.swf"))));
        std::string log;
        player.stage()->setTraceHandler([&log](const std::string& line) { log += line + "\n"; });
        for (int i = 0; i < 4; ++i) player.runFrame();
        const bool same = (c.main >= 7) == (c.child >= 7);
        const std::string sameText = same ? "true\n" : "false\n";
        EXPECT_EQ(log, "true\n" + sameText + sameText) << "SWF " << int(c.child) << " into SWF " << int(c.main);
    }
}

}  // namespace
}  // namespace swf
