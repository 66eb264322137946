#include "pulse_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <cstring>

namespace swf::audio::testing {

PulseServer::~PulseServer()
{
    if (recorder_.state() != QProcess::NotRunning) {
        recorder_.terminate();
        recorder_.waitForFinished(3000);
    }
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000))
            daemon_.kill();
        daemon_.waitForFinished(2000);
    }
}

QString PulseServer::binary()
{
    const QString pa = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pa.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        return {};
    return pa;
}

QString PulseServer::socket() const
{
    return dir_ ? dir_->filePath(QStringLiteral("run/native")) : QString();
}

bool PulseServer::answers() const
{
    QProcess probe;
    probe.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")});
    if (!probe.waitForFinished(3000))
        return false;
    return probe.exitCode() == 0 && probe.readAllStandardOutput().contains("kv");
}

bool PulseServer::start()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QDir(dir_->path()).mkpath(QStringLiteral("run"));
    QDir(dir_->path()).mkpath(QStringLiteral("home"));
    const QByteArray run = dir_->filePath(QStringLiteral("run")).toUtf8();
    const QByteArray home = dir_->filePath(QStringLiteral("home")).toUtf8();
    const QByteArray server = "unix:" + socket().toUtf8();
    ::setenv("PULSE_RUNTIME_PATH", run.constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", run.constData(), 1);
    ::setenv("HOME", home.constData(), 1);
    ::setenv("PULSE_SERVER", server.constData(), 1);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.setStandardOutputFile(dir_->filePath(QStringLiteral("pulseaudio.log")));
    daemon_.start(binary(), {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=kv rate=44100 channels=2"),
                             QStringLiteral("-L"),
                             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
    if (!daemon_.waitForStarted(5000)) {
        why_ = QStringLiteral("pulseaudio did not start");
        return false;
    }
    // Wait for readiness: the daemon takes a moment to open its socket.
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (daemon_.state() == QProcess::NotRunning)
            break;
        if (answers())
            return true;
        QThread::msleep(50);
    }
    QFile log(dir_->filePath(QStringLiteral("pulseaudio.log")));
    log.open(QIODevice::ReadOnly);
    why_ = QStringLiteral("pulseaudio did not answer: ") + QString::fromUtf8(log.readAll().right(400));
    return false;
}

bool PulseServer::startRecording(const QString& path)
{
    recordPath_ = path;
    recorder_.setStandardOutputFile(path);
    recorder_.start(QStringLiteral("parec"),
                    {QStringLiteral("--device=kv.monitor"), QStringLiteral("--format=float32le"),
                     QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"), QStringLiteral("--raw"),
                     QStringLiteral("--latency-msec=20")});
    return recorder_.waitForStarted(5000);
}

std::vector<float> PulseServer::stopRecording()
{
    recorder_.terminate();
    recorder_.waitForFinished(5000);
    QFile f(recordPath_);
    std::vector<float> out;
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray bytes = f.readAll();
    out.resize(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(float));
    return out;
}

}  // namespace swf::audio::testing
