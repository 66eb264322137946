#include "swf/player/engine_hosts.h"

#include "swf/audio/timeline_sound_host.h"
#include "swf/player/clock.h"
#include "swf/player/player.h"

#include <memory>

namespace swf {

void installEngineHosts(Player& player, const HostOptions& options) {
    // No script engine yet: the Stage runs the simple timeline actions itself.
    // Sound: the tool and silent runs mix by hand, one frame of audio per frame
    // run (the audio peaks); the program plays to the default device, or to a
    // null sink paced by the player's clock when the machine has none.
    using audio::TimelineSoundHost;
    const bool device = options.withAudio && !options.headless;
    player.adoptSoundHost(std::make_unique<TimelineSoundHost>(
        device ? TimelineSoundHost::Output::Device : TimelineSoundHost::Output::Manual,
        [&player] { return player.clock().nowUs(); }));
}

}  // namespace swf
