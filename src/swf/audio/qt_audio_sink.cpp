#include "qt_audio_sink.h"

#include "sound_format.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace swf::audio {

namespace {

std::int64_t steadyMicros()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The QIODevice the audio sink pulls from: renders on demand.
class PullDevice : public QIODevice {
public:
    PullDevice(AudioSource* source, bool int16, QtAudioSink::State* state)
        : source_(source), int16_(int16), state_(state)
    {
    }
    void setSink(QAudioSink* sink) { sink_ = sink; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 1 << 20; }

protected:
    qint64 readData(char* data, qint64 maxlen) override
    {
        const int bytesPerFrame = int16_ ? 4 : 8;
        // Whatever the device asks for: after a late wake-up Qt asks for the
        // whole gap, and handing over less would leave the buffer short.
        const auto frames = static_cast<std::size_t>(maxlen / bytesPerFrame);
        if (frames == 0)
            return 0;
        if (int16_) {
            scratch_.resize(frames * 2);
            source_->render(scratch_.data(), frames);
            auto* out = reinterpret_cast<qint16*>(data);
            for (std::size_t i = 0; i < frames * 2; ++i)
                out[i] = static_cast<qint16>(std::clamp(scratch_[i], -1.0f, 1.0f) * 32767.0f);
        } else {
            source_->render(reinterpret_cast<float*>(data), frames);
        }
        state_->rendered += static_cast<std::int64_t>(frames);
        if (sink_) {
            state_->processedUs = sink_->processedUSecs();
            state_->stampUs = steadyMicros();
        }
        return static_cast<qint64>(frames) * bytesPerFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    AudioSource* source_;
    bool int16_;
    QtAudioSink::State* state_;
    QAudioSink* sink_ = nullptr;
    std::vector<float> scratch_;
};

}  // namespace

// Lives on the sink's thread: QAudioSink and its device belong there.
class QtAudioSink::Worker : public QObject {
public:
    explicit Worker(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool open(AudioSource* source, int bufferMs)
    {
        // Ask for the niceness PulseAudio gives its own threads; Qt's thread
        // priorities do nothing under Linux's default scheduler. Refused
        // without the right (most desktops): then the buffer must do.
        (void)setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), -11);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(kOutputRate);
        format.setChannelCount(kOutputChannels);
        format.setSampleFormat(QAudioFormat::Float);
        bool int16 = false;
        if (!device.isFormatSupported(format)) {
            format.setSampleFormat(QAudioFormat::Int16);
            int16 = true;
        }
        device_ = std::make_unique<PullDevice>(source, int16, state_.get());
        device_->open(QIODevice::ReadOnly);
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(format.bytesForDuration(static_cast<qint64>(bufferMs) * 1000));
        device_->setSink(sink_.get());
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State s) {
            if (s == QAudio::IdleState && sink_ && sink_->error() == QAudio::UnderrunError)
                ++state_->underruns;
        });
        sink_->start(device_.get());
        if (sink_->error() != QAudio::NoError || sink_->state() == QAudio::StoppedState) {
            close();
            return false;
        }
        state_->bufferFrames = sink_->bufferSize() / format.bytesPerFrame();
        return true;
    }

    void close()
    {
        if (sink_) {
            sink_->stop();
            sink_.reset();
        }
        device_.reset();
    }

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<PullDevice> device_;
    std::unique_ptr<QAudioSink> sink_;
};

QtAudioSink::QtAudioSink(int bufferMs) : bufferMs_(bufferMs), state_(std::make_shared<State>()) {}

QtAudioSink::~QtAudioSink()
{
    stop();
}

bool QtAudioSink::deviceAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull();
}

bool QtAudioSink::start(AudioSource* source)
{
    stop();
    state_->rendered = 0;
    state_->underruns = 0;
    state_->processedUs = 0;
    state_->stampUs = 0;
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("swf-audio"));
    worker_ = new Worker(state_);
    worker_->moveToThread(thread_);
    thread_->start(QThread::TimeCriticalPriority);
    bool ok = false;
    const int ms = bufferMs_;
    QMetaObject::invokeMethod(worker_, [this, source, ms, &ok] { ok = worker_->open(source, ms); },
                              Qt::BlockingQueuedConnection);
    state_->running = ok;
    if (!ok)
        stop();
    return ok;
}

void QtAudioSink::stop()
{
    if (!thread_)
        return;
    QMetaObject::invokeMethod(worker_, [this] { worker_->close(); }, Qt::BlockingQueuedConnection);
    state_->running = false;
    thread_->quit();
    thread_->wait();
    delete worker_;
    worker_ = nullptr;
    delete thread_;
    thread_ = nullptr;
}

std::int64_t QtAudioSink::framesPlayed() const
{
    const std::int64_t stamp = state_->stampUs.load();
    if (stamp == 0)
        return 0;
    // The device clock is read at each pull; between pulls it runs on at the
    // output rate, never past what was handed to the device.
    std::int64_t us = state_->processedUs.load();
    if (state_->running)
        us += steadyMicros() - stamp;
    const std::int64_t frames = us * kOutputRate / 1000000;
    return std::clamp<std::int64_t>(frames, 0, state_->rendered.load());
}

}  // namespace swf::audio
