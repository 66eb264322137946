#pragma once
// One song movie: scene, title, lyrics and the streamed melody.

#include "catalogue.h"
#include "tune.h"

#include "swfw/types.h"

#include <QStringList>

namespace democontent {

struct SongMovieOptions {
    double frameRate = 12.0;
    int sampleRate = 22050;
    int bitRate = 32000;
};

struct SongMovieInfo {
    int frames = 0;
    double seconds = 0;
    std::size_t bytes = 0;
};

// Throws std::runtime_error when the song cannot be made (too short or too
// long a tune, a character the font lacks).
swfw::Bytes buildSongMovie(const CatalogueRow& row, const Tune& tune, const QStringList& lyrics,
                           const SongMovieOptions& options = {}, SongMovieInfo* info = nullptr);

}  // namespace democontent
