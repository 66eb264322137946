#include "swf/player/engine_hosts.h"

#include <memory>

#include "swf/audio/timeline_sound_host.h"
#include "swf/avm1/engine/script_engine.h"
#include "swf/player/clock.h"
#include "swf/player/player.h"

namespace swf {

void installEngineHosts(Player& player, const HostOptions& options) {
    // Scripts: the ActionScript 1/2 engine; its time budget per frame is the
    // script timeout. Sound: the tool and silent runs mix by hand, one frame of audio per frame
    // run (the audio peaks); the program plays to the default device, or to a
    // null sink paced by the player's clock when the machine has none.
    using audio::TimelineSoundHost;
    const bool device = options.withAudio && !options.headless;
    player.adoptSoundHost(std::make_unique<TimelineSoundHost>(
        device ? TimelineSoundHost::Output::Device : TimelineSoundHost::Output::Manual,
        [&player] { return player.clock().nowUs(); }));
    avm1::EngineOptions script;
    script.scriptTimeoutSeconds = options.scriptTimeoutSeconds;
    script.withAudio = options.withAudio;
    script.startEpochMs = options.startEpochMs;
    script.utcOffsetMinutes = options.utcOffsetMinutes;
    script.quality = [&player] { return static_cast<int>(player.renderOptions().quality); };
    player.adoptScriptHost(std::make_unique<avm1::ScriptEngine>(script));
}

}  // namespace swf
