// The script engine inside the player: a song's stop action still ends it,
// and a script that would hang is cut off while the movie plays on.

#include <gtest/gtest.h>

#include <string>

#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"
#include "swf/timeline/stage.h"
#include "swfw/swfw.h"

namespace swf {
namespace {

std::vector<uint8_t> movie(const swfw::TagList& tags, uint8_t version = 8) {
    swfw::MovieHeader h;
    h.version = version;
    h.frameRate = 10;
    swfw::Movie m(h);
    m.add(tags);
    return m.serialize();
}

swfw::Tag traceTag(const std::string& text) {
    swfw::Actions a;
    a.pushString(text).trace();
    return swfw::doAction(a);
}

struct Played {
    std::unique_ptr<Player> player;
    std::string log;
};

Played play(const std::vector<uint8_t>& bytes, int frames, double timeoutSeconds = 15) {
    Played r;
    r.player = std::make_unique<Player>();
    HostOptions options;
    options.headless = true;
    options.withAudio = false;
    options.scriptTimeoutSeconds = timeoutSeconds;
    installEngineHosts(*r.player, options);
    if (!r.player->loadBytes(bytes)) return r;
    r.player->stage()->setTraceHandler([&r](const std::string& line) { r.log += line + "\n"; });
    for (int i = 0; i < frames; ++i) r.player->runFrame();
    return r;
}

TEST(Avm1Player, StopOnTheLastFrameEndsTheSong) {
    swfw::Actions stop;
    stop.stop();
    const swfw::TagList tags = {swfw::showFrame(), swfw::showFrame(), swfw::showFrame(), swfw::doAction(stop),
                                swfw::showFrame()};
    Played r = play(movie(tags), 8);
    ASSERT_TRUE(r.player->hasMovie());
    EXPECT_FALSE(r.player->isPlaying());
    EXPECT_EQ(r.player->frameNum(), 3);
}

TEST(Avm1Player, ScriptsRunEveryFrameTheyAreOn) {
    const swfw::TagList tags = {traceTag("one"), swfw::showFrame(), traceTag("two"), swfw::showFrame()};
    Played r = play(movie(tags), 3);
    EXPECT_EQ(r.log, "one\ntwo\none\n");
}

TEST(Avm1Player, AnEndlessLoopIsCutOffAndTheMoviePlaysOn) {
    swfw::Actions loop;
    loop.pushString("looping").trace();
    // Jump -5: back onto the Jump itself, for ever.
    loop.op(0x99, {0xFB, 0xFF});
    const swfw::TagList tags = {swfw::doAction(loop), swfw::showFrame(), traceTag("frame 2"), swfw::showFrame()};
    Played r = play(movie(tags), 2, 0.1);
    EXPECT_EQ(r.log.rfind("looping\nWarning: A script in this movie ran longer", 0), 0u) << r.log;
    EXPECT_NE(r.log.find("frame 2\n"), std::string::npos) << r.log;
    EXPECT_EQ(r.player->frameNum(), 1);
}

TEST(Avm1Player, EndlessRecursionIsCutOffAndTheMoviePlaysOn) {
    // function f() { f(); } f();
    swfw::Actions body;
    body.pushNumber(0).pushString("f").op(0x3D).pop();
    swfw::Bytes def = {'f', 0, 0, 0};
    const swfw::Bytes& code = body.code();
    def.push_back(code.size() & 0xFF);
    def.push_back(code.size() >> 8);
    swfw::Actions main;
    main.op(0x9B, def).append(body);  // the body follows the definition
    main.pushNumber(0).pushString("f").op(0x3D).pop();
    const swfw::TagList tags = {swfw::doAction(main), swfw::showFrame(), traceTag("frame 2"), swfw::showFrame()};
    Played r = play(movie(tags), 2);
    EXPECT_EQ(r.log, "Warning: 256 levels of recursion were exceeded in one action list.\nframe 2\n");
}

}  // namespace
}  // namespace swf
