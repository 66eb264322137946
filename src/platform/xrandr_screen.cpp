#include "xrandr_screen.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvora::platform {

namespace {

// Xlib's default error handler ends the process, and Qt's xcb plugin installs
// one that drops errors. Around our own requests we install a handler that
// only notes that the server refused something, and put the previous one back.
int g_trappedErrors = 0;

int noteError(Display*, XErrorEvent*) {
    ++g_trappedErrors;
    return 0;
}

class ErrorTrap {
public:
    explicit ErrorTrap(Display* display) : display_(display) {
        XSync(display_, False);
        g_trappedErrors = 0;
        previous_ = XSetErrorHandler(noteError);
    }
    ~ErrorTrap() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // Flushes the requests so far and tells whether any of them failed.
    bool failed() {
        XSync(display_, False);
        return g_trappedErrors != 0;
    }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*);
};

struct FreeResources {
    void operator()(XRRScreenResources* r) const { XRRFreeScreenResources(r); }
};
struct FreeOutput {
    void operator()(XRROutputInfo* o) const { XRRFreeOutputInfo(o); }
};
struct FreeCrtc {
    void operator()(XRRCrtcInfo* c) const { XRRFreeCrtcInfo(c); }
};
using Resources = std::unique_ptr<XRRScreenResources, FreeResources>;
using OutputInfo = std::unique_ptr<XRROutputInfo, FreeOutput>;
using CrtcInfo = std::unique_ptr<XRRCrtcInfo, FreeCrtc>;

const XRRModeInfo* findMode(const XRRScreenResources* res, RRMode id) {
    for (int i = 0; i < res->nmode; ++i)
        if (res->modes[i].id == id) return &res->modes[i];
    return nullptr;
}

bool sideways(Rotation r) { return (r & (RR_Rotate_90 | RR_Rotate_270)) != 0; }

double refreshOf(const XRRModeInfo& m) {
    return refreshRate(m.dotClock, m.hTotal, m.vTotal, m.modeFlags);
}

}  // namespace

double refreshRate(unsigned long dotClock, unsigned hTotal, unsigned vTotal,
                   unsigned long modeFlags) {
    double v = vTotal;
    if (modeFlags & RR_DoubleScan) v *= 2;
    if (modeFlags & RR_Interlace) v /= 2;
    if (hTotal == 0 || v <= 0) return 0.0;
    return static_cast<double>(dotClock) / (static_cast<double>(hTotal) * v);
}

std::optional<size_t> pickMode(const std::vector<ModeCandidate>& modes, const DisplayMode& wanted,
                               unsigned long preferred) {
    std::optional<size_t> best;
    double bestDiff = 0.0;
    for (size_t i = 0; i < modes.size(); ++i) {
        const ModeCandidate& m = modes[i];
        if (m.width != wanted.width || m.height != wanted.height) continue;
        const double diff = std::abs(m.refresh - wanted.refreshHz);
        if (diff > 0.5) continue;
        if (preferred != 0 && m.id == preferred) return i;
        if (!best || diff < bestDiff) {
            best = i;
            bestDiff = diff;
        }
    }
    return best;
}

XrandrScreen::XrandrScreen(Display* display, unsigned long output, std::string outputName)
    : display_(display),
      root_(DefaultRootWindow(display)),
      output_(output),
      displayName_(DisplayString(display)),
      outputName_(std::move(outputName)) {}

XrandrScreen::~XrandrScreen() { XCloseDisplay(display_); }

std::unique_ptr<XrandrScreen> XrandrScreen::open(const char* displayName,
                                                 const std::string& outputName) {
    Display* display = XOpenDisplay(displayName && *displayName ? displayName : nullptr);
    if (!display) return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Outputs and CRTCs arrived with RandR 1.2; the older size-only protocol
    // cannot name the primary output.
    if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
        !XRRQueryVersion(display, &major, &minor) || major < 1 || (major == 1 && minor < 2)) {
        XCloseDisplay(display);
        return nullptr;
    }
    const Window root = DefaultRootWindow(display);
    Resources res(XRRGetScreenResourcesCurrent(display, root));
    if (!res) {
        XCloseDisplay(display);
        return nullptr;
    }
    // The primary output, else the first one that drives a CRTC.
    std::vector<RROutput> order;
    if (const RROutput primary = XRRGetOutputPrimary(display, root)) order.push_back(primary);
    for (int i = 0; i < res->noutput; ++i) order.push_back(res->outputs[i]);
    for (const RROutput id : order) {
        OutputInfo info(XRRGetOutputInfo(display, res.get(), id));
        if (!info || info->crtc == None) continue;
        std::string name(info->name, static_cast<size_t>(info->nameLen));
        if (!outputName.empty() && name != outputName) continue;
        return std::unique_ptr<XrandrScreen>(new XrandrScreen(display, id, std::move(name)));
    }
    XCloseDisplay(display);
    return nullptr;
}

std::optional<DisplayMode> XrandrScreen::currentMode() {
    Resources res(XRRGetScreenResourcesCurrent(display_, root_));
    if (!res) return std::nullopt;
    OutputInfo out(XRRGetOutputInfo(display_, res.get(), output_));
    if (!out || out->crtc == None) return std::nullopt;
    CrtcInfo crtc(XRRGetCrtcInfo(display_, res.get(), out->crtc));
    if (!crtc || crtc->mode == None) return std::nullopt;
    const XRRModeInfo* mode = findMode(res.get(), crtc->mode);
    if (!mode) return std::nullopt;
    recordedMode_ = crtc->mode;
    // The CRTC's size already counts the rotation, as the screen size does.
    return DisplayMode{static_cast<int>(crtc->width), static_cast<int>(crtc->height),
                       static_cast<int>(std::lround(refreshOf(*mode)))};
}

bool XrandrScreen::setMode(const DisplayMode& wanted) {
    Resources res(XRRGetScreenResourcesCurrent(display_, root_));
    if (!res) return false;
    OutputInfo out(XRRGetOutputInfo(display_, res.get(), output_));
    if (!out || out->crtc == None) return false;
    CrtcInfo crtc(XRRGetCrtcInfo(display_, res.get(), out->crtc));
    if (!crtc) return false;

    const bool turned = sideways(crtc->rotation);
    std::vector<ModeCandidate> candidates;
    for (int i = 0; i < out->nmode; ++i) {
        const XRRModeInfo* m = findMode(res.get(), out->modes[i]);
        if (!m) continue;
        const int w = static_cast<int>(turned ? m->height : m->width);
        const int h = static_cast<int>(turned ? m->width : m->height);
        candidates.push_back({m->id, w, h, refreshOf(*m)});
    }
    const auto pick = pickMode(candidates, wanted, recordedMode_);
    if (!pick) return false;
    const ModeCandidate& target = candidates[*pick];
    if (target.id == crtc->mode) return true;

    // The screen must hold every active CRTC: the bounding box of all of them,
    // with ours at its new size.
    int boxW = 0, boxH = 0;
    for (int i = 0; i < res->ncrtc; ++i) {
        int x, y, w, h;
        if (res->crtcs[i] == out->crtc) {
            x = crtc->x, y = crtc->y, w = target.width, h = target.height;
        } else {
            CrtcInfo other(XRRGetCrtcInfo(display_, res.get(), res->crtcs[i]));
            if (!other || other->mode == None) continue;
            x = other->x, y = other->y;
            w = static_cast<int>(other->width), h = static_cast<int>(other->height);
        }
        boxW = std::max(boxW, x + w);
        boxH = std::max(boxH, y + h);
    }
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    if (XRRGetScreenSizeRange(display_, root_, &minW, &minH, &maxW, &maxH)) {
        if (boxW > maxW || boxH > maxH) return false;
        boxW = std::max(boxW, minW);
        boxH = std::max(boxH, minH);
    }

    // The root window's geometry is the server's current screen size.
    Window rootReturn;
    int gx, gy;
    unsigned gw = 0, gh = 0, border, depth;
    XGetGeometry(display_, root_, &rootReturn, &gx, &gy, &gw, &gh, &border, &depth);
    const int curW = static_cast<int>(gw), curH = static_cast<int>(gh);
    // Keep the physical size in step so that the DPI stays as it was.
    const int scr = DefaultScreen(display_);
    const double mmPerPixel = DisplayHeightMM(display_, scr) > 0 && DisplayHeight(display_, scr) > 0
                                  ? static_cast<double>(DisplayHeightMM(display_, scr)) /
                                        DisplayHeight(display_, scr)
                                  : 25.4 / 96.0;
    auto setScreen = [&](int w, int h) {
        XRRSetScreenSize(display_, root_, w, h, static_cast<int>(std::lround(w * mmPerPixel)),
                         static_cast<int>(std::lround(h * mmPerPixel)));
    };

    // Another client must not see (or change) the half-done state in which
    // the screen has grown but the CRTC is not yet set.
    XGrabServer(display_);
    bool ok;
    {
        ErrorTrap trap(display_);
        const int midW = std::max(curW, boxW), midH = std::max(curH, boxH);
        const bool grow = midW != curW || midH != curH;
        if (grow) setScreen(midW, midH);
        const Status st = XRRSetCrtcConfig(display_, res.get(), out->crtc, CurrentTime, crtc->x,
                                           crtc->y, target.id, crtc->rotation, crtc->outputs,
                                           crtc->noutput);
        ok = st == RRSetConfigSuccess && !trap.failed();
        // A screen left larger than its CRTCs only shows black margins, so a
        // failed shrink does not count against the switch.
        if (ok && (midW != boxW || midH != boxH)) setScreen(boxW, boxH);
        if (!ok && grow) setScreen(curW, curH);
    }
    XUngrabServer(display_);
    XSync(display_, False);
    return ok;
}

}  // namespace kelvora::platform
