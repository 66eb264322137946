#include "display_watchdog.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kelvora::platform {

DisplayWatchdog::~DisplayWatchdog() {
    if (pipe_ >= 0) ::close(pipe_);
    // The helper now restores and exits on its own; once this process ends,
    // init reaps it.
    if (pid_ > 0) ::waitpid(pid_, nullptr, WNOHANG);
}

std::string DisplayWatchdog::start(const std::string& helperPath, const std::string& display,
                                   const std::string& output, const DisplayMode& saved) {
    if (running()) return {};
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return std::string("pipe: ") + std::strerror(errno);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto stdin clears close-on-exec there only; the helper inherits no
    // write end, so its read sees EOF as soon as this process lets go.
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Qt's threads may block signals; the helper starts with a clean mask.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);

    const std::string w = std::to_string(saved.width), h = std::to_string(saved.height),
                      hz = std::to_string(saved.refreshHz);
    const char* argv[] = {helperPath.c_str(), display.c_str(), output.c_str(),
                          w.c_str(),          h.c_str(),       hz.c_str(),
                          nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, helperPath.c_str(), &actions, &attr,
                                 const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        return helperPath + ": " + std::strerror(rc);
    }
    pipe_ = fds[1];
    pid_ = pid;
    return {};
}

void DisplayWatchdog::release() {
    if (pipe_ < 0) return;
    // Ignore SIGPIPE for the one write: a helper that already died must not
    // take the program with it.
    struct sigaction ignore{}, old{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    ssize_t n;
    do {
        n = ::write(pipe_, &kReleased, 1);
    } while (n < 0 && errno == EINTR);
    ::sigaction(SIGPIPE, &old, nullptr);
    ::close(pipe_);
    pipe_ = -1;
    // The helper exits as soon as it reads the byte and EOF. Reap it, but
    // never let a stuck helper hold up the shutdown for more than a second.
    for (int i = 0; pid_ > 0 && i < 100; ++i) {
        const pid_t r = ::waitpid(pid_, nullptr, WNOHANG);
        if (r == pid_ || (r < 0 && errno != EINTR)) break;
        ::usleep(10 * 1000);
    }
    pid_ = -1;
}

}  // namespace kelvora::platform
