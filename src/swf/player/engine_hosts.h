#pragma once
// The one place where the script and sound engines are created and handed to a
// Player. The widget and kelvora-swf both call installEngineHosts(), so an engine
// added here works in the program and in the conformance runs alike.

namespace swf {

class Player;

struct HostOptions {
    bool withAudio = true;  // false: sounds are decoded and mixed but never played
    bool headless = false;  // the tool: no audio device, a null sink
    double scriptTimeoutSeconds = 15.0;
};

void installEngineHosts(Player& player, const HostOptions& options);

}  // namespace swf
