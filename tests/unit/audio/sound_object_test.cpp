// The script Sound object inside the player, on movies from our SWF writer:
// which clip a Sound controls (a clip, or a target path looked up again on
// every call from the calling timeline), the 32-bit arithmetic of its pan and
// transform, and the properties that appear only once it has a sound. Runs on
// the manual mixer: no audio device.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"
#include "swf/timeline/sound_host.h"
#include "swf/timeline/stage.h"
#include "swfw/swfw.h"

namespace swf {
namespace {

using swfw::PushValue;

// Statements of the small scripts below, as the compiler would emit them.
class Script {
public:
    // var = new Sound(target) (no argument when target is empty).
    Script& newSound(const std::string& var, std::vector<PushValue> target = {}) {
        a.pushString(var);
        a.push(target);
        a.push({static_cast<double>(target.size()), std::string("Sound")});
        a.op(0x40);  // NewObject
        a.setVariable();
        return *this;
    }
    // var = Sound(clip variable): the clip itself, not its path.
    Script& newSoundOfClip(const std::string& var, const std::string& clipVar) {
        a.pushString(var).pushString(clipVar).getVariable();
        a.push({1.0, std::string("Sound")});
        a.op(0x40);
        a.setVariable();
        return *this;
    }
    // var.method(args...), its result traced or dropped.
    Script& call(const std::string& var, const std::string& method, std::vector<PushValue> args = {},
                 bool traced = false) {
        std::vector<PushValue> reversed(args.rbegin(), args.rend());
        a.push(reversed);
        a.pushNumber(static_cast<double>(args.size()));
        a.pushString(var).getVariable().pushString(method);
        a.op(0x52);  // CallMethod
        traced ? a.trace() : a.pop();
        return *this;
    }
    Script& show(const std::string& var, const std::string& method, std::vector<PushValue> args = {}) {
        return call(var, method, std::move(args), true);
    }
    // var.setTransform({field: value})
    Script& setTransform(const std::string& var, const std::string& field, double value) {
        a.push({field, value, 1.0});
        a.op(0x43);  // InitObject
        a.pushNumber(1).pushString(var).getVariable().pushString("setTransform");
        a.op(0x52);
        a.pop();
        return *this;
    }
    // trace(var.getTransform()[field])
    Script& showTransform(const std::string& var, const std::string& field) {
        a.pushNumber(0).pushString(var).getVariable().pushString("getTransform");
        a.op(0x52);
        a.pushString(field);
        a.op(0x4E);  // GetMember
        a.trace();
        return *this;
    }
    // trace(var.member)
    Script& showMember(const std::string& var, const std::string& member) {
        a.pushString(var).getVariable().pushString(member);
        a.op(0x4E);
        a.trace();
        return *this;
    }
    swfw::Actions a;
};

// Half a second of a loud 440 Hz tone, 16-bit mono PCM at 22 kHz, exported as
// "tone"; an empty clip "mc" on the stage.
std::vector<uint8_t> movie(const Script& script) {
    const std::uint32_t samples = 11025;
    swfw::Bytes pcm;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(26000.0 * std::sin(2 * M_PI * 440.0 * i / 22050.0)));
        pcm.push_back(static_cast<std::uint8_t>(v & 0xFF));
        pcm.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    swfw::Bytes exportBody = {1, 0, 7, 0};
    for (char ch : std::string("tone")) exportBody.push_back(static_cast<std::uint8_t>(ch));
    exportBody.push_back(0);
    swfw::Place place;
    place.depth = 1;
    place.character = 2;
    place.name = "mc";
    swfw::MovieHeader h;
    h.version = 8;
    h.frameRate = 10;
    swfw::Movie m(h);
    m.add({swfw::defineSound(7, {swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false},
                             samples, pcm),
           swfw::raw(56, exportBody), swfw::defineSprite(2, {swfw::showFrame()}), swfw::placeObject2(place),
           swfw::doAction(script.a), swfw::showFrame(), swfw::showFrame()});
    return m.serialize();
}

struct Played {
    std::unique_ptr<Player> player;
    std::string log;
    std::vector<double> peaks;  // per frame
};

Played play(const Script& script, int frames = 1) {
    Played r;
    r.player = std::make_unique<Player>();
    HostOptions options;
    options.headless = true;  // mixed by hand, a frame of audio per frame
    options.withAudio = true;
    installEngineHosts(*r.player, options);
    if (!r.player->loadBytes(movie(script))) return r;
    r.player->stage()->setTraceHandler([&r](const std::string& line) { r.log += line + "\n"; });
    for (int i = 0; i < frames; ++i) {
        r.player->runFrame();
        r.peaks.push_back(r.player->soundHost() ? r.player->soundHost()->lastFramePeak() : 0.0);
    }
    return r;
}

struct Case {
    const char* name;
    Script script;
    const char* log;
};

class SoundObject : public ::testing::TestWithParam<Case> {};

TEST_P(SoundObject, Traces) {
    const Played r = play(GetParam().script);
    ASSERT_TRUE(r.player->hasMovie());
    EXPECT_EQ(r.log, GetParam().log);
}

std::vector<Case> cases() {
    std::vector<Case> c;
    // getPan reads the turned-down side with its sign dropped; setPan takes
    // out-of-range numbers as the smallest integer and wraps in 32 bits.
    c.push_back({"PanFromTheTurnedDownSide",
                 Script()
                     .newSound("s")
                     .call("s", "setPan", {200.2})
                     .show("s", "getPan")
                     .showTransform("s", "ll")
                     .call("s", "setPan", {-50.0})
                     .show("s", "getPan")
                     .call("s", "setPan", {3e9})
                     .show("s", "getPan")
                     .showTransform("s", "rr"),
                 "0\n-100\n-50\n2147483448\n-2147483548\n"});
    // setTransform converts as ToInt32 (wrapping, NaN to 0) and getPan then
    // follows the left level.
    c.push_back({"TransformFieldsWrapIn32Bits",
                 Script()
                     .newSound("s")
                     .setTransform("s", "ll", 3e9)
                     .showTransform("s", "ll")
                     .show("s", "getPan")
                     .setTransform("s", "ll", std::nan(""))
                     .showTransform("s", "ll")
                     .show("s", "getPan"),
                 "-1294967296\n-1294967196\n0\n100\n"});
    // setVolume: NaN and out of range are the smallest integer; no argument is 0.
    c.push_back({"VolumeAsA32BitInteger",
                 Script()
                     .newSound("s")
                     .call("s", "setVolume", {50.5})
                     .show("s", "getVolume")
                     .call("s", "setVolume", {2147483648.0})
                     .show("s", "getVolume")
                     .call("s", "setVolume")
                     .show("s", "getVolume"),
                 "50\n-2147483648\n0\n"});
    // A path that names no clip: every method does nothing and reads undefined;
    // once it resolves it shares the clip's volume with a Sound made for the clip.
    c.push_back({"ATargetPathIsLookedUpOnEveryCall",
                 Script()
                     .newSound("lost", {std::string("nope")})
                     .call("lost", "setVolume", {10.0})
                     .show("lost", "getVolume")
                     .newSound("byPath", {std::string("mc")})
                     .call("byPath", "setVolume", {30.0})
                     .newSoundOfClip("byClip", "mc")
                     .show("byClip", "getVolume")
                     .newSound("global")
                     .show("global", "getVolume"),
                 "undefined\n30\n100\n"});
    // duration and position are not on the prototype: they appear with a sound.
    c.push_back({"DurationAndPositionAppearWithASound",
                 Script()
                     .newSound("s")
                     .showMember("s", "duration")
                     .show("s", "getDuration")
                     .show("s", "getPosition")
                     .call("s", "attachSound", {std::string("tone")})
                     .showMember("s", "duration")
                     .show("s", "getDuration")
                     .showMember("s", "position"),
                 "undefined\nundefined\nundefined\n500\n500\n0\n"});
    // A target that names no clip has no movie to find the symbol in.
    c.push_back({"AttachThroughAMissingTargetAttachesNothing",
                 Script()
                     .newSound("s", {std::string("nope")})
                     .call("s", "attachSound", {std::string("tone")})
                     .show("s", "getDuration"),
                 "undefined\n"});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Rules, SoundObject, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// start() plays in the frame's own mix; through a target that names no clip
// it plays nothing; stop(name) stops the sound whoever started it.
TEST(SoundObjectMix, StartIsHeardInItsFrameAndStopByNameEndsIt) {
    Played heard = play(Script().newSound("s").call("s", "attachSound", {std::string("tone")}).call("s", "start"), 2);
    ASSERT_EQ(heard.peaks.size(), 2u);
    EXPECT_GT(heard.peaks[0], 0.5);

    Played lost = play(Script()
                           .newSound("s", {std::string("nope")})
                           .newSound("g")
                           .call("g", "attachSound", {std::string("tone")})
                           .call("s", "attachSound", {std::string("tone")})
                           .call("s", "start"),
                       1);
    ASSERT_EQ(lost.peaks.size(), 1u);
    EXPECT_EQ(lost.peaks[0], 0.0);

    Played stopped = play(Script()
                              .newSound("g")
                              .call("g", "attachSound", {std::string("tone")})
                              .call("g", "start")
                              .newSoundOfClip("m", "mc")
                              .call("m", "stop", {std::string("tone")}),
                          1);
    ASSERT_EQ(stopped.peaks.size(), 1u);
    EXPECT_EQ(stopped.peaks[0], 0.0);
}

}  // namespace
}  // namespace swf
