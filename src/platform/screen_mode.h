#pragma once
// A screen mode as the settings row stores it: pixels and whole hertz. Kept
// free of Qt and X headers: the watchdog helper uses it as well.

namespace kelvora::platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshHz = 0;

    bool operator==(const DisplayMode&) const = default;
};

}  // namespace kelvora::platform
