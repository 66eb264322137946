#include "song_movie.h"

#include "mp3_encoder.h"
#include "scenes.h"
#include "text_builder.h"

#include "swfw/swfw.h"

#include <cmath>
#include <stdexcept>

namespace democontent {

namespace {

constexpr std::uint16_t kPanelDepth = 300, kTitleDepth = 310, kLyricDepth = 320;
constexpr double kMinSeconds = 15, kMaxSeconds = 40;

// Deals whole MP3 frames into one block per movie frame. A block takes the
// frames that end by the end of its movie frame, so its first decoded sample
// lies at or before the frame's start; SeekSamples says how far before.
std::vector<swfw::Tag> streamBlocks(const Mp3Stream& mp3, int movieFrames, double frameRate) {
    std::vector<swfw::Tag> blocks;
    std::size_t next = 0;
    std::int64_t emitted = 0;
    for (int i = 0; i < movieFrames; ++i) {
        const auto frameStart = static_cast<std::int64_t>(std::floor(i * mp3.sampleRate / frameRate));
        const auto frameEnd = static_cast<std::int64_t>(std::floor((i + 1) * mp3.sampleRate / frameRate));
        const std::int64_t blockStart = emitted;
        swfw::Bytes data;
        int count = 0;
        const bool last = i + 1 == movieFrames;
        while (next < mp3.frames.size() && (last || emitted + mp3.samplesPerFrame <= frameEnd)) {
            data.insert(data.end(), mp3.frames[next].begin(), mp3.frames[next].end());
            emitted += mp3.samplesPerFrame;
            ++next;
            ++count;
        }
        if (count == 0) continue;  // nothing due yet: a frame without a block
        blocks.resize(static_cast<std::size_t>(i));
        blocks.push_back(swfw::mp3StreamBlock(static_cast<std::uint16_t>(count * mp3.samplesPerFrame),
                                              static_cast<std::int16_t>(frameStart - blockStart), data));
    }
    blocks.resize(static_cast<std::size_t>(movieFrames));
    return blocks;
}

swfw::Rgba titleColor(const QString& scene) {
    if (scene == QLatin1String("night") || scene == QLatin1String("snow")) return {255, 240, 120, 255};
    return {230, 60, 110, 255};
}

}  // namespace

swfw::Bytes buildSongMovie(const CatalogueRow& row, const Tune& tune, const QStringList& lyrics,
                           const SongMovieOptions& options, SongMovieInfo* info) {
    const std::vector<float> pcm = synthesize(tune, options.sampleRate);
    const double seconds = static_cast<double>(pcm.size()) / options.sampleRate;
    const int frames = static_cast<int>(std::ceil(seconds * options.frameRate));
    const double movieSeconds = frames / options.frameRate;
    if (movieSeconds < kMinSeconds || movieSeconds > kMaxSeconds)
        throw std::runtime_error(QStringLiteral("%1: the tune %2 lasts %3 s; songs last %4 to %5 s")
                                     .arg(row.fileName, tune.id)
                                     .arg(movieSeconds, 0, 'f', 1)
                                     .arg(kMinSeconds)
                                     .arg(kMaxSeconds)
                                     .toStdString());
    const Mp3Stream mp3 = encodeMp3(pcm, options.sampleRate, options.bitRate);

    swfw::MovieHeader header;
    header.version = 8;
    header.frameRate = options.frameRate;
    header.stage = swfw::Rect::ofSize(static_cast<std::int32_t>(kStageW * 20), static_cast<std::int32_t>(kStageH * 20));
    header.compression = row.compressed ? swfw::Compression::Zlib : swfw::Compression::None;
    swfw::Movie movie(header);
    movie.add(swfw::fileAttributes());

    SceneKit kit(1);
    const swfw::Rgba background = buildScene(kit, row.scene, movieSeconds);
    movie.add(swfw::setBackgroundColor(background));
    movie.add(kit.definitions());

    // Text: one embedded font with just the glyphs the movie shows.
    GlyphSet glyphs(loadSongFont(), row.fontVersion);
    glyphs.addText(row.name);
    for (const QString& l : lyrics) glyphs.addText(l);
    const std::uint16_t fontId = kit.reserveId();
    movie.add(glyphs.defineFont(fontId));
    const std::uint16_t panelId = kit.define(art::lyricPanel());
    movie.add(kit.definitions().back());
    const std::uint16_t titleId = kit.reserveId();
    movie.add(glyphs.defineText(titleId, fontId, row.name, 34 * 20, titleColor(row.scene), 275 * 20, 44 * 20, 500 * 20));
    std::vector<std::uint16_t> lyricIds;
    for (const QString& l : lyrics) {
        lyricIds.push_back(kit.reserveId());
        movie.add(glyphs.defineText(lyricIds.back(), fontId, l, 26 * 20, {40, 50, 120, 255}, 275 * 20, 367 * 20, 480 * 20));
    }

    // Which lyric line shows from which frame: one line a phrase.
    std::vector<std::pair<int, std::size_t>> lyricAt;  // first frame, line
    if (!lyrics.isEmpty()) {
        double beat = 0;
        std::size_t k = 0;
        for (int pass = 0; pass < tune.repeat; ++pass)
            for (std::size_t p = 0; p < tune.phrases.size(); ++p, ++k) {
                const int frame = static_cast<int>(std::floor(beat * tune.secondsPerBeat() * options.frameRate));
                lyricAt.emplace_back(frame, k % static_cast<std::size_t>(lyrics.size()));
                beat += tune.phraseBeats(p);
            }
    }

    swfw::StreamHead head;
    head.playback = {swfw::SoundCoding::PcmLittleEndian, swfw::soundRateFor(options.sampleRate), true, false};
    head.stream = {swfw::SoundCoding::Mp3, swfw::soundRateFor(options.sampleRate), true, false};
    head.samplesPerFrame = static_cast<std::uint16_t>(std::lround(options.sampleRate / options.frameRate));
    head.latencySeek = static_cast<std::int16_t>(mp3.encoderDelay);
    movie.add(swfw::soundStreamHead2(head));
    const std::vector<swfw::Tag> blocks = streamBlocks(mp3, frames, options.frameRate);

    std::size_t lyricNext = 0;
    int lyricShownAt = -100;
    for (int f = 0; f < frames; ++f) {
        const double t = f / options.frameRate;
        if (f == 0) movie.add(swfw::frameLabel("start"));
        movie.add(kit.frame(f, t));
        if (f == 0) {
            movie.add(swfw::placeObject2(swfw::Place::add(kPanelDepth, panelId)));
            swfw::Place title = swfw::Place::add(kTitleDepth, titleId);
            title.name = "title";
            movie.add(swfw::placeObject2(title));
        } else if (f < 24) {
            // The title drops in with a little bounce over the first two seconds.
            const double u = f / 24.0, y = -60 * (1 - u) * std::abs(std::cos(u * 3 * 3.14159));
            movie.add(swfw::placeObject2(swfw::Place::moveTo(kTitleDepth, at(0, y))));
        }
        if (lyricNext < lyricAt.size() && lyricAt[lyricNext].first <= f) {
            swfw::Place p;
            p.depth = kLyricDepth;
            p.move = lyricShownAt >= 0;
            p.character = lyricIds[lyricAt[lyricNext].second];
            p.matrix = swfw::Matrix{};
            p.cxform = swfw::CxForm::alpha(0.2);
            movie.add(swfw::placeObject2(p));
            lyricShownAt = f;
            ++lyricNext;
        } else if (lyricShownAt >= 0 && f - lyricShownAt <= 4) {
            // Each new line fades in over a third of a second.
            movie.add(swfw::placeObject2(swfw::Place::moveTo(kLyricDepth, {}, swfw::CxForm::alpha(0.2 + 0.2 * (f - lyricShownAt)))));
        }
        if (blocks[static_cast<std::size_t>(f)].code != 0) movie.add(blocks[static_cast<std::size_t>(f)]);
        // Song movies hold their last frame instead of looping.
        if (f + 1 == frames) movie.add(swfw::doAction(swfw::Actions().stop()));
        movie.add(swfw::showFrame());
    }
    swfw::Bytes bytes = movie.serialize();
    if (info) *info = {frames, movieSeconds, bytes.size()};
    return bytes;
}

}  // namespace democontent
