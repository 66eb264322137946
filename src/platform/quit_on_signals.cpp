#include "quit_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace kelvora::platform {

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int sig) {
    const int saved = errno;
    const char byte = static_cast<char>(sig);
    // Non-blocking: if the pipe is full, a quit is already pending.
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// exit(), not quit(): in Qt 6 quit() first asks every window to close and
// gives up if one refuses.
void leaveEventLoops() { QCoreApplication::exit(0); }

void quitOnce(const std::function<void()>& shutdown) {
    // exit() ends the loops running now, but a loop entered later starts
    // afresh: a signal that arrives while the show sequence's error box runs
    // its own loop, before main() has reached exec(), would otherwise leave
    // exec() running with the main window closed. So keep leaving every loop
    // until the process is gone. Started before the shutdown, so that an
    // error box inside it does not wait for a click that no one will give.
    auto* keepLeaving = new QTimer(QCoreApplication::instance());
    QObject::connect(keepLeaving, &QTimer::timeout, leaveEventLoops);
    keepLeaving->start(20);
    try {
        if (shutdown) shutdown();
    } catch (const std::exception& e) {
        qWarning("shutdown on signal failed: %s", e.what());
    } catch (...) {
        qWarning("shutdown on signal failed");
    }
}

}  // namespace

void installQuitOnSignals(std::function<void()> shutdown) {
    if (g_signalPipe[0] >= 0) return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("installQuitOnSignals: pipe2 failed; signals keep their default action");
        return;
    }
    auto* notifier =
        new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [shutdown = std::move(shutdown), done = false]() mutable {
                         char buf[16];
                         while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
                         }
                         if (!done) {
                             done = true;
                             quitOnce(shutdown);
                         }
                         leaveEventLoops();
                     });

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace kelvora::platform
