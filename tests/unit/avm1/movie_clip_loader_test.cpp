// MovieClipLoader and loadMovie of local files: the order of the loader's
// events against the frame scripts of the movie that loads and of the movie
// loaded, and their arguments, in table tests.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <string>

#include "played_trace.h"

namespace swf {
namespace {

using testing::movieBytes;
using testing::writeFile;

// Plays `main` (with `child` beside it as child.swf) for `frames` frames.
std::string playLoading(std::uint8_t version, const swfw::TagList& main, const swfw::TagList& child,
                        int frames) {
    QTemporaryDir dir;
    if (!dir.isValid()) return "no folder";
    if (!writeFile(dir.filePath(QStringLiteral("child.swf")), movieBytes(version, child)) ||
        !writeFile(dir.filePath(QStringLiteral("main.swf")), movieBytes(version, main)))
        return "not written";
    Player player;
    HostOptions options;
    options.headless = true;
    options.withAudio = false;
    installEngineHosts(player, options);
    if (!player.loadFile(dir.filePath(QStringLiteral("main.swf")))) return "not loaded";
    std::string log;
    player.stage()->setTraceHandler([&log](const std::string& line) { log += line + "\n"; });
    for (int i = 0; i < frames; ++i) {
        player.runFrame();
        log += "|\n";  // the end of a frame
    }
    return log;
}

const char* kListener =
    "var l = new Object();"
    "l.onLoadStart = function(t) { trace('onLoadStart ' + t + ' ' + arguments.length); };"
    "l.onLoadProgress = function(t, a, b) { trace('onLoadProgress ' + t + ' ' + (a == b) + ' ' + "
    "arguments.length); };"
    "l.onLoadComplete = function(t, s) { trace('onLoadComplete ' + t + ' ' + s + ' ' + "
    "arguments.length); };"
    "l.onLoadInit = function(t) { trace('onLoadInit ' + t + ' ' + arguments.length); };"
    "l.onLoadError = function(t, e, s) { trace('onLoadError ' + t + ' ' + e + ' ' + s + ' ' + "
    "arguments.length); };"
    "var m = new MovieClipLoader(); m.addListener(l);";

// A local file asked for in a frame comes in at its end: onLoadStart,
// onLoadProgress and onLoadComplete then; its first frame runs in the next
// frame, and onLoadInit comes at the end of that frame, once its scripts ran.
// A file that is not there tells onLoadError at once.
TEST(Avm1MovieClipLoader, EventsComeBetweenTheFrameScriptsAsThePlayerRunsThem) {
    const struct {
        const char* what;
        const char* url;
        const char* expected;
    } cases[] = {
        {"a movie", "child.swf",
         "loading started\nonLoadStart _level0.content 1\nonLoadProgress _level0.content true 3\n"
         "onLoadComplete _level0.content 0 2\n|\nloadee frame 1\nloader frame 2\nonLoadInit "
         "_level0.content 1\n|\n"
         "loadee onEnterFrame\nloadee frame 2\nloader frame 3\n|\n"
         "loadee onEnterFrame\n|\n"},
        {"no file", "none.swf",
         "loading started\nonLoadError _level0.content URLNotFound 0 3\n|\nloader frame "
         "2\n|\nloader frame 3\n|\n|\n"},
    };
    const swfw::TagList child = {
        swfw::doScript("trace('loadee frame 1');"
                       "onEnterFrame = function() { trace('loadee onEnterFrame'); };"),
        swfw::showFrame(), swfw::doScript("trace('loadee frame 2'); stop();"), swfw::showFrame()};
    for (const auto& c : cases) {
        const swfw::TagList main = {
            swfw::doScript(std::string("createEmptyMovieClip('content', 1);") + kListener +
                           "m.loadClip('" + c.url + "', content); trace('loading started');"),
            swfw::showFrame(),
            swfw::doScript("trace('loader frame 2');"),
            swfw::showFrame(),
            swfw::doScript("trace('loader frame 3'); stop();"),
            swfw::showFrame()};
        EXPECT_EQ(playLoading(8, main, child, 4), c.expected) << c.what;
    }
}

// loadClip's target: a clip, a path to one from the calling timeline, or a
// level by number or name; what comes in replaces what the target showed.
TEST(Avm1MovieClipLoader, TheTargetIsAClipAPathOrALevel) {
    const struct {
        const char* target;
        const char* expected;
    } cases[] = {
        {"content",
         "true\n|\nloadee _level0.content\nmain 2\ninit _level0.content\n|\nmain 3\n|\n"},
        {"'content'",
         "true\n|\nloadee _level0.content\nmain 2\ninit _level0.content\n|\nmain 3\n|\n"},
        {"'_level0.content'",
         "true\n|\nloadee _level0.content\nmain 2\ninit _level0.content\n|\nmain 3\n|\n"},
        {"'/content'",
         "true\n|\nloadee _level0.content\nmain 2\ninit _level0.content\n|\nmain 3\n|\n"},
        {"0", "true\n|\nloadee _level0\ninit _level0\n|\n|\n"},
        {"'_level0'", "true\n|\nloadee _level0\ninit _level0\n|\n|\n"},
        {"undefined", "false\n|\nmain 2\n|\nmain 3\n|\n"},
        {"null", "false\n|\nmain 2\n|\nmain 3\n|\n"},
    };
    const swfw::TagList child = {swfw::doScript("trace('loadee ' + this); stop();"),
                                 swfw::showFrame()};
    for (const auto& c : cases) {
        const swfw::TagList main = {
            swfw::doScript(
                std::string("createEmptyMovieClip('content', 1); var m = new MovieClipLoader();"
                            "m.onLoadInit = function(t) { trace('init ' + t); };"
                            "trace(m.loadClip('child.swf', ") +
                c.target + "));"),
            swfw::showFrame(),
            swfw::doScript("trace('main 2');"),
            swfw::showFrame(),
            swfw::doScript("trace('main 3'); stop();"),
            swfw::showFrame()};
        EXPECT_EQ(playLoading(8, main, child, 3), c.expected) << c.target;
    }
}

// The GetURL2 records loadMovie(url, target) and loadMovieNum(url, n)
// compile to: a target that is a clip or its path, or a "_levelN" window.
swfw::Tag getUrl2(const std::string& url, const std::string& target, std::uint8_t flags) {
    swfw::Actions a;
    a.pushString(url).pushString(target).op(0x9A, swfw::Bytes{flags});
    return swfw::doAction(a);
}

// loadMovieNum puts a movie over the root at a level of its own: a clip
// without a parent named _levelN, whose _root is itself, made when the movie
// comes in and gone again with unloadMovieNum or when there is no such file.
TEST(Avm1MovieClipLoader, MoviesLoadIntoLevelsOfTheirOwn) {
    const std::string shown =
        "undefined\n|\nloadee _level2 _level2 true undefined\nmain 2 movieclip _level2 false\n|\n"
        "main 3 undefined\n|\n";
    const struct {
        const char* what;
        swfw::Tag load;
        std::string expected;
    } cases[] = {
        {"loadMovieNum", getUrl2("child.swf", "_level2", 0), shown},
        {"loadMovie into a level", getUrl2("child.swf", "_level2", 0x40), shown},
        {"loadClip into a level", swfw::doScript("new MovieClipLoader().loadClip('child.swf', 2);"),
         shown},
        {"no such file", getUrl2("none.swf", "_level2", 0),
         "undefined\n|\nmain 2 undefined undefined false\n|\nmain 3 undefined\n|\n"},
    };
    const swfw::TagList child = {swfw::doScript("trace('loadee ' + this + ' ' + _root + ' ' + "
                                                "(_root == this) + ' ' + _parent); stop();"),
                                 swfw::showFrame()};
    for (const auto& c : cases) {
        const swfw::TagList main = {
            c.load,
            swfw::doScript("trace(typeof _level2);"),
            swfw::showFrame(),
            swfw::doScript("trace('main 2 ' + typeof _level2 + ' ' + _level2 + ' ' + "
                           "(_level2 == _level0));"),
            getUrl2("", "_level2", 0),
            swfw::showFrame(),
            swfw::doScript("trace('main 3 ' + typeof _level2); stop();"),
            swfw::showFrame()};
        EXPECT_EQ(playLoading(8, main, child, 3), c.expected) << c.what;
    }
}

// A level lies over the root: it is drawn above it, and its clips hear the
// mouse, and its buttons take presses, before the root's.
TEST(Avm1MovieClipLoader, ALevelIsDrawnAndHearsTheMouseOverTheRoot) {
    auto square = [](std::uint8_t version, swfw::Rgba colour, const swfw::TagList& tags) {
        swfw::MovieHeader h;
        h.version = version;
        h.frameRate = 10;
        h.stage = swfw::Rect::ofSize(2000, 2000);
        swfw::Movie m(h);
        swfw::Shape shape;
        shape.rect(0, 0, 400, 400, shape.addFill(swfw::FillStyle::solid(colour)));
        m.add({swfw::setBackgroundColor(swfw::Rgba::rgb(0xffffff)), swfw::defineShape(1, 1, shape),
               swfw::placeObject2(swfw::Place::add(1, 1, swfw::Matrix::translate(0, 0)))});
        m.add(tags);
        return m.serialize();
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeFile(
        dir.filePath(QStringLiteral("child.swf")),
        square(8, {255, 0, 0, 255},
               {swfw::doScript("onMouseDown = function() { trace('level ' + this); }; stop();"),
                swfw::showFrame()})));
    ASSERT_TRUE(writeFile(
        dir.filePath(QStringLiteral("main.swf")),
        square(8, {0, 0, 255, 255},
               {getUrl2("child.swf", "_level1", 0),
                swfw::doScript("onMouseDown = function() { trace('root ' + this); }; stop();"),
                swfw::showFrame()})));
    Player player;
    HostOptions options;
    options.headless = true;
    options.withAudio = false;
    installEngineHosts(player, options);
    ASSERT_TRUE(player.loadFile(dir.filePath(QStringLiteral("main.swf"))));
    std::string log;
    player.stage()->setTraceHandler([&log](const std::string& line) { log += line + "\n"; });
    player.runFrame();
    player.runFrame();
    const QImage shown = player.renderImage(QSize(100, 100));
    EXPECT_EQ(shown.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(255, 255, 255));
    player.mouseDown(QPointF(10, 10), QRectF(0, 0, 100, 100));
    EXPECT_EQ(log, "level _level1\nroot _level0\n");
}

}  // namespace
}  // namespace swf
