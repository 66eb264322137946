#pragma once
// The program's side of kelvora-display-watchdog. The X server keeps a mode
// change after its client dies, so a crash or kill -9 between the switch and
// the orderly restore would leave the screen switched. The helper runs as a
// separate process holding the read end of a pipe whose only write end is
// ours: it sees end-of-file the moment this process ends, however it ends.
// If release() came first it exits quietly; otherwise it puts the saved mode
// back.

#include "screen_mode.h"

#include <string>
#include <sys/types.h>

namespace kelvora::platform {

class DisplayWatchdog {
public:
    DisplayWatchdog() = default;
    // Without release(), the helper restores the mode now: this process is
    // giving up the switch without having undone it.
    ~DisplayWatchdog();
    DisplayWatchdog(const DisplayWatchdog&) = delete;
    DisplayWatchdog& operator=(const DisplayWatchdog&) = delete;

    // Starts the helper for `output` on `display`. Returns an empty string on
    // success, else why it could not start (the caller logs it; the switch
    // goes ahead, the orderly exits still restore).
    std::string start(const std::string& helperPath, const std::string& display,
                      const std::string& output, const DisplayMode& saved);
    bool running() const { return pipe_ >= 0; }

    // The orderly shutdown has requested the saved mode: the helper exits
    // without touching the screen.
    void release();

    // The helper's protocol on its standard input: this byte, then EOF.
    static constexpr char kReleased = 'R';

private:
    int pipe_ = -1;  // write end, close-on-exec so no other child keeps it open
    pid_t pid_ = -1;
};

}  // namespace kelvora::platform
