#include "swf/player/engine_hosts.h"

#include "swf/player/player.h"

namespace swf {

void installEngineHosts(Player& player, const HostOptions& options) {
    // No script or sound engine yet: the Stage runs the simple timeline actions
    // itself and the movie stays silent.
    (void)player;
    (void)options;
}

}  // namespace swf
