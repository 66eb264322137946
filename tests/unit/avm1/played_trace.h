#pragma once
// Test support: a movie written with swfwriter, played by the real player with
// the engine's hosts (no audio device), and what its scripts traced.

#include <string>

#include "swf/player/engine_hosts.h"
#include "swf/player/player.h"
#include "swf/timeline/stage.h"
#include "swfw/swfw.h"

namespace swf::testing {

// Plays `tags` as a SWF 6 movie at 10 frames a second for `frames` frames.
inline std::string playedTrace(const swfw::TagList& tags, int frames) {
    swfw::MovieHeader h;
    h.version = 6;
    h.frameRate = 10;
    swfw::Movie m(h);
    m.add(tags);
    Player player;
    HostOptions options;
    options.headless = true;
    options.withAudio = false;
    options.scriptTimeoutSeconds = 15;
    installEngineHosts(player, options);
    if (!player.loadBytes(m.serialize())) return "not loaded";
    std::string log;
    player.stage()->setTraceHandler([&log](const std::string& line) { log += line + "\n"; });
    for (int i = 0; i < frames; ++i) player.runFrame();
    return log;
}

}  // namespace swf::testing
