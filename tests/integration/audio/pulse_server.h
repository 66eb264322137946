#pragma once
// A private PulseAudio for one test: its own runtime folder and HOME in a
// temporary directory, a null sink named "kv" whose monitor can be recorded,
// and a native-protocol socket that Qt and parec are pointed at through
// PULSE_SERVER. Nothing of the user's session is touched.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace swf::audio::testing {

class PulseServer {
public:
    ~PulseServer();

    // Empty when pulseaudio (or parec) is not installed: the test skips.
    static QString binary();

    // Starts the daemon and waits (up to 10 s) until it answers. Sets
    // PULSE_SERVER, PULSE_RUNTIME_PATH and HOME for this process, so start it
    // before anything opens an audio device. False with why() on failure.
    bool start();
    QString why() const { return why_; }
    QString socket() const;

    // Starts recording the null sink's monitor as raw 44.1 kHz stereo float.
    bool startRecording(const QString& path);
    // Stops the recorder and returns the samples it wrote.
    std::vector<float> stopRecording();

private:
    bool answers() const;

    std::unique_ptr<QTemporaryDir> dir_;
    QProcess daemon_;
    QProcess recorder_;
    QString recordPath_;
    QString why_;
};

}  // namespace swf::audio::testing
