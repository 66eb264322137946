#pragma once
// A private Xorg server on the dummy video driver: unlike Xvfb it has RandR
// outputs whose mode can be switched, with the mode lines we give it.

#include "screen_mode.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <sys/types.h>

namespace displaytest {

using kelvora::platform::DisplayMode;

class XorgDummy {
public:
    // Why the server cannot run here (Xorg or the dummy driver not
    // installed), or empty.
    static QString missingReason();

    // Starts the server on a display number it picks itself (-displayfd) and
    // waits until it accepts clients. Throws std::runtime_error naming the
    // cause, with the end of the server's log, if it fails or times out.
    XorgDummy();
    // Always stops the server: SIGTERM, then SIGKILL if it lingers.
    ~XorgDummy();
    XorgDummy(const XorgDummy&) = delete;
    XorgDummy& operator=(const XorgDummy&) = delete;

    const QString& display() const { return display_; }  // ":N"
    const QString& output() const { return output_; }    // the primary output

    // The output's current mode as `xrandr --current` shows it (refresh
    // rounded); nullopt if xrandr fails or shows none.
    std::optional<DisplayMode> mode() const;
    // Sets one of the mode lines of the generated configuration, by its name
    // ("800x600_85"), through `xrandr --output ... --mode ...`.
    void setMode(const QString& modeName) const;

    QString logTail() const;

private:
    QString runXrandr(const QStringList& args, bool* ok) const;
    QTemporaryDir dir_;
    pid_t pid_ = -1;
    QString display_;
    QString output_;
};

}  // namespace displaytest
