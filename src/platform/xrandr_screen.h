#pragma once
// The primary output of an X screen, read and switched through XRandR 1.2.
// Qt-free: the crash watchdog uses it too, in a process of its own.

#include "screen_mode.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace kelvora::platform {

// One mode line as the choice of a mode needs it. Width and height are the
// size the mode gives the screen, already swapped for a rotated output.
struct ModeCandidate {
    unsigned long id = 0;  // RRMode
    int width = 0;
    int height = 0;
    double refresh = 0.0;  // Hz, not rounded
};

// Vertical refresh of a mode line in Hz: dot clock / (htotal × vtotal).
// A double-scanned mode draws each line twice and an interlaced one sends
// half the lines per field, as the X server's own mode code counts them.
double refreshRate(unsigned long dotClock, unsigned hTotal, unsigned vTotal,
                   unsigned long modeFlags);

// The mode to set for `wanted`: its size exactly, and a refresh within 0.5 Hz
// of wanted.refreshHz; the closest refresh wins, and `preferred` (the mode the
// screen had when it was recorded) wins among the matches. Indexes into
// `modes`, whose order is the output's own order of preference.
std::optional<size_t> pickMode(const std::vector<ModeCandidate>& modes, const DisplayMode& wanted,
                               unsigned long preferred = 0);

class XrandrScreen {
public:
    // Opens its own connection (nullptr or "" = $DISPLAY). Returns nullptr
    // when the display does not open, lacks RandR 1.2, or has no active
    // output. The output is the primary one, else the first with a CRTC.
    // With `outputName`, that output only.
    static std::unique_ptr<XrandrScreen> open(const char* displayName,
                                              const std::string& outputName = {});
    ~XrandrScreen();
    XrandrScreen(const XrandrScreen&) = delete;
    XrandrScreen& operator=(const XrandrScreen&) = delete;

    const std::string& displayName() const { return displayName_; }
    const std::string& outputName() const { return outputName_; }

    // The output's current size and rounded refresh, read from the server
    // (XRRGetScreenResourcesCurrent): Xlib's DisplayWidth only follows
    // another client's change once events are processed. nullopt when the
    // output has no CRTC or mode any more.
    std::optional<DisplayMode> currentMode();

    // Sets the output's mode chosen by pickMode(), resizing the screen to hold
    // every CRTC. False, with the screen unchanged, when the output offers no
    // such mode or the server refuses. True without a change when the output
    // already shows the chosen mode.
    bool setMode(const DisplayMode& wanted);

private:
    XrandrScreen(Display* display, unsigned long output, std::string outputName);
    Display* display_;
    unsigned long root_;
    unsigned long output_;  // RROutput
    std::string displayName_;
    std::string outputName_;
    unsigned long recordedMode_ = 0;  // the RRMode currentMode() last saw
};

}  // namespace kelvora::platform
