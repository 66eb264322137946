#include "quit_on_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <exception>
#include <csignal>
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
                             // The process is going anyway: an error in the
                             // shutdown is logged, not shown in a box that
                             // would wait for a click.
                             try {
                                 if (shutdown) shutdown();
                             } catch (const std::exception& e) {
                                 qWarning("shutdown on signal failed: %s", e.what());
                             } catch (...) {
                                 qWarning("shutdown on signal failed");
                             }
                         }
                         // exit(), not quit(): in Qt 6 quit() first asks every
                         // window to close and gives up if one refuses.
                         QCoreApplication::exit(0);
                     });

    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
}

}  // namespace kelvora::platform
