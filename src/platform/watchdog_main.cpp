// kelvora-display-watchdog DISPLAY OUTPUT WIDTH HEIGHT HZ
//
// Started by the program just before it switches the screen (see
// display_watchdog.h). Waits for end-of-file on standard input. If the program
// wrote the release byte first, it restored the mode itself and there is
// nothing to do; otherwise it ended without restoring (a crash, kill -9, an
// exit that skipped the shutdown sequence) and OUTPUT gets the saved mode back.

#include "display_watchdog.h"
#include "xrandr_screen.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using kelvora::platform::DisplayMode;
using kelvora::platform::DisplayWatchdog;
using kelvora::platform::XrandrScreen;

namespace {

bool parseInt(const char* text, int& out) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    DisplayMode saved;
    if (argc != 6 || !parseInt(argv[3], saved.width) || !parseInt(argv[4], saved.height) ||
        !parseInt(argv[5], saved.refreshHz)) {
        std::fprintf(stderr, "usage: %s DISPLAY OUTPUT WIDTH HEIGHT HZ\n", argv[0]);
        return 2;
    }
    // A Ctrl+C or hang-up goes to the program's whole process group; the
    // program turns it into an orderly shutdown, and the watchdog must outlive
    // it to cover the case where that shutdown does not get to the restore.
    for (const int sig : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE}) std::signal(sig, SIG_IGN);

    bool released = false;
    char buf[64];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (ssize_t i = 0; i < n; ++i) released = released || buf[i] == DisplayWatchdog::kReleased;
    }
    if (released) return 0;

    auto screen = XrandrScreen::open(argv[1], argv[2]);
    if (!screen) {
        std::fprintf(stderr, "kelvora-display-watchdog: cannot reach output %s on display %s\n",
                     argv[2], argv[1]);
        return 1;
    }
    const auto now = screen->currentMode();
    if (now && *now == saved) return 0;
    const bool ok = screen->setMode(saved);
    std::fprintf(stderr,
                 "kelvora-display-watchdog: the program ended without restoring the screen; %s "
                 "%s to %dx%d@%d\n",
                 ok ? "restored" : "could not restore", argv[2], saved.width, saved.height,
                 saved.refreshHz);
    return ok ? 0 : 1;
}
