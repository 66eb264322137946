#pragma once
// Small Sound scripts and the movie they run in, for the Sound object tests:
// the statements as the compiler emits them, a movie with a loud exported
// tone ("tone", half a second) and an empty clip "mc", and a run of it in the
// player on the manual mixer (no audio device), with files beside it.

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"
#include "swf/timeline/sound_host.h"
#include "swf/timeline/stage.h"
#include "swfw/swfw.h"

namespace swf::sound_script {

using swfw::PushValue;
using Bytes = std::vector<std::uint8_t>;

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
    // trace("text")
    Script& say(const std::string& text) {
        a.pushString(text).trace();
        return *this;
    }
    // var.event = function () { body };
    Script& handler(const std::string& var, const std::string& event, const Script& body) {
        a.pushString(var).getVariable().pushString(event);
        defineFunction(body);
        a.op(0x4F);  // SetMember
        return *this;
    }
    // removeMovieClip(name)
    Script& removeClip(const std::string& name) {
        a.pushString(name);
        a.op(0x25);  // RemoveSprite
        return *this;
    }
    swfw::Actions a;

private:
    void defineFunction(const Script& body) {
        Bytes p{0, 0, 0};  // no name, no parameters
        const auto size = static_cast<std::uint16_t>(body.a.code().size());
        p.push_back(static_cast<std::uint8_t>(size & 0xFF));
        p.push_back(static_cast<std::uint8_t>(size >> 8));
        a.op(0x9B, p);
        a.append(body.a);
    }
};

// `seconds` of a loud `hz` tone (peak 26000) as 16-bit mono PCM at 22 kHz,
// defined as sound `id`.
inline swfw::Tag toneSound(std::uint16_t id, double seconds, double hz = 330.0) {
    const auto samples = static_cast<std::uint32_t>(22050 * seconds);
    swfw::Bytes pcm;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(26000.0 * std::sin(2 * M_PI * hz * i / 22050.0)));
        pcm.push_back(static_cast<std::uint8_t>(v & 0xFF));
        pcm.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return swfw::defineSound(id, {swfw::SoundCoding::PcmLittleEndian, swfw::SoundRate::Hz22050, true, false}, samples,
                             pcm);
}

// Half a second of a loud 440 Hz tone exported as "tone"; an empty clip "mc"
// on the stage.
inline std::vector<uint8_t> movie(const Script& script) {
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
    m.add({toneSound(7, 0.5, 440.0), swfw::raw(56, exportBody), swfw::defineSprite(2, {swfw::showFrame()}), swfw::placeObject2(place),
           swfw::doAction(Script(script).a.stop()), swfw::showFrame(), swfw::showFrame()});
    return m.serialize();
}

struct Played {
    std::unique_ptr<Player> player;
    std::string log;
    std::vector<double> peaks;  // per frame
};

// Plays the movie of the script for `frames` frames; `files` (name, bytes)
// lie beside it in a folder of their own.
inline Played play(const Script& script, int frames = 1, const std::vector<std::pair<std::string, Bytes>>& files = {}) {
    Played r;
    r.player = std::make_unique<Player>();
    HostOptions options;
    options.headless = true;  // mixed by hand, a frame of audio per frame
    options.withAudio = true;
    installEngineHosts(*r.player, options);
    QTemporaryDir dir;
    for (const auto& [name, bytes] : files) {
        QFile f(dir.filePath(QString::fromStdString(name)));
        if (!f.open(QIODevice::WriteOnly)) return r;
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }
    const Bytes swf = movie(script);
    QFile f(dir.filePath(QStringLiteral("movie.swf")));
    if (!f.open(QIODevice::WriteOnly)) return r;
    f.write(reinterpret_cast<const char*>(swf.data()), static_cast<qint64>(swf.size()));
    f.close();
    if (!r.player->loadFile(f.fileName())) return r;
    r.player->stage()->setTraceHandler([&r](const std::string& line) { r.log += line + "\n"; });
    for (int i = 0; i < frames; ++i) {
        r.player->runFrame();
        r.peaks.push_back(r.player->soundHost() ? r.player->soundHost()->lastFramePeak() : 0.0);
    }
    return r;
}

}  // namespace swf::sound_script
