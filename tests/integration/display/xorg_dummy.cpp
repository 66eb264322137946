#include "xorg_dummy.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace displaytest {

namespace {

const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

// Monitor ranges wide enough for every mode line below, and the mode lines the
// guard's cases start from and switch to (VESA and CVT timings).
const char* kConfig = R"(Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "800x600_85" 56.25 800 832 896 1048 600 601 604 631 +hsync +vsync
  Modeline "1280x1024_60" 108.00 1280 1328 1440 1688 1024 1025 1028 1066 +hsync +vsync
  Modeline "1024x768_60" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "1024x768_75" 78.75 1024 1040 1136 1312 768 769 772 800 +hsync +vsync
  Modeline "1024x600_60" 48.96 1024 1064 1168 1312 600 603 613 624 -hsync +vsync
  Modeline "1366x768_60" 85.50 1366 1436 1579 1792 768 771 774 798 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "800x600_85" "1280x1024_60" "1024x768_60" "1024x768_75" "1024x600_60" "1366x768_60"
    Virtual 1366 1024
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen "screen"
EndSection
)";

QString xorgBinary() { return QStandardPaths::findExecutable(QStringLiteral("Xorg")); }

void reap(pid_t pid, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return;
        ::usleep(20 * 1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

QString XorgDummy::missingReason() {
    if (xorgBinary().isEmpty()) return QStringLiteral("Xorg is not installed");
    if (!QFileInfo::exists(QString::fromLatin1(kDummyDriver)))
        return QStringLiteral("the Xorg dummy video driver is not installed");
    if (QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty())
        return QStringLiteral("xrandr is not installed");
    return {};
}

XorgDummy::XorgDummy() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary directory");
    const QString conf = dir_.filePath(QStringLiteral("xorg.conf"));
    {
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write xorg.conf");
        f.write(kConfig);
    }
    const QString confDir = dir_.filePath(QStringLiteral("xorg.conf.d"));
    QDir().mkpath(confDir);

    // The server writes its display number to this pipe once it accepts
    // clients, so there is no guessing of a free number and no race with
    // another server starting at the same time.
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fdText = std::to_string(fds[1]);
    const std::string binary = xorgBinary().toStdString();
    const std::string confText = conf.toStdString(), confDirText = confDir.toStdString();
    const std::string log = dir_.filePath(QStringLiteral("Xorg.log")).toStdString();
    const std::string out = dir_.filePath(QStringLiteral("Xorg.out")).toStdString();
    const char* argv[] = {binary.c_str(), "-displayfd", fdText.c_str(), "-config", confText.c_str(),
                          "-configdir", confDirText.c_str(), "-logfile", log.c_str(), "-noreset",
                          "-nolisten", "tcp", "-novtswitch", "-sharevts", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int rc = ::posix_spawn(&pid_, binary.c_str(), &actions, nullptr,
                                 const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + binary + ": " + std::strerror(rc));
    }

    std::string number;
    QDeadlineTimer deadline(30000);
    bool done = false;
    while (!done && !deadline.hasExpired()) {
        pollfd p{fds[0], POLLIN, 0};
        const int wait = static_cast<int>(std::min<qint64>(deadline.remainingTime(), 500));
        const int n = ::poll(&p, 1, wait);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) continue;
        char buf[16];
        const ssize_t got = ::read(fds[0], buf, sizeof buf);
        if (got <= 0) break;  // the server ended before it was ready
        number.append(buf, static_cast<size_t>(got));
        done = number.find('\n') != std::string::npos;
    }
    ::close(fds[0]);
    if (!done) {
        const bool timedOut = deadline.hasExpired();
        ::kill(pid_, SIGTERM);
        reap(pid_, 5000);
        pid_ = -1;
        throw std::runtime_error(std::string(timedOut ? "Xorg was not ready within 30 s"
                                                      : "Xorg ended while starting") +
                                 "; end of its log:\n" + logTail().toStdString());
    }
    display_ = QLatin1Char(':') + QString::fromStdString(number).trimmed();

    bool ok = false;
    const QString state = runXrandr({QStringLiteral("--current")}, &ok);
    const auto m = QRegularExpression(QStringLiteral("^(\\S+) connected primary"),
                                      QRegularExpression::MultilineOption)
                       .match(state);
    if (!ok || !m.hasMatch())
        throw std::runtime_error("xrandr shows no primary output on " + display_.toStdString() +
                                 ":\n" + state.toStdString());
    output_ = m.captured(1);
}

XorgDummy::~XorgDummy() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        reap(pid_, 5000);
    }
}

QString XorgDummy::runXrandr(const QStringList& args, bool* ok) const {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xrandr"), args);
    const bool finished = p.waitForFinished(10000);
    if (!finished) p.kill();
    *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromLocal8Bit(p.readAll());
}

std::optional<DisplayMode> XorgDummy::mode() const {
    bool ok = false;
    const QString state = runXrandr({QStringLiteral("--current")}, &ok);
    if (!ok) return std::nullopt;
    std::optional<DisplayMode> result;
    bool inOutput = false;
    for (const QString& line : state.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char(' '))) {
            static const QRegularExpression head(
                QStringLiteral("^(\\S+) connected \\D*(\\d+)x(\\d+)\\+"));
            const auto m = head.match(line);
            inOutput = m.hasMatch() && m.captured(1) == output_;
            if (inOutput) result = DisplayMode{m.captured(2).toInt(), m.captured(3).toInt(), 0};
            continue;
        }
        // "   800x600_85    85.06*+": the rate marked * is the current one.
        static const QRegularExpression rate(QStringLiteral("(\\d+\\.\\d+)\\*"));
        const auto m = rate.match(line);
        if (inOutput && result && m.hasMatch())
            result->refreshHz = static_cast<int>(std::lround(m.captured(1).toDouble()));
    }
    return result;
}

void XorgDummy::setMode(const QString& modeName) const {
    bool ok = false;
    const QString out = runXrandr(
        {QStringLiteral("--output"), output_, QStringLiteral("--mode"), modeName}, &ok);
    if (!ok) throw std::runtime_error("xrandr could not set " + modeName.toStdString() + ": " +
                                      out.toStdString());
}

QString XorgDummy::logTail() const {
    QString text;
    for (const QString& name : {QStringLiteral("Xorg.out"), QStringLiteral("Xorg.log")}) {
        QFile f(dir_.filePath(name));
        if (f.open(QIODevice::ReadOnly)) text += QString::fromLocal8Bit(f.readAll());
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    return lines.mid(std::max<qsizetype>(0, lines.size() - 30)).join(QLatin1Char('\n'));
}

}  // namespace displaytest
