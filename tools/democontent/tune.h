#pragma once
// Melodies in numbered notation, parsed from data/tunes/*.tune, and their
// synthesis into mono PCM.

#include <QString>

#include <vector>

namespace democontent {

struct Note {
    int midi = -1;       // -1 is a rest
    double beats = 1.0;  // quarter-note beats
};

struct Tune {
    QString id;
    double tempo = 100.0;  // beats per minute
    int keyMidi = 60;      // pitch of note "1"
    int repeat = 1;
    QString voice = QStringLiteral("bell");
    std::vector<std::vector<Note>> phrases;

    double phraseBeats(std::size_t phrase) const;
    double totalBeats() const;  // one pass
    double secondsPerBeat() const { return 60.0 / tempo; }
    double durationSeconds() const { return totalBeats() * repeat * secondsPerBeat(); }
};

// Throws std::runtime_error naming the file and line on bad input.
Tune parseTune(const QString& id, const QString& text);
Tune loadTune(const QString& path);

// Renders every pass of the tune, plus `tailSeconds` of decay, at `rate` Hz.
// Samples are in -1..1.
std::vector<float> synthesize(const Tune& tune, int rate, double tailSeconds = 0.6);

}  // namespace democontent
