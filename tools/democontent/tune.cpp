#include "tune.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace democontent {

double Tune::phraseBeats(std::size_t phrase) const {
    double beats = 0;
    for (const Note& n : phrases.at(phrase)) beats += n.beats;
    return beats;
}

double Tune::totalBeats() const {
    double beats = 0;
    for (std::size_t i = 0; i < phrases.size(); ++i) beats += phraseBeats(i);
    return beats;
}

namespace {

[[noreturn]] void fail(const QString& id, int line, const QString& what) {
    throw std::runtime_error(QStringLiteral("tune %1, line %2: %3").arg(id).arg(line).arg(what).toStdString());
}

int parsePitch(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^([A-G])(#|b)?(-?\\d)$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return -1;
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int midi = offsets[m.captured(1).at(0).unicode() - 'A'] + (m.captured(3).toInt() + 1) * 12;
    if (m.captured(2) == QLatin1String("#")) ++midi;
    if (m.captured(2) == QLatin1String("b")) --midi;
    return midi;
}

}  // namespace

Tune parseTune(const QString& id, const QString& text) {
    Tune tune;
    tune.id = id;
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11};  // major scale steps of 1..7
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int ln = 0; ln < lines.size(); ++ln) {
        QString line = lines[ln];
        // A comment is a '#' followed by a space or the line's end; '#4' is F sharp.
        for (qsizetype hash = line.indexOf(QLatin1Char('#')); hash >= 0; hash = line.indexOf(QLatin1Char('#'), hash + 1))
            if (hash + 1 >= line.size() || line[hash + 1].isSpace()) {
                line.truncate(hash);
                break;
            }
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (const auto colon = line.indexOf(QLatin1Char(':')); colon > 0 && line[0].isLetter()) {
            const QString key = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
            bool ok = true;
            if (key == QLatin1String("tempo")) {
                tune.tempo = value.toDouble(&ok);
                ok = ok && tune.tempo >= 30 && tune.tempo <= 300;
            } else if (key == QLatin1String("key")) {
                tune.keyMidi = parsePitch(value);
                ok = tune.keyMidi >= 36 && tune.keyMidi <= 84;
            } else if (key == QLatin1String("repeat")) {
                tune.repeat = value.toInt(&ok);
                ok = ok && tune.repeat >= 1 && tune.repeat <= 8;
            } else if (key == QLatin1String("voice")) {
                tune.voice = value;
                ok = value == QLatin1String("bell") || value == QLatin1String("flute") || value == QLatin1String("piano");
            } else {
                fail(id, ln + 1, QStringLiteral("unknown setting \"%1\"").arg(key));
            }
            if (!ok) fail(id, ln + 1, QStringLiteral("bad value for %1: \"%2\"").arg(key, value));
            continue;
        }
        std::vector<Note> phrase;
        for (const QString& token : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (token == QLatin1String("|")) continue;
            if (token == QLatin1String("-")) {
                if (phrase.empty()) fail(id, ln + 1, QStringLiteral("a \"-\" needs a note before it"));
                phrase.back().beats += 1.0;
                continue;
            }
            int pos = 0, accidental = 0;
            if (token[pos] == QLatin1Char('#')) accidental = 1, ++pos;
            else if (token[pos] == QLatin1Char('b')) accidental = -1, ++pos;
            if (pos >= token.size() || token[pos] < QLatin1Char('0') || token[pos] > QLatin1Char('7'))
                fail(id, ln + 1, QStringLiteral("bad note \"%1\"").arg(token));
            const int degree = token[pos++].unicode() - '0';
            int octave = 0;
            double beats = 1.0;
            for (; pos < token.size(); ++pos) {
                const QChar c = token[pos];
                if (c == QLatin1Char('\'')) ++octave;
                else if (c == QLatin1Char(',')) --octave;
                else if (c == QLatin1Char('_')) beats /= 2;
                else if (c == QLatin1Char('.')) beats *= 1.5;
                else fail(id, ln + 1, QStringLiteral("bad note \"%1\"").arg(token));
            }
            Note n;
            n.beats = beats;
            if (degree > 0) n.midi = tune.keyMidi + scale[degree - 1] + accidental + 12 * octave;
            phrase.push_back(n);
        }
        if (phrase.empty()) fail(id, ln + 1, QStringLiteral("empty phrase"));
        tune.phrases.push_back(std::move(phrase));
    }
    if (tune.phrases.empty()) fail(id, 0, QStringLiteral("no notes"));
    return tune;
}

Tune loadTune(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(path, f.errorString()).toStdString());
    return parseTune(QFileInfo(path).completeBaseName(), QString::fromUtf8(f.readAll()));
}

namespace {

struct Voice {
    std::vector<double> harmonics;  // relative amplitudes of partials 1, 2, 3 ...
    double attack, decay, sustain, release;  // seconds, seconds, level, seconds
    double vibrato;                           // depth in semitones
    bool percussive;                          // decays away even while held
};

Voice voiceFor(const QString& name) {
    if (name == QLatin1String("flute")) return {{1.0, 0.35, 0.12, 0.05}, 0.05, 0.15, 0.75, 0.12, 0.12, false};
    if (name == QLatin1String("piano")) return {{1.0, 0.5, 0.28, 0.14, 0.07, 0.03}, 0.005, 0.25, 0.45, 0.15, 0.0, true};
    return {{1.0, 0.25, 0.4, 0.08, 0.12}, 0.003, 0.4, 0.25, 0.3, 0.0, true};  // bell: music-box like
}

void renderNote(std::vector<float>& out, std::size_t start, double seconds, double freq, double gain,
                const Voice& v, int rate) {
    const double total = seconds + v.release;
    const std::size_t n = static_cast<std::size_t>(total * rate);
    if (out.size() < start + n) out.resize(start + n, 0.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double env;
        if (t < v.attack) env = t / v.attack;
        else if (t < v.attack + v.decay) env = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
        else env = v.sustain * (v.percussive ? std::exp(-(t - v.attack - v.decay) * 1.6) : 1.0);
        if (t > seconds) env *= std::max(0.0, 1.0 - (t - seconds) / v.release);
        const double vib = v.vibrato > 0 && t > 0.15 ? std::pow(2.0, v.vibrato * std::sin(2 * std::numbers::pi * 5.0 * t) / 12.0) : 1.0;
        phase += 2 * std::numbers::pi * freq * vib / rate;
        double s = 0;
        for (std::size_t h = 0; h < v.harmonics.size(); ++h) {
            // Upper partials fade faster, which keeps the tone soft.
            const double fade = std::exp(-t * 1.5 * static_cast<double>(h));
            if (freq * static_cast<double>(h + 1) < rate / 2.2) s += v.harmonics[h] * fade * std::sin(phase * static_cast<double>(h + 1));
        }
        out[start + i] += static_cast<float>(s * env * gain);
    }
}

}  // namespace

std::vector<float> synthesize(const Tune& tune, int rate, double tailSeconds) {
    const Voice voice = voiceFor(tune.voice);
    std::vector<float> out;
    const double spb = tune.secondsPerBeat();
    double at = 0.0;
    for (int pass = 0; pass < tune.repeat; ++pass)
        for (const auto& phrase : tune.phrases)
            for (const Note& n : phrase) {
                const double seconds = n.beats * spb;
                if (n.midi >= 0) {
                    const double freq = 440.0 * std::pow(2.0, (n.midi - 69) / 12.0);
                    // A small gap between notes keeps repeated pitches distinct.
                    renderNote(out, static_cast<std::size_t>(at * rate), seconds * 0.92, freq, 0.3, voice, rate);
                    // A soft octave-below partner gives body on small speakers.
                    renderNote(out, static_cast<std::size_t>(at * rate), seconds * 0.92, freq / 2, 0.08, voice, rate);
                }
                at += seconds;
            }
    out.resize(static_cast<std::size_t>((at + tailSeconds) * rate), 0.0f);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    if (peak > 0.0f)
        for (float& s : out) s *= 0.8f / peak;
    return out;
}

}  // namespace democontent
