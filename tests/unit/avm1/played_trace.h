#pragma once
// Test support: a movie written with swfwriter, played by the real player with
// the engine's hosts (no audio device), and what its scripts traced.

#include <QFile>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"
#include "swf/timeline/stage.h"
#include "swfw/swfw.h"

namespace swf::testing {

// The bytes of a movie of `version` (10 frames a second) made of `tags`.
inline std::vector<std::uint8_t> movieBytes(std::uint8_t version, const swfw::TagList& tags) {
    swfw::MovieHeader h;
    h.version = version;
    h.frameRate = 10;
    swfw::Movie m(h);
    m.add(tags);
    return m.serialize();
}

// Writes `bytes` to `path` (a movie a test loads from beside the main one).
inline bool writeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    return f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) ==
           static_cast<qint64>(bytes.size());
}

// A player with the engine's hosts on `tags` (10 frames a second); every trace
// line is appended to `*log`. Null when the movie does not load.
inline std::unique_ptr<Player> startPlayer(const swfw::TagList& tags, std::uint8_t version,
                                           std::string* log) {
    auto player = std::make_unique<Player>();
    HostOptions options;
    options.headless = true;
    options.withAudio = false;
    options.scriptTimeoutSeconds = 15;
    installEngineHosts(*player, options);
    if (!player->loadBytes(movieBytes(version, tags))) return nullptr;
    player->stage()->setTraceHandler([log](const std::string& line) { *log += line + "\n"; });
    return player;
}

// One row of a script table: what it shows, the script, the trace it gives.
struct ScriptCase {
    const char* what;
    std::string script;
    std::string expected;
};

// Plays `tags` as a movie of `version` for `frames` frames.
inline std::string tracedFrames(const swfw::TagList& tags, std::uint8_t version, int frames) {
    std::string log;
    auto player = startPlayer(tags, version, &log);
    if (!player) return "not loaded";
    for (int i = 0; i < frames; ++i) player->runFrame();
    return log;
}

// A sprite `spriteId` holding a blue `width` x `height` twip rectangle (shape
// `shapeId`), exported as "Box".
inline swfw::TagList boxSymbol(std::uint16_t shapeId, std::uint16_t spriteId, std::int32_t width,
                               std::int32_t height) {
    swfw::Shape rect;
    rect.rect(0, 0, width, height, rect.addFill(swfw::FillStyle::solid({0, 0, 255, 255})));
    return {swfw::defineShape(1, shapeId, rect),
            swfw::defineSprite(spriteId, {swfw::placeObject2(swfw::Place::add(1, shapeId)), swfw::showFrame()}),
            swfw::exportAssets({{spriteId, "Box"}})};
}

// Plays `tags` as a SWF 6 movie for `frames` frames.
inline std::string playedTrace(const swfw::TagList& tags, int frames) { return tracedFrames(tags, 6, frames); }

}  // namespace swf::testing
